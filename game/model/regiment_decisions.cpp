/** @file regiment_decisions.cpp The frame of a regiment's, battery's or cavalry's decision: preparation, melee, formation near the enemy, closing in, and the deadline. */
#include "game/model/regiment_decisions.h"

#include <climits>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battery_decisions.h"
#include "game/model/commander_decisions.h"
#include "game/model/melee.h"
#include "game/model/regiment_decisions_detail.h"
#include "game/model/retreat.h"
#include "game/model/survey_detail.h"

using namespace decision_detail;

// Turns a survey of one unit's surroundings into changes to its record: destination, target,
// formation, stress and flags. regiment_prepare settles a pending formation before the survey, and
// regiment_decide then runs the rules in order, from melee and closing in to fighting or marching,
// with the deadline last so that it can replace an earlier destination. A dest_x of -1 means the
// unit has nowhere to go, and many rules branch on it. A commander or enemy may be missing, so the
// lookups can return null and are tested before use.
unit_record* chosen_enemy(const decision_survey& s) {
    return live_unit(1 - s.side, s.enemy);
}

unit_record* regiment_commander(const decision_survey& s) {
    return s.commander < 0 ? nullptr : live_unit(s.side, s.commander);
}

// Compares the high digit of the posture: 0x23 defends, 0x13 does not. A negative posture counts
// as not defending.
bool commander_defends(const decision_survey& s) {
    return s.posture >= 0 && ((s.posture >> 4) & 0xF) == 2;
}

bool brigade_engaged(const decision_survey& s) {
    const unit_record* c = regiment_commander(s);
    return c != nullptr && (c->flags & (ENGAGED | SKIRMISH_TARGET));
}

int32_t command_strength_ratio(const decision_survey& s) {
    return s.command >= 0 ? command_table[s.side][s.command].strength_ratio : 16;
}

// Skips places without a position, without value or already held by the side. On a tie the lower
// index wins. When nothing qualifies the distance stays INT_MAX, so callers must test for -1
// first.
int32_t nearest_open_objective(int32_t side, const unit_record& u, int32_t& distance) {
    int32_t best = -1;
    distance = INT_MAX;
    for (int32_t p = 0; p < PLACE_COUNT; ++p) {
        const place_record& place = place_table[p];
        if (place.x == -1 || place.value == 0 || place.owner == side) continue;
        const int32_t d = distance_to(u, place.x, place.y);
        if (d < distance) {
            distance = d;
            best = p;
        }
    }
    return best;
}

