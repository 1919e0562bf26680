/** @file screen_layout.h The 320 x 240 layout grid and the 640 x 480 projection grid turned into pixels of the 800 x 600 surfaces, and drawing with them. */
#pragma once
#include <cstdint>

namespace vorlak {
class surface;
class sprite;
}  // namespace vorlak

/// The surface the text helpers draw on (the main window's surface, the view's battle_screen);
/// null: they draw nothing.
void set_screen_surface(vorlak::surface* screen);
vorlak::surface* screen_surface();

/// (a * 800 + 160) / 320 and (a * 800 + 320) / 640, truncating toward zero.
int scale_from_320(int a);
int scale_from_640(int a);

// Each of x, y, width and height is converted by itself. Colours use their low byte.
void fill_rect_320(vorlak::surface* target, int x, int y, int width, int height, int colour);
void fill_rect_640(vorlak::surface* target, int x, int y, int width, int height, int colour);
void recolor_rect_320(vorlak::surface* target, int x, int y, int width, int height, int from, int to);
void draw_line_320(vorlak::surface* target, int x1, int y1, int x2, int y2, int colour);
void draw_line_640(vorlak::surface* target, int x1, int y1, int x2, int y2, int colour);
void draw_sprite_320(vorlak::surface* target, int x, int y, vorlak::sprite* s);
void draw_sprite_640(vorlak::surface* target, int x, int y, vorlak::sprite* s);

// Text on the screen surface; each returns the pixel x after the text (the converted x for
// a null text). Plain text has no shadow, shadowed text a copy in colour 1 one pixel below.
int draw_text_320(const char* text, int x, int y, int colour);
int draw_text_shadowed_320(const char* text, int x, int y, int colour);
int draw_text_centred_320(const char* text, int x, int y, int colour);
int draw_text_centred_shadowed_320(const char* text, int x, int y, int colour);
/// Centred on pixel x, top at pixel y.
int draw_text_centred(const char* text, int x, int y, int colour);
int draw_text_centred_shadowed(const char* text, int x, int y, int colour);
