/** @file view_state.cpp The battlefield view's globals and its surface. */
#include "game/battle/view_state.h"

#include "game/battle/battle_loop.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "vorlak/graphics/surface.h"

// Holds the state shared by the view's drawing and projection, with accessors that bring the raw
// zoom and direction into range before they index a table. Aiming the view replaces the starting
// centre, divisor, height and sprite factors, so it must come before projecting. The kept surface
// and its key together decide whether a draw can copy the last image.
const int32_t compass_dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int32_t compass_dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int32_t zoom_scale_table[ZOOM_LEVELS] = {2, 4, 6, 12, 16, 24, 36, 48, 64, 96, 32, 64, 128};

map_point view_centre = {17152, 25088};
map_point perspective_centre = {17152, 25088};
int32_t view_angle_override = -1;
int32_t view_depth_divisor = 192 / 7;
int32_t view_centre_height = 0;
int32_t offmap_distance = 0;
int32_t line_of_sight_request = 0;
int32_t line_of_sight_unit = -1;
int32_t minimap_shift = 8;
int32_t view_redrawn = 0;
int32_t show_all_mode = 0;
int32_t show_posture_line = 0;
int32_t unit_zoom_threshold = 9;
// Drawing compares a zoom of at least 1 and a direction of 0..7, so these values match no view and
// the first draw renders.
terrain_cache_key_record terrain_cache_key = {-1, -1, -1, -1};
vorlak::surface view_surface;
vorlak::surface* battle_screen = nullptr;
overview_hooks view_overview;
sprite_size_factors sprite_factors = {40 / 7, 10 * 36, 4 * 36};

int32_t create_view_surface() { return view_surface.create(scale_from_320(320), scale_from_320(240)); }

const vorlak::surface* battlefield_ground() {
    if (!(battle_mode_flags & 0x20) || overlay_screen != 0 || battle_screen == nullptr) return nullptr;
    return view_surface.has_pixels() ? &view_surface : nullptr;
}

int32_t view_zoom() {
    zoom_level = clamp(zoom_level, ZOOM_MIN, ZOOM_MAX);
    return zoom_level;
}

int32_t view_scale() { return zoom_scale_table[view_zoom()]; }

// Negative values become 0 before the mask, which would turn -1 into 7; 9 wraps to 1.
int32_t view_facing() { return view_direction < 0 ? 0 : view_direction & 7; }

void set_sprite_size_factors() {
    const int32_t zoom = view_zoom();
    sprite_factors = {40 / zoom, 10 * zoom_scale_table[zoom], 4 * zoom_scale_table[zoom]};
}
