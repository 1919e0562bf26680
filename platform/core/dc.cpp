/** @file dc.cpp Drawing through a window's device context onto the virtual screen. */
#include "plat/dc.h"

#include <algorithm>
#include <cstring>

#include "plat/font_hook.h"
#include "plat/screen.h"
#include "screen_internal.h"
#include "window_table.h"

namespace plat {
using detail::find;

namespace {

// Draws 8-bit pixels straight into the screen buffer for a window, whose handle doubles as its
// device context. A drawing call takes client coordinates, asks target_of for the window's origin
// on the screen and the region it may touch, cuts its work to that region and then marks the
// screen dirty. Text goes through the installed font hooks, which hand runs of ink back to
// fill_ink.
const font_hooks* g_font_hooks = nullptr;

// What a drawing call may touch, in screen coordinates, and where the client origin lies.
struct target {
    detail::region clip;
    int32_t ox = 0, oy = 0;
    // Stays false for an unknown window or when nothing of it can be drawn on.
    bool ok = false;
};

// Narrows the visible region by the window's own clip and, between begin_paint and end_paint, by
// the region being painted. Both are kept in client coordinates and must be shifted to the screen
// first.
target target_of(dc_handle dc) {
    target t;
    auto* w = find(dc);
    if (!w) return t;
    const rect sr = detail::screen_rect(dc);
    t.ox = sr.left;
    t.oy = sr.top;
    t.clip = detail::visible_region(dc);
    if (w->has_clip) t.clip.intersect(offset(w->clip, t.ox, t.oy));
    if (w->painting) {
        // A copy is shifted, so the window's own region stays in client coordinates for the next
        // call.
        detail::region p = w->paint_region;
        p.offset(t.ox, t.oy);
        t.clip.intersect(p);
    }
    t.ok = !t.clip.empty();
    return t;
}

// Does no clipping: the rectangle must already lie on the screen. With a screen 640 wide, left 5
// on row 2 starts at byte 1285.
void fill_screen_rect(const rect& r, uint8_t colour) {
    uint8_t* px = detail::screen_buffer();
    const size_t pitch = size_t(screen_width());
    for (int32_t y = r.top; y < r.bottom; ++y) std::memset(px + size_t(y) * pitch + size_t(r.left), colour, size_t(r.width()));
}

void plot(const target& t, int32_t x, int32_t y, uint8_t colour) {
    const int32_t sx = x + t.ox, sy = y + t.oy;
    if (t.clip.contains(sx, sy)) detail::screen_buffer()[size_t(sy) * size_t(screen_width()) + size_t(sx)] = colour;
}

struct ink_target {
    const target* t;
    int32_t x, y;
    uint8_t colour;
};

// Receives one run of ink, one pixel high, relative to the text position. A run of 5 at screen
// position 10,4 becomes the rectangle 10,4 to 15,5, which is then cut by each clip rectangle.
void fill_ink(void* context, int32_t x, int32_t y, int32_t count) {
    const auto* k = static_cast<const ink_target*>(context);
    if (count <= 0) return;
    const int32_t sx = k->x + x + k->t->ox, sy = k->y + y + k->t->oy;
    for (const rect& c : k->t->clip.rects()) {
        const rect r = intersect(c, rect{sx, sy, sx + count, sy + 1});
        if (!r.empty()) fill_screen_rect(r, k->colour);
    }
}

// On-off lengths of the styled one-pixel pens, starting with a drawn run.
struct dash_pattern {
    // Even in each table below, so runs with an even index are drawn and those with an odd one are
    // gaps.
    int count;
    int runs[6];
};
// Null means a solid line.
const dash_pattern* pattern_of(int style) {
    static const dash_pattern dash{2, {18, 6}};
    static const dash_pattern dot{2, {3, 3}};
    static const dash_pattern dashdot{4, {9, 6, 3, 6}};
    static const dash_pattern dashdotdot{6, {9, 3, 3, 3, 3, 3}};
    switch (style) {
    case PEN_DASH: return &dash;
    case PEN_DOT: return &dot;
    case PEN_DASHDOT: return &dashdot;
    case PEN_DASHDOTDOT: return &dashdotdot;
    default: return nullptr;
    }
}

}  // namespace

void set_font_hooks(const font_hooks* hooks) { g_font_hooks = hooks; }
const font_hooks* get_font_hooks() { return g_font_hooks; }

// The window handle itself is the context and nothing is allocated, so release_dc has nothing to
// do.
dc_handle get_dc(hwnd h) { return find(h) ? h : 0; }
void release_dc(hwnd, dc_handle) {}

// Returns 0 when the clip is set or removed, 1 when the area misses the window and 3 for an
// unknown window. After a 1 the earlier clip stays in force.
int set_dc_clip(dc_handle dc, const rect* area) {
    auto* w = find(dc);
    if (!w) return 3;
    if (!area) {
        w->has_clip = false;
        return 0;
    }
    const rect i = intersect(*area, rect{0, 0, w->r.width(), w->r.height()});
    if (i.empty()) return 1;
    w->has_clip = true;
    w->clip = i;
    return 0;
}

rect get_dc_clip(dc_handle dc) {
    auto* w = find(dc);
    if (!w) return {};
    return w->has_clip ? w->clip : rect{0, 0, w->r.width(), w->r.height()};
}

void dc_fill_rect(dc_handle dc, const rect& area, uint8_t colour) {
    const target t = target_of(dc);
    if (!t.ok) return;
    const rect s = offset(area, t.ox, t.oy);
    for (const rect& c : t.clip.rects()) {
        const rect r = intersect(c, s);
        if (!r.empty()) fill_screen_rect(r, colour);
    }
    detail::mark_screen_dirty();
}

void dc_set_pixel(dc_handle dc, int32_t x, int32_t y, uint8_t colour) {
    const target t = target_of(dc);
    if (!t.ok) return;
    plot(t, x, y, colour);
    detail::mark_screen_dirty();
}

// Walks from the first point and stops before the last: a thin solid line from 0,0 to 3,0 colours
// x 0, 1 and 2, and equal end points draw nothing.
void dc_line(dc_handle dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour, int width, int style) {
    if (style == PEN_NULL) return;
    const target t = target_of(dc);
    if (!t.ok) return;
    if (width < 1) width = 1;
    // Styled patterns apply to thin pens only; wide pens draw solid.
    const dash_pattern* pat = width == 1 ? pattern_of(style) : nullptr;
    int run = 0, left_in_run = pat ? pat->runs[0] : 0;
    // Bresenham's method with dy kept negative, so one error term serves all directions. From 0,0
    // to 2,1 the error starts at 1, the first step moves in both x and y, the second in x alone,
    // and the pixels are 0,0 and 1,1.
    const int32_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int32_t stx = x1 < x2 ? 1 : -1, sty = y1 < y2 ? 1 : -1;
    int32_t err = dx + dy, x = x1, y = y1;
    // The square brush reaches further right and down for even widths: 3 gives -1 to 1, 4 gives -1
    // to 2.
    const int lo = -(width - 1) / 2, hi = width / 2;
    while (x != x2 || y != y2) {
        const bool on = !pat || run % 2 == 0;
        if (on) {
            for (int oy = lo; oy <= hi; ++oy)
                for (int ox = lo; ox <= hi; ++ox) plot(t, x + ox, y + oy, colour);
        }
        // Counts steps rather than length, so a diagonal step uses up one unit of the run like a
        // straight one.
        if (pat && --left_in_run == 0) {
            run = (run + 1) % pat->count;
            left_in_run = pat->runs[run];
        }
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += stx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sty;
        }
    }
    detail::mark_screen_dirty();
}

