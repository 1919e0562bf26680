/** @file dialog_styles.h The library-wide fonts, text styles and button texts every text dialog starts from. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

class font;
class surface;

/// Three text styles (plain, inside braces, inside brackets) and their fonts.
struct dialog_text_styles {
    font* fonts[3] = {nullptr, nullptr, nullptr};
    int32_t colour[3] = {0, -1, -1};
    int32_t shadow_colour[3] = {-1, -1, -1};
    int32_t shadow_dx[3] = {1, 1, 1};
    int32_t shadow_dy[3] = {1, 1, 1};

    /// Font rules: CLEAR_FONT as font 0 gives 3; a created font replaces its slot, CLEAR_FONT
    /// empties slot 1 or 2, null keeps a slot.
    result set_fonts(font* font0, font* font1, font* font2);
    /// Style slot 0..2 (others ignored).
    void set_style(int32_t index, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    /// Puts the three styles, then the fonts, on a surface; a missing font 0 takes `fallback`.
    void apply(surface& s, font* fallback) const;
};

/// What a text dialog copies at reset. Font 0 left empty means the library's dialog font of
/// the moment (set when the library starts).
const dialog_text_styles& dialog_body_defaults();
const dialog_text_styles& dialog_button_defaults();

result set_dialog_text_fonts(font* font0, font* font1, font* font2);
void set_dialog_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_dialog_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_dialog_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
result set_dialog_button_fonts(font* font0, font* font1, font* font2);
/// The colour of a button style is used as a byte.
void set_dialog_button_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_dialog_button_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_dialog_button_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
/// Back to the styles of a fresh library, no fonts kept.
void reset_dialog_styles();
/// Forgets the fonts only (the library stops; the fonts belong to the program), keeping the
/// colours a program set.
void forget_dialog_style_fonts();

/// Replace the library-wide OK and Cancel texts with copies: 3 for a null text, 5 when no
/// memory is left (the old text stays).
result set_dialog_ok_text(const char* text);
result set_dialog_cancel_text(const char* text);

}  // namespace vorlak
