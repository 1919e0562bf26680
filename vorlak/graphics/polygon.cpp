/** @file polygon.cpp Convex polygon and shaded quad fills with integer edge walkers. */
#include "vorlak/graphics/polygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorlak/graphics/surface.h"

namespace vorlak {

namespace {

__extension__ typedef __int128 wide_int;

/// Follows the outline from the top corner down one side, one row at a time.
struct edge_walker {
    const corner* corners = nullptr;
    const int32_t* shades = nullptr;  // only for the shaded fill
    int32_t count = 0;
    int32_t bottom = 0;
    int direction = 0;
    bool finished = false;
    int64_t rows_left = 0;
    int32_t end = 0;
    int64_t x = 0, step = 0;
    int extra = 0;
    int64_t error = 0, error_increment = 0, error_decrement = 0;
    int64_t shade = 0, shade_step = 0;  // 16.16

    /// Starts on the edge that leaves corner i, skipping horizontal edges.
    void start(int32_t i) {
        // A convex outline reaches the bottom corner within `count` edges; the bound only
        // guards against outlines that never get there.
        for (int32_t guard = 0; guard <= count; ++guard) {
            if (i == bottom) break;
            int32_t next = i + direction;
            if (next < 0) next = count - 1;
            if (next >= count) next = 0;
            const int64_t dy = int64_t{corners[next].y} - corners[i].y;
            if (dy == 0) {
                i = next;
                continue;
            }
            if (dy < 0) break;
            const int64_t dx = int64_t{corners[next].x} - corners[i].x;
            rows_left = dy;
            end = next;
            x = corners[i].x;
            if (dx >= 0) {
                step = dx / dy;
                extra = 1;
                error = 0;
            } else {
                step = -(-dx / dy);
                extra = -1;
                error = 1 - dy;
            }
            error_increment = (dx < 0 ? -dx : dx) % dy;
            error_decrement = dy;
            if (shades) {
                shade = int64_t{shades[i]} * 65536;
                shade_step = (int64_t{shades[next]} - shades[i]) * 65536 / dy;
            }
            return;
        }
        finished = true;
    }

    /// Moves n rows down (n >= 1) in constant time per edge passed.
    void advance(int64_t n) {
        while (n > 0 && !finished) {
            if (n >= rows_left) {
                n -= rows_left;
                start(end);
                continue;
            }
            // After each row the error lies in (-decrement, 0], so the number of extra steps
            // over n rows follows from the total added.
            const wide_int total = wide_int{error} + wide_int{error_increment} * n;
            const int64_t extras =
                total > 0 ? static_cast<int64_t>((total + error_decrement - 1) / error_decrement) : 0;
            x += step * n + extra * extras;
            error = static_cast<int64_t>(total - wide_int{error_decrement} * extras);
            shade += shade_step * n;
            rows_left -= n;
            n = 0;
        }
    }
};

/// The first corners with the smallest and the largest y.
void find_top_bottom(const corner* corners, int32_t count, int32_t& top, int32_t& bottom) {
    top = 0;
    bottom = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (corners[i].y < corners[top].y) top = i;
        if (corners[i].y > corners[bottom].y) bottom = i;
    }
}

edge_walker make_walker(const corner* corners, const int32_t* shades, int32_t count,
                        int32_t top, int32_t bottom, int direction) {
    edge_walker w;
    w.corners = corners;
    w.shades = shades;
    w.count = count;
    w.bottom = bottom;
    w.direction = direction;
    w.start(top);
    return w;
}

}  // namespace

result fill_polygon(surface* target, const corner* corners, int32_t count, int32_t colour) {
    if (!target || !corners) return NULL_ARGUMENT;
    if (!target->has_pixels() || count < 1) return OK;
    int32_t top = 0, bottom = 0;
    find_top_bottom(corners, count, top, bottom);
    if (corners[top].y >= corners[bottom].y) return OK;
    const rect& clip = target->clip();
    edge_walker left = make_walker(corners, nullptr, count, top, bottom, -1);
    edge_walker right = make_walker(corners, nullptr, count, top, bottom, +1);
    if (left.finished || right.finished) return OK;
    int64_t y = corners[top].y;
    if (y < clip.top) {
        // Rows above the clip are walked in one move: the visible rows are exactly those of
        // the whole polygon, however far above the top corner lies.
        left.advance(clip.top - y);
        right.advance(clip.top - y);
        y = clip.top;
    }
    const uint8_t value = static_cast<uint8_t>(colour);
    for (; y < clip.bottom && !left.finished && !right.finished; ++y) {
        int64_t lo = std::max<int64_t>(std::min(left.x, right.x), clip.left);
        int64_t hi = std::min<int64_t>(std::max(left.x, right.x), clip.right);
        if (lo < hi)
            std::memset(target->bits() + static_cast<size_t>(y) * static_cast<size_t>(target->pitch()) +
                            static_cast<size_t>(lo),
                        value, static_cast<size_t>(hi - lo));
        left.advance(1);
        right.advance(1);
    }
    return OK;
}

result fill_shaded_quad(surface* target, const corner* corners, const int32_t* shades) {
    if (!target || !corners || !shades) return NULL_ARGUMENT;
    if (!target->has_pixels()) return OK;
    int32_t top = 0, bottom = 0;
    find_top_bottom(corners, 4, top, bottom);
    if (corners[top].y >= corners[bottom].y) return OK;
    const rect& clip = target->clip();
    edge_walker left = make_walker(corners, shades, 4, top, bottom, -1);
    edge_walker right = make_walker(corners, shades, 4, top, bottom, +1);
    if (left.finished || right.finished) return OK;
    int64_t y = corners[top].y;
    if (y < clip.top) {
        left.advance(clip.top - y);
        if (left.finished) return OK;
        right.advance(clip.top - y);
        if (right.finished) return OK;
        y = clip.top;
    }
    for (; y < clip.bottom; ++y) {
        int64_t lx = left.x, rx = right.x;
        int64_t ls = left.shade;
        const int64_t rs = right.shade;
        bool last = left.finished || right.finished;
        if (!left.finished) left.advance(1);
        if (left.finished)
            last = true;
        else if (!right.finished)
            right.advance(1);
        if (right.finished) last = true;
        if (rx > lx && y >= clip.top && rx > clip.left && lx < clip.right) {
            // Colour change per pixel in 8.8 fixed point, rounded toward zero, kept to 16 bits.
            const double per_pixel =
                static_cast<double>(rs - ls) / (static_cast<double>(rx - lx) * 65536.0) * 256.0;
            const int64_t whole = static_cast<int64_t>(std::clamp(std::trunc(per_pixel), -1e15, 1e15));
            const int16_t span_step = static_cast<int16_t>(static_cast<uint16_t>(whole & 0xFFFF));
            rx = std::min<int64_t>(rx, clip.right - 1);
            if (lx < clip.left) {
                ls += int64_t{span_step} * (clip.left - lx) * 256;
                lx = clip.left;
            }
            uint16_t accumulator = static_cast<uint16_t>((ls >> 8) & 0xFFFF);
            uint8_t* row = target->bits() + static_cast<size_t>(y) * static_cast<size_t>(target->pitch());
            for (int64_t x = lx; x <= rx; ++x) {
                row[x] = static_cast<uint8_t>(accumulator >> 8);
                accumulator = static_cast<uint16_t>(accumulator + static_cast<uint16_t>(span_step));
            }
        }
        if (last) break;
    }
    return OK;
}

}  // namespace vorlak
