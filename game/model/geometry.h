/** @file geometry.h Integer geometry of the battlefield: binary angles, octants, distances, sine and cosine. */
#pragma once
#include <cstdint>

#include "vorlak/core/sine.h"

// Map positions are 32-bit signed map units, x east, y south. A binary angle is an
// unsigned 32-bit number where a full turn is 2^32: 0 north, 0x40000000 east, clockwise.
// Everything here is integer arithmetic with divisions truncating toward zero.

constexpr uint32_t ANGLE_NORTH = 0x00000000u;
constexpr uint32_t ANGLE_EAST = 0x40000000u;
constexpr uint32_t ANGLE_SOUTH = 0x80000000u;
constexpr uint32_t ANGLE_WEST = 0xC0000000u;

/// Binary angle of the vector (dx, dy) by a rational arctangent fit; the zero vector gives south.
uint32_t direction_angle(int32_t dx, int32_t dy);

/// Compass octant 0..7 (0 north, 2 east) of a vector; a component has to dominate by more
/// than 2:1 for a cardinal octant. The zero vector gives 7.
int32_t octant_of(int32_t dx, int32_t dy);

/// Larger component plus half the smaller: overestimates by up to about 12 percent.
int32_t approx_distance(int32_t dx, int32_t dy);

/// Range and bearing from unit (side_a, slot_a) to unit (side_b, slot_b).
void unit_range_and_bearing(int side_a, int slot_a, int side_b, int slot_b,
                            int32_t& range, uint32_t& bearing);

/// The point `range` map units from (x, y) along `angle` (negative range: behind).
void offset_by_bearing(int32_t x, int32_t y, uint32_t angle, int32_t range,
                       int32_t& out_x, int32_t& out_y);

/// a + (b - a) / 2.
int32_t midpoint(int32_t a, int32_t b);

/// r x sin(angle) and r x cos(angle) through the library's fixed-point sine.
int32_t scaled_sin(uint32_t angle, int32_t r);
int32_t scaled_cos(uint32_t angle, int32_t r);

/// scaled_sin for one angle and many radii (the view's turn, the same for a whole frame):
/// scaled_sine_of(a).times(r) is scaled_sin(a, r), and scaled_cosine_of(a).times(r) is
/// scaled_cos(a, r), for every r, with the table work done once.
struct scaled_sine {
    vorlak::sine_factor factor;
    bool flip = false;  // the angle was folded from the second half turn: the radius turns round
    int32_t times(int32_t r) const {
        if (flip) r = (r == INT32_MIN) ? INT32_MAX : -r;
        return factor.times(r);
    }
};
scaled_sine scaled_sine_of(uint32_t angle);
scaled_sine scaled_cosine_of(uint32_t angle);

/// v limited to lo..hi; when lo > hi the result is hi.
int32_t clamp(int32_t v, int32_t lo, int32_t hi);

/// -1, 0 or 1.
int32_t sign(int32_t v);

/// The millisecond count that new battles draw their numbers from: seed_random_from_clock, and
/// random-army scenarios and battle codes with a kind request. The game leaves it on the
/// platform clock; the headless runner and the tests put their own here so that a battle
/// repeats from its seed.
extern uint32_t (*battle_draw_clock)();

/// Stores battle_draw_clock() in battle_seed and seeds the random generator with 37 times it.
void seed_random_from_clock();

/// Signed difference a - b of two binary angles, in -2^31 .. 2^31 - 1.
inline int32_t angle_difference(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b);
}