void dc_blit(dc_handle dc, int32_t dx, int32_t dy, int32_t width, int32_t height, const uint8_t* src, int32_t pitch,
             int32_t src_width, int32_t src_height, int32_t sx, int32_t sy) {
    if (!src || width <= 0 || height <= 0) return;
    // Cut the area to the source picture so nothing outside it is read.
    if (sx < 0) {
        // The missing left part moves the target right: sx -3, dx 20 and width 10 become sx 0, dx
        // 23 and width 7.
        dx -= sx;
        width += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        height += sy;
        sy = 0;
    }
    width = std::min(width, src_width - sx);
    height = std::min(height, src_height - sy);
    // A start beyond the picture's right or bottom edge has made a size zero or negative by now.
    if (width <= 0 || height <= 0) return;
    const target t = target_of(dc);
    if (!t.ok) return;
    const rect s{dx + t.ox, dy + t.oy, dx + t.ox + width, dy + t.oy + height};
    uint8_t* px = detail::screen_buffer();
    const size_t spitch = size_t(screen_width());
    for (const rect& c : t.clip.rects()) {
        const rect r = intersect(c, s);
        if (r.empty()) continue;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            // Measured from the corner of the whole area, not of the clipped piece, so a clip that
            // hides the first 4 columns also skips 4 source columns.
            const uint8_t* from = src + size_t(sy + (y - s.top)) * size_t(pitch) + size_t(sx + (r.left - s.left));
            std::memcpy(px + size_t(y) * spitch + size_t(r.left), from, size_t(r.width()));
        }
    }
    detail::mark_screen_dirty();
}

