/** @file text_wrap.h Breaking styled text into lines and drawing whole paragraphs on a surface. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

/// Where the next line of the styled text starts when *width pixels are free, among the first
/// `length` characters: null when they fit (*width becomes what is left). The text is split
/// at its markup like drawing does, each piece taking its room in its own style's font; the
/// line-breaking style carries over. `line_has_text` tells that the line already holds text,
/// so that a first word too wide goes to the next line instead of staying alone. Null without
/// a width. Puts the library's default font into an empty style slot 0.
const char* next_line_break(surface& s, const char* text, int32_t* width, int32_t length,
                            bool line_has_text = false);

/// The number of lines the text takes at the width times the line height; 0 for null text.
int32_t paragraph_height(surface& s, const char* text, int32_t width);

// Paragraphs: the text wrapped to the width, one line height apart from the top; each returns
// the y below the last line (the top, or y, for a null text; 0 for a null rectangle). Lines
// below the rectangle are still drawn, clipped by the surface only.

/// Lines left-aligned at the rectangle's left edge.
int32_t draw_paragraph(surface& s, const char* text, const rect* area);
/// Lines centred in the rectangle's width.
int32_t draw_paragraph_centered(surface& s, const char* text, const rect* area);
/// Lines ending at the rectangle's right edge.
int32_t draw_paragraph_right(surface& s, const char* text, const rect* area);
/// Lines centred in (x, width) from y.
int32_t draw_paragraph_centered_xyw(surface& s, const char* text, int32_t x, int32_t y, int32_t width);
/// The same with the given line step.
int32_t draw_paragraph_centered_spaced(surface& s, const char* text, int32_t x, int32_t y, int32_t width,
                                       int32_t line_step);
/// Lines wrapped to the width, each ending at right x.
int32_t draw_paragraph_right_xyw(surface& s, const char* text, int32_t right_x, int32_t y, int32_t width);

// The same with a font set into style slot 0 for the call (when it is created).

int32_t draw_paragraph_with_font(surface& s, font* f, const char* text, const rect* area);
int32_t draw_paragraph_centered_with_font(surface& s, font* f, const char* text, const rect* area);
int32_t draw_paragraph_right_with_font(surface& s, font* f, const char* text, const rect* area);
int32_t draw_paragraph_centered_xyw_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y,
                                              int32_t width);
int32_t draw_paragraph_centered_spaced_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y,
                                                 int32_t width, int32_t line_step);
int32_t draw_paragraph_right_xyw_with_font(surface& s, font* f, const char* text, int32_t right_x, int32_t y,
                                           int32_t width);

}  // namespace vorlak
