/** @file text_draw.cpp The one-line text drawing operations and their placements. */
#include <cstring>

#include "vorlak/graphics/text_draw.h"
#include "vorlak/graphics/text_draw_internal.h"
#include "vorlak/graphics/text_draw_markup.h"

namespace vorlak {

namespace {

using detail::clamp32;

// Must hold before anything below dereferences fonts[0]; a filled slot whose font has no handle
// counts as not ready.
bool font0_ready(const surface& s) {
    const font* f = s.text().fonts[0];
    return f && f->handle() != 0;
}

// Width of what will be drawn, measured in the style the drawing will start in.
int32_t placement_width(surface& s, const char* text, int32_t n) {
    // Measuring advances measure_style and leaves draw_style alone, so the drawing that follows
    // still starts in the style measured here. This matters when an earlier text ended inside "{"
    // or "[": its font may differ in width from style 0.
    s.text().measure_style = s.text().draw_style;
    return text_width_n(s, text, n);
}

// Draws n characters at (x, y) and presents (x, y, drawn width, line height) together with
// every cell and shadow drawn.
int32_t draw_at(surface& s, const char* text, int32_t x, int32_t y, int32_t n) {
    // Collects the cells while drawing, because shadows, slanted ink and taller style fonts can
    // reach outside the rectangle built from the style-0 line height.
    detail::ink_area area;
    const int32_t end = detail::draw_styled(s, text, x, y, n, area);
    rect asked{};
    set_rect_xywh(asked, x, y, clamp32(int64_t{end} - x), s.text().fonts[0]->letter_height());
    detail::present_drawn(s, asked, area);
    return end;
}

// Division truncates towards zero, so a text 5 pixels too wide for its space is shifted by -2, not
// -3.
int64_t half(int64_t v) { return v / 2; }

// Common checks: `n` gets the characters to draw; false (with `*out` set) when nothing is.
bool prepare(surface& s, const char* text, int32_t length, int32_t none, int32_t no_font, int32_t* n, int32_t* out) {
    *n = detail::cut_length(text, length);
    if (!text || !s.has_pixels() || *n == 0) {
        *out = none;
        return false;
    }
    if (!font0_ready(s)) {
        *out = no_font;
        return false;
    }
    return true;
}

}  // namespace

int32_t draw_text(surface& s, const char* text, int32_t x, int32_t y, int32_t length) {
    int32_t n, out;
    // `out` is written only when prepare returns false, so it may be read only on that path; the
    // same holds in the functions below.
    if (!prepare(s, text, length, x, INVALID_PARAM, &n, &out)) return out;
    return draw_at(s, text, x, y, n);
}

int32_t draw_text_vcentered(surface& s, const char* text, const rect* area, int32_t length) {
    int32_t n, out;
    // A null area short-circuits past prepare and leaves `out` unset, hence the second test of
    // area. Both outcomes of prepare are 0 here, so a missing font looks the same as nothing
    // drawn.
    if (!area || !prepare(s, text, length, 0, 0, &n, &out)) return area ? out : 0;
    const int32_t size = s.text().fonts[0]->size();
    // The subtraction runs in 64 bits and only the final position is clamped. With top 10, bottom
    // 50 and size 16, y is 10 + (40 - 16) / 2 = 22; a font larger than the area starts above its
    // top.
    return draw_at(s, text, area->left, clamp32(area->top + half(int64_t{area->bottom} - area->top - size)), n);
}

int32_t draw_text_hcentered(surface& s, const char* text, int32_t x, int32_t y, int32_t width, int32_t length) {
    int32_t n, out;
    if (!prepare(s, text, length, x, INVALID_PARAM, &n, &out)) return out;
    const int32_t w = placement_width(s, text, n);
    // With x 100, width 200 and a text 50 wide, drawing starts at 175. A text wider than the space
    // starts left of x and is not cut here.
    return draw_at(s, text, clamp32(x + half(int64_t{width} - w)), y, n);
}

int32_t draw_text_centered(surface& s, const char* text, const rect* area, int32_t length) {
    int32_t n, out;
    if (!area || !prepare(s, text, length, 0, INVALID_PARAM, &n, &out)) return area ? out : 0;
    // Set by hand because placement_width would measure only the n characters to be drawn, while
    // this placement uses the whole text. A prefix therefore starts where the full text would: in
    // an area 0..200 with a 100-wide text, x is 50 for any length drawn, given the same starting
    // style.
    s.text().measure_style = s.text().draw_style;
    const int32_t whole = text_width(s, text);
    const font& f = *s.text().fonts[0];
    const int32_t x = clamp32(area->left + half(int64_t{area->right} - area->left - whole));
    // The core puts the baseline at ascent minus internal leading below y, so a plain style-0 cell
    // begins one leading above y. Adding the leading back centres the full cell height of size:
    // for an area 0..40, size 16 and leading 4, y is 14 and the cell top 10, although the leading
    // is halved with the rest.
    const int32_t y = clamp32(area->top + half(int64_t{area->bottom} - area->top - f.size() + f.internal_leading()));
    return draw_at(s, text, x, y, n);
}

int32_t draw_text_centered_xywh(surface& s, const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t length) {
    rect r{};
    set_rect_xywh(r, x, y, width, height);
    // The rect is local, so the null-area branch cannot be taken; a zero width or height is not
    // rejected and simply centres the text on that edge.
    return draw_text_centered(s, text, &r, length);
}

int32_t draw_text_centered_on(surface& s, const char* text, int32_t centre_x, int32_t y, int32_t length) {
    int32_t n, out;
    if (!prepare(s, text, length, centre_x, INVALID_PARAM, &n, &out)) return out;
    const int32_t w = placement_width(s, text, n);
    // Half the width is truncated before subtracting: centre 100 and width 25 start at 88.
    return draw_at(s, text, clamp32(int64_t{centre_x} - w / 2), y, n);
}

int32_t draw_text_right_in(surface& s, const char* text, int32_t x, int32_t y, int32_t width, int32_t length) {
    int32_t n, out;
    if (!prepare(s, text, length, x, INVALID_PARAM, &n, &out)) return out;
    const int32_t w = placement_width(s, text, n);
    // With x 10, width 100 and a text 30 wide, drawing starts at 80; a text wider than the field
    // extends to the left of x.
    return draw_at(s, text, clamp32(int64_t{x} + width - w), y, n);
}

int32_t draw_text_right(surface& s, const char* text, int32_t right_x, int32_t y, int32_t length) {
    int32_t n, out;
    if (!prepare(s, text, length, right_x, INVALID_PARAM, &n, &out)) return out;
    // Only the n characters to be drawn are measured, so a shortened text still ends at right_x.
    const int32_t w = placement_width(s, text, n);
    return draw_at(s, text, clamp32(int64_t{right_x} - w), y, n);
}

int32_t draw_text_right_vcentered(surface& s, const char* text, const rect* area, int32_t length) {
    int32_t n, out;
    if (!area || !prepare(s, text, length, 0, INVALID_PARAM, &n, &out)) return area ? out : 0;
    const int32_t w = placement_width(s, text, n);
    const int32_t size = s.text().fonts[0]->size();
    // Vertical placement uses size alone, without the internal leading that draw_text_centered
    // adds, so the two can put the same text at different heights in the same area.
    return draw_at(s, text, clamp32(int64_t{area->right} - w), clamp32(area->top + half(int64_t{area->bottom} - area->top - size)), n);
}

int32_t draw_text_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y, int32_t length) {
    // The font is swapped in before draw_text checks slot 0, so a created `f` works even if the
    // slot was empty. A null or uncreated `f` leaves the slot's own font in use. Only the slot is
    // restored afterwards; the drawing style stays advanced.
    return detail::with_font(s, f, [&] { return draw_text(s, text, x, y, length); });
}
int32_t draw_text_vcentered_with_font(surface& s, font* f, const char* text, const rect* area, int32_t length) {
    return detail::with_font(s, f, [&] { return draw_text_vcentered(s, text, area, length); });
}
int32_t draw_text_hcentered_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y, int32_t width,
                                      int32_t length) {
    return detail::with_font(s, f, [&] { return draw_text_hcentered(s, text, x, y, width, length); });
}
int32_t draw_text_centered_with_font(surface& s, font* f, const char* text, const rect* area, int32_t length) {
    return detail::with_font(s, f, [&] { return draw_text_centered(s, text, area, length); });
}
int32_t draw_text_centered_xywh_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y,
                                          int32_t width, int32_t height, int32_t length) {
    return detail::with_font(s, f, [&] { return draw_text_centered_xywh(s, text, x, y, width, height, length); });
}
int32_t draw_text_centered_on_with_font(surface& s, font* f, const char* text, int32_t centre_x, int32_t y,
                                        int32_t length) {
    return detail::with_font(s, f, [&] { return draw_text_centered_on(s, text, centre_x, y, length); });
}
int32_t draw_text_right_in_with_font(surface& s, font* f, const char* text, int32_t x, int32_t y, int32_t width,
                                     int32_t length) {
    return detail::with_font(s, f, [&] { return draw_text_right_in(s, text, x, y, width, length); });
}
int32_t draw_text_right_with_font(surface& s, font* f, const char* text, int32_t right_x, int32_t y,
                                  int32_t length) {
    // Measuring and drawing both run inside the swap, so the right alignment is computed with the
    // same style-0 font that draws.
    return detail::with_font(s, f, [&] { return draw_text_right(s, text, right_x, y, length); });
}
int32_t draw_text_right_vcentered_with_font(surface& s, font* f, const char* text, const rect* area,
                                            int32_t length) {
    return detail::with_font(s, f, [&] { return draw_text_right_vcentered(s, text, area, length); });
}

namespace {
// The scan is bounded by INT32_MAX so that the cast cannot overflow. Null becomes length 0, which
// prepare turns into the caller's "nothing drawn" value.
int32_t whole(const char* text) { return text ? static_cast<int32_t>(strnlen(text, INT32_MAX)) : 0; }
}  // namespace

int32_t draw_string(surface& s, const char* text, int32_t x, int32_t y) {
    return draw_text(s, text, x, y, whole(text));
}
int32_t draw_string_vcentered(surface& s, const char* text, const rect* area) {
    return draw_text_vcentered(s, text, area, whole(text));
}
int32_t draw_string_right_vcentered(surface& s, const char* text, const rect* area) {
    return draw_text_right_vcentered(s, text, area, whole(text));
}
int32_t draw_string_right(surface& s, const char* text, int32_t right_x, int32_t y) {
    return draw_text_right(s, text, right_x, y, whole(text));
}
int32_t draw_text_in_rect(surface& s, const char* text, const rect* area) {
    // Here the drawn length is the whole text, so the width used for centring is also the width
    // drawn.
    return draw_text_centered(s, text, area, whole(text));
}

}  // namespace vorlak
