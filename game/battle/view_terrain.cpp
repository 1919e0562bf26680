/** @file view_terrain.cpp The terrain image: the cache, the bounds of a redraw and the order of its passes. */
#include <algorithm>

#include "game/battle/sprite_queue.h"
#include "game/battle/view_state.h"
#include "game/battle/view_terrain_detail.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/graphics/surface.h"

namespace {

/// Past this the ground is flat haze whatever its distance: the lattice ends there.
constexpr int32_t MAP_MARGIN = 16 * TERRAIN_CELL_UNITS;
constexpr int32_t MAP_WIDTH = TERRAIN_COLUMNS * TERRAIN_CELL_UNITS;
constexpr int32_t MAP_HEIGHT = TERRAIN_ROWS * TERRAIN_CELL_UNITS;

/// Whole steps from the centre out past the corners of the screen, kept to the map and
/// its margin so that a corner above the horizon cannot make the lattice endless.
lattice_bounds find_bounds(int32_t zoom) {
    int32_t n = 48 / zoom;
    if (!(line_of_sight_request == 0 && view_angle_override != -1)) n /= 2;
    if (n < 1) n = 1;
    const int32_t scale = zoom_scale_table[zoom];
    lattice_bounds b{};
    b.p = 2 * n * scale;
    b.l = n * scale;
    // The four corners of the screen (the top ones a little above it) on the ground. Every
    // corner bounds every side: a few cells more than the tightest bounds, all of them
    // skipped as unseen.
    const int32_t corners[4][2] = {{0, -16}, {320, -16}, {320, 240}, {0, 240}};
    int32_t lo_x = view_centre.x, hi_x = view_centre.x, lo_y = view_centre.y, hi_y = view_centre.y;
    for (const auto& c : corners) {
        int32_t x = 0, y = 0;
        screen_to_map(c[0], c[1], x, y);
        lo_x = std::min(lo_x, x);
        hi_x = std::max(hi_x, x);
        lo_y = std::min(lo_y, y);
        hi_y = std::max(hi_y, y);
    }
    lo_x = std::max(lo_x, -MAP_MARGIN);
    hi_x = std::min(hi_x, MAP_WIDTH + MAP_MARGIN);
    lo_y = std::max(lo_y, -MAP_MARGIN);
    hi_y = std::min(hi_y, MAP_HEIGHT + MAP_MARGIN);
    b.xmin = view_centre.x;
    while (b.xmin > lo_x) b.xmin -= b.p;
    b.xmax = view_centre.x;
    while (b.xmax < hi_x) b.xmax += b.p;
    b.ymin = view_centre.y;
    while (b.ymin > lo_y) b.ymin -= b.l;
    b.ymax = view_centre.y;
    while (b.ymax < hi_y) b.ymax += b.l;
    // A few steps more each way: the diamonds of the outer row leave triangles between them
    // that the next row fills, and on hills the ground under a screen corner is only found
    // to within a step or two. Cells that do not show are skipped. An even number of rows,
    // so that the odd rows (shifted by half a cell) stay where the centre puts them.
    b.xmin -= 2 * b.p;
    b.xmax += 2 * b.p;
    b.ymin -= 4 * b.l;
    b.ymax += 4 * b.l;
    return b;
}

void fill_layout(int32_t colour) {
    battle_screen->fill_rect_xywh(0, 0, scale_from_320(320), scale_from_320(240), colour);
}

void keep_image(int32_t x, int32_t y, int32_t zoom) {
    battle_screen->copy_to(&view_surface, 0, 0, 0, 0, 800, 600);
    terrain_cache_key = {x, y, zoom, view_direction};
}

}  // namespace

void draw_terrain_view(int32_t x, int32_t y) {
    view_centre = {x, y};
    if (view_direction < 0 || view_direction > 7) view_direction = view_facing();
    view_redrawn = 0;
    const int32_t zoom = view_zoom();
    if (battle_screen == nullptr) return;
    if (!view_surface.has_pixels() && create_view_surface() != 0) return;
    const terrain_cache_key_record& key = terrain_cache_key;
    if (key.x == x && key.y == y && key.zoom == zoom && key.direction == view_direction && view_angle_override == -1) {
        view_surface.copy_to(battle_screen, 0, 0, 0, 0, 800, 600);
        return;
    }
    view_redrawn = 1;
    if (zoom >= ZOOM_OVERVIEW) {
        clear_sprite_queue(true);
        set_sprite_size_factors();
        if (view_overview.draw_overview != nullptr)
            view_overview.draw_overview();
        else
            fill_layout(203);
        keep_image(x, y, zoom);
        return;
    }
    aim_view(x, y);
    fill_layout(line_of_sight_request == 1 ? 18 : 203);
    if (line_of_sight_request == 1) line_of_sight_unit = selected_unit;
    unit_zoom_threshold = (interface_prefs & (1 << 10)) ? 7 : 9;
    clear_sprite_queue(true);
    const lattice_bounds b = find_bounds(zoom);
    if (view_angle_override == -1) draw_ground_lattice(b);
    draw_terrain_objects(b);
    if (view_angle_override == -1) draw_landmarks();
    if (show_all_mode) draw_cell_grid();
    if (show_posture_line) draw_posture_line();
    save_sprite_queue();
    if (battle_mode_flags & 1) draw_minimap();
    keep_image(x, y, zoom);
}
