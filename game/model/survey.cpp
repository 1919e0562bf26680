/** @file survey.cpp The order of one unit's decision, the survey's places and visibility, and the closing step. */
#include "game/model/survey.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/breaking.h"
#include "game/model/command_chain.h"
#include "game/model/command_helpers.h"
#include "game/model/commander_decisions.h"
#include "game/model/influence_maps.h"
#include "game/model/morale.h"
#include "game/model/regiment_decisions.h"
#include "game/model/survey_detail.h"
#include "game/model/targets.h"
#include "game/model/threat_grid.h"
#include "game/model/players.h"
#include "vorlak/core/random.h"

using namespace decision_detail;

namespace decision_detail {

int32_t random_below_n(int32_t n) {
    return n <= 0 ? 0 : vorlak::random_range(0, n);
}

bool owner_decides(const unit_record& u) {
    return network_mode == 0 || u.owner_player == local_player_index;
}

void sound_call(int32_t slot, const unit_record& u, int id) {
    // The last two bits of the slot choose one of four pitches, 0, -50, -100 or -150, so calls of
    // neighbouring slots differ: slot 6 gives 2 * -50 = -100.
    model_calls::play_sound_at(u.x, u.y, id, (slot & 3) * -50, 0);
}

command_record* command_record_of(int32_t side, const unit_record& commander) {
    if (side < 0 || side >= SIDE_COUNT || commander.kind != UNIT_COMMANDER) return nullptr;
    const int32_t c = commander.command_index;
    if (c < 0 || c >= COMMANDS_PER_SIDE) return nullptr;
    return &command_table[side][c];
}

void measure_side(const unit_record& u, int32_t side, side_measures& m) {
    int32_t x[UNITS_PER_SIDE];
    int32_t y[UNITS_PER_SIDE];
    const unit_record* t = unit_table[side];
    for (int32_t i = 0; i < UNITS_PER_SIDE; ++i) {
        x[i] = t[i].x;
        y[i] = t[i].y;
    }
    measure_points(x, y, UNITS_PER_SIDE, u.x, u.y, m.distance, m.bearing);
}

int32_t unit_height(const unit_record& u) {
    return ground_elevation(u.x, u.y);
}

}  // namespace decision_detail

namespace {

// What the rules of a regiment read of its commander.
void read_commander(decision_survey& s) {
    const unit_record& u = unit_table[s.side][s.slot];
    if (u.kind == UNIT_COMMANDER || u.kind == UNIT_ARTILLERY) return;
    const int32_t c = find_commander(s.side, s.slot);
    // find_commander can give a negative slot or the unit's own; either way the commander fields
    // of the survey keep their -1.
    if (c < 0 || c == s.slot) return;
    const unit_record& cmd = unit_table[s.side][c];
    s.commander = c;
    s.posture = cmd.formation_slot;
    s.plan_state = cmd.formation_slot == 3 ? 9 : cmd.plan_state();
    const command_record* rec = command_record_of(s.side, cmd);
    s.command = rec != nullptr ? static_cast<int32_t>(rec - command_table[s.side]) : -1;
}

// A facing order waiting in face_bearing becomes a destination to turn toward.
void take_facing_order(unit_record& u) {
    // An order that cannot be taken yet stays in face_bearing for a later decision; 255 there
    // means no order.
    if (u.dest_x != -1 || u.face_bearing == 255 || is_broken(u)) return;
    // The byte becomes the top eight bits of a full-circle angle: 64 turns into 0x40000000, a
    // quarter turn.
    offset_by_bearing(u.x, u.y, static_cast<uint32_t>(u.face_bearing) << 24, 640, u.dest_x, u.dest_y);
    u.flags |= FACING_ORDER;
    u.face_bearing = 255;
}

void survey_places(decision_survey& s, const unit_record& u) {
    for (int i = 0; i < 8; ++i) s.objectives[i] = 25600;
    // Only places of value count; their distances and bearings are taken in one batch.
    int32_t index[PLACE_COUNT];
    int32_t x[PLACE_COUNT];
    int32_t y[PLACE_COUNT];
    int32_t n = 0;
    for (int32_t p = 0; p < PLACE_COUNT; ++p) {
        const place_record& place = place_table[p];
        // Each place is written at n, but n moves on only for a place with value and a position,
        // so the next place overwrites a rejected one. With places 0 and 2 valued and 1 not, index
        // holds 0, 2 and n is 2.
        index[n] = p;
        x[n] = place.x;
        y[n] = place.y;
        n += (place.value != 0) & (place.x != -1);
    }
    int32_t distance[PLACE_COUNT];
    uint32_t bearing[PLACE_COUNT];
    measure_points(x, y, n, u.x, u.y, distance, bearing);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = index[i];
        const place_record& place = place_table[p];
        int32_t d = distance[i];
        const uint32_t a = bearing[i];
        // An own place does not enter objectives, and its doubled distance is what
        // objective_distance keeps: one at 1000 counts as 2000 and loses to a foreign place at
        // 1500.
        if (place.owner == s.side) {
            d *= 2;
        } else {
            int32_t& o = s.objectives[heading_octant(a)];
            if (d < o) o = d;
        }
        if (d < s.objective_distance) {
            s.objective_distance = d;
            s.objective_owner = place.owner;
            s.objective_bearing = a;
            s.objective_place = p;
        }
    }
}

}  // namespace