void dc_stretch(dc_handle dc, const rect& dst, const uint8_t* src, int32_t pitch, int32_t src_width,
                int32_t src_height, const rect& src_area) {
    if (!src || dst.empty() || src_area.empty()) return;
    const target t = target_of(dc);
    if (!t.ok) return;
    const rect s = offset(dst, t.ox, t.oy);
    uint8_t* px = detail::screen_buffer();
    const size_t spitch = size_t(screen_width());
    for (const rect& c : t.clip.rects()) {
        const rect r = intersect(c, s);
        for (int32_t y = r.top; y < r.bottom; ++y) {
            // Nearest-row scaling, with the product in 64 bits against overflow. A source 10 rows
            // high drawn 20 high reads row 3 for target rows 6 and 7. Dividing by the full height
            // keeps the scale equal across clip rectangles.
            const int32_t v = src_area.top + int32_t(int64_t(y - s.top) * src_area.height() / s.height());
            // Rows outside the picture are skipped, leaving what the screen already shows.
            if (v < 0 || v >= src_height) continue;
            for (int32_t x = r.left; x < r.right; ++x) {
                const int32_t u = src_area.left + int32_t(int64_t(x - s.left) * src_area.width() / s.width());
                if (u < 0 || u >= src_width) continue;
                px[size_t(y) * spitch + size_t(x)] = src[size_t(v) * size_t(pitch) + size_t(u)];
            }
        }
    }
    detail::mark_screen_dirty();
}

void dc_text_out(dc_handle dc, int32_t x, int32_t y, const char* text, int length, uintptr_t font, uint8_t colour) {
    if (!g_font_hooks || !g_font_hooks->render || !text || length <= 0) return;
    const target t = target_of(dc);
    if (!t.ok) return;
    // Lives on this stack frame and points to `t`, so the hook has to deliver its runs before it
    // returns.
    ink_target k{&t, x, y, colour};
    g_font_hooks->render(font, text, length, fill_ink, &k);
    detail::mark_screen_dirty();
}

text_size text_extent(uintptr_t font, const char* text, int length) {
    text_size s;
    if (!g_font_hooks || !g_font_hooks->measure || !text || length < 0) return s;
    // A non-zero result from the hook means failure, and sizes it may have written are thrown
    // away.
    if (g_font_hooks->measure(font, text, length, &s.width, &s.height) != 0) return {};
    return s;
}

}  // namespace plat
