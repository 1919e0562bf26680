/** @file side_plan.cpp The per-tick side plan: the nearest foot and horse go to the high ground by every
 * place worth holding. */
#include "game/model/side_plan.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/position_search.h"
#include "game/model/posture.h"
#include "game/model/high_ground_memo.h"
#include "vorlak/core/random.h"

namespace {

/// Far enough to mean "none" in every comparison below without overflowing a sum.
constexpr int32_t NOBODY = 1 << 24;
constexpr uint32_t DEGREES_45 = 0x20000000u;

constexpr uint32_t EXCLUDED = AI_HELD_IN_RESERVE | AI_ENEMY_NEAR | AI_RELEASED | AI_FALLING_BACK;

/// The units one plan looks at, gathered once: the plan only gives its holders orders and
/// digs them in, which moves no unit and puts none on or off these lists.
struct plan_units {
    int32_t enemy_x[UNITS_PER_SIDE];  ///< where the unbroken enemy foot and horse stand
    int32_t enemy_y[UNITS_PER_SIDE];
    int32_t enemy_count = -1;  ///< -1 until first needed
    /// Own units that may hold a place: slot, position, whether fighting or horse. Their
    /// entrenchment is read where they stand, since holding a place digs them in.
    int16_t holders[UNITS_PER_SIDE];
    int32_t holder_x[UNITS_PER_SIDE];
    int32_t holder_y[UNITS_PER_SIDE];
    bool holder_fighting[UNITS_PER_SIDE];
    bool holder_horse[UNITS_PER_SIDE];
    int32_t holder_count = 0;
};

/// Distance and bearing from a point to the nearest unbroken enemy foot or horse unit.
int32_t nearest_enemy(int32_t side, int32_t x, int32_t y, uint32_t& bearing, plan_units& units) {
    if (units.enemy_count < 0) {
        units.enemy_count = 0;
        for (const unit_record& e : unit_table[1 - side]) {
            if (!e.is_used() || !is_foot_or_horse(e) || unit_is_broken(e)) continue;
            units.enemy_x[units.enemy_count] = e.x;
            units.enemy_y[units.enemy_count] = e.y;
            ++units.enemy_count;
        }
    }
    int32_t best = NOBODY;
    int32_t nearest = -1;
    for (int32_t i = 0; i < units.enemy_count; ++i) {
        const int32_t d = approx_distance(units.enemy_x[i] - x, units.enemy_y[i] - y);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // The first of the nearest gives the bearing.
    bearing = nearest >= 0 ? direction_angle(units.enemy_x[nearest] - x, units.enemy_y[nearest] - y) : 0;
    return best;
}

struct candidate {
    int32_t slot = -1;
    int32_t distance = 0;
};

/// The three units of the side best placed to hold the point: nearest first, a strictly
/// smaller distance going ahead of an equal one already kept.
int32_t choose_holders(int32_t side, int32_t hx, int32_t hy, int32_t limit, bool enemy_held,
                       const plan_units& units, candidate (&kept)[3]) {
    int32_t count = 0;
    for (int32_t h = 0; h < units.holder_count; ++h) {
        int32_t d = approx_distance(units.holder_x[h] - hx, units.holder_y[h] - hy);
        // A unit already fighting is only kept when it stands on the place.
        if (d > SIDE_PLAN_HOLD_DISTANCE && units.holder_fighting[h]) continue;
        const int32_t slot = units.holders[h];
        if (d < SIDE_PLAN_HOLD_DISTANCE) d -= 8 * unit_table[side][slot].entrenchment;
        if (units.holder_horse[h] && enemy_held) d -= SIDE_PLAN_HOLD_DISTANCE;
        if (d >= limit) continue;
        int32_t at = count;
        while (at > 0 && d < kept[at - 1].distance) --at;
        if (at >= 3) continue;
        for (int32_t i = (count < 3 ? count : 2); i > at; --i) kept[i] = kept[i - 1];
        kept[at] = {slot, d};
        if (count < 3) ++count;
    }
    return count;
}

void march_or_hold(unit_record& u, int32_t px, int32_t py, uint32_t enemy_bearing) {
    const int32_t reach = u.dest_x != -1 ? 80 : SIDE_PLAN_HOLD_DISTANCE;
    if (approx_distance(px - u.x, py - u.y) > reach) {
        u.dest_x = px;
        u.dest_y = py;
        u.formation = 0;
        u.face_bearing = static_cast<uint8_t>(enemy_bearing >> 24);
    } else {
        if (!(u.flags & AI_FACING_ORDER)) u.dest_x = -1;
        u.formation = 1;
        if (u.entrenchment < 64 && !(u.flags & AI_VISIBLE)) {
            const int32_t draw = vorlak::random_range(0, 8);
            if (draw == 0 && difficulty > 1) ++u.entrenchment;
        }
        if (!(u.flags & AI_UNDER_SMALL_ARMS) && u.stress > 0) --u.stress;
    }
    u.flags |= AI_DETACHED;
}

}  // namespace

void plan_side(int32_t side) {
    if (side < 0 || side >= SIDE_COUNT) return;
    plan_units units;
    for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
        unit_record& u = unit_table[side][slot];
        u.flags &= ~AI_DETACHED;
        if (!u.is_used() || !is_foot_or_horse(u) || unit_is_broken(u) || (u.flags & EXCLUDED)) continue;
        const int32_t h = units.holder_count++;
        units.holders[h] = static_cast<int16_t>(slot);
        units.holder_x[h] = u.x;
        units.holder_y[h] = u.y;
        units.holder_fighting[h] = u.target != -1;
        units.holder_horse[h] = u.kind == UNIT_CAVALRY;
    }

    int32_t max_value = 0;
    for (const place_record& p : place_table) {
        if (p.value > max_value) max_value = p.value;
    }

    bool memo_checked = false;
    for (int32_t index = 0; index < PLACE_COUNT; ++index) {
        const place_record& place = place_table[index];
        if (place.value < 3 || place.x == -1) continue;
        if (!memo_checked) {
            check_high_ground_memo();
            memo_checked = true;
        }
        int32_t hx = place.x;
        int32_t hy = place.y;
        remembered_high_ground(place.x, place.y, SIDE_PLAN_SEARCH_RADIUS, hx, hy, 2);

        uint32_t enemy_bearing = 0;
        const int32_t enemy_distance = nearest_enemy(side, hx, hy, enemy_bearing, units);
        const bool own = place.owner == side;
        if (own && enemy_distance > SIDE_PLAN_QUIET_DISTANCE) continue;
        if (enemy_distance < SIDE_PLAN_OCCUPIED_DISTANCE) continue;

        const bool enemy_held = place.owner == 1 - side;
        int32_t limit = NOBODY;
        if (enemy_held) limit = difficulty >= 2 ? enemy_distance + 640 : enemy_distance / 2;

        candidate kept[3];
        const int32_t count = choose_holders(side, hx, hy, limit, enemy_held, units, kept);
        const int32_t wanted = (place.value == max_value && minutes_to_end < 30) ? 2 : 1;
        int32_t px = hx;
        int32_t py = hy;
        for (int32_t i = 0; i < count && i < wanted; ++i) {
            unit_record& u = unit_table[side][kept[i].slot];
            // Each holder stands a little aside, so that two holders do not share a spot.
            offset_by_bearing(px, py, static_cast<uint32_t>(kept[i].slot & 7) * DEGREES_45, 80, px, py);
            march_or_hold(u, px, py, enemy_bearing);
        }
    }
}
