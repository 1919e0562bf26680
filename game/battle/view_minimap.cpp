/** @file view_minimap.cpp The small map at the top right of the view: ground, woods, water, relief and roads around the centre, turned with the view. */
#include "game/battle/view_state.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "vorlak/graphics/surface.h"

namespace {

/// (u, v) turned by the view's quarter, so that the minimap's top is the view's far side.
void turn(int32_t q, int32_t u, int32_t v, int32_t& tu, int32_t& tv) {
    switch (q) {
        case 0: tu = u; tv = v; return;
        case 1: tu = v; tv = -u; return;
        case 2: tu = -u; tv = -v; return;
        default: tu = -v; tv = u; return;
    }
}

void dot_320(int32_t x, int32_t y, int32_t colour) {
    battle_screen->fill_rect_xywh(scale_from_320(x), scale_from_320(y), scale_from_320(1), scale_from_320(1), colour);
}

void line_640(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    battle_screen->draw_line(scale_from_640(x1), scale_from_640(y1), scale_from_640(x2), scale_from_640(y2), colour);
}

/// A map point's place on the minimap in the 640 layout.
void place_640(int32_t x, int32_t y, int32_t q, int32_t shift, int32_t& px, int32_t& py) {
    int32_t u = 0, v = 0;
    turn(q, (x - view_centre.x) >> shift, (y - view_centre.y) >> shift, u, v);
    px = 576 + u;
    py = 80 + v;
}

}  // namespace

bool minimap_point_640(int32_t x, int32_t y, int32_t& px, int32_t& py) {
    // One 640-layout unit stands for 2^(shift - 1) map units (two per ground sample).
    place_640(x, y, view_facing() / 2, clamp(minimap_shift, 1, 16) - 1, px, py);
    return px >= 576 - 63 && px <= 576 + 63 && py >= 80 - 63 && py <= 80 + 63;
}

void draw_minimap() {
    if (battle_screen == nullptr) return;
    const int32_t shift = clamp(minimap_shift, 1, 16);
    const int32_t q = view_facing() / 2;
    battle_screen->fill_rect_xywh(scale_from_320(255), scale_from_320(8), scale_from_320(65), scale_from_320(65), 0);
    for (int32_t i = 0; i < 64; ++i)
        for (int32_t j = 0; j < 64; ++j) {
            const int32_t x = view_centre.x + (i - 32) * (1 << shift);
            const int32_t y = view_centre.y + (j - 32) * (1 << shift);
            const uint8_t type = terrain_type_at(x, y);
            int32_t colour = type == 4 ? 208 : type == 32 ? 39 : 200;
            colour += clamp(ground_elevation_coarse(x, y) / 2, -6, 7);
            if ((i & 1) == 0 && (j & 1) == 0 && type == 16) colour = 2;
            int32_t u = 0, v = 0;
            turn(q, 2 * (i - 32), 2 * (j - 32), u, v);
            dot_320((576 + u) / 2, (80 + v) / 2, colour);
        }
    for (int32_t column = 0; column < TERRAIN_COLUMNS; ++column)
        for (int32_t row = 0; row < TERRAIN_ROWS; ++row) {
            const uint8_t roads = road_grid[column * TERRAIN_ROWS + row];
            if (roads == 0) continue;
            int32_t px = 0, py = 0;
            place_640(column * 512 + 256, row * 512 + 256, q, shift - 1, px, py);
            if (px < 576 - 64 || px > 576 + 64 || py < 80 - 64 || py > 80 + 64) continue;
            for (int32_t n = 0; n <= 4; ++n) {
                if (!(roads & (1 << n))) continue;
                int32_t nx = 0, ny = 0;
                place_640((column + compass_dx[n]) * 512 + 256, (row + compass_dy[n]) * 512 + 256, q, shift - 1, nx, ny);
                if (nx < 576 - 64 || nx > 576 + 64 || ny < 80 - 64 || ny > 80 + 64) continue;
                line_640(px, py, nx, ny, 211);
                line_640(px + 1, py, nx + 1, ny, 211);
                line_640(px, py + 1, nx, ny + 1, 211);
            }
        }
    const int32_t zoom = view_zoom();
    if (shift - zoom >= 3) {
        // The part of the minimap that the view shows.
        const int32_t half = 128 >> (shift - zoom);
        const int32_t l = scale_from_320(288 - half), t = scale_from_320(40 - half);
        const int32_t r = scale_from_320(288 + half), b = scale_from_320(40 + half);
        battle_screen->draw_line(l, t, r, t, 0);
        battle_screen->draw_line(r, t, r, b, 0);
        battle_screen->draw_line(r, b, l, b, 0);
        battle_screen->draw_line(l, b, l, t, 0);
    }
}
