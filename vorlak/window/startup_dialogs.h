/** @file startup_dialogs.h The dialog module's library-wide defaults set when the library starts. */
#pragma once
#include "vorlak/core/result.h"

// These belong to the text dialogs and the file window; they live here until those modules
// exist, because the library's start-up sets them.

namespace vorlak {

class font;

/// The library's text file of its own dialogs ("vorlak" + the language's extension).
constexpr const char* LIBRARY_TEXT_FILE = "vorlak";

/// Sets font 0 of dialog bodies and of dialog buttons to the library's default font and the
/// standard button texts to "OK" and "Cancel". 0, or 4 when the texts cannot be copied (then
/// nothing is set).
result start_text_dialogs();
/// Forgets the fonts and frees the two texts.
void stop_text_dialogs();
font* dialog_text_font();
font* dialog_button_font();
/// The standard button texts; null while the dialogs are not started.
const char* default_ok_text();
const char* default_cancel_text();
/// Replace a standard button text with a copy: 3 for a null text, 4 when it cannot be copied
/// (the old text stays).
result set_default_ok_text(const char* text);
result set_default_cancel_text(const char* text);

/// Keeps a copy of the first line of the section "FILEWIN" of the library's text file: the
/// label of the file window's name field. 0; 6 when the section cannot be opened; 1 when it
/// has no line; 4 when the copy cannot be had.
result load_file_window_texts();
void free_file_window_texts();
/// The label; null when not loaded.
const char* file_window_label();

}  // namespace vorlak
