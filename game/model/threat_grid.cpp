/** @file threat_grid.cpp The threat grid around a deciding unit. */
#include "game/model/threat_grid.h"

#include <cstring>

// Keeps one shared grid and its centre cell; clearing sets both, and later reads take offsets from
// that centre.
uint8_t threat_grid[THREAT_GRID_SIZE * THREAT_GRID_SIZE];
int32_t threat_grid_centre_x = 0;
int32_t threat_grid_centre_y = 0;

void clear_threat_grid(int32_t x, int32_t y) {
    std::memset(threat_grid, 0, sizeof threat_grid);
    // A cell is 512 map units wide, so x = 1300 falls in cell 2.
    threat_grid_centre_x = x >> 9;
    threat_grid_centre_y = y >> 9;
}

uint8_t threat_cell(int32_t di, int32_t dj) {
    if (di < -THREAT_GRID_CENTRE || di > THREAT_GRID_CENTRE) return 0;
    if (dj < -THREAT_GRID_CENTRE || dj > THREAT_GRID_CENTRE) return 0;
    return threat_grid[(di + THREAT_GRID_CENTRE) * THREAT_GRID_SIZE + dj + THREAT_GRID_CENTRE];
}
