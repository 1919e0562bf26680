/** @file screen_text.h Texts of the front-end screens placed in pixels of the 800 x 600 screen. */
#pragma once
#include <cstdint>

namespace vorlak {
class surface;
}

/// Draws `text` in font n of the game's set at pixel (x, y) (centred on x when `centred`),
/// in `colour`, with a one-pixel shadow in colour 1 when `shadow` is set. Nothing without
/// the font.
void draw_pixel_text(vorlak::surface& s, int32_t font_number, const char* text, int32_t x, int32_t y, int32_t colour,
                     bool shadow, bool centred);
/// Width in pixels of `text` in font n; 0 without the font.
int32_t pixel_text_width(vorlak::surface& s, int32_t font_number, const char* text);
/// Line height of font n; 0 without the font.
int32_t pixel_line_height(vorlak::surface& s, int32_t font_number);
