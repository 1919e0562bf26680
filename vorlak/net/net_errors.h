/** @file net_errors.h Naming a session service failure to the player: the "DPLAYERROR" popup and the set-up offer after it. */
#pragma once
#include <cstdint>

#include "vorlak/window/window.h"

namespace vorlak {

/// The name of a session service result ("DPERR_GENERIC" ...); null for success and for a
/// code that is not one of the service's failures.
const char* dplay_error_name(int32_t service_result);

/**
 * Puts the failure's name into text slot 0 (a code without a name leaves the slot as it was),
 * shows the popup "DPLAYERROR" of the "vorlak" texts with flags 0x10040 through the library's
 * popup seam, and when the player does not cancel it, runs the set-up offer: its result, or 0
 * after a cancel (also when no popup can be shown).
 */
int32_t report_dplay_error(int32_t service_result);

/// Idle callback of the connect dialogs (connect window, service choice, connect prompts);
/// headless programs and tests answer through it. Null by default.
void set_connect_idle(idle_function idle);
idle_function connect_idle();

}  // namespace vorlak
