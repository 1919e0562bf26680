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

/// The screen surface's own text: font 3 in style slot 0, and sprites at their own size.
/// Every screen that draws with the surface's style (the battle's menus, status line and
/// message boxes) sets it where it begins, whatever the screen before it left.
void use_screen_text_style(vorlak::surface& s);

/// Sets font n into style slot 0 of a surface for as long as it lives and then puts the
/// font back that was there, so that drawing in a named font leaves the surface's own
/// style as it found it.
class borrowed_font {
public:
    borrowed_font(vorlak::surface& s, int32_t font_number);
    ~borrowed_font();
    borrowed_font(const borrowed_font&) = delete;
    borrowed_font& operator=(const borrowed_font&) = delete;
    /// False when font n is not there (then nothing was changed).
    bool ok() const { return ok_; }

private:
    vorlak::surface& surface_;
    vorlak::font* before_ = nullptr;
    bool ok_ = false;
};

/// Draws `text` in font n centred on (x, y) of the 320 x 240 design layout, in `colour`,
/// with a shadow in colour 0 one pixel down and right when `shadow` is set.
void draw_design_text(vorlak::surface& s, int32_t font_number, const char* text, int32_t x, int32_t y, int32_t colour,
                      bool shadow, bool centred);
