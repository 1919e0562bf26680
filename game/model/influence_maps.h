/** @file influence_maps.h The computer opponent's influence maps of the battlefield and the heading lookups
 * served from them. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"
#include "game/model/terrain.h"

// Fine grid: one byte per map cell, index x_cell * 98 + y_cell (the terrain planes' index).
// Coarse grid: one word per block of 8 x 8 cells, 9 columns by 13 rows, index
// x_block * 13 + y_block with x_block = x >> 12 and y_block = y >> 12.
constexpr int32_t COARSE_COLUMNS = 9;
constexpr int32_t COARSE_ROWS = 13;
constexpr int32_t COARSE_BLOCKS = COARSE_COLUMNS * COARSE_ROWS;
constexpr int32_t COARSE_SHIFT = 12;

// Threat marks the enemy survey leaves in attack_map before it becomes a value map.
constexpr uint8_t MARK_FRONT = 0x1;  ///< in front of a stationary enemy foot or horse unit
constexpr uint8_t MARK_FLANK = 0x2;  ///< on its flank or rear flank
constexpr uint8_t MARK_ABOVE = 0x4;  ///< that front cell lies more than 8 above the enemy
constexpr uint8_t MARK_OPEN = 0x8;   ///< the marking enemy stands in the open

/// Value of attacking from each cell (threat marks while the maps are being built).
extern uint8_t attack_map[TERRAIN_CELLS];
/// Value of each cell as a defensive position (drawn by the defensive planning).
extern uint8_t defence_map[TERRAIN_CELLS];
/// Work copy of the spreading passes.
extern uint8_t spread_buffer[TERRAIN_CELLS];
/// Fire of enemy lines into each cell.
extern uint8_t enemy_fire_map[TERRAIN_CELLS];
/// Enemy and own strength standing in each cell.
extern uint8_t enemy_strength_map[TERRAIN_CELLS];
extern uint8_t own_strength_map[TERRAIN_CELLS];

/// Enemy men per block, then the worth of attacking each block.
extern int32_t target_map[COARSE_BLOCKS];
/// The enemy's defensive strength per block.
extern int32_t enemy_defence_map[COARSE_BLOCKS];
extern int32_t coarse_buffer[COARSE_BLOCKS];

/// Cell offset of the neighbour table: x east, y south.
struct cell_offset {
    int8_t dx;
    int8_t dy;
};
/// Entries 0-7: the 8 neighbours clockwise from north (entry k is octant k); entries
/// 8-23: the ring at distance 2 clockwise from north.
extern const cell_offset neighbour_table[24];

struct influence_point {
    int32_t x;
    int32_t y;
};
/// Mean position of the surveyed enemy units.
extern influence_point enemy_centre;
/// Bearing from the mean own position to enemy_centre.
extern uint32_t enemy_front_heading;
/// Largest worth of the spread target_map.
extern int32_t attraction_max;
/// Heading chosen for each command of the last assessed side (-1 none) and its value.
extern int32_t command_heading[COMMANDS_PER_SIDE];
extern int32_t command_heading_value[COMMANDS_PER_SIDE];
/// Value of the last heading lookup.
extern int32_t ai_command_value;

/// Fine cell index of cell (cx, cy), -1 outside the grid.
inline int32_t fine_cell_at(int32_t cx, int32_t cy) {
    if (cx < 0 || cx >= TERRAIN_COLUMNS || cy < 0 || cy >= TERRAIN_ROWS) return -1;
    return cx * TERRAIN_ROWS + cy;
}
/// Fine cell index of a map point, -1 off the map.
inline int32_t fine_cell_index(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return -1;
    return fine_cell_at(x >> 9, y >> 9);
}
/// Block index of a map point, -1 off the coarse grid.
inline int32_t coarse_block_index(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return -1;
    const int32_t bx = x >> COARSE_SHIFT;
    const int32_t by = y >> COARSE_SHIFT;
    if (bx >= COARSE_COLUMNS || by >= COARSE_ROWS) return -1;
    return bx * COARSE_ROWS + by;
}

// ---- Building the maps (called by the assessment, in this order) -------------------------

/// Clears the five work maps (not defence_map), target_map and enemy_defence_map, and
/// starts the own mean at the assessed commander's position.
void influence_begin(int32_t side, const unit_record& commander);
/// An unbroken own foot or horse unit of strength `str`: own strength and own mean.
void influence_add_own(const unit_record& u, int32_t str);
/// A surveyed enemy unit with its strength `s` (adjusted unless in reserve).
void influence_add_enemy(const unit_record& u, int32_t s, bool in_reserve);
/// Turns the surveys into the value maps and the command headings of `side`: the coarse
/// neighbour rule, the places, the worth and its spreading, the attack values and their
/// spreading, the means and the heading of every command. `max_value` is the highest
/// value of the places that exist.
void influence_finish(int32_t side, int32_t max_value);

// ---- Lookups -----------------------------------------------------------------------------

/// Bearing from the cell of (x, y) to its most valuable neighbour in attack_map among the 8
/// (near not 0) or 24 (near 0) neighbours, or -1; sets ai_command_value.
int32_t ai_best_heading_at(int32_t x, int32_t y, int32_t near);
/// The heading the last assessment chose for a commander's command (-1 none); sets
/// ai_command_value to its value.
int32_t ai_command_heading(int32_t side, int32_t slot);
/// Bearing from the unit to the centre of the most valuable block around it (around the
/// point 960 ahead when it has a destination), or -1.
int32_t ai_best_heading(int32_t side, int32_t slot);
