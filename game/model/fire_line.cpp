/** @file fire_line.cpp Whether a unit can fire at a point without its shot passing too low over its own troops. */
#include "game/model/battle_tables.h"
#include "game/model/fire.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "game/model/terrain.h"

using namespace movement_detail;

namespace {

// 1/32 turn sector of a bearing, rounded to the nearest; 32 and 0 are the same sector.
int32_t sector_of(uint32_t bearing) { return static_cast<int32_t>(((bearing >> 26) + 1) >> 1) & 31; }

constexpr uint32_t SIXTY_FOURTH_TURN = 0x04000000u;

}  // namespace

int32_t line_of_fire_clear(int32_t side, int32_t slot, int32_t x, int32_t y) {
    if (!valid_unit_ref(side, slot)) return 0;
    const unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_NONE) return 0;
    const int32_t reach = approx_distance(map_delta(x, u.x), map_delta(y, u.y));
    const int32_t sector = sector_of(direction_angle(map_delta(x, u.x), map_delta(y, u.y)));
    const int32_t eu = ground_elevation(u.x, u.y);
    const int32_t dh = ground_elevation(x, y) - eu;
    // Every unit of height costs 64 map units of reach.
    if (static_cast<int64_t>(dh) * 64 + reach > 5120) return 0;

    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        if (s == slot) continue;
        const unit_record& f = unit_table[side][s];
        if (f.kind == UNIT_NONE || f.kind == UNIT_COMMANDER || f.formation == BROKEN ||
            f.formation == SKIRMISH || (f.flags & FALLING_BACK)) {
            continue;
        }
        const int32_t d = approx_distance(map_delta(f.x, u.x), map_delta(f.y, u.y)) + 1;
        if (d <= 320 || reach <= d) continue;
        const uint32_t to_friend = direction_angle(map_delta(f.x, u.x), map_delta(f.y, u.y));
        int32_t w = u.kind == UNIT_ARTILLERY ? 400 : 200;
        if (side == player_side && difficulty < 2) w *= 3 - clamp(difficulty, 0, 2);
        const int32_t across = scaled_cos(to_friend - f.heading, 50);
        w = w * 60 / ((across < 0 ? -across : across) + 25);
        // Half-width of the shadow the friend casts, in 1/64 turns.
        const int32_t n = clamp(f.men * 1920 / d / w, 0, 15);
        for (int32_t k = -n + 1; k <= n - 1; ++k) {
            if (sector_of(to_friend + static_cast<uint32_t>(k) * SIXTY_FOURTH_TURN) != sector) continue;
            const int32_t line_height = eu + static_cast<int32_t>(static_cast<int64_t>(dh) * d / reach);
            int32_t ground = ground_elevation(f.x, f.y);
            const int32_t from_end = d > reach / 2 ? reach - d : d;
            if (from_end < 960) ground += (960 - from_end) * 8 / 960;
            if (line_height < ground) return 0;
        }
    }
    return 1;
}
