/** @file view_random.cpp The battle screen's own random generator. */
#include "game/battle/view_random.h"

vorlak::random_generator view_random{VIEW_RANDOM_SEED};

vorlak::random_generator cell_random(int32_t column, int32_t row) {
    // Mix the two coordinates so that neighbouring cells start far apart in the sequence.
    uint32_t h = static_cast<uint32_t>(column) * 0x9e3779b1u ^ static_cast<uint32_t>(row) * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    vorlak::random_generator g;
    g.seed(h);
    return g;
}
