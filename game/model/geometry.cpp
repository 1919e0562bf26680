/** @file geometry.cpp Integer geometry of the battlefield. */
#include "game/model/geometry.h"

#include <cstdlib>

#include "game/model/battle_tables.h"
#include "plat/clock.h"
#include "vorlak/core/random.h"
#include "vorlak/core/sine.h"

namespace {

// Holds the out-of-line part of the integer geometry: the 64-bit bearing for long vectors,
// octants, unit-to-unit measurement and the seeding of a battle's random numbers.
int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

uint32_t direction_angle_wide(int32_t dx, int32_t dy) {
    // 64-bit so that the extreme vectors neither overflow the negation nor the shift.
    const int64_t n = -static_cast<int64_t>(dy);  // northward component
    const int64_t ex = dx;
    if (ex == 0) return n > 0 ? ANGLE_NORTH : ANGLE_SOUTH;
    if (n == 0) return ex > 0 ? ANGLE_EAST : ANGLE_WEST;

    const int64_t a = abs64(n);
    const int64_t b = abs64(ex);
    const bool from_east_west = a < b;
    // The smaller component goes on top, so the ratio never passes 1. For dx = 300000, dy =
    // -150000 it is 8192; the fit gives 4838, counted back from east: about 63.4 degrees.
    const int64_t r = from_east_west ? (a << 14) / b : (b << 14) / a;  // 0..16384
    return placed_angle(angle_fit(static_cast<int32_t>(r)), ex < 0, n < 0, from_east_west);
}

int32_t octant_of(int32_t dx, int32_t dy) {
    const int64_t ax = abs64(dx);
    const int64_t ay = abs64(dy);
    // Exactly 2:1 is still diagonal: (100, 40) gives 2, but (100, 50) gives 3.
    if (2 * ay < ax) return dx > 0 ? 2 : 6;
    if (2 * ax < ay) return dy < 0 ? 0 : 4;
    if (dx > 0) return dy <= 0 ? 1 : 3;
    return dy > 0 ? 5 : 7;
}

void unit_range_and_bearing(int side_a, int slot_a, int side_b, int slot_b, int32_t& range,
                            uint32_t& bearing) {
    // A bad reference gives range 0 and bearing 0, the same value as north.
    if (!valid_unit_ref(side_a, slot_a) || !valid_unit_ref(side_b, slot_b)) {
        range = 0;
        bearing = 0;
        return;
    }
    const unit_record& a = unit_table[side_a][slot_a];
    const unit_record& b = unit_table[side_b][slot_b];
    // Subtracting in 64 bits keeps far-apart positions from overflowing.
    const int32_t dx = saturate_to_int32(static_cast<int64_t>(b.x) - a.x);
    const int32_t dy = saturate_to_int32(static_cast<int64_t>(b.y) - a.y);
    range = approx_distance(dx, dy);
    bearing = direction_angle(dx, dy);
}

uint32_t (*battle_draw_clock)() = plat::now_ms;

void seed_random_from_clock() {
    const uint32_t now = battle_draw_clock ? battle_draw_clock() : plat::now_ms();
    battle_seed = static_cast<int32_t>(now);
    // battle_seed keeps the plain reading, so repeating a battle from it needs the factor 37
    // again. The unsigned product simply wraps.
    vorlak::random_seed(now * 37u);
}
