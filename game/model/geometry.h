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

/// The fit's angle, in 1/65536 of a turn, for the ratio r (0..16384, in 1/16384) of the
/// smaller component of a vector to the larger.
inline int32_t angle_fit(int32_t r) {
    const int32_t off = 4915 - r;
    const int32_t t = ((off < 0 ? -off : off) * 2816) >> 14;
    return ((10240 - t) * r) >> 14;
}

/// The fit's angle q placed as a binary angle: the quadrant (west, south) and which
/// component is the larger give the base angle, and q counts back from it when an odd
/// number of the three is set. Without a branch: bearings to every unit in every direction
/// would make any branch a guess.
inline uint32_t placed_angle(int32_t q, bool west, bool south, bool from_east_west) {
    const int32_t back = -((static_cast<int32_t>(west) ^ static_cast<int32_t>(south) ^ static_cast<int32_t>(from_east_west)) & 1);
    const int32_t base = from_east_west ? (west ? 0xC000 : 0x4000) : (south ? 0x8000 : 0);
    return static_cast<uint32_t>(base + ((q ^ back) - back)) << 16;
}

/// direction_angle for vectors with a component of 2^17 or more (no battlefield distance).
uint32_t direction_angle_wide(int32_t dx, int32_t dy);

/// Binary angle of the vector (dx, dy) by a rational arctangent fit; the zero vector gives south.
/// Every decision takes it for every unit on the field, so the battlefield's vectors go the
/// 32-bit way here inline; the fit is the same for every vector.
inline uint32_t direction_angle(int32_t dx, int32_t dy) {
    if (dx == 0) return dy < 0 ? ANGLE_NORTH : ANGLE_SOUTH;
    if (dy == 0) return dx > 0 ? ANGLE_EAST : ANGLE_WEST;
    const uint32_t a = dy < 0 ? 0u - static_cast<uint32_t>(dy) : static_cast<uint32_t>(dy);
    const uint32_t b = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
    // Below 2^17 the ratio's shifted numerator stays under 2^31.
    if ((a | b) >= (1u << 17)) return direction_angle_wide(dx, dy);
    const bool from_east_west = a < b;
    const uint32_t small = from_east_west ? a : b;
    const uint32_t large = from_east_west ? b : a;
    const int32_t r = static_cast<int32_t>((small << 14) / large);
    return placed_angle(angle_fit(r), dx < 0, dy > 0, from_east_west);
}

/// From (ux, uy) to each of n points (x[i], y[i]): approx_distance and direction_angle of
/// the map_delta vector, the same values as one at a time. A decision takes the distance
/// and bearing of every unit on the field; in one pass without branches the work of many
/// points overlaps, and the processor's vector instructions take several at once.
void measure_points(const int32_t* x, const int32_t* y, int32_t n, int32_t ux, int32_t uy, int32_t* distance,
                    uint32_t* bearing);
/// direction_angle of n vectors at once.
void direction_angles(const int32_t* dx, const int32_t* dy, uint32_t* out, int32_t n);
/// The ways the batches above can run: one point at a time in plain registers, or eight or
/// sixteen at a time with the processor's 256-bit or 512-bit vectors. Every way gives the
/// same values; the best one the processor has is taken unless a test or benchmark forces one.
enum class geometry_path { PLAIN, VECTOR256, VECTOR512 };
bool geometry_path_available(geometry_path path);
/// Makes every later batch take the path, where the processor has it (false, nothing changed, where not).
bool force_geometry_path(geometry_path path);
geometry_path current_geometry_path();
/// Back to the best path the processor has.
void choose_geometry_path();

/// Compass octant 0..7 (0 north, 2 east) of a vector; a component has to dominate by more
/// than 2:1 for a cardinal octant. The zero vector gives 7.
int32_t octant_of(int32_t dx, int32_t dy);

/// Larger component plus half the smaller: overestimates by up to about 12 percent.
inline int32_t approx_distance(int32_t dx, int32_t dy) {
    const uint32_t ax = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
    const uint32_t ay = dy < 0 ? 0u - static_cast<uint32_t>(dy) : static_cast<uint32_t>(dy);
    const uint32_t hi = ax > ay ? ax : ay;
    const uint32_t lo = ax > ay ? ay : ax;
    // Both at most 2^31: the sum fits unsigned, and only past INT32_MAX is it cut.
    const uint32_t d = hi + lo / 2;
    return d > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(d);
}

/// Range and bearing from unit (side_a, slot_a) to unit (side_b, slot_b).
void unit_range_and_bearing(int side_a, int slot_a, int side_b, int slot_b,
                            int32_t& range, uint32_t& bearing);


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
inline scaled_sine scaled_sine_of(uint32_t angle) {
    // The library sine is only used for the first quarter turn: fold the rest onto it.
    scaled_sine out;
    if (angle & 0x80000000u) {
        out.flip = true;
        angle &= 0x7FFFFFFFu;
    }
    if (angle & 0x40000000u) angle = 0x7FFFFFFFu - angle;
    out.factor = vorlak::sine_of(angle);
    return out;
}
inline scaled_sine scaled_cosine_of(uint32_t angle) { return scaled_sine_of(angle + 0x40000000u); }

/// r x sin(angle) and r x cos(angle) through the library's fixed-point sine.
inline int32_t scaled_sin(uint32_t angle, int32_t r) { return scaled_sine_of(angle).times(r); }
inline int32_t scaled_cos(uint32_t angle, int32_t r) { return scaled_sin(angle + 0x40000000u, r); }

/// Keeps a 64-bit intermediate inside the 32-bit range a result is returned in.
inline int32_t saturate_to_int32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

/// The point `range` map units from (x, y) along `angle` (negative range: behind).
inline void offset_by_bearing(int32_t x, int32_t y, uint32_t angle, int32_t range, int32_t& out_x,
                              int32_t& out_y) {
    out_x = saturate_to_int32(static_cast<int64_t>(x) + scaled_sin(angle, range));
    out_y = saturate_to_int32(static_cast<int64_t>(y) - scaled_cos(angle, range));
}

/// a + (b - a) / 2.
inline int32_t midpoint(int32_t a, int32_t b) { return saturate_to_int32(a + (static_cast<int64_t>(b) - a) / 2); }

/// v limited to lo..hi; when lo > hi the result is hi.
inline int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

/// -1, 0 or 1.
inline int32_t sign(int32_t v) { return (v > 0) - (v < 0); }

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
