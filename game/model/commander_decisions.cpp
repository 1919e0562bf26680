/** @file commander_decisions.cpp A commander's danger, hit and standing orders, and the frame of the computer's brigade plan. */
#include "game/model/commander_decisions.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/command_chain_text.h"
#include "game/model/command_helpers.h"
#include "game/model/commander_decisions_detail.h"
#include "game/model/posture.h"
#include "game/model/retreat.h"
#include "game/model/survey_detail.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

using namespace decision_detail;

namespace {

// Carries a commander through his turn in two halves, one before and one after the survey of his
// surroundings. The first settles whether his brigade is engaged or idle; the second moves him out
// of danger, may have him hit, and for a computer side goes on to the brigade plan. That plan
// copies survey, unit and command record into one brigade_plan, passes an attack posture to
// plan_attack, then lets the regiment groups act unless the attack or defence step has already
// finished the work. Whichever way it ends, end_of_plan saves and clears the counters for the next
// round.
constexpr int32_t LABEL_IS_HIT = 105;
constexpr int32_t MAP_WIDTH = TERRAIN_COLUMNS * TERRAIN_CELL_UNITS;
constexpr int32_t MAP_HEIGHT = TERRAIN_ROWS * TERRAIN_CELL_UNITS;
/// A march order reaches at most this far; the plan is renewed long before it is done.
constexpr int64_t MAX_MARCH = 8192;

bool is_human_side(int32_t side) {
    return (human_side_mask >> side) & 1;
}

void report_hit(const decision_survey& s, const unit_record& u) {
    text_buffer[0] = '\0';
    report_append_commander(u);
    report_append(" ");
    report_append_label(LABEL_IS_HIT);
    report_append(".");
    const char* text = report_expand();
    post_message_line(text);
    add_courier_message(text, s.side, s.slot);
    model_calls::play_sound(SOUND_REPORT, 100, 0, 0, 0);
}

void danger(decision_survey& s, unit_record& u) {
    const int32_t d = s.enemy_distance;
    if (d >= s.nearest_friend_distance || d >= 960) return;
    // Between 640 and 959 a march already under way is kept; closer than 640 the retreat replaces
    // it.
    if (u.dest_x == -1 || d < 640) {
        const uint32_t h = retreat_heading(s.side, s.slot, s.threat, s.friend_distance);
        set_destination_along(u, h, 640);
        u.flags &= ~IDLE;
    }
    if (u.flags & (HIT | ANY_RESERVE)) return;
    if (!s.computer && difficulty <= 1) return;
    if (!owner_decides(u)) return;
    const unit_record* e = live_unit(1 - s.side, s.enemy);
    if (e == nullptr || (e->kind != UNIT_INFANTRY && e->kind != UNIT_CAVALRY)) return;
    // Each draw is the bound of the next, which pulls luck toward zero. He is spared when the
    // distance is at least luck, so a hit grows likelier the closer the enemy is and is rare near
    // 960.
    const int32_t luck = random_below_n(random_below_n(random_below_n(960)));
    if (d >= luck) return;
    if (is_human_side(s.side)) report_hit(s, u);
    u.flags |= HIT | CHANGED;
}

// A commander whose scenario line says hold keeps his brigade still in the first part of
// the battle.
bool holds_by_scenario(int32_t side, int32_t slot, const unit_record& u) {
    const int32_t i = u.scenario_index();
    if (i >= SCENARIO_ENTRY_COUNT) return false;
    const scenario_unit_entry& e = scenario_unit_list[i];
    if (e.slot != slot || e.initial_side != side) return false;
    // With 240 minutes to the end, he holds at 100 elapsed (200 < 240) but no longer at 120 (240 <
    // 240 fails).
    return e.order == 5 && elapsed_minutes * 2 < minutes_to_end;
}

// Withdrawing brigades pull their fighting regiments out of the line.
void withdraw_subordinates(const brigade_plan& p) {
    const unit_record& u = *p.u;
    // A brigade is a run of slots right after its commander, so the first empty slot or foreign
    // unit ends it.
    for (int32_t slot = p.s->slot + 1; slot < UNITS_PER_SIDE; ++slot) {
        const unit_record& r = unit_table[p.s->side][slot];
        if (r.kind == UNIT_NONE || !is_subordinate(u.id, r.id)) break;
        if (r.target != -1 && r.formation != BROKEN && !(r.flags & FALLING_BACK)) fall_back(p.s->side, slot);
    }
}

void after_groups(brigade_plan& p) {
    decision_survey& s = *p.s;
    unit_record& u = *p.u;
    // An engaged commander drops his march here, before the step below may send him to a regiment
    // in need.
    if (p.engaged && !(u.flags & FACING_ORDER)) u.dest_x = -1;
    u.flags &= ~SLOT_PENDING;
    if (u.dest_x != -1) u.flags &= ~(REFUSE_RIGHT | REFUSE_LEFT);
    if (plan_count(p, COUNT_STEADY) <= plan_count(p, COUNT_CONTACT) || p.engaged) {
        // 0 means that no regiment asked for help.
        const int32_t needy = plan_count(p, COUNT_NEEDY_SLOT);
        const unit_record* r = needy != 0 ? live_unit(s.side, needy) : nullptr;
        if (r != nullptr && r != &u && !(r->flags & ANY_RESERVE)) {
            int32_t x = 0;
            int32_t y = 0;
            // The negative range puts the point 106 behind the regiment, against its heading.
            offset_by_bearing(r->x, r->y, r->heading, -106, x, y);
            set_destination(u, x, y);
            u.flags &= ~IDLE;
        }
    }
    if (u.formation == 3 && u.plan_state() != PLAN_WITHDRAW) u.formation = 1;
    // Value 3 marks a rallying brigade and has to last until the groups have acted; only now does
    // the posture take its place, to count from the next plan on.
    if (u.formation_slot == 3) u.formation_slot = static_cast<uint8_t>(p.posture);
}

void end_of_plan(brigade_plan& p) {
    unit_record& u = *p.u;
    for (int i = 2; i < FIGURE_SLOTS; ++i) {
        // Only the low byte is kept: a count of 300 is remembered as 44.
        u.brigade_last_count(i) = static_cast<uint8_t>(u.figure_y[i] & 0xFF);
        u.figure_y[i] = 0;
    }
    u.brigade_count(COUNT_NEED) = 9999;
    // True for 8 ticks in every 32: clock values 0 to 7, 32 to 39 and so on.
    if ((game_clock & 0x18) == 0) u.flags &= ~SKIRMISH_TARGET;
    check_retreat_path(p.s->side, p.s->slot, p.s->threat, p.s->friend_distance);
    u.flags |= CHANGED;
}

void run_plan(decision_survey& s, unit_record& u, command_record& cmd) {
    brigade_plan p;
    p.s = &s;
    p.u = &u;
    p.cmd = &cmd;
    p.command = static_cast<int32_t>(&cmd - command_table[s.side]);
    p.n = s.threat_distance;
    p.d = s.enemy_distance;
    p.b = s.enemy_bearing;
    p.last = u.plan_state();
    p.engaged = (u.flags & ENGAGED) != 0;
    p.has_target = cmd.target_x != -1;
    if (p.has_target) {
        p.target_x = cmd.target_x;
        p.target_y = cmd.target_y;
        p.t = distance_to(u, p.target_x, p.target_y);
    }

    cmd.threat_distance = p.n;
    cmd.enemy_bearing = static_cast<int32_t>(p.b);
    u.order_x = u.x;
    u.order_y = u.y;
    u.formation_heading = u.heading;
    if (u.formation_slot != 3) u.formation_slot = static_cast<uint8_t>(cmd.posture & 0xFF);

    p.posture = cmd.posture & 0xFF;

    if (((p.posture >> 4) & 0xF) == 1) {
        // Only ATTACK_DONE ends the plan here. An engaged or rallying brigade still needs its
        // groups handled below.
        const attack_outcome outcome = plan_attack(p);
        if (outcome == ATTACK_DONE) {
            end_of_plan(p);
            return;
        }
        if (outcome == ATTACK_ENGAGED && u.plan_state() == PLAN_WITHDRAW) withdraw_subordinates(p);
    } else {
        u.plan_state() = PLAN_NONE;
    }
    // This reads formation_slot and not the posture: a rallying brigade holds 3 there, whose high
    // digit is 0, and so takes the default branch even under a defence posture.
    switch ((u.formation_slot >> 4) & 0xF) {
    case 2:
        if (plan_defend(p)) {
            end_of_plan(p);
            return;
        }
        break;
    default:
        plan_other_groups(p);
        break;
    }
    after_groups(p);
    end_of_plan(p);
}

}  // namespace

