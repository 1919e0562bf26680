/** @file dialog_styles.cpp The library-wide fonts, text styles and button texts of the text dialogs. */
#include "vorlak/dialog/dialog_styles.h"

#include "vorlak/dialog/item_control.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/startup_dialogs.h"

namespace vorlak {

namespace {

// The dialogs' code for a text that finds no room.
constexpr result TEXT_NO_ROOM = 5;

// Keeps two library-wide sets of text styles and fonts, one for the body of text dialogs and one
// for their buttons. The setters change a set in place, and a dialog copies it at reset, so a
// change reaches only dialogs reset afterwards. The fonts are borrowed pointers that nothing here
// deletes. The OK and Cancel texts are handed on to the window library's defaults.
dialog_text_styles fresh_body() { return dialog_text_styles{}; }
dialog_text_styles fresh_buttons() {
    dialog_text_styles s;
    // Brace and bracket text on buttons starts at colour 255 instead of the -1 of the body set.
    s.colour[1] = s.colour[2] = 255;
    return s;
}

// Built on the first call, so it can be used during the start-up of other static objects; the
// returned reference lets the setters write to the shared set.
dialog_text_styles& body() {
    static dialog_text_styles s = fresh_body();
    return s;
}
dialog_text_styles& buttons() {
    static dialog_text_styles s = fresh_buttons();
    return s;
}

}  // namespace

result dialog_text_styles::set_fonts(font* font0, font* font1, font* font2) {
    return apply_font_rules(fonts, font0, font1, font2);
}

void dialog_text_styles::set_style(int32_t index, int32_t c, int32_t shadow, int32_t dx, int32_t dy) {
    if (index < 0 || index > 2) return;
    colour[index] = c;
    shadow_colour[index] = shadow;
    shadow_dx[index] = dx;
    shadow_dy[index] = dy;
}

void dialog_text_styles::apply(surface& s, font* fallback) const {
    vorlak::set_plain_style(s, colour[0], shadow_colour[0], shadow_dx[0], shadow_dy[0]);
    vorlak::set_brace_style(s, colour[1], shadow_colour[1], shadow_dx[1], shadow_dy[1]);
    vorlak::set_bracket_style(s, colour[2], shadow_colour[2], shadow_dx[2], shadow_dy[2]);
    // An empty slot 1 or 2 is passed as CLEAR_FONT because null would keep the font the surface
    // already has there. Slot 0 cannot be cleared, hence the fallback.
    vorlak::set_fonts(s, fonts[0] ? fonts[0] : fallback, fonts[1] ? fonts[1] : CLEAR_FONT,
                      fonts[2] ? fonts[2] : CLEAR_FONT);
}

const dialog_text_styles& dialog_body_defaults() { return body(); }
const dialog_text_styles& dialog_button_defaults() { return buttons(); }

result set_dialog_text_fonts(font* font0, font* font1, font* font2) { return body().set_fonts(font0, font1, font2); }
void set_dialog_plain_style(int32_t c, int32_t shadow, int32_t dx, int32_t dy) { body().set_style(0, c, shadow, dx, dy); }
void set_dialog_brace_style(int32_t c, int32_t shadow, int32_t dx, int32_t dy) { body().set_style(1, c, shadow, dx, dy); }
void set_dialog_bracket_style(int32_t c, int32_t shadow, int32_t dx, int32_t dy) {
    body().set_style(2, c, shadow, dx, dy);
}
result set_dialog_button_fonts(font* font0, font* font1, font* font2) {
    return buttons().set_fonts(font0, font1, font2);
}
// The mask turns -1 into 255 and 300 into 44; the shadow colour is not masked and can stay -1.
void set_dialog_button_plain_style(int32_t c, int32_t shadow, int32_t dx, int32_t dy) {
    buttons().set_style(0, c & 0xFF, shadow, dx, dy);
}
void set_dialog_button_brace_style(int32_t c, int32_t shadow, int32_t dx, int32_t dy) {
    buttons().set_style(1, c & 0xFF, shadow, dx, dy);
}
void set_dialog_button_bracket_style(int32_t c, int32_t shadow, int32_t dx, int32_t dy) {
    buttons().set_style(2, c & 0xFF, shadow, dx, dy);
}

// Assigns into the existing objects, so references handed out earlier stay valid and show the
// fresh values.
void reset_dialog_styles() {
    body() = fresh_body();
    buttons() = fresh_buttons();
}

void forget_dialog_style_fonts() {
    for (dialog_text_styles* s : {&body(), &buttons()})
        for (font*& f : s->fonts) f = nullptr;
}

result set_dialog_ok_text(const char* text) {
    const result r = set_default_ok_text(text);
    // Only the out-of-memory code is translated, to 5; other results pass through unchanged.
    return r == OUT_OF_MEMORY ? TEXT_NO_ROOM : r;
}
result set_dialog_cancel_text(const char* text) {
    const result r = set_default_cancel_text(text);
    return r == OUT_OF_MEMORY ? TEXT_NO_ROOM : r;
}

}  // namespace vorlak
