/** @file page_draw.h Drawing and waiting helpers of the full-screen pages after and around a battle (report, awards, order of battle, courier log, summary). */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Text of entry `key` of the section file "menu" in the player's language; the key itself
/// when the entry is missing (kept until the next call).
const char* menu_text(const char* key);

/// Text in font n (1..18) at pixel (x, y) of the main window; returns the x after it.
int32_t page_text(int32_t font, const char* text, int32_t x, int32_t y, int32_t colour);
/// Centred on pixel x.
void page_text_centred(int32_t font, const char* text, int32_t centre_x, int32_t y, int32_t colour);
/// Pixel width of a text in font n.
int32_t page_text_width(int32_t font, const char* text);
/// The lines a text breaks into in font n at most `width` pixels wide (greedy, at blanks and
/// line breaks; a word wider than the line stands alone).
std::vector<std::string> page_wrap_lines(int32_t font, const char* text, int32_t width);
/// Wrapped into lines of at most `width` pixels, each centred on centre_x, `line_height`
/// apart from y; returns the number of lines.
int32_t page_text_wrapped(int32_t font, const char* text, int32_t centre_x, int32_t y, int32_t width,
                          int32_t line_height, int32_t colour);

/// Loads a full-screen picture into the main window with the main palette; when it is
/// missing the page is filled with `fallback_colour` so that it still reads. 1 when loaded.
int32_t page_background(const char* name, int32_t fallback_colour);

/// A labelled button: its art (a bevelled plate 112 x 48) at (x, y) and the label of
/// section "menu" centred in (x + 8, y + 9)-(x + 104, y + 41), wrapped 96 pixels wide in
/// 14-pixel lines when it is 95 pixels or wider.
void page_button(int32_t x, int32_t y, const char* key, int32_t colour);

/// Flushes the main window and presents it.
void page_present();

/// What ended a wait.
enum page_input : int32_t { PAGE_NONE = 0, PAGE_CLICK = 1, PAGE_RIGHT_CLICK = 2, PAGE_KEY = 3 };
/// Serves the messages once and reports a waiting click (its pixel in input_record) or key
/// (taken into *key, character into *character); PAGE_NONE when nothing waits.
int32_t page_poll(int32_t* key, int32_t* character);
/// Waits for a click or key.
int32_t page_wait(int32_t* key, int32_t* character);
/// After a network battle: one pass of the other players' messages (nothing otherwise). Every
/// frame of a page that waits calls it: a machine that stops taking them is dropped.
void page_keep_network();
/// Waits `hundredths` of a second, taking the other players' messages every frame.
void page_pause(int32_t hundredths);
