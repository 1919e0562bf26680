/** @file text_draw.h Styled text on a surface: the three text styles, markup, measuring, one-line drawing. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"

// Text on a surface is drawn and measured in three styles, each a font, a colour, a shadow
// colour and a shadow offset (kept in surface::text()). With markup on, "{" switches to style
// 1, "[" to style 2, "}" and "]" back to style 0, and a markup character written twice stands
// for itself. The style in force at the end of a text carries over to the next one (drawing,
// line breaking and measuring each keep their own) until a text flow ends. All styles of a
// line share one baseline.
//
// Colours are palette indices; a style colour of -1 (styles 1 and 2) takes style 0's colour,
// shadow colour and shadow offsets; a shadow colour of -1 draws no shadow.

namespace vorlak {

/// The font argument of set_fonts that empties style slot 1 or 2.
extern font* const CLEAR_FONT;

// Style settings.

/// A created font replaces its slot's font; null keeps a slot; CLEAR_FONT empties slot 1 or
/// 2. 3 (and nothing changed) when font 0 is CLEAR_FONT; else 0.
result set_fonts(surface& s, font* font0, font* font1, font* font2);
/// The font of style i; null for none or i outside 0..2.
font* style_font(const surface& s, int32_t i);
void set_plain_style(surface& s, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_brace_style(surface& s, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
void set_bracket_style(surface& s, int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
/// Records the colour index last used for text (texts draw palette indices directly).
void set_text_colour(surface& s, int32_t colour);
/// Switches the interpretation of markup characters on or off.
void set_markup(surface& s, bool on);

// Measuring; these four put the library's default font into an empty slot 0.

/// Width of the first `length` characters, each run in its style's font; markup adds nothing,
/// a doubled markup character one character. Uses and advances the measuring style.
int32_t text_width_n(surface& s, const char* text, int32_t length);
/// 0 for a null text, else text_width_n of the whole text.
int32_t text_width(surface& s, const char* text);
/// The nominal size of the style-0 font (0 without one).
int32_t font_size(surface& s);
/// The line step of the style-0 font (0 without one).
int32_t line_height(surface& s);

// One-line drawing. Each returns the x just after the text. Without pixels or text, or with
// nothing left to draw, it returns the value noted; without a created style-0 font it returns
// 3 (draw_text_vcentered: 0). The length is cut to the text and a negative one counts as 0.
// The area drawn, shadows and taller style fonts included, is presented.

/// Text cell at (x, y); nothing drawn: x.
int32_t draw_text(surface& s, const char* text, int32_t x, int32_t y, int32_t length);
/// At (left, top + (height - size) / 2); nothing drawn or no font: 0.
int32_t draw_text_vcentered(surface& s, const char* text, const rect* area, int32_t length);
/// At (x + (width - w) / 2, y), w the width drawn; nothing drawn: x.
int32_t draw_text_hcentered(surface& s, const char* text, int32_t x, int32_t y, int32_t width, int32_t length);
/// At (left + (width - W) / 2, top + (height - size + leading) / 2), W the whole text's width;
/// nothing drawn: 0.
int32_t draw_text_centered(surface& s, const char* text, const rect* area, int32_t length);
int32_t draw_text_centered_xywh(surface& s, const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t length);
/// At (centre x - w / 2, y); nothing drawn: centre x.
int32_t draw_text_centered_on(surface& s, const char* text, int32_t centre_x, int32_t y, int32_t length);
/// At (x + width - w, y); nothing drawn: x.
int32_t draw_text_right_in(surface& s, const char* text, int32_t x, int32_t y, int32_t width, int32_t length);
/// At (right x - w, y); nothing drawn: right x.
int32_t draw_text_right(surface& s, const char* text, int32_t right_x, int32_t y, int32_t length);
/// At (right - w, top + (height - size) / 2); nothing drawn: 0.
int32_t draw_text_right_vcentered(surface& s, const char* text, const rect* area, int32_t length);

// The same with a font set into style slot 0 for the call (when it is created).

int32_t draw_text_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y, int32_t length);
int32_t draw_text_vcentered_with_font(surface& s, font* f, const char* text, const rect* area, int32_t length);
int32_t draw_text_hcentered_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y, int32_t width,
                                      int32_t length);
int32_t draw_text_centered_with_font(surface& s, font* f, const char* text, const rect* area, int32_t length);
int32_t draw_text_centered_xywh_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y,
                                          int32_t width, int32_t height, int32_t length);
int32_t draw_text_centered_on_with_font(surface& s, font* f, const char* text, int32_t centre_x, int32_t y,
                                        int32_t length);
int32_t draw_text_right_in_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y, int32_t width,
                                     int32_t length);
int32_t draw_text_right_with_font(surface& s, font* f, const char* text, int32_t right_x, int32_t y,
                                  int32_t length);
int32_t draw_text_right_vcentered_with_font(surface& s, font* f, const char* text, const rect* area,
                                            int32_t length);

// Whole-string forms the dialogs use.

/// draw_text of the whole text; x for a null text.
int32_t draw_string(surface& s, const char* text, int32_t x, int32_t y);
/// The whole text at the area's left edge, vertically centred.
int32_t draw_string_vcentered(surface& s, const char* text, const rect* area);
int32_t draw_string_right_vcentered(surface& s, const char* text, const rect* area);
/// The whole text ending at right x.
int32_t draw_string_right(surface& s, const char* text, int32_t right_x, int32_t y);
/// The whole text centred in the area.
int32_t draw_text_in_rect(surface& s, const char* text, const rect* area);

}  // namespace vorlak
