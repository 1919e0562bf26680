/** @file random_battle_spread.cpp Pushing the two armies of a random battle apart after their first
 * deployment. */
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/geometry.h"
#include "game/model/random_battle.h"
#include "game/model/terrain.h"

namespace {

constexpr uint32_t TOO_CLOSE = 0x100000;
/// A round moves the attackers 640 apart; this many rounds cross the whole battlefield.
constexpr int32_t MAX_SPREAD_ROUNDS = 80;
constexpr int32_t STEP = 640;
constexpr int32_t MAP_RIGHT = TERRAIN_COLUMNS * TERRAIN_CELL_UNITS;
constexpr int32_t MAP_BOTTOM = TERRAIN_ROWS * TERRAIN_CELL_UNITS;

/// Marks the pairs that stand too near each other, or with the enemy behind; true when any.
bool mark_too_close() {
    const int32_t too_near = random_battle_type * 320 + 1600;
    bool any = false;
    for (int32_t side = 0; side < SIDE_COUNT; ++side) {
        const uint32_t facing = side == 0 ? battle_axis : battle_axis + 0x80000000u;
        for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            unit_record& u = unit_table[side][slot];
            if (!u.is_used()) continue;
            for (int32_t other = 0; other < UNITS_PER_SIDE; ++other) {
                unit_record& e = unit_table[1 - side][other];
                if (!e.is_used()) continue;
                const int32_t dx = e.x - u.x;
                const int32_t dy = e.y - u.y;
                const int32_t off = angle_difference(direction_angle(dx, dy), facing);
                if (approx_distance(dx, dy) >= too_near && off <= 0x40000000 && off >= -0x40000000) continue;
                any = true;
                u.flags |= TOO_CLOSE;
                e.flags |= TOO_CLOSE;
                if (u.kind == UNIT_INFANTRY) {
                    // The regiment's whole brigade, from its commander on, stands with it.
                    const int32_t commander = find_commander(side, slot);
                    for (int32_t s = commander; s >= 0 && s < slot; ++s)
                        unit_table[side][s].flags |= TOO_CLOSE;
                }
            }
        }
    }
    return any;
}

int32_t keep_x(int32_t x) {
    return clamp(x, 256, MAP_RIGHT - 256);
}
int32_t keep_y(int32_t y) {
    return clamp(y, 256, MAP_BOTTOM - 256);
}

void move_side(int32_t side) {
    const int32_t step = side == 0 ? -STEP : STEP;
    const int32_t dx = scaled_sin(battle_axis, step);
    const int32_t dy = -scaled_cos(battle_axis, step);
    for (unit_record& u : unit_table[side]) {
        if (!u.is_used()) continue;
        u.x = keep_x(u.x + dx);
        u.y = keep_y(u.y + dy);
        if (u.dest_x != -1) {
            u.dest_x = keep_x(u.dest_x + dx);
            u.dest_y = keep_y(u.dest_y + dy);
        }
        // Commanders and batteries keep other data in their spare figure words.
        for (int32_t n = 0; n < figure_limit(u.kind); ++n) {
            if (!(u.figure_state[n] & FIGURE_PRESENT)) continue;
            u.figure_x[n] = keep_x(u.figure_x[n] + dx);
            u.figure_y[n] = keep_y(u.figure_y[n] + dy);
        }
        u.flags &= ~TOO_CLOSE;
    }
}

}  // namespace

void spread_opposing_units() {
    if (!(battle_mode_flags & 8)) return;
    for (int32_t round = 0; round < MAX_SPREAD_ROUNDS; ++round) {
        if (!mark_too_close()) return;
        // The defender stands its ground; the attackers fall back to make room.
        if (random_battle_kind != RANDOM_KIND_U_DEFEND) move_side(0);
        if (random_battle_kind != RANDOM_KIND_C_DEFEND) move_side(1);
    }
}
