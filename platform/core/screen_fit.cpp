/** @file screen_fit.cpp Where the virtual screen lies in the OS window, and where a point of the window lies on the screen. */
#include "screen_fit.h"

namespace plat::detail {
namespace {

// Division rounding towards minus infinity: a point left of or above the picture maps to a
// negative pixel, never to pixel 0.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

rect screen_in_window(int32_t window_w, int32_t window_h, int32_t screen_w, int32_t screen_h) {
    if (window_w <= 0 || window_h <= 0 || screen_w <= 0 || screen_h <= 0) return {};
    int64_t w = window_w;
    int64_t h = window_h;
    // The side that limits the scale fills the window; the other keeps the screen's shape.
    if (int64_t{window_w} * screen_h <= int64_t{window_h} * screen_w)
        h = (int64_t{screen_h} * window_w + screen_w / 2) / screen_w;
    else
        w = (int64_t{screen_w} * window_h + screen_h / 2) / screen_h;
    const int32_t left = static_cast<int32_t>((window_w - w) / 2);
    const int32_t top = static_cast<int32_t>((window_h - h) / 2);
    return {left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
}

point window_to_screen(const rect& shown, int32_t screen_w, int32_t screen_h, point in_window) {
    if (shown.empty() || screen_w <= 0 || screen_h <= 0) return in_window;
    return {static_cast<int32_t>(floor_div(int64_t{in_window.x - shown.left} * screen_w, shown.width())),
            static_cast<int32_t>(floor_div(int64_t{in_window.y - shown.top} * screen_h, shown.height()))};
}

point screen_to_window(const rect& shown, int32_t screen_w, int32_t screen_h, point on_screen) {
    if (shown.empty() || screen_w <= 0 || screen_h <= 0) return on_screen;
    // The first window point that maps back into the pixel (window_to_screen reads a point as
    // the left or top edge of its window pixel).
    return {shown.left - static_cast<int32_t>(floor_div(-int64_t{on_screen.x} * shown.width(), screen_w)),
            shown.top - static_cast<int32_t>(floor_div(-int64_t{on_screen.y} * shown.height(), screen_h))};
}

}  // namespace plat::detail
