/** @file library_look.cpp The library's dialogs dressed for the game at start-up. */
#include "game/shell/library_look.h"

#include "game/battle/game_fonts.h"
#include "vorlak/core/labels.h"
#include "vorlak/dialog/dialog_styles.h"

namespace {

constexpr int32_t OK_LABEL = 23;
constexpr int32_t CANCEL_LABEL = 297;
constexpr int32_t DIALOG_FONT = 3;
constexpr int32_t DIALOG_TEXT_COLOUR = 0;

/// A label worth showing on a button: present and not empty.
const char* button_label(int32_t n) {
    if (vorlak::label_handle(n) == nullptr) return nullptr;  // outside the loaded table
    const char* text = vorlak::label_text(n);
    return text != nullptr && *text != '\0' ? text : nullptr;
}

}  // namespace

void apply_dialog_fonts() {
    vorlak::font* f = game_font(DIALOG_FONT);
    // A font without a platform font is refused by the setters, which keep the present one.
    vorlak::set_dialog_text_fonts(f, nullptr, nullptr);
    vorlak::set_dialog_button_fonts(f, nullptr, nullptr);
}

void apply_library_look() {
    if (const char* ok = button_label(OK_LABEL)) vorlak::set_dialog_ok_text(ok);
    if (const char* cancel = button_label(CANCEL_LABEL)) vorlak::set_dialog_cancel_text(cancel);
    apply_dialog_fonts();
    vorlak::set_dialog_plain_style(DIALOG_TEXT_COLOUR, -1, 1, 1);
    vorlak::set_dialog_button_plain_style(DIALOG_TEXT_COLOUR, -1, 1, 1);
}