namespace {

int own_side_call(int32_t side, int own, int other) {
    return side == player_side ? own : other;
}

// Melee once the enemy is at arm's length; false when the fight emptied the unit.
bool melee_contact(decision_survey& s, unit_record& u) {
    const unit_record* e = chosen_enemy(s);
    if (s.threat_distance < 213 && e != nullptr) {
        // A battery still in line is fought even when it is captured or falling back; other units
        // in that state are left alone.
        const bool battery_in_line = e->kind == UNIT_ARTILLERY && e->formation == LINE;
        const bool beaten = (e->flags & (CAPTURED | FALLING_BACK)) && !battery_in_line;
        if (e->kind != UNIT_COMMANDER && !beaten) {
            // The unit closing in is passed first. If this one is not closing, the enemy takes
            // that place and this unit receives the attack.
            if (u.flags & CLOSING) {
                resolve_melee(s.side, s.slot, 1 - s.side, s.enemy, -1);
            } else {
                resolve_melee(1 - s.side, s.enemy, s.side, s.slot, -1);
            }
            return u.kind != UNIT_NONE;
        }
    }
    // Only a melee that has ended clears CLOSING, so a unit still on its way keeps it. IN_MELEE
    // must be tested before it is cleared.
    if (u.flags & IN_MELEE) u.flags &= ~CLOSING;
    u.flags &= ~IN_MELEE;
    return true;
}

void formation_near_enemy(decision_survey& s, unit_record& u) {
    if (u.kind == UNIT_ARTILLERY) return;
    if (u.formation == COLUMN && (s.computer || u.dest_x == -1)) {
        // A standing computer column deploys at 1280, a marching one at 960. A player's column
        // deploys at 960 only while standing, so his march orders are left alone.
        const int32_t reach = (s.computer && u.dest_x == -1) ? 1280 : 960;
        if (s.enemy_distance < reach) u.formation = LINE;
    }
    const unit_record* e = chosen_enemy(s);
    if (u.formation == SKIRMISH && s.enemy_distance < 640 && (difficulty != 0 || s.computer) && e != nullptr &&
        e->kind == UNIT_INFANTRY && e->formation == LINE && e->target == s.slot) {
        // Skirmishers do not stand against a formed line that fires at them.
        if (!(u.flags & FALLING_BACK)) {
            // The call and the tip are given only on the first decision to retire; fall_back
            // itself is repeated.
            sound_call(s.slot, u, own_side_call(s.side, 21, 6));
            u.tip_events |= 0x20000;
        }
        fall_back(s.side, s.slot);
    }
}

// Closing to melee; true when the unit gave up and goes on as one not closing in.
bool closing_in(decision_survey& s, unit_record& u) {
    unit_record* e = chosen_enemy(s);
    if (e != nullptr) {
        // Renewed at each decision, so the unit follows an enemy that moves.
        u.dest_x = e->x;
        u.dest_y = e->y;
    }
    if (u.stress < 255) ++u.stress;
    int32_t d = s.enemy_distance;
    if (s.computer && d > 320 && e != nullptr) {
        const int32_t weight = (e->kind == UNIT_ARTILLERY || s.posture == 0x13) ? 16 : 8;
        // The melee test is repeated during the approach. Failing it against infantry sets the
        // distance to 960, which trips the give-up rule below.
        if (!resolve_melee(s.side, s.slot, 1 - s.side, s.enemy, weight) && e->kind == UNIT_INFANTRY) d = 960;
    }
    if (!s.computer) {
        // A player's unit drops the attack here but still returns false, so the ordinary
        // engagement rules wait for its next decision.
        if (e == nullptr || d >= 960 || (u.target != s.enemy && e->kind != UNIT_ARTILLERY)) {
            u.target = -1;
            u.dest_x = -1;
            u.flags &= ~CLOSING;
        }
        return false;
    }
    const bool give_up = e == nullptr || d >= 960 || (e->flags & FALLING_BACK) || u.formation != LINE ||
                         (d > 320 && angle_off(s.enemy_bearing, u.heading) > DEGREES_45);
    if (give_up) {
        u.dest_x = -1;
        if (!(u.flags & IN_MELEE)) u.flags &= ~CLOSING;
        u.target = -1;
        return true;
    }
    u.flags &= ~OBLIQUE;
    u.target = static_cast<int16_t>(s.enemy);
    return false;
}

void hurry_stress(const decision_survey& s, unit_record& u) {
    if (u.dest_x == -1) return;
    int32_t stress = u.stress;
    // Haste costs a player's unit 3 a decision and a computer unit 3 less the difficulty, so 1 at
    // difficulty 2. Sums are made in a wider type and clamped to fit the byte.
    if (u.flags & AT_THE_DOUBLE) stress += s.computer ? 3 - difficulty : 3;
    if (u.formation == SKIRMISH && u.kind != UNIT_CAVALRY) ++stress;
    u.stress = static_cast<uint8_t>(clamp(stress, 0, 255));
    if (u.stress > u.morale) u.flags &= ~AT_THE_DOUBLE;
}

// True when the unit goes straight on to the deadline rules.
bool shaken_or_led(decision_survey& s, unit_record& u) {
    if (s.threat_distance < 960) {
        u.flags |= ENEMY_NEAR;
    } else {
        u.flags &= ~ENEMY_NEAR;
    }
    const unit_record* c = regiment_commander(s);
    // Sets how much stress a computer unit bears with the enemy beyond 960. At morale 150 a factor
    // of 3 stops it above 100; a factor of 2, for a brigade that last counted no contact, above
    // 150.
    const int32_t k = (c != nullptr && c->brigade_last_count(COUNT_CONTACT) == 0) ? 2 : 3;
    const bool broken = is_broken(u);
    if (s.computer && ((u.stress * k > u.morale * 2 && s.enemy_distance > 960) || broken)) {
        u.target = -1;
        if (u.dest_x == -1 && !broken && c != nullptr && c->formation == 3 && unit_distance(u, *c) > 960) {
            fall_back(s.side, s.slot);
        }
        return true;
    }
    if (broken) return true;  // a broken unit runs; it does not fight
    if ((u.flags & FALLING_BACK) && (u.flags & ATTACHED) && u.formation != SKIRMISH && !(u.flags & DETACHED) &&
        s.threat_distance > 640 && c != nullptr) {
        const int32_t gx = goal_x(*c);
        const int32_t gy = goal_y(*c);
        // A retiring unit heads for its commander only if his goal lies over 90 degrees away from
        // the enemy's bearing, so the march does not lead towards the enemy.
        if (angle_off(bearing_to(u, gx, gy), s.enemy_bearing) > DEGREES_90) {
            u.dest_x = gx;
            u.dest_y = gy;
            u.flags &= ~(FACING_ORDER | CLOSING);
            return true;
        }
    }
    return false;
}

void deadline_rules(decision_survey& s, unit_record& u) {
    if (!s.computer || s.enemy_distance <= 1280 || (u.flags & ANY_RESERVE)) return;
    u.flags &= ~IDLE;
    // Whole minutes only. With 5 left the objective must be nearer than 5 * 320 = 1600; with none
    // left the distance test cannot pass.
    const int32_t minutes_left = (battle_deadline - game_clock) / TICKS_PER_MINUTE;
    int32_t distance = 0;
    const int32_t p = nearest_open_objective(s.side, u, distance);
    if (u.kind == UNIT_INFANTRY && !is_broken(u) && minutes_left < 10 && p != -1 &&
        static_cast<int64_t>(distance) < static_cast<int64_t>(minutes_left) * 320) {
        u.dest_x = place_table[p].x;
        u.dest_y = place_table[p].y;
        u.formation = distance < 960 ? LINE : COLUMN;
        u.flags |= IDLE;
        return;
    }
    const unit_record* c = regiment_commander(s);
    if (c == nullptr || s.plan_state != PLAN_WITHDRAW || u.dest_x != -1 || s.objective_distance <= 1920) return;
    const int32_t gx = goal_x(*c);
    const int32_t gy = goal_y(*c);
    // Within 640 of the commander's goal the withdrawal is over and its flags are cleared; farther
    // off they are set along with the march.
    if (distance_to(u, gx, gy) < 640) {
        u.flags &= ~(ATTACHED | FALLING_BACK);
    } else {
        u.dest_x = gx;
        u.dest_y = gy;
        u.flags |= ATTACHED | FALLING_BACK;
    }
}

}  // namespace

