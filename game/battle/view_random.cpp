/** @file view_random.cpp A small generator kept apart from the battle's, so a battle runs the same drawn or headless, with or without sound. */
#include "game/battle/view_random.h"

namespace {

uint32_t state = 0x2545F491u;

uint32_t next() {
    // xorshift32: cheap, and independent of the battle's linear congruential generator.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

void seed_view_random(uint32_t seed) { state = seed ? seed : 0x2545F491u; }

int32_t view_random_range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    const uint32_t span = static_cast<uint32_t>(hi - lo);
    return lo + static_cast<int32_t>(next() % span);
}
