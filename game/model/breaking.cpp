/** @file breaking.cpp Entrenching, the break test, wavering and holding, and the order of the second half of a regiment's decision. */
#include "game/model/breaking.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/brigade_reports.h"
#include "game/model/cavalry_decisions.h"
#include "game/model/command_helpers.h"
#include "game/model/commander_decisions.h"
#include "game/model/rally.h"
#include "game/model/regiment_decisions_detail.h"
#include "game/model/retreat.h"
#include "game/model/survey_detail.h"
#include "game/model/terrain.h"

using namespace decision_detail;

namespace {

// Decides whether a regiment digs in, breaks, wavers or turns to its enemy. breaking_decide drives
// the sequence: running and rallying first, then entrenching and the morale test, then removal,
// the report and the closing bookkeeping. The steps pass results to each other through the unit's
// flags, destination and stress, so their order matters. break_test hands on to hold_near_enemy
// when a threat is closer than 960 and the unit is not charging, otherwise to press_on.
constexpr uint32_t NO_FACING_TURN = 0x6908042;  // oblique, closing, falling back, in melee, wavering, captured, advancing
constexpr uint32_t BREAK_FLANKS = SUPPORT_RIGHT | SUPPORT_LEFT;

bool morale_tested(const decision_survey& s, const unit_record& u) {
    if (u.kind != UNIT_INFANTRY && u.kind != UNIT_CAVALRY) return false;
    if (is_broken(u) || (u.flags & (ANY_RESERVE | CAPTURED))) return false;
    if (s.threat_distance >= 960) return false;
    // A charging unit is tested only once it is also CLOSING.
    return !((u.flags & CHARGING) && !(u.flags & CLOSING));
}

// The limit equals stress plus four times its latest rise. With stress 20 after 10 it is 100 - 40
// = 60, so morale 50 wavers; with stress steady at 20 the limit is only 20. A unit of the computer
// that is not shaken loses the flag again, while a player's unit keeps it until press_on clears
// it.
void waver(const decision_survey& s, unit_record& u, bool tested) {
    const bool shaken = tested && !(u.flags & (IN_MELEE | FALLING_BACK)) &&
                        u.morale < 5 * u.stress - 4 * u.prev_stress && angle_off(s.enemy_bearing, u.heading) <= DEGREES_45;
    if (shaken) {
        if (owner_decides(u)) u.flags |= WAVERING | CHANGED;
    } else if (s.computer) {
        u.flags &= ~WAVERING;
    }
}

void hold_near_enemy(decision_survey& s, unit_record& u) {
    if (u.flags & FALLING_BACK) {
        const unit_record* c = regiment_commander(s);
        // The caller lets in only threats nearer than 960, so falling back on the commander
        // applies between 640 and 960. Closer than that, the unit goes 320 straight along its
        // retreat heading.
        if ((u.flags & ATTACHED) && c != nullptr && s.threat_distance > 640) {
            u.dest_x = goal_x(*c);
            u.dest_y = goal_y(*c);
        } else {
            const uint32_t h = retreat_heading(s.side, s.slot, s.threat, s.friend_distance);
            offset_by_bearing(u.x, u.y, h, 320, u.dest_x, u.dest_y);
        }
        u.flags &= ~(FACING_ORDER | CLOSING);
        return;
    }
    const unit_record* e = chosen_enemy(s);
    if (e != nullptr && !(u.flags & NO_FACING_TURN) && s.enemy_distance < 640 && !(u.flags & FIRE_MASKED)) {
        u.dest_x = e->x;
        u.dest_y = e->y;
        // The flag marks this destination as a point to face; finish_decision, for one, does not
        // treat it as a move.
        u.flags |= FACING_ORDER;
    }
}

void press_on(decision_survey& s, unit_record& u) {
    if (s.enemy_distance > 960 && u.formation != SKIRMISH) u.flags &= ~WAVERING;
    if (!s.computer) return;
    const unit_record* e = chosen_enemy(s);
    // Only a unit with no destination is sent forward, and only while stress is below half its
    // morale, rounded down: morale 51 needs stress under 25. Near the objective even the first
    // level of entrenchment keeps it in place.
    if (brigade_engaged(s) && e != nullptr && s.enemy_distance > 960 && s.plan_state < 3 && u.dest_x == -1 &&
        u.stress < u.morale / 2 && level_class(u.entrenchment) < (s.objective_distance >= 960 ? 2 : 1)) {
        u.dest_x = e->x;
        u.dest_y = e->y;
    }
    // Runs last so that the screening rules can replace the destination set above.
    cavalry_screen(s);
}

}  // namespace

