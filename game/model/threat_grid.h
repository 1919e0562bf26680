/** @file threat_grid.h The marks of threat and support around a deciding unit, one byte per map cell. */
#pragma once
#include <cstdint>

// 17 x 17 cells centred on the deciding unit's cell (index 8, 8); byte i x 17 + j is the
// cell i columns east and j rows south of the grid's corner. Rebuilt at every decision
// and read by rate_positions when a regiment looks for a better place to stand.
constexpr int32_t THREAT_GRID_SIZE = 17;
constexpr int32_t THREAT_GRID_CENTRE = 8;
/// Marks reach only this many cells from the unit's cell.
constexpr int32_t THREAT_GRID_REACH = 6;

// Mark bits.
constexpr uint8_t GRID_ENEMY = 0x01;         ///< enemy presence
constexpr uint8_t GRID_ENEMY_FRONT = 0x02;   ///< in front of an enemy line
constexpr uint8_t GRID_ENEMY_FLANK = 0x04;   ///< on the flank of an enemy line
constexpr uint8_t GRID_ENEMY_FIRE = 0x08;    ///< within reach of an enemy's fire
constexpr uint8_t GRID_FRIEND = 0x10;        ///< a friend, or the cell behind it
constexpr uint8_t GRID_FRIEND_TARGET = 0x20; ///< between a friend and its target
constexpr uint8_t GRID_FRIEND_FLANK = 0x40;  ///< beside a friend
constexpr uint8_t GRID_FRIEND_DEST = 0x80;   ///< where a friend is going

extern uint8_t threat_grid[THREAT_GRID_SIZE * THREAT_GRID_SIZE];
/// Map cell of the grid's centre: the cell of the unit that decides.
extern int32_t threat_grid_centre_x;
extern int32_t threat_grid_centre_y;

/// Cell step (dx east, dy south) toward compass octant o (0 north, clockwise).
inline void octant_cell_step(int32_t o, int32_t& dx, int32_t& dy) {
    static constexpr int8_t STEPS[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int32_t k = o & 7;
    dx = STEPS[k][0];
    dy = STEPS[k][1];
}

/// Empties the grid and centres it on the cell under (x, y).
void clear_threat_grid(int32_t x, int32_t y);

/// Cell offset of a map point from the grid's centre cell.
inline void threat_grid_offset(int32_t x, int32_t y, int32_t& di, int32_t& dj) {
    di = (x >> 9) - threat_grid_centre_x;
    dj = (y >> 9) - threat_grid_centre_y;
}

/// Ors `bits` into the cell at offset (di, dj) from the centre cell; nothing beyond the reach.
inline void mark_threat_cell(int32_t di, int32_t dj, uint8_t bits) {
    if (di < -THREAT_GRID_REACH || di > THREAT_GRID_REACH) return;
    if (dj < -THREAT_GRID_REACH || dj > THREAT_GRID_REACH) return;
    threat_grid[(di + THREAT_GRID_CENTRE) * THREAT_GRID_SIZE + dj + THREAT_GRID_CENTRE] |= bits;
}

/// Marks around one cell without a reach test for each: a cell whose offsets are within
/// THREAT_GRID_REACH - `margin` in both directions can take marks up to `margin` cells away
/// from it directly; beyond that every mark is tested.
struct threat_marker {
    int32_t di, dj;
    bool direct;
    threat_marker(int32_t di_, int32_t dj_, int32_t margin)
        : di(di_), dj(dj_),
          direct(di_ >= margin - THREAT_GRID_REACH && di_ <= THREAT_GRID_REACH - margin &&
                 dj_ >= margin - THREAT_GRID_REACH && dj_ <= THREAT_GRID_REACH - margin) {}
    /// Marks the cell `steps` octant steps toward octant o (0 the cell itself).
    void mark(int32_t o, int32_t steps, uint8_t bits) const {
        int32_t dx = 0;
        int32_t dy = 0;
        octant_cell_step(o, dx, dy);
        if (direct) {
            threat_grid[(di + steps * dx + THREAT_GRID_CENTRE) * THREAT_GRID_SIZE + dj + steps * dy + THREAT_GRID_CENTRE] |= bits;
        } else {
            mark_threat_cell(di + steps * dx, dj + steps * dy, bits);
        }
    }
};

/// The byte at offset (di, dj) from the centre cell, 0 outside the grid.
uint8_t threat_cell(int32_t di, int32_t dj);
