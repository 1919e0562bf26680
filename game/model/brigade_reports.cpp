/** @file brigade_reports.cpp The end of a regiment's decision: leaving the battle, the commander's counters, and the unit's own bookkeeping. */
#include "game/model/brigade_reports.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/command_helpers.h"
#include "game/model/commander_decisions.h"
#include "game/model/fire_detail.h"
#include "game/model/regiment_decisions_detail.h"
#include "game/model/survey_detail.h"

using namespace decision_detail;

namespace {

// Closes a regiment's decision: units below this strength leave the battle, the others add their
// state to the commander's counters, and then the flags, stress history and destination are tidied
// up. Removal and captured guns that break share empty_slot, which also makes other units drop the
// slot as a target. The counters only accumulate here; nothing in this code resets them.
constexpr int32_t MIN_MEN = 20;

void empty_slot(const decision_survey& s, unit_record& u) {
    u.kind = UNIT_NONE;
    u.dest_x = -1;
    // Nobody fires at, fights or follows a unit that has left the battle.
    fire_detail::drop_targets_on(s.side, s.slot);
}

// A lower score means greater need. Morale 40 and stress 20 give 20; with the brigade commander in
// support and the enemy at 900, 75 comes off and leaves -55. The sum is kept in 64 bits because a
// very large threat distance could overflow 32.
int32_t need_score(const decision_survey& s, const unit_record& u) {
    int64_t score = u.morale - u.stress;
    if (s.enemy_distance > 960 && u.dest_x == -1) score += 50;
    if (s.support & SUPPORT_BRIGADE_COMMANDER) score -= (score < 25 && s.enemy_distance < 960) ? 75 : 25;
    if (u.target == -1) score += s.threat_distance;
    return saturate_to_int32(score);
}

}  // namespace

bool remove_if_spent(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.kind == UNIT_NONE) return true;
    if (u.men >= MIN_MEN) return false;
    // Leaving the battle is for good: in a network battle the unit's owner decides it and
    // sends it; another machine, whose count of the men may differ for a moment, waits for that.
    if (!owner_decides(u)) return false;
    empty_slot(s, u);
    if (network_mode != 0) u.flags |= CHANGED;
    return true;
}

void report_to_commander(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    unit_record* c = regiment_commander(s);
    if (c == nullptr || (u.flags & CAPTURED)) return;
    if (is_broken(u)) {
        ++c->brigade_count(COUNT_BROKEN);
    } else {
        const int32_t k = minutes_to_end < 20 ? 1 : commander_defends(s) ? 2 : 3;
        // The longer the battle has to run, the stricter the test: with quality 4 the limit is
        // 100, so stress 40 is shaken at k = 3 (120) and steady at k = 2 (80). With the enemy
        // within 960 a unit counts as steady regardless.
        if (u.stress * k <= u.quality * 25 || s.enemy_distance <= 960) {
            ++c->brigade_count(COUNT_STEADY);
        } else {
            ++c->brigade_count(COUNT_SHAKEN);
        }
        if (!(u.flags & (CLOSING | FALLING_BACK))) {
            const int32_t score = need_score(s, u);
            // Strictly less, so of two units with equal scores the one reported first stays the
            // neediest.
            if (score < c->brigade_count(COUNT_NEED)) {
                c->brigade_count(COUNT_NEED) = score;
                c->brigade_count(COUNT_NEEDY_SLOT) = s.slot;
            }
        }
    }
    if (s.enemy_distance > c->brigade_count(COUNT_FARTHEST_DISTANCE)) {
        c->brigade_count(COUNT_FARTHEST_DISTANCE) = s.enemy_distance;
        c->brigade_count(COUNT_FARTHEST_SLOT) = s.slot;
    }
    if (s.enemy_distance < 960 && !(u.flags & (UNSUPPORTED | DETACHED))) {
        const unit_record* e = chosen_enemy(s);
        // An enemy in skirmish order is only noted by a flag and does not make the brigade
        // ENGAGED.
        if (e != nullptr && e->formation == SKIRMISH) {
            c->flags |= SKIRMISH_TARGET;
        } else {
            ++c->brigade_count(COUNT_CONTACT);
            c->flags |= ENGAGED;
        }
    }
    c->brigade_count(COUNT_ENTRENCHMENT) += level_class(u.entrenchment);
    ++c->brigade_count(COUNT_COUNTED);
}

bool finish_decision(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (((human_side_mask >> s.side) & 1) && !(u.flags & (ANY_RESERVE | FALLING_BACK))) {
        show_context_tip(s.side, s.slot, 0);
        // Keeps bits 4 to 11, among them the 0x800 that break_test sets, and clears the rest.
        u.tip_events &= 0xFF0u;
    }
    // Compares with the values marked earlier in the decision. It stands before the tidying below,
    // so those edits do not raise the changed mark by themselves.
    if (s.computer && (u.dest_x != s.dest_x_marked || u.dest_y != s.dest_y_marked || u.flags != s.flags_marked)) {
        u.flags |= CHANGED;
    }
    if (u.flags & (WAVERING | FALLING_BACK)) u.entrenchment = 0;
    // Half the old trend plus the latest change: trend 10 with stress going from 20 to 28 gives 5
    // + 8 = 13. It needs the old prev_stress, so it must precede the next line.
    u.stress_trend = static_cast<int8_t>(clamp(u.stress_trend / 2 - u.prev_stress + u.stress, -128, 127));
    // In melee the old value is mostly kept, so the rise that break_test squares builds up over
    // several decisions.
    if (!(u.flags & IN_MELEE) || random_below_n(8) == 0) u.prev_stress = u.stress;

    if (u.flags & IN_MELEE) {
        if (u.flags & FALLING_BACK) {
            u.flags &= ~IN_MELEE;
        } else {
            u.dest_x = -1;
            u.flags &= ~(FACING_ORDER | OBLIQUE | AT_THE_DOUBLE | WAVERING);
        }
    }
    // Placed after the melee step, which may just have cleared the destination.
    if (u.dest_x == -1) u.flags &= ~ATTACHED;
    if ((u.flags & ADVANCING) && (u.flags & UNDER_FIRE) && u.formation == COLUMN) u.formation = LINE;
    if (u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) {
        // An order to move ends HOLD_FIRE; an order to face does not.
        if (u.dest_x != -1 && !(u.flags & FACING_ORDER)) u.flags &= ~HOLD_FIRE;
        if (u.flags & CLOSING) u.flags &= ~AT_THE_DOUBLE;
    }
    if (u.kind == UNIT_ARTILLERY && (u.flags & CAPTURED_GUNS)) {
        u.dest_x = -1;
        u.flags &= ~FALLING_BACK;
        if (u.formation == BROKEN) {
            empty_slot(s, u);
            return false;
        }
        // Taken guns are turned where they stand.
        u.formation = LINE;
        // Set equal to the formation so that no change of formation stays pending.
        u.pending_formation = LINE;
        u.limber_count() = 0;
    }
    return true;
}
