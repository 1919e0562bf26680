/** @file view_terrain_detail.h What the passes of the terrain drawing share: the lattice bounds, the quad being drawn and the edge-overlay tables. */
#pragma once
#include <cstdint>

#include "vorlak/graphics/polygon.h"

namespace vorlak {
struct random_generator;
}

/// The lattice a redraw covers: bounds in map units and the steps (p across, l down).
struct lattice_bounds {
    int32_t xmin, xmax, ymin, ymax;
    int32_t p, l;
};

/// The ring of four points (left, top, right, bottom of the cell or strip) in surface
/// pixels and their shades; the second set carries the edge overlay.
extern vorlak::corner quad_points[4];
extern int32_t quad_shades[4];
extern vorlak::corner overlay_quad_points[4];
extern int32_t overlay_quad_shades[4];

/// Overlay piece and quarter turns by the mask of a cell's edges that hold a feature (bit 0
/// the upper-left edge, then clockwise). Piece 1 covers a tile's top side, piece 2 its top
/// and right sides, piece 3 all but its top side; piece 0 draws no overlay.
extern const int32_t edge_piece_table[16];
extern const int32_t edge_rotation_table[16];

/// Landmark building kind (-1 none) and size of places 52..77.
extern const int8_t landmark_kind_table[26];
extern const int8_t landmark_size_table[26];

/// off-map distance of a point: 0 on the map, growing by one every 128 map units outside.
int32_t offmap_distance_of(int32_t x, int32_t y);

/// The ground of the lattice, far cells first.
void draw_ground_lattice(const lattice_bounds& b);
/// Houses, trees, woods, water, strips of road and detail, fences: every map cell inside
/// the bounds, each with jitter from its own generator.
void draw_terrain_objects(const lattice_bounds& b);
/// The landmark buildings of places 52..77.
void draw_landmarks();
/// The cell numbers around the centre (show-all mode).
void draw_cell_grid();
/// The computer opponent's posture line.
void draw_posture_line();