void survey_unit(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    s.own_height = unit_height(u);
    u.flags &= ~FIRE_MASKED;
    if (u.kind != UNIT_COMMANDER) u.order_x = -1;

    // Whether the enemy sees this unit: what its scouts reported since the last decision.
    // In the opening minutes this changes only on every other decision.
    if (elapsed_minutes > 10 || (game_clock & 8)) {
        if (u.flags & (SEEN_SINCE | CAPTURED)) {
            u.flags |= VISIBLE;
        } else if (!(network_mode == 0 && !s.computer && u.dest_x == -1 && elapsed_minutes >= 2)) {
            // From minute 2 on, a human player's standing unit in single player is exempt: once
            // visible it stays so while it has no destination.
            u.flags &= ~VISIBLE;
        }
        // Used up here, so that the next check needs a new sighting. A decision that skips this
        // block leaves the bit standing for the next one.
        u.flags &= ~SEEN_SINCE;
    }

    survey_places(s, u);
    for (int i = 0; i < 8; ++i) {
        // 5120 stands for no threat and has to match the limit in survey_enemies, which records
        // only nearer enemies.
        s.threat[i] = 5120;
        s.enemy_count[i] = 0;
    }
    for (int i = 0; i < DECISION_DIRECTIONS; ++i) {
        // take_direction treats -1 as free. The struct's own default of 0 would pass for a score
        // that a positive distance cannot beat.
        s.target_score[i] = -1;
        s.target_slot[i] = -1;
        s.friend_distance[i] = -1;
        s.friend_slot[i] = -1;
    }
    {
        const int32_t c = find_commander(s.side, s.slot);
        const bool commander_assaults = c >= 0 && c != s.slot && unit_table[s.side][c].formation_slot == 0x13;
        s.engaged_friends = commander_assaults ? 2 : 0;
    }
    clear_threat_grid(u.x, u.y);
    survey_enemies(s);
    survey_friends(s);
}

void decision_closing_step(const decision_survey& s) {
    // The rules that ran before may have emptied the slot, so the unit is looked up anew.
    unit_record* p = live_unit(s.side, s.slot);
    if (p == nullptr || !s.computer) return;
    unit_record& u = *p;
    if ((u.flags & AT_THE_DOUBLE) && !(s.flags_at_start & AT_THE_DOUBLE) && s.enemy_distance < 1280) {
        sound_call(s.slot, u, 9);
    }
    const bool avoids = is_broken(u) || (u.flags & FALLING_BACK) || u.kind == UNIT_COMMANDER ||
                        u.kind == UNIT_ARTILLERY;
    if (u.dest_x == -1 || !avoids) return;
    const int32_t to_dest = distance_to(u, u.dest_x, u.dest_y);
    // Without the cap a far destination would make every octant look blocked: at 6000 the test
    // would ask for 6640, more than the 5120 of an empty octant. Capped, it asks for at most 1706
    // + 640 = 2346.
    const int32_t dd = to_dest < 1706 ? to_dest : 1706;
    const uint32_t a = bearing_to(u, u.dest_x, u.dest_y);
    if (s.threat[heading_octant(a)] >= dd + 640) return;
    // The way is threatened: the open octant nearest in angle to the wanted one.
    int best = -1;
    uint32_t best_off = 0;
    for (int o = 0; o < 8; ++o) {
        // The margin is wider than the 640 above, so the octant just found threatened cannot be
        // picked again.
        if (s.threat[o] <= dd + 960) continue;
        const uint32_t off = angle_off(static_cast<uint32_t>(o) << 29, a);
        if (best == -1 || off < best_off) {
            best = o;
            best_off = off;
        }
    }
    if (best == -1) return;
    offset_by_bearing(u.x, u.y, static_cast<uint32_t>(best) << 29, 960, u.dest_x, u.dest_y);
}

void unit_decide(int32_t side, int32_t slot) {
    unit_record* p = live_unit(side, slot);
    if (p == nullptr) return;
    unit_record& u = *p;

    decision_survey s;
    s.side = side;
    s.slot = slot;
    s.computer = side_is_computer(side);
    // Taken before the prepare step and the facing order can change the unit; the closing step
    // compares these flags to sound the bugle only when the double has just begun.
    s.flags_at_start = u.flags;
    s.dest_x_at_start = u.dest_x;
    s.dest_y_at_start = u.dest_y;
    s.had_target_at_start = u.kind != UNIT_COMMANDER && u.target != -1;

    const bool commander = u.kind == UNIT_COMMANDER;
    if (commander) {
        commander_prepare(s);
    } else {
        read_commander(s);
        regiment_prepare(s);
    }
    // Comes before the survey because visibility and the scoring of enemies depend on whether the
    // unit has a destination.
    take_facing_order(u);

    survey_unit(s);
    update_morale(s);
    check_capture(s);
    choose_targets(s);

    if (commander) {
        if (!commander_decide(s)) return;
    } else {
        // A rule that returns false ends the decision at once, so breaking_decide and the closing
        // step are skipped.
        if (!regiment_decide(s)) return;
        if (!breaking_decide(s)) return;
    }
    decision_closing_step(s);
}