void regiment_prepare(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.kind == UNIT_ARTILLERY) {
        battery_prepare(s);
        return;
    }
    // A marching unit keeps its pending formation for later.
    if (u.dest_x != -1) return;
    if (u.pending_formation != 255) {
        // A broken unit does not take the formation, yet the request is still cleared below and
        // not tried again.
        if (!is_broken(u)) u.formation = u.pending_formation;
        if (u.face_bearing != 255) {
            // The stored bearing is the top byte of a full angle: 64 becomes 0x40000000, or 90
            // degrees.
            u.heading = static_cast<uint32_t>(u.face_bearing) << 24;
            u.face_bearing = 255;
        }
        u.pending_formation = 255;
    }
    u.flags &= ~ADVANCING;
}

bool regiment_decide(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    // True for 8 ticks in each 32. The marks fade one after the other: UNDER_FIRE goes first, and
    // UNDER_SMALL_ARMS only on a later pass that finds the first already gone.
    if ((game_clock & 0x18) == 0) {
        if (u.flags & UNDER_FIRE) {
            u.flags &= ~UNDER_FIRE;
        } else {
            u.flags &= ~UNDER_SMALL_ARMS;
        }
    }
    if (u.dest_x == -1) u.flags &= ~AT_THE_DOUBLE;
    if (u.kind == UNIT_ARTILLERY && u.formation == COLUMN && u.pending_formation == LINE && u.dest_x == -1) {
        u.heading = s.enemy_bearing + HALF_TURN;  // unlimbering turns the guns about, to face the enemy
    }
    // Taken after the upkeep above and before the rules that give orders, so a comparison with
    // these marks shows only what the rules changed.
    s.flags_marked = u.flags;
    s.dest_x_marked = u.dest_x;
    s.dest_y_marked = u.dest_y;
    if (u.flags & CAPTURED) return true;  // prisoners only walk where they are led

    if (u.kind == UNIT_ARTILLERY) computer_battery_position(s);
    // An emptied unit must stop here, because the steps below would go on writing orders into its
    // record.
    if (!melee_contact(s, u)) return false;
    formation_near_enemy(s, u);

    bool closing_rules = (u.flags & CLOSING) && !(u.flags & IN_MELEE);
    bool stress_rules = true;
    if (closing_rules) {
        if (!closing_in(s, u)) {
            deadline_rules(s, u);
            return true;
        }
        // closing_in has already raised the stress for this decision.
        stress_rules = false;
    }
    if (stress_rules) hurry_stress(s, u);
    if (u.kind == UNIT_ARTILLERY) {
        battery_engage(s);
    } else if (!shaken_or_led(s, u) && !(u.flags & (ADVANCING | IN_MELEE))) {
        if (s.enemy_distance < 960 && !(u.flags & (FIRE_MASKED | CLOSING | FALLING_BACK))) {
            halt_to_fight(s);
        } else {
            attack_move(s);
        }
        // Runs after either choice, so a successful charge replaces the destination just set.
        try_charge(s);
    }
    deadline_rules(s, u);
    return true;
}
