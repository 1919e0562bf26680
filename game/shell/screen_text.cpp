/** @file screen_text.cpp Texts of the front-end screens placed in pixels. */
#include "game/shell/screen_text.h"

#include "game/battle/game_fonts.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

// Draws and measures single texts on a surface in a font chosen by number. Each function holds a
// borrowed_font for the length of its call and checks it before using the surface's text calls;
// without a usable font nothing is drawn and sizes come back as 0.
void draw_pixel_text(vorlak::surface& s, int32_t font_number, const char* text, int32_t x, int32_t y, int32_t colour,
                     bool shadow, bool centred) {
    const borrowed_font f(s, font_number);
    if (!text || !f.ok()) return;
    vorlak::set_plain_style(s, colour, shadow ? 1 : -1, 1, 1);
    if (centred)
        vorlak::draw_text_centered_on(s, text, x, y, 1 << 20);
    else
        vorlak::draw_text(s, text, x, y, 1 << 20);
}

// A null text measures 0, just as drawing it does nothing.
int32_t pixel_text_width(vorlak::surface& s, int32_t font_number, const char* text) {
    const borrowed_font f(s, font_number);
    if (!text || !f.ok()) return 0;
    return vorlak::text_width(s, text);
}

int32_t pixel_line_height(vorlak::surface& s, int32_t font_number) {
    const borrowed_font f(s, font_number);
    if (!f.ok()) return 0;
    return vorlak::line_height(s);
}
