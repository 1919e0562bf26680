/** @file random.h The library's one random generator; battle codes rebuild battles from its exact sequence. */
#pragma once
#include <cstdint>

namespace vorlak {

/// Linear congruential generator (state x 1664525 + 1013904223 mod 2^32).
struct random_generator {
    uint32_t state = 0;

    /// Sets the state; returns the previous one.
    uint32_t seed(uint32_t x);
    /// An integer from lo up to but not including hi (bounds exchanged when hi < lo; lo == hi gives lo).
    int32_t range(int32_t lo, int32_t hi);
    /// A float in [0, 1) built from the low 23 bits of the next state.
    float unit();

    // The same operations under the names the global forms carry.
    uint32_t random_seed(uint32_t x) { return seed(x); }
    uint32_t random_state() const { return state; }
    int32_t random_range(int32_t lo, int32_t hi) { return range(lo, hi); }
    float random_unit() { return unit(); }
};

/// The library's global generator, state 0 at load.
random_generator& global_random();

uint32_t random_seed(uint32_t x);
uint32_t random_state();
int32_t random_range(int32_t lo, int32_t hi);
float random_unit();

}  // namespace vorlak
