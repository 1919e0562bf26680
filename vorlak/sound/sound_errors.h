/** @file sound_errors.h Message boxes naming a sound result or a library result, for the
 *  sound test window. */
#pragma once
#include <string>

#include "vorlak/core/result.h"
#include "vorlak/sound/sound_result.h"

namespace vorlak {

/// The box text for a sound result: its name and a colon, padded with blanks to 24
/// characters; an unnamed code gives "SNDERR_UNDEFINED", padded, without colon.
std::string sound_error_text(sound_result code);
/// Shows it in a box captioned "SNDERR" without owner.
void show_sound_error(sound_result code);

/// The box text for a library result: its name padded with blanks to 15 characters.
std::string library_error_text(result code);
/// Shows it in a box captioned "LIBERR" without owner.
void show_library_error(result code);

}  // namespace vorlak