void entrench(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.kind != UNIT_INFANTRY || u.formation != LINE || u.dest_x != -1 || s.enemy_distance <= 1280) return;
    if ((scenario_flags & 1) || (u.flags & ANY_RESERVE)) return;
    if (u.entrenchment <= 200) {
        const int32_t odds = s.computer ? 5 - clamp(difficulty, 0, 3) : 4;
        // The random number is drawn before the limit of 100 is looked at, so swapping the two
        // conditions would change how many draws are made.
        if (random_below_n(odds) == 0 && u.entrenchment < 100) ++u.entrenchment;
        if (elapsed_minutes < 15 && variant_option < 2 && u.stress == 0 && !(u.flags & (UNDER_FIRE | UNDER_SMALL_ARMS))) {
            // Troops placed before the battle had time to dig in properly.
            if (u.entrenchment < clamp(214 - 10 * elapsed_minutes, 0, 63)) u.entrenchment = static_cast<uint8_t>(u.entrenchment + 2);
        }
    }
    // The growth above stops at 100, so a value over 200 was set elsewhere.
    if (u.entrenchment > 200) u.flags |= ENTRENCHED;
}

void break_test(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    const bool tested = morale_tested(s, u);
    if (tested) {
        int32_t r = u.stress - u.prev_stress;
        if ((u.flags & IN_MELEE) && !(u.flags & CHARGING)) {
            r *= s.computer ? 3 : difficulty + 1;
        } else if (u.flags & CLOSING) {
            r *= s.computer ? 2 : clamp(difficulty, 0, 2);
        }
        // A computer unit in melee whose stress went from 20 to 30 has r = 30; with quality 50 the
        // limit is 900 / 50 + 30 = 48, so morale 47 breaks and 48 holds. Clamping quality to at
        // least 1 prevents a division by zero. A unit with neither flank supported fails outright
        // once plan_state is above 7.
        const bool fails = u.morale < r * r / clamp(u.quality, 1, 99) + u.stress ||
                           (!(s.support & BREAK_FLANKS) && s.plan_state > 7);
        if (fails && owner_decides(u)) {
            u.flags &= ~IDLE;
            if (!(u.flags & FALLING_BACK)) {
                sound_call(s.slot, u, s.side == player_side ? 25 : 6);
                u.tip_events |= 0x800;
                u.heading = s.enemy_bearing;
                unit_record* e = chosen_enemy(s);
                // The enemy that wins the melee takes over the better works of the unit it drives
                // out.
                if ((u.flags & IN_MELEE) && e != nullptr && e->entrenchment < u.entrenchment) e->entrenchment = u.entrenchment;
                if (u.flags & CHARGING) u.formation = BROKEN;
                fall_back(s.side, s.slot);
            }
        }
    }
    if (u.kind != UNIT_INFANTRY && u.kind != UNIT_CAVALRY) return;
    // Checked afresh because a failed charge has just set the formation to BROKEN.
    if (is_broken(u) || (u.flags & CAPTURED)) return;
    waver(s, u, tested);
    if (s.threat_distance < 960 && !(u.flags & CHARGING)) {
        hold_near_enemy(s, u);
    } else {
        press_on(s, u);
    }
}

bool breaking_decide(decision_survey& s) {
    run_broken(s);
    try_rally(s);
    unit_record& u = unit_table[s.side][s.slot];
    if (!(u.flags & CAPTURED)) {
        entrench(s);
        break_test(s);
    }
    // Comes before the report so that a unit that has left is not counted by its commander.
    // finish_decision must stay last, as it overwrites the prev_stress that break_test compares
    // against.
    if (remove_if_spent(s)) return false;
    report_to_commander(s);
    return finish_decision(s);
}
