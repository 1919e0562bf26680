/** @file control_defaults.h The text fonts and styles every new control's surface starts with. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

class font;
class surface;

/// What a new control's surface receives for its three text styles.
struct control_text_defaults {
    font* fonts[3] = {nullptr, nullptr, nullptr};
    int32_t colours[3] = {0, -1, -1};  ///< -1: take style 0's
    int32_t shadow_colours[3] = {-1, -1, -1};
    int32_t shadow_dx[3] = {1, 1, 1};
    int32_t shadow_dy[3] = {1, 1, 1};
};

/// The library-wide defaults (fonts none until the library starts).
const control_text_defaults& control_defaults();

/// Fonts for new controls: a created font becomes its slot's default, null keeps a slot,
/// CLEAR_FONT (text_draw.h) empties slot 1 or 2. 3 (nothing changed) when font 0 is CLEAR_FONT;
/// else 0.
result set_control_fonts(font* font0, font* font1, font* font2);
void set_control_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_control_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_control_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
/// Forgets the default fonts (the library stops; the fonts belong to the program).
void forget_control_fonts();

/// Gives a surface the three default text styles and the default fonts.
void apply_control_defaults(surface& target);

}  // namespace vorlak
