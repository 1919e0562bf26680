/** @file screen_layout.cpp The layout helpers: conversions, rectangles, lines, sprites and text in design units. */
#include "game/battle/screen_layout.h"

#include <cstring>

#include "game/battle/view_state.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace {

// Turns positions and sizes given in 320- or 640-wide design units into surface pixels and passes
// them on to the graphics library. Rectangles, lines and sprites go to the surface the caller
// passes, and a null one draws nothing. Text goes to the shared battle_screen, so
// set_screen_surface must have run first. The text calls end in text_at or centred_at, which set
// the style and then draw.
int low_byte(int colour) { return colour & 0xFF; }

/// Style 0 of the screen: plain (no shadow) or with the one-pixel shadow in colour 1.
void text_style(int colour, bool shadow) {
    if (shadow) vorlak::set_plain_style(*battle_screen, low_byte(colour), 1, 0, 1);
    else vorlak::set_plain_style(*battle_screen, low_byte(colour), -1, 1, 1);
}

// Counts bytes up to the terminator, so both callers test for null first.
int32_t length_of(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

// Takes pixels, already converted. When nothing can be drawn it returns px unchanged, so text
// chained after it starts at the same place.
int text_at(const char* text, int px, int py, int colour, bool shadow) {
    if (!text || !battle_screen) return px;
    text_style(colour, shadow);
    // Keep the whole line inside the surface: a line that would reach the bottom edge is
    // drawn one line height and a pixel above it.
    const int32_t line = vorlak::line_height(*battle_screen);
    // A line ending exactly on the edge moves too: with height 600 and line height 20, y 580
    // becomes 579, while 579 stays.
    if (py + line >= battle_screen->height()) py = battle_screen->height() - line - 1;
    return vorlak::draw_text(*battle_screen, text, px, py, length_of(text));
}

// Unlike text_at, this leaves py as given, so the caller must leave room for the line above the
// bottom edge.
int centred_at(const char* text, int px, int py, int colour, bool shadow) {
    if (!text || !battle_screen) return px;
    text_style(colour, shadow);
    return vorlak::draw_text_hcentered(*battle_screen, text, px, py, 0, length_of(text));
}

}  // namespace

// Only the pointer is stored: the surface must outlive its use here or be replaced by null first.
void set_screen_surface(vorlak::surface* screen) { battle_screen = screen; }
vorlak::surface* screen_surface() { return battle_screen; }

// Adding half the divisor rounds halves up for positive input: 1 is 2.5 pixels and gives 960 / 320
// = 3.
int scale_from_320(int a) { return (a * 800 + 160) / 320; }
// Here 1 gives 1120 / 640 = 1 and 2 gives 1920 / 640 = 3.
int scale_from_640(int a) { return (a * 800 + 320) / 640; }

// Neighbouring rectangles can overlap after rounding: x 1 with width 1 becomes pixel 3 with width
// 3, while x 2 starts at pixel 5.
void fill_rect_320(vorlak::surface* target, int x, int y, int width, int height, int colour) {
    if (target)
        target->fill_rect_xywh(scale_from_320(x), scale_from_320(y), scale_from_320(width), scale_from_320(height),
                               low_byte(colour));
}

void fill_rect_640(vorlak::surface* target, int x, int y, int width, int height, int colour) {
    if (target)
        target->fill_rect_xywh(scale_from_640(x), scale_from_640(y), scale_from_640(width), scale_from_640(height),
                               low_byte(colour));
}

void recolor_rect_320(vorlak::surface* target, int x, int y, int width, int height, int from, int to) {
    if (target)
        target->replace_colour_xywh(scale_from_320(x), scale_from_320(y), scale_from_320(width), scale_from_320(height),
                                    low_byte(from), low_byte(to));
}

void draw_line_320(vorlak::surface* target, int x1, int y1, int x2, int y2, int colour) {
    if (target) target->draw_line(scale_from_320(x1), scale_from_320(y1), scale_from_320(x2), scale_from_320(y2), low_byte(colour));
}

void draw_line_640(vorlak::surface* target, int x1, int y1, int x2, int y2, int colour) {
    if (target) target->draw_line(scale_from_640(x1), scale_from_640(y1), scale_from_640(x2), scale_from_640(y2), low_byte(colour));
}

// Only the position is converted; draw receives no scale for the picture.
void draw_sprite_320(vorlak::surface* target, int x, int y, vorlak::sprite* s) {
    if (target && s) s->draw(target, scale_from_320(x), scale_from_320(y));
}

void draw_sprite_640(vorlak::surface* target, int x, int y, vorlak::sprite* s) {
    if (target && s) s->draw(target, scale_from_640(x), scale_from_640(y));
}

// The result is in surface pixels, so passing it back as x would scale it twice.
int draw_text_320(const char* text, int x, int y, int colour) {
    return text_at(text, scale_from_320(x), scale_from_320(y), colour, false);
}

int draw_text_shadowed_320(const char* text, int x, int y, int colour) {
    return text_at(text, scale_from_320(x), scale_from_320(y), colour, true);
}

int draw_text_centred_320(const char* text, int x, int y, int colour) {
    return centred_at(text, scale_from_320(x), scale_from_320(y), colour, false);
}

int draw_text_centred_shadowed_320(const char* text, int x, int y, int colour) {
    return centred_at(text, scale_from_320(x), scale_from_320(y), colour, true);
}

// For positions already in pixels; design units belong in draw_text_centred_320.
int draw_text_centred(const char* text, int x, int y, int colour) { return centred_at(text, x, y, colour, false); }

int draw_text_centred_shadowed(const char* text, int x, int y, int colour) { return centred_at(text, x, y, colour, true); }
