/** @file game_fonts.h The game's font set, created at start-up; screens name the fonts by number. */
#pragma once
#include <cstdint>

namespace vorlak {
class font;
class surface;
}

constexpr int32_t GAME_FONT_COUNT = 18;

/// Font n (1..18) of the set; null outside that range. Until create_game_fonts the fonts
/// exist but have no platform font.
vorlak::font* game_font(int32_t n);
/// Creates all 18 fonts in order; the number of fonts the platform could not make.
int32_t create_game_fonts();
void free_game_fonts();

/// Draws `text` in font n centred on (x, y) of the 320 x 240 design layout, in `colour`,
/// with a shadow in colour 0 one pixel down and right when `shadow` is set.
void draw_design_text(vorlak::surface& s, int32_t font_number, const char* text, int32_t x, int32_t y, int32_t colour,
                      bool shadow, bool centred);
