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

namespace {

// Sample coordinates run in 1/256 of a cell.
constexpr int64_t WRAP_SPAN_A = int64_t{TERRAIN_COLUMNS} * 256;
constexpr int64_t WRAP_SPAN_B = int64_t{TERRAIN_ROWS} * 256;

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

int32_t height_at(int32_t ix, int32_t iy) { return height_grid[ix * HEIGHT_ROWS + iy]; }

}  // namespace

int32_t terrain_index(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return -1;
    const int32_t cx = x >> 9;
    const int32_t cy = y >> 9;
    if (cx >= TERRAIN_COLUMNS || cy >= TERRAIN_ROWS) return -1;
    return cx * TERRAIN_ROWS + cy;
}

int32_t sample_height(int32_t a, int32_t b, int32_t clamp_mode) {
    int32_t ix;
    int32_t fx;
    int32_t iy;
    int32_t fy;
    if (clamp_mode != HEIGHT_WRAP) {
        ix = a >> 8;
        fx = a & 255;
        iy = b >> 8;
        fy = b & 255;
        if (ix < 0) {
            ix = 0;
            fx = 0;
        } else if (ix >= TERRAIN_COLUMNS - 1) {
            ix = TERRAIN_COLUMNS - 2;
            fx = 0;
        }
        if (iy < 0) {
            iy = 0;
            fy = 0;
        } else if (iy >= TERRAIN_ROWS - 1) {
            iy = TERRAIN_ROWS - 2;
            fy = 0;
        }
    } else {
        const int64_t wa = floor_mod(a, WRAP_SPAN_A);
        const int64_t wb = floor_mod(b, WRAP_SPAN_B);
        ix = static_cast<int32_t>(wa >> 8);
        fx = static_cast<int32_t>(wa & 255);
        iy = static_cast<int32_t>(wb >> 8);
        fy = static_cast<int32_t>(wb & 255);
    }
    const int32_t top = height_at(ix, iy) * (256 - fx) + height_at(ix + 1, iy) * fx;
    const int32_t bottom = height_at(ix, iy + 1) * (256 - fx) + height_at(ix + 1, iy + 1) * fx;
    return (top * (256 - fy) + bottom * fy) >> 11;
}

int32_t ground_elevation(int32_t x, int32_t y) {
    // Cell centres fall on grid points.
    const int64_t a = (int64_t{x} - 256) >> 1;
    const int64_t b = (int64_t{y} - 256) >> 1;
    int32_t g = 16 * sample_height(clamp_sample(a), clamp_sample(b), HEIGHT_CLAMP);
    if ((interface_prefs & 0x400) == 0) {
        // Micro-relief: the same grid transposed at twice the rate, wrapping around.
        const int32_t ta = static_cast<int32_t>(floor_mod(2 * b, WRAP_SPAN_A));
        const int32_t tb = static_cast<int32_t>(floor_mod(2 * a, WRAP_SPAN_B));
        g -= 3 * clamp(sample_height(ta, tb, HEIGHT_WRAP), 0, 255);
    }
    return g / 48 - 42;
}

int32_t ground_elevation_coarse(int32_t x, int32_t y) { return ground_elevation(x, y) / 16; }

uint8_t terrain_type_at(int32_t x, int32_t y) {
    const int32_t i = terrain_index(x, y);
    return i < 0 ? 0 : terrain_type_grid[i];
}

uint8_t terrain_feature_at(int32_t x, int32_t y) {
    const int32_t i = terrain_index(x, y);
    return i < 0 ? 0 : terrain_feature_grid[i];
}

uint8_t road_bits_at(int32_t x, int32_t y) {
    const int32_t i = terrain_index(x, y);
    return i < 0 ? 0 : road_grid[i];
}

uint8_t terrain_detail_at(int32_t x, int32_t y) {
    const int32_t i = terrain_index(x, y);
    return i < 0 ? 0 : terrain_detail_grid[i];
}

bool on_screen(int32_t x, int32_t y) { return x >= 0 && x < 640 && y >= 0 && y < 480; }

void clear_terrain() {
    std::memset(height_grid, 0, sizeof height_grid);
    std::memset(terrain_type_grid, 0, sizeof terrain_type_grid);
    std::memset(terrain_feature_grid, 0, sizeof terrain_feature_grid);
    std::memset(road_grid, 0, sizeof road_grid);
    std::memset(terrain_detail_grid, 0, sizeof terrain_detail_grid);
}
