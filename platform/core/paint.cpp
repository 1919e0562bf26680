/** @file paint.cpp Invalid regions and the paint cycle of each window. */
#include "plat/dc.h"
#include "plat/window.h"
#include "window_table.h"

namespace plat {
using detail::find;

// Tracks what each window has yet to redraw, in client coordinates. Invalidating adds to the
// region, validating takes away from it, and begin_paint moves it to paint_region, which limits
// drawing until end_paint.
bool invalidate_rect(hwnd h, const rect* area) {
    auto* w = find(h);
    if (!w) return false;
    const rect client{0, 0, w->r.width(), w->r.height()};
    w->invalid.add(area ? intersect(*area, client) : client);
    return true;
}

bool validate_rect(hwnd h, const rect* area) {
    auto* w = find(h);
    if (!w) return false;
    if (area)
        w->invalid.subtract(*area);
    else
        w->invalid.clear();
    return true;
}

rect get_update_rect(hwnd h) {
    auto* w = find(h);
    return w ? w->invalid.bounds() : rect{};
}

void update_window(hwnd h) {
    auto* w = find(h);
    // Paints at once, bypassing the queue; a window not on screen keeps its region for later.
    if (w && !w->invalid.empty() && detail::shown_on_screen(h)) send_message(h, WM_PAINT, 0, 0);
}

paint_info begin_paint(hwnd h) {
    auto* w = find(h);
    if (!w) return {};
    paint_info p;
    p.dc = h;
    p.area = w->invalid.bounds();
    w->paint_region = w->invalid;
    // Areas invalidated from here on, even while painting, gather for the next WM_PAINT.
    w->invalid.clear();
    w->painting = true;
    return p;
}

void end_paint(hwnd h, const paint_info&) {
    if (auto* w = find(h)) {
        w->painting = false;
        w->paint_region.clear();
    }
}

}  // namespace plat
