/** @file startup_directx.h The offer to repair the system components after a display or network failure: the game's data looked for, the display service's version shown. */
#pragma once
#include <cstdint>

namespace vorlak {

/// What the offer asks of the platform; a program or a test may put its own.
struct setup_checks {
    /// Whether the game's data (the library picture "vorlak.pcx" and the rest that the data
    /// generator writes beside it) lies in the current folder.
    bool (*data_present)() = nullptr;
    /// Version of the display service the platform shows the screen through; 0 when it
    /// shows nothing on a real display.
    int32_t (*display_version)() = nullptr;
};
/// Null members take the platform's own checks.
void set_setup_checks(const setup_checks& checks);

/// Dialog flags of the data popup ("FILEFIND_NOCD": Cancel, no OK, its extra button retries)
/// and of the version popups ("DIRECTXVERSION", "DIRECTXNOVERSION": OK and Cancel).
constexpr uint32_t SETUP_DATA_POPUP_FLAGS = 0x10040;
constexpr uint32_t SETUP_VERSION_POPUP_FLAGS = 0x40;

/**
 * While `present` (null: the data check of the set-up checks) answers false, shows the popup
 * "FILEFIND_NOCD" of "vorlak": its extra button 1 looks again, anything else gives up. 1 when
 * the data is there (at once or after a retry), 0 when the player gave up or no popup could
 * be shown. A program calls it at its start for data of its own.
 */
int32_t ask_for_missing_data(bool (*present)());

/**
 * Called after a display or network failure. While the game's data is missing, the popup
 * "FILEFIND_NOCD" of "vorlak" asks the player to restore it: its extra button 1 looks again,
 * anything else gives up (0). With the data present, the display service's version goes into
 * number slot 0 and "DIRECTXVERSION" is shown ("DIRECTXNOVERSION" when there is no display).
 * Components come from the system's package manager here, so no set-up program can run: the
 * result is 0 on every path (1 would mean a set-up ran). Popups go through the library popup
 * seam; without it they answer -1 and the offer gives up.
 */
int32_t offer_directx_setup();

}  // namespace vorlak
