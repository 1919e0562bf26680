/** @file sound_errors.cpp Result name boxes. */
#include "vorlak/sound/sound_errors.h"

#include <cstring>

#include "plat/msgbox.h"

namespace vorlak {

// Builds fixed-width texts from result names and shows them in message boxes. Code 10 becomes
// "SNDERR_BAD_PARAM:", 17 characters, followed by seven blanks. Padding only ever adds, so a
// longer name would pass uncut.
std::string sound_error_text(sound_result code) {
    std::string text = sound_result_name(code);
    if (std::strcmp(text.c_str(), "SNDERR_UNDEFINED") != 0) text += ':';
    if (text.size() < 24) text.append(24 - text.size(), ' ');
    return text;
}

void show_sound_error(sound_result code) { plat::message_box(0, sound_error_text(code).c_str(), "SNDERR", plat::MB_OK); }

std::string library_error_text(result code) {
    std::string text = result_name(code);
    if (text.size() < 15) text.append(15 - text.size(), ' ');
    return text;
}

void show_library_error(result code) { plat::message_box(0, library_error_text(code).c_str(), "LIBERR", plat::MB_OK); }

}  // namespace vorlak
