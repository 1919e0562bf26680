/** @file terrain.h The battlefield's height grid and terrain planes, ground elevation and line of sight. */
#pragma once
#include <cstdint>

#include "game/model/campaign_state.h"

// The battlefield is 67 columns by 98 rows of 512 map units. Cell (cx, cy) covers map
// points cx*512 .. cx*512+511 and cy*512 .. cy*512+511; its centre is cx*512+256.
constexpr int32_t TERRAIN_COLUMNS = 67;
constexpr int32_t TERRAIN_ROWS = 98;
constexpr int32_t TERRAIN_CELL_UNITS = 512;
constexpr int32_t TERRAIN_CELLS = TERRAIN_COLUMNS * TERRAIN_ROWS;  // 6566

// The height grid has one extra column and row (copies of column 0 and row 0) so that
// interpolation at the far edge and wrap-around sampling always find a neighbour.
constexpr int32_t HEIGHT_COLUMNS = 68;
constexpr int32_t HEIGHT_ROWS = 99;
constexpr int32_t HEIGHT_MAX = 35;

/// Heights, index x_cell * 99 + y_cell: 0..35 from the map's usual characters, at most 168.
extern uint8_t height_grid[HEIGHT_COLUMNS * HEIGHT_ROWS];
/// The four terrain planes, index x_cell * 98 + y_cell (see terrain_index).
extern uint8_t terrain_type_grid[TERRAIN_CELLS];
extern uint8_t terrain_feature_grid[TERRAIN_CELLS];
extern uint8_t road_grid[TERRAIN_CELLS];
extern uint8_t terrain_detail_grid[TERRAIN_CELLS];

// Terrain type values and bit groups the model tests.
constexpr uint8_t TERRAIN_OBSTACLE_LOW = 32;     // adds 2 to a sight obstacle
constexpr uint8_t TERRAIN_OBSTACLE_MEDIUM = 8;   // adds 5
constexpr uint8_t TERRAIN_OBSTACLE_HIGH = 16;    // adds 8
constexpr uint8_t TERRAIN_HIDES_MASK = 0x18;     // a target in such a cell hides (difficulty above 0)
constexpr uint8_t TERRAIN_COVER_MASK = 0x38;
constexpr uint8_t FEATURE_HIDES_BIT = 0x01;

/// Sampling modes of sample_height.
enum height_sample_mode : int32_t {
    HEIGHT_WRAP = 0,   ///< indices wrap around the grid (floor modulo, so negatives wrap too)
    HEIGHT_CLAMP = 1,  ///< indices clamp to the map, the fraction dropped at the edge
};

/// Index into the terrain planes of the cell under a map point, or -1 off the map.
inline int32_t terrain_index(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return -1;
    const int32_t cx = x >> 9;
    const int32_t cy = y >> 9;
    if (cx >= TERRAIN_COLUMNS || cy >= TERRAIN_ROWS) return -1;
    return cx * TERRAIN_ROWS + cy;
}

/// Bilinear height at (a, b) in 1/256 of a cell, times 32.
int32_t sample_height(int32_t a, int32_t b, int32_t clamp_mode);
/// ground_elevation of the points outside the battlefield's inner part (see below).
int32_t ground_elevation_outside(int32_t x, int32_t y);

