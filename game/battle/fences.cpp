/** @file fences.cpp Zig-zag rail fences along the edges of fields and yards. */
#include <iterator>

#include "game/battle/sprite_queue.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/model/geometry.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/graphics/surface.h"

vorlak::random_generator* fence_random = &view_random;

void draw_fence(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t sx = 0, sy = 0;
    if (!map_to_screen(x1, y1, sx, sy) || !map_to_screen(x2, y2, sx, sy)) return;
    const uint32_t a = direction_angle(x2 - x1, y2 - y1);
    int32_t px = x1, py = y1;
    for (int32_t i = 1; i <= 4; ++i) {
        const int32_t mx = x1 + (x2 - x1) * i / 4;
        const int32_t my = y1 + (y2 - y1) * i / 4;
        int32_t nx = 0, ny = 0;
        // Odd parts end to the right of the run, even parts to the left.
        offset_by_bearing(mx, my, (i & 1) ? a + 0x40000000u : a - 0x40000000u, 16, nx, ny);
        draw_fence_segment(px, py, nx, ny, i);
        px = nx;
        py = ny;
    }
}

namespace {

void line_640(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    battle_screen->draw_line(scale_from_640(x1), scale_from_640(y1), scale_from_640(x2), scale_from_640(y2), colour);
}

/// The heights of the rails of one part, highest zoom first: (offset in p, colour spread,
/// the zoom below which it shows).
struct rail {
    int32_t offset;
    int32_t spread;
    int32_t below_zoom;
};
constexpr rail odd_rails[] = {{2, 6, 7}, {4, 8, 5}, {6, 8, 3}};
constexpr rail even_rails[] = {{1, 5, 8}, {3, 7, 6}, {5, 8, 4}, {7, 8, 2}};

}  // namespace

void draw_fence_segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index) {
    if (battle_screen == nullptr || (interface_prefs & (1 << 10))) return;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    if (!map_to_screen(x1, y1, ax, ay) || !map_to_screen(x2, y2, bx, by)) return;
    const int32_t zoom = view_zoom();
    const int32_t p = clamp(48 / view_scale(), 1, 2);
    vorlak::random_generator& g = *fence_random;
    line_640(ax, ay, bx, by, 0);
    auto rails = (index & 1) ? std::begin(odd_rails) : std::begin(even_rails);
    auto rails_end = (index & 1) ? std::end(odd_rails) : std::end(even_rails);
    for (; rails != rails_end; ++rails) {
        if (zoom >= rails->below_zoom) continue;
        const int32_t o = rails->offset * p;
        line_640(ax, ay - o, bx, by - o, 48 - g.range(0, rails->spread));
    }
    const int32_t post = (9 - zoom) * p;
    line_640(ax, ay, ax, ay - post, 48 - g.range(0, 3));
    line_640(bx, by, bx, by - post, 48 - g.range(0, 3));
}
