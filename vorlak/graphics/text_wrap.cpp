/** @file text_wrap.cpp Line breaks of styled text, paragraph height and paragraph drawing. */
#include "vorlak/graphics/text_wrap.h"

#include <cstring>

#include "vorlak/graphics/text_draw.h"
#include "vorlak/graphics/text_draw_internal.h"
#include "vorlak/graphics/text_draw_markup.h"

namespace vorlak {

// Wraps styled text and draws it as paragraphs. The draw calls reduce their rectangle or
// coordinates to left, top and width for paragraph, which hands a drawing callback to each_line;
// that loop asks next_line_break where each line ends. paragraph_height runs the same loop with a
// counting callback, so height and drawing follow the same breaks. With markup on, next_line_break
// gives the fonts one run at a time, all sharing the same *width, and the first run that reports a
// break ends the search.
const char* next_line_break(surface& s, const char* text, int32_t* width, int32_t length, bool line_has_text) {
    if (!width || !text) return nullptr;
    text_styles& t = s.text();
    if (!t.fonts[0]) t.fonts[0] = default_font();
    const font* f0 = t.fonts[0];
    const int32_t n = detail::cut_length(text, length);
    if (!t.markup) return f0 ? f0->next_line_break(text, width, n, line_has_text) : nullptr;
    const char* found = nullptr;
    bool placed = line_has_text;
    detail::for_each_run(text, n, true, t.break_style, [&](const char* piece, int32_t count, int32_t style) {
        // The fallback on slot 0 is the one text_width_n uses, so breaks and measured widths rest
        // on the same fonts.
        const font* f = t.fonts[style] ? t.fonts[style] : f0;
        if (f && count > 0) found = f->next_line_break(piece, width, count, placed);
        // An earlier piece on this line means a later word that does not fit moves on.
        placed = placed || count > 0;
        return found != nullptr;
    });
    return found;
}

namespace {

enum class align { left, centred, right };

// The one paragraph loop: every line through `line(p, n, y)`; returns the y below the last.
template <class F>
int32_t each_line(surface& s, const char* text, int32_t width, int32_t y, int32_t step, F&& line) {
    // The loop runs at least once for a non-null text, so an empty text still counts as one line.
    const char* p = text;
    while (p) {
        // next_line_break overwrites the room with what is left, so each line needs a fresh copy
        // of the width.
        int32_t room = width;
        const int32_t rest = static_cast<int32_t>(strnlen(p, INT32_MAX));
        const char* q = next_line_break(s, p, &room, rest);
        // Every line takes at least one character, so the loop always ends.
        if (q && q <= p) q = nullptr;
        // A line reaches up to the start of the next one: with breaks at offsets 6 and 11 of a
        // 15-character text, the lines get 6, 5 and 4 characters.
        line(p, q ? static_cast<int32_t>(q - p) : rest, y);
        y = detail::clamp32(int64_t{y} + step);
        p = q;
    }
    return y;
}

int32_t paragraph(surface& s, const char* text, int32_t left, int32_t top, int32_t width, int32_t step, align how) {
    if (!text) return top;
    // Only right alignment uses this edge; the other two work from left and width.
    const int32_t right = detail::clamp32(int64_t{left} + width);
    return each_line(s, text, width, top, step, [&](const char* p, int32_t n, int32_t y) {
        switch (how) {
        case align::left: draw_text(s, p, left, y, n); break;
        case align::centred: draw_text_hcentered(s, p, left, y, width, n); break;
        case align::right: draw_text_right(s, p, right, y, n); break;
        }
    });
}

// A rectangle may span the whole int range: its width is taken in 64 bits and held to int32.
int32_t area_width(const rect& area) { return detail::clamp32(int64_t{area.right} - area.left); }

}  // namespace

int32_t paragraph_height(surface& s, const char* text, int32_t width) {
    if (!text) return 0;
    int32_t lines = 0;
    // Position and step are 0 because only the number of calls matters: three lines at a line
    // height of 14 give 42.
    each_line(s, text, width, 0, 0, [&](const char*, int32_t, int32_t) { ++lines; });
    return lines * line_height(s);
}

int32_t draw_paragraph(surface& s, const char* text, const rect* area) {
    if (!area) return 0;
    // line_height is evaluated before paragraph tests the text, so even a null text can put the
    // default font into slot 0.
    return paragraph(s, text, area->left, area->top, area_width(*area), line_height(s), align::left);
}

int32_t draw_paragraph_centered(surface& s, const char* text, const rect* area) {
    if (!area) return 0;
    return paragraph(s, text, area->left, area->top, area_width(*area), line_height(s), align::centred);
}

int32_t draw_paragraph_right(surface& s, const char* text, const rect* area) {
    if (!area) return 0;
    return paragraph(s, text, area->left, area->top, area_width(*area), line_height(s), align::right);
}

int32_t draw_paragraph_centered_xyw(surface& s, const char* text, int32_t x, int32_t y, int32_t width) {
    return paragraph(s, text, x, y, width, line_height(s), align::centred);
}

int32_t draw_paragraph_centered_spaced(surface& s, const char* text, int32_t x, int32_t y, int32_t width,
                                       int32_t line_step) {
    // The font's height plays no part in the step here: 0 draws all lines at the same y, and a
    // negative step stacks them upwards.
    return paragraph(s, text, x, y, width, line_step, align::centred);
}

int32_t draw_paragraph_right_xyw(surface& s, const char* text, int32_t right_x, int32_t y, int32_t width) {
    // paragraph adds the width to left again to find the right edge: right_x 300 and width 120
    // give left 180 and the edge 300.
    return paragraph(s, text, detail::clamp32(int64_t{right_x} - width), y, width, line_height(s), align::right);
}

int32_t draw_paragraph_with_font(surface& s, font* f, const char* text, const rect* area) {
    // The whole call runs inside the callback so that line breaks and line height are taken while
    // f is in slot 0; a step worked out beforehand would belong to the surface's own font.
    return detail::with_font(s, f, [&] { return draw_paragraph(s, text, area); });
}
int32_t draw_paragraph_centered_with_font(surface& s, font* f, const char* text, const rect* area) {
    return detail::with_font(s, f, [&] { return draw_paragraph_centered(s, text, area); });
}
int32_t draw_paragraph_right_with_font(surface& s, font* f, const char* text, const rect* area) {
    return detail::with_font(s, f, [&] { return draw_paragraph_right(s, text, area); });
}
int32_t draw_paragraph_centered_xyw_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y,
                                              int32_t width) {
    return detail::with_font(s, f, [&] { return draw_paragraph_centered_xyw(s, text, x, y, width); });
}
int32_t draw_paragraph_centered_spaced_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y,
                                                 int32_t width, int32_t line_step) {
    // The line step stays the caller's, whatever the height of f.
    return detail::with_font(s, f, [&] { return draw_paragraph_centered_spaced(s, text, x, y, width, line_step); });
}
int32_t draw_paragraph_right_xyw_with_font(surface& s, font* f, const char* text, int32_t right_x, int32_t y,
                                           int32_t width) {
    return detail::with_font(s, f, [&] { return draw_paragraph_right_xyw(s, text, right_x, y, width); });
}

}  // namespace vorlak
