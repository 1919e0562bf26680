/** @file position_search.h Climbing to high ground, descending to low ground, choosing a cell from the threat grid, setting a unit down. */
#pragma once
#include <cstdint>

/// Hill climb from (x, y) that stays within r of it. A point scores its elevation, plus
/// 50 x w in cover. Stores the point reached in out_x, out_y and returns its score.
/// Probes off the battlefield are not taken.
int32_t find_high_ground(int32_t x, int32_t y, int32_t r, int32_t& out_x, int32_t& out_y, int32_t w);

/// The same descent toward the lowest score; it may end up to 2 x r from (x, y).
int32_t find_low_ground(int32_t x, int32_t y, int32_t r, int32_t& out_x, int32_t& out_y, int32_t w);

/// Chooses where unit (side, slot) goes from the marks of `grid` (threat_grid layout):
/// the best cell within the enemy's fire zone that no unit occupies. `force` non-zero
/// sends it at the double. Nothing changes when no cell scores.
void rate_positions(int32_t side, int32_t slot, const uint8_t* grid, int32_t force,
                    int32_t enemy_distance, uint32_t enemy_bearing);

/// Moves the unit to (x, y) with the heading and formation and sets its figures in their
/// places there; the previous-tick copies and the destination stay as they are.
void place_unit(int32_t side, int32_t slot, int32_t x, int32_t y, uint32_t heading, int32_t formation);
