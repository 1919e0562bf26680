/** @file screen_text.cpp Texts of the front-end screens placed in pixels. */
#include "game/shell/screen_text.h"

#include "game/battle/game_fonts.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {
bool use_font(vorlak::surface& s, int32_t n) {
    vorlak::font* f = game_font(n);
    if (!f || f->handle() == 0) return false;
    vorlak::set_fonts(s, f, nullptr, nullptr);
    return true;
}
}  // namespace

void draw_pixel_text(vorlak::surface& s, int32_t font_number, const char* text, int32_t x, int32_t y, int32_t colour,
                     bool shadow, bool centred) {
    if (!text || !use_font(s, font_number)) return;
    vorlak::set_plain_style(s, colour, shadow ? 1 : -1, 1, 1);
    if (centred)
        vorlak::draw_text_centered_on(s, text, x, y, 1 << 20);
    else
        vorlak::draw_text(s, text, x, y, 1 << 20);
}

int32_t pixel_text_width(vorlak::surface& s, int32_t font_number, const char* text) {
    if (!text || !use_font(s, font_number)) return 0;
    return vorlak::text_width(s, text);
}

int32_t pixel_line_height(vorlak::surface& s, int32_t font_number) {
    if (!use_font(s, font_number)) return 0;
    return vorlak::line_height(s);
}
