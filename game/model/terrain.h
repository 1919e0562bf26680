/** @file terrain.h The battlefield's height grid and terrain planes, ground elevation and line of sight. */
#pragma once
#include <cstdint>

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

/// Heights 0..35, index x_cell * 99 + y_cell.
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
/// Ground elevation at a map point (height 0 is -42), with the micro-relief unless switched off.
int32_t ground_elevation(int32_t x, int32_t y);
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
