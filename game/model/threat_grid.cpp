/** @file threat_grid.cpp The threat grid around a deciding unit and the octant steps between its cells. */
#include "game/model/threat_grid.h"

#include <cstring>

uint8_t threat_grid[THREAT_GRID_SIZE * THREAT_GRID_SIZE];

namespace {

// Map cell of the grid's centre: the cell of the unit that decides.
int32_t centre_cell_x = 0;
int32_t centre_cell_y = 0;

constexpr int8_t OCTANT_STEPS[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1},
                                       {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

}  // namespace

void octant_cell_step(int32_t o, int32_t& dx, int32_t& dy) {
    const int32_t k = o & 7;
    dx = OCTANT_STEPS[k][0];
    dy = OCTANT_STEPS[k][1];
}

void clear_threat_grid(int32_t x, int32_t y) {
    std::memset(threat_grid, 0, sizeof threat_grid);
    centre_cell_x = x >> 9;
    centre_cell_y = y >> 9;
}

void threat_grid_offset(int32_t x, int32_t y, int32_t& di, int32_t& dj) {
    di = (x >> 9) - centre_cell_x;
    dj = (y >> 9) - centre_cell_y;
}

void mark_threat_cell(int32_t di, int32_t dj, uint8_t bits) {
    if (di < -THREAT_GRID_REACH || di > THREAT_GRID_REACH) return;
    if (dj < -THREAT_GRID_REACH || dj > THREAT_GRID_REACH) return;
    threat_grid[(di + THREAT_GRID_CENTRE) * THREAT_GRID_SIZE + dj + THREAT_GRID_CENTRE] |= bits;
}

uint8_t threat_cell(int32_t di, int32_t dj) {
    if (di < -THREAT_GRID_CENTRE || di > THREAT_GRID_CENTRE) return 0;
    if (dj < -THREAT_GRID_CENTRE || dj > THREAT_GRID_CENTRE) return 0;
    return threat_grid[(di + THREAT_GRID_CENTRE) * THREAT_GRID_SIZE + dj + THREAT_GRID_CENTRE];
}