int32_t plan_count(const brigade_plan& p, int i) {
    return p.u->brigade_count(i);
}

void set_destination(unit_record& u, int32_t x, int32_t y) {
    // A dest_x of -1 means no destination, so a point beyond the left edge must become 0 to remain
    // a real one.
    u.dest_x = clamp(x, 0, MAP_WIDTH - 1);
    u.dest_y = clamp(y, 0, MAP_HEIGHT - 1);
}

void set_destination_along(unit_record& u, uint32_t bearing, int64_t range) {
    // The limit is applied in 64 bits, before narrowing. Negative ranges are allowed: callers pass
    // the threat distance less 640, so a threat at 500 gives -140, a step back.
    const int32_t r = static_cast<int32_t>(range > MAX_MARCH ? MAX_MARCH : range < -MAX_MARCH ? -MAX_MARCH : range);
    int32_t x = 0;
    int32_t y = 0;
    offset_by_bearing(u.x, u.y, bearing, r, x, y);
    set_destination(u, x, y);
}

void commander_prepare(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    const command_record* cmd = command_record_of(s.side, u);
    // A commander without a command record shares the turn of command 0.
    const int32_t c = cmd != nullptr ? static_cast<int32_t>(cmd - command_table[s.side]) : 0;
    if (s.computer) {
        if (u.brigade_count(COUNT_CONTACT) == 0) {
            // Tested before ENGAGED is cleared, so the call sounds once, when an attacking brigade
            // loses contact.
            if ((u.flags & ENGAGED) && ((u.formation_slot >> 4) & 0xF) == 1) sound_call(s.slot, u, 7);
            u.flags &= ~ENGAGED;
            if (u.flags & SKIRMISH_TARGET) {
                u.flags &= ~IDLE;
            } else {
                u.flags |= IDLE;
            }
        } else {
            u.flags |= ENGAGED;
            u.flags &= ~IDLE;
        }
        // Spreads the assessments over the clock: each command has 8 ticks in every 64, command 3
        // for instance ticks 24 to 31. In the first two minutes all of them are assessed at once.
        if ((((game_clock >> 3) ^ c) & 7) == 0 || elapsed_minutes < 2) ai_assess_battlefield(s.side, s.slot);
        return;
    }
    // Commanders of the first lesson stay where the player puts them.
    if (scenario_number == 0 && difficulty == 0 && !(scenario_flags & 1) && !(battle_mode_flags & 8)) {
        u.dest_x = -1;
    }
    if ((u.flags & IDLE) && u.formation == 3) issue_order(s.side, s.slot, 3, 0);
}

bool commander_decide(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (s.threat_distance < 960) {
        u.flags |= ENEMY_NEAR;
    } else {
        u.flags &= ~ENEMY_NEAR;
    }
    // Runs before the command record is looked up, so a commander without one still gets out of
    // danger.
    danger(s, u);

    command_record* cmd = command_record_of(s.side, u);
    if (cmd == nullptr) {
        u.flags &= ~IDLE;
        return true;
    }
    if (u.flags & SLOT_PENDING) {
        u.flags &= ~SETTLED;
    } else {
        u.flags |= SETTLED;
    }
    if (!s.computer && s.enemy_distance < 960 && (u.flags & ADVANCING)) {
        u.dest_x = -1;
        u.flags &= ~ADVANCING;
    }
    if ((u.flags & HELD_IN_RESERVE) && (u.flags & IDLE) && u.dest_x != -1) issue_order(s.side, s.slot, u.formation, 0);

    if (!s.computer || (scenario_flags & 4) || holds_by_scenario(s.side, s.slot, u)) return true;
    // Comes after the test above, so a reserve commander of a human side, or one held by the
    // scenario, still returns true.
    if (u.flags & ANY_RESERVE) return false;
    run_plan(s, u, *cmd);
    return true;
}
