/** @file text_draw_run.cpp Drawing a styled text run by run onto a common baseline. */
#include <algorithm>

#include "plat/fonts.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw_internal.h"
#include "vorlak/graphics/text_draw_markup.h"

namespace vorlak::detail {

void ink_area::add(const rect& a) {
    if (a.right <= a.left || a.bottom <= a.top) return;
    if (!any) {
        r = a;
        any = true;
        return;
    }
    r.left = std::min(r.left, a.left);
    r.top = std::min(r.top, a.top);
    r.right = std::max(r.right, a.right);
    r.bottom = std::max(r.bottom, a.bottom);
}

namespace {

// The cell of a run, widened for the ink a slanted font leans past its advance.
rect cell_of(const font& f, int32_t x, int32_t y, int32_t width) {
    const int32_t lean = f.italic() ? f.ascent() / 4 + 1 : 0;
    return rect{x, y, clamp32(int64_t{x} + width + lean), clamp32(int64_t{y} + f.letter_height())};
}

// Where the baseline of a line lies below the y the text was asked at. With markup, the font
// with the tallest (internal leading + ascent) sets it, so every style's run sits on it;
// without, it is that of the style-0 font.
int32_t baseline_offset(const text_styles& t) {
    if (!t.markup) return t.fonts[0]->ascent() - t.fonts[0]->internal_leading();
    const font* tallest = nullptr;
    for (const font* f : t.fonts)
        if (f && (!tallest || f->internal_leading() + f->ascent() > tallest->internal_leading() + tallest->ascent()))
            tallest = f;
    return tallest->ascent() - tallest->internal_leading();
}

int32_t draw_run(surface& s, int32_t style, const char* text, int32_t count, int32_t x, int32_t y, ink_area& area) {
    if (count <= 0) return x;
    const text_styles& t = s.text();
    const int32_t fs = t.fonts[style] ? style : 0;
    const int32_t cs = t.colours[style] != -1 ? style : 0;
    const font& f = *t.fonts[fs];
    const int32_t cell_top = clamp32(int64_t{y} + baseline_offset(t) - f.ascent());
    const plat::text_target target{s.bits(), s.pitch(), s.width(), s.height(),
                                   plat::rect{s.clip().left, s.clip().top, s.clip().right, s.clip().bottom}};
    int32_t width = 0;
    if (t.shadow_colours[cs] != -1) {
        const int32_t sx = clamp32(int64_t{x} + t.shadow_dx[cs]), sy = clamp32(int64_t{cell_top} + t.shadow_dy[cs]);
        width = plat::draw_font_text(f.handle(), text, count, target, sx, sy, static_cast<uint8_t>(t.shadow_colours[cs]));
        area.add(cell_of(f, sx, sy, width));
    }
    // Style 0 in colour -1 has no colour of its own: the text only takes its room.
    if (t.colours[cs] < 0) width = plat::font_text_width(f.handle(), text, count);
    else width = plat::draw_font_text(f.handle(), text, count, target, x, cell_top, static_cast<uint8_t>(t.colours[cs]));
    area.add(cell_of(f, x, cell_top, width));
    return clamp32(int64_t{x} + width);
}

}  // namespace

int32_t draw_styled(surface& s, const char* text, int32_t x, int32_t y, int32_t n, ink_area& area) {
    text_styles& t = s.text();
    int32_t pen = x;
    for_each_run(text, n, t.markup != 0, t.draw_style, [&](const char* run, int32_t count, int32_t style) {
        pen = draw_run(s, style, run, count, pen, y, area);
        return false;
    });
    return pen;
}

void present_drawn(surface& s, const rect& asked, const ink_area& drawn) {
    ink_area all = drawn;
    all.add(asked);
    if (all.any) s.present(&all.r);
}

}  // namespace vorlak::detail