namespace terrain_detail {

// Sample coordinates run in 1/256 of a cell; the micro-relief wraps at these spans.
constexpr int64_t WRAP_SPAN_A = int64_t{TERRAIN_COLUMNS} * 256;
constexpr int64_t WRAP_SPAN_B = int64_t{TERRAIN_ROWS} * 256;

// Offsets from the first cell centre, in map units, of the points whose both samples lie
// wholly inside the grid: no edge to hold, and the transposed micro-relief coordinates at
// most two spans (rows) or one span (columns) past the start.
constexpr uint32_t INSIDE_X = (TERRAIN_COLUMNS - 1) * 512;  // a below 66 * 256
constexpr uint32_t INSIDE_Y = (TERRAIN_ROWS - 1) * 512;     // b below 97 * 256

/// Bilinear height between grid point (ix, iy) and the next ones, at fraction (fx, fy) of
/// 256, times 32.
inline int32_t blend_heights(int32_t ix, int32_t fx, int32_t iy, int32_t fy) {
    const uint8_t* column = height_grid + ix * HEIGHT_ROWS + iy;
    const uint8_t* next = column + HEIGHT_ROWS;
    // The two-step blend multiplied out: four weights made while the heights load, then four
    // products side by side, not one after another. The same number to the last bit.
    const int32_t w11 = fx * fy;
    const int32_t w10 = (fx << 8) - w11;
    const int32_t w01 = (fy << 8) - w11;
    const int32_t w00 = 65536 - (fx << 8) - (fy << 8) + w11;
    return (column[0] * w00 + next[0] * w10 + column[1] * w01 + next[1] * w11) >> 11;
}

}  // namespace terrain_detail

/// Ground elevation at a map point (height 0 is -42), with the micro-relief unless switched off.
/// Inline: every decision and every moving unit asks it many times a tick, nearly always
/// about a point of the battlefield away from its outer half cell.
inline int32_t ground_elevation(int32_t x, int32_t y) {
    using namespace terrain_detail;
    const uint32_t dx = static_cast<uint32_t>(x) - 256u;
    const uint32_t dy = static_cast<uint32_t>(y) - 256u;
    if (dx >= INSIDE_X || dy >= INSIDE_Y) return ground_elevation_outside(x, y);
    // Cell centres fall on grid points.
    const int32_t a = static_cast<int32_t>(dx >> 1);
    const int32_t b = static_cast<int32_t>(dy >> 1);
    int32_t g = 16 * blend_heights(a >> 8, a & 255, b >> 8, b & 255);
    if ((interface_prefs & PREF_NO_MICRO_RELIEF) == 0) {
        // Micro-relief: the same grid transposed at twice the rate, wrapping around. Here
        // 2b stays below three spans and 2a below two: the spans are counted off, with no
        // division and no branch (which span a point falls in is anyone's guess).
        constexpr int32_t SPAN_A = static_cast<int32_t>(WRAP_SPAN_A);
        constexpr int32_t SPAN_B = static_cast<int32_t>(WRAP_SPAN_B);
        const int32_t ta = 2 * b - ((2 * b >= SPAN_A) + (2 * b >= 2 * SPAN_A)) * SPAN_A;
        const int32_t tb = 2 * a - (2 * a >= SPAN_B) * SPAN_B;
        const int32_t micro = blend_heights(ta >> 8, ta & 255, tb >> 8, tb & 255);
        g -= 3 * (micro > 255 ? 255 : micro);  // never below 0: heights are unsigned
    }
    return g / 48 - 42;
}
int32_t ground_elevation_coarse(int32_t x, int32_t y);

// Cell bytes under a map point. Off the map every plane reads 0: open ground, no road.
inline uint8_t terrain_plane_at(const uint8_t (&plane)[TERRAIN_CELLS], int32_t x, int32_t y) {
    const int32_t i = terrain_index(x, y);
    return i < 0 ? 0 : plane[i];
}
inline uint8_t terrain_type_at(int32_t x, int32_t y) { return terrain_plane_at(terrain_type_grid, x, y); }
inline uint8_t terrain_feature_at(int32_t x, int32_t y) { return terrain_plane_at(terrain_feature_grid, x, y); }
inline uint8_t road_bits_at(int32_t x, int32_t y) { return terrain_plane_at(road_grid, x, y); }
inline uint8_t terrain_detail_at(int32_t x, int32_t y) { return terrain_plane_at(terrain_detail_grid, x, y); }

/// A point of the battlefield view's 640 x 480 projection space.
bool on_screen(int32_t x, int32_t y);

/// Whether a target at (x2, y2) can be seen from (x1, y1).
bool line_of_sight(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/// One part of a sight line between two ends at the given eye heights.
bool los_segment(int32_t xa, int32_t ya, int32_t ea, int32_t xb, int32_t yb, int32_t eb);

/// Zeroes the heights and the four planes (a flat, open field).
void clear_terrain();
