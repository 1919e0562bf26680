/** @file geometry.cpp Integer geometry of the battlefield. */
#include "game/model/geometry.h"

#include <cstdlib>

#include "game/model/battle_tables.h"
#include "plat/clock.h"
#include "vorlak/core/random.h"
#include "vorlak/core/sine.h"

namespace {

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// Keeps a 64-bit intermediate inside the 32-bit range a result is returned in.
int32_t saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

uint32_t direction_angle(int32_t dx, int32_t dy) {
    // 64-bit so that the extreme vectors neither overflow the negation nor the shift.
    const int64_t n = -static_cast<int64_t>(dy);  // northward component
    const int64_t ex = dx;
    if (ex == 0) return n > 0 ? ANGLE_NORTH : ANGLE_SOUTH;
    if (n == 0) return ex > 0 ? ANGLE_EAST : ANGLE_WEST;

    const int64_t a = abs64(n);
    const int64_t b = abs64(ex);
    const bool from_east_west = a < b;
    const int64_t r = from_east_west ? (a << 14) / b : (b << 14) / a;  // 0..16384
    const int64_t t = (abs64(4915 - r) * 2816) >> 14;
    const int64_t q = ((10240 - t) * r) >> 14;  // 1/65536 of a turn

    int64_t half;
    if (ex > 0) {
        if (n > 0)
            half = from_east_west ? 0x4000 - q : q;
        else
            half = from_east_west ? 0x4000 + q : 0x8000 - q;
    } else {
        if (n > 0)
            half = from_east_west ? 0xC000 + q : -q;
        else
            half = from_east_west ? 0xC000 - q : 0x8000 + q;
    }
    return static_cast<uint32_t>(half) << 16;
}

int32_t octant_of(int32_t dx, int32_t dy) {
    const int64_t ax = abs64(dx);
    const int64_t ay = abs64(dy);
    if (2 * ay < ax) return dx > 0 ? 2 : 6;
    if (2 * ax < ay) return dy < 0 ? 0 : 4;
    if (dx > 0) return dy <= 0 ? 1 : 3;
    return dy > 0 ? 5 : 7;
}

int32_t approx_distance(int32_t dx, int32_t dy) {
    const int64_t ax = abs64(dx);
    const int64_t ay = abs64(dy);
    const int64_t hi = ax > ay ? ax : ay;
    const int64_t lo = ax > ay ? ay : ax;
    return saturate((2 * hi + lo) / 2);
}

void unit_range_and_bearing(int side_a, int slot_a, int side_b, int slot_b, int32_t& range,
                            uint32_t& bearing) {
    if (!valid_unit_ref(side_a, slot_a) || !valid_unit_ref(side_b, slot_b)) {
        range = 0;
        bearing = 0;
        return;
    }
    const unit_record& a = unit_table[side_a][slot_a];
    const unit_record& b = unit_table[side_b][slot_b];
    const int32_t dx = saturate(static_cast<int64_t>(b.x) - a.x);
    const int32_t dy = saturate(static_cast<int64_t>(b.y) - a.y);
    range = approx_distance(dx, dy);
    bearing = direction_angle(dx, dy);
}

void offset_by_bearing(int32_t x, int32_t y, uint32_t angle, int32_t range, int32_t& out_x,
                       int32_t& out_y) {
    out_x = saturate(static_cast<int64_t>(x) + scaled_sin(angle, range));
    out_y = saturate(static_cast<int64_t>(y) - scaled_cos(angle, range));
}

int32_t midpoint(int32_t a, int32_t b) {
    return saturate(a + (static_cast<int64_t>(b) - a) / 2);
}

scaled_sine scaled_sine_of(uint32_t angle) {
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

scaled_sine scaled_cosine_of(uint32_t angle) { return scaled_sine_of(angle + 0x40000000u); }

int32_t scaled_sin(uint32_t angle, int32_t r) { return scaled_sine_of(angle).times(r); }

int32_t scaled_cos(uint32_t angle, int32_t r) { return scaled_sin(angle + 0x40000000u, r); }

int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

int32_t sign(int32_t v) { return (v > 0) - (v < 0); }

uint32_t (*battle_draw_clock)() = plat::now_ms;

void seed_random_from_clock() {
    const uint32_t now = battle_draw_clock ? battle_draw_clock() : plat::now_ms();
    battle_seed = static_cast<int32_t>(now);
    vorlak::random_seed(now * 37u);
}
