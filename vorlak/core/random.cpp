/** @file random.cpp The library's random generator. */
#include "vorlak/core/random.h"

#include <cstring>
#include <utility>

namespace vorlak {

uint32_t random_generator::seed(uint32_t x) {
    const uint32_t previous = state;
    state = x;
    return previous;
}

int32_t random_generator::range(int32_t lo, int32_t hi) {
    if (hi < lo) std::swap(lo, hi);
    state = state * 1664525u + 1013904223u;
    // The span and product are unsigned 32-bit on purpose: spans above 65536 wrap exactly as
    // the battle codes recorded with this generator expect.
    const uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    const uint32_t product = span * (state & 0xFFFFu);
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + (product >> 16));
}

float random_generator::unit() {
    state = state * 1664525u + 1013904223u;
    const uint32_t bits = 0x3F800000u | (state & 0x007FFFFFu);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0f;
}

random_generator& global_random() {
    static random_generator generator;
    return generator;
}

uint32_t random_seed(uint32_t x) { return global_random().seed(x); }
uint32_t random_state() { return global_random().state; }
int32_t random_range(int32_t lo, int32_t hi) { return global_random().range(lo, hi); }
float random_unit() { return global_random().unit(); }

}  // namespace vorlak
