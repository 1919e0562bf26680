/** @file terrain.cpp The battlefield's height grid and terrain planes, and ground elevation. */
#include "game/model/terrain.h"

#include <cstring>

#include "game/model/geometry.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

uint8_t height_grid[HEIGHT_COLUMNS * HEIGHT_ROWS];
uint8_t terrain_type_grid[TERRAIN_CELLS];
uint8_t terrain_feature_grid[TERRAIN_CELLS];
uint8_t road_grid[TERRAIN_CELLS];
uint8_t terrain_detail_grid[TERRAIN_CELLS];

using terrain_detail::blend_heights;

namespace {

constexpr int64_t WRAP_SPAN_A = terrain_detail::WRAP_SPAN_A;
constexpr int64_t WRAP_SPAN_B = terrain_detail::WRAP_SPAN_B;

/// Floor modulo: the wrap must hold for points left of or above the first cell centre too.
int64_t floor_mod(int64_t v, int64_t m) {
    const int64_t r = v % m;
    return r < 0 ? r + m : r;
}

/// Keeps a clamped sample coordinate inside int32 without changing what it samples.
int32_t clamp_sample(int64_t v) {
    constexpr int64_t LIMIT = int64_t{1} << 24;
    return static_cast<int32_t>(v < -LIMIT ? -LIMIT : (v > LIMIT ? LIMIT : v));
}

/// A grid index and its fraction held to the map: past either edge the edge point, unblended.
inline void hold_to_grid(int32_t& i, int32_t& f, int32_t points) {
    if (i < 0) {
        i = 0;
        f = 0;
    } else if (i >= points - 1) {
        i = points - 2;
        f = 0;
    }
}

inline int32_t sample_clamped(int32_t a, int32_t b) {
    int32_t ix = a >> 8;
    int32_t fx = a & 255;
    int32_t iy = b >> 8;
    int32_t fy = b & 255;
    hold_to_grid(ix, fx, TERRAIN_COLUMNS);
    hold_to_grid(iy, fy, TERRAIN_ROWS);
    return blend_heights(ix, fx, iy, fy);
}

/// Wrapping samples whose coordinates are already inside the spans.
inline int32_t sample_wrapped(int32_t wa, int32_t wb) {
    return blend_heights(wa >> 8, wa & 255, wb >> 8, wb & 255);
}

}  // namespace

int32_t sample_height(int32_t a, int32_t b, int32_t clamp_mode) {
    if (clamp_mode != HEIGHT_WRAP) return sample_clamped(a, b);
    return sample_wrapped(static_cast<int32_t>(floor_mod(a, WRAP_SPAN_A)), static_cast<int32_t>(floor_mod(b, WRAP_SPAN_B)));
}

int32_t ground_elevation_outside(int32_t x, int32_t y) {
    // Cell centres fall on grid points.
    const int64_t a = (int64_t{x} - 256) >> 1;
    const int64_t b = (int64_t{y} - 256) >> 1;
    int32_t g = 16 * sample_height(clamp_sample(a), clamp_sample(b), HEIGHT_CLAMP);
    if ((interface_prefs & PREF_NO_MICRO_RELIEF) == 0) {
        // Micro-relief: the same grid transposed at twice the rate, wrapping around.
        const int32_t ta = static_cast<int32_t>(floor_mod(2 * b, WRAP_SPAN_A));
        const int32_t tb = static_cast<int32_t>(floor_mod(2 * a, WRAP_SPAN_B));
        g -= 3 * clamp(sample_height(ta, tb, HEIGHT_WRAP), 0, 255);
    }
    return g / 48 - 42;
}

int32_t ground_elevation_coarse(int32_t x, int32_t y) { return ground_elevation(x, y) / 16; }

bool on_screen(int32_t x, int32_t y) { return x >= 0 && x < 640 && y >= 0 && y < 480; }

void clear_terrain() {
    std::memset(height_grid, 0, sizeof height_grid);
    std::memset(terrain_type_grid, 0, sizeof terrain_type_grid);
    std::memset(terrain_feature_grid, 0, sizeof terrain_feature_grid);
    std::memset(road_grid, 0, sizeof road_grid);
    std::memset(terrain_detail_grid, 0, sizeof terrain_detail_grid);
}
