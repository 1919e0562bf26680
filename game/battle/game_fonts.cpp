/** @file game_fonts.cpp The 18 fonts of the game and a helper that draws design-layout text with them. */
#include "game/battle/game_fonts.h"

#include "game/battle/battle_services.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

// Keeps a fixed table of font descriptions and a parallel array of font objects, so that row n - 1
// of both belongs to font number n. Creation fills the objects from the table, and every later use
// goes through the number lookup and tests the handle before setting a font. Design-layout text
// borrows its font for one draw, and the borrowing object puts the earlier one back when it goes
// out of scope.
struct font_spec {
    const char* face;
    int32_t size;
    int32_t flags;
};

// Face, pixel height and style flags (1 bold, 2 italic, 4 underline) of fonts 1..18.
const font_spec g_specs[GAME_FONT_COUNT] = {
    {"Arial Bold", 10, 0},
    {"Times New Roman Bold", 15, 0},
    {"Times New Roman Bold", 18, 0},
    {"Times New Roman Bold", 30, 0},
    {"Times New Roman Bold", 22, 2},
    {"Times New Roman Bold", 14, 2},
    {"Times New Roman Bold", 17, 4},
    {"Times New Roman Bold", 15, 0},
    {"Times New Roman Bold", 14, 0},
    {"Times New Roman Bold", 12, 0},
    {"Times New Roman Bold", 18, 2},
    {"Times New Roman Bold", 33, 6},
    {"Times New Roman Bold", 20, 0},
    {"Times New Roman Bold", 38, 0},
    {"Times New Roman Bold", 32, 0},
    {"Times New Roman Bold", 26, 0},
    {"Times New Roman Bold", 22, 0},
    {"Times New Roman Bold", 16, 0},
};

vorlak::font g_fonts[GAME_FONT_COUNT];

}  // namespace

// Numbers start at 1: font 3 is g_fonts[2], while 0 and 19 give null.
vorlak::font* game_font(int32_t n) { return n >= 1 && n <= GAME_FONT_COUNT ? &g_fonts[n - 1] : nullptr; }

int32_t create_game_fonts() {
    int32_t failed = 0;
    // A failure is counted and the loop goes on, so one missing face does not cost the fonts after
    // it.
    for (int i = 0; i < GAME_FONT_COUNT; ++i)
        if (g_fonts[i].create(g_specs[i].face, g_specs[i].size, g_specs[i].flags) != vorlak::OK) ++failed;
    return failed;
}

void free_game_fonts() {
    for (vorlak::font& f : g_fonts) f.release();
}

void use_screen_text_style(vorlak::surface& s) {
    if (vorlak::font* f = game_font(3); f && f->handle() != 0) vorlak::set_fonts(s, f, nullptr, nullptr);
    vorlak::set_blit_scale(1, 1);
}

borrowed_font::borrowed_font(vorlak::surface& s, int32_t font_number) : surface_(s) {
    vorlak::font* f = game_font(font_number);
    if (!f || f->handle() == 0) return;
    // Must be read before set_fonts replaces it, or the destructor would have nothing earlier to
    // restore.
    before_ = vorlak::style_font(s, 0);
    vorlak::set_fonts(s, f, nullptr, nullptr);
    ok_ = true;
}

borrowed_font::~borrowed_font() {
    if (ok_ && before_) vorlak::set_fonts(surface_, before_, nullptr, nullptr);
}

void draw_design_text(vorlak::surface& s, int32_t font_number, const char* text, int32_t x, int32_t y, int32_t colour,
                      bool shadow, bool centred) {
    if (!text) return;
    // Named, so that it lives until the function returns, after the text is drawn.
    const borrowed_font font(s, font_number);
    if (!font.ok()) return;
    vorlak::set_plain_style(s, colour, shadow ? 0 : -1, 1, 1);
    const int32_t px = scale_from_320(x), py = scale_from_320(y);
    if (centred)
        vorlak::draw_text_centered_on(s, text, px, py, 1 << 20);
    else
        vorlak::draw_text(s, text, px, py, 1 << 20);
}
