/** @file regiment_decisions_engage.cpp Regiments and cavalry engaging: halting to fight, skirmishers, flanking, attack moves and charges. */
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
#include "game/model/melee.h"
#include "game/model/position_search.h"
#include "game/model/regiment_decisions.h"
#include "game/model/regiment_decisions_detail.h"
#include "game/model/retreat.h"
#include "game/model/survey_detail.h"
#include "game/model/terrain.h"
#include "game/model/threat_grid.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

using namespace decision_detail;

namespace {

// Decides how infantry and cavalry fight: whether to halt and fire, turn, work round a flank, move
// up or charge. halt_to_fight and attack_move are alternatives for one decision, and try_charge
// follows either and may overwrite their destination. They read the survey and write orders into
// the unit's record, where a destination with FACING_ORDER is a point to turn to. A player's unit
// only halts, turns and fires here; advances and charges are chosen for computer units. Marking a
// commander ENGAGED also affects later decisions in his brigade.
constexpr uint32_t ON_THE_MOVE = ADVANCING | AT_THE_DOUBLE;
// Tip bits that mirror the survey's support bits (support bit b is tip bit b << 4).
constexpr uint32_t TIP_RIGHT_SUPPORT = 0x10;
constexpr uint32_t TIP_LEFT_SUPPORT = 0x20;
constexpr uint32_t TIP_REAR_SUPPORT = 0x40;
constexpr uint32_t TIP_COVER = 0x200;

// One-sided: it asks whether the first unit looks within 45 degrees of the second, not the
// reverse.
bool faces(const unit_record& e, const unit_record& u) {
    return angle_off(e.heading, bearing_to(e, u.x, u.y)) <= DEGREES_45;
}

// Gives the distance at which a marching computer unit stops to fight, so a larger result means
// halting sooner. A player's unit gets a fixed 640.
int32_t engagement_range(const decision_survey& s, const unit_record& u, const unit_record& e) {
    if (!s.computer) return 640;
    // Either test is enough. Morale 80 with stress 35 passes the first, since 40 is not below 35,
    // but counts as shaken because only 45 remains.
    const bool shaken = u.morale / 2 < u.stress || u.morale - u.stress < 50;
    if (commander_defends(s) || (shaken && e.formation != SKIRMISH) || u.formation == SKIRMISH) return 960;
    int32_t r = 640;
    const int32_t m = ground_elevation(midpoint(u.x, e.x), midpoint(u.y, e.y));
    if (s.own_height < s.target_height) {
        if (command_strength_ratio(s) - 16 < (unit_height(e) - m) / 4) r = 960;
    } else if (2 * m < s.target_height + s.own_height) {
        r = 960;
        if (s.own_height < m) r = 480;
    }
    // Without support on a flank or in the rear the unit stops early, whatever the ground gave.
    if (!(s.support & (SUPPORT_RIGHT | SUPPORT_LEFT | SUPPORT_REAR))) r = 960;
    if (faces(e, u)) {
        // An enemy facing this unit but firing at another allows a closer approach, 960 becoming
        // 800. One facing elsewhere allows more, 960 becoming 640.
        if (e.target != s.slot) r -= 160;
    } else {
        r -= 320;
    }
    return r;
}

// A minute-pressed unit near an objective throws itself forward.
bool may_charge(const decision_survey& s) {
    if (difficulty == 0 || s.objective_place < 0) return false;
    if (s.objective_owner == 1 - s.side || s.objective_distance >= 1280) return false;
    // The fewer minutes remain, the stronger a command this admits. With 10 left, 960 / 30 = 32
    // passes an even ratio of 16; with 40 left, 960 / 60 = 16 does not. The floor of 1 keeps the
    // division valid well past the end.
    int32_t den = minutes_to_end + 20;
    if (den <= 0) den = 1;
    return 960 / den > command_strength_ratio(s);
}

// Tries cover, then the enemy's flank, then a rush at skirmishers. The first that applies sets the
// destination and ends the search; if none does, the unit stays and fires.
void flank_or_advance(decision_survey& s, unit_record& u, const unit_record& e) {
    // Into cover just ahead.
    if (!(s.support & SUPPORT_COVER) && level_class(u.entrenchment) == 0 && u.morale - u.stress > 75 &&
        s.enemy_distance > 640) {
        int32_t cx = 0;
        int32_t cy = 0;
        // Looks 213 ahead for cover but moves only 80, so the approach is made in short steps and
        // judged again.
        offset_by_bearing(u.x, u.y, u.heading, 213, cx, cy);
        if (terrain_type_at(cx, cy) & TERRAIN_COVER_MASK) {
            offset_by_bearing(u.x, u.y, u.heading, 80, u.dest_x, u.dest_y);
            u.flags |= ON_THE_MOVE;
            u.target = -1;
            return;
        }
    }
    // Round an open flank of the enemy.
    const int32_t r = angle_difference(s.enemy_bearing, e.heading + HALF_TURN);
    // A smaller limit makes flanking easier to choose. Earthworks and cover each cut it by a
    // third: 90 degrees becomes 60, then 40. The 64-bit type keeps the doubling from overflowing.
    int64_t limit = (e.flags & CHARGING) ? DEGREES_60 : DEGREES_90;
    if (level_class(e.entrenchment) > 0) limit = limit * 2 / 3;
    if (e.tip_events & TIP_COVER) limit = limit * 2 / 3;
    const int64_t half_r = r / 2 < 0 ? -static_cast<int64_t>(r / 2) : r / 2;
    const int32_t enemy_spirit = e.morale - e.stress;
    // Half the angle is compared with a limit divided by difficulty + 1. At difficulty 1 a plain
    // 90 becomes 45, so the unit must stand over 90 degrees off the enemy's front.
    if (difficulty != 0 && !commander_defends(s) && half_r > limit / (difficulty + 1) && s.enemy_distance > 480 &&
        e.target != s.slot && u.kind == UNIT_INFANTRY && u.stress < u.morale / 2 &&
        enemy_spirit > ((e.flags & CHARGING) ? 25 : 50)) {
        const bool enemy_flank_open = r >= 0 ? !(e.tip_events & TIP_RIGHT_SUPPORT) : !(e.tip_events & TIP_LEFT_SUPPORT);
        const bool own_flank_open = r >= 0 ? !(u.tip_events & TIP_LEFT_SUPPORT) : !(u.tip_events & TIP_RIGHT_SUPPORT);
        // Gives each group of slots one 16-tick window in 64, so units whose own flank is not open
        // take turns. Slot 1 moves when the clock bits read 16.
        const bool turn = (s.slot & 3) * 16 == (game_clock & 0x30);
        if (enemy_flank_open && (own_flank_open || turn)) {
            uint32_t way = s.enemy_bearing;
            if (r <= 0) {
                way += DEGREES_30;
            } else if (static_cast<uint32_t>(r) < DEGREES_90) {
                way -= DEGREES_30;
            }
            offset_by_bearing(u.x, u.y, way, 213, u.dest_x, u.dest_y);
            u.flags |= ON_THE_MOVE;
            u.flags &= ~STOP_BITS;
            u.target = -1;
            return;
        }
    }
    // Rush standing skirmishers.
    if (e.formation == SKIRMISH && e.dest_x == -1 && u.entrenchment == 0 && u.morale - u.stress > 75) {
        sound_call(s.slot, u, 9);
        // Goes only halfway, so the rush is decided afresh as the distance shrinks.
        u.dest_x = midpoint(u.x, e.x);
        u.dest_y = midpoint(u.y, e.y);
        u.flags |= ON_THE_MOVE;
        u.target = -1;
    }
}

void engage(decision_survey& s, unit_record& u, unit_record& e) {
    // Heard only for the player's selected unit, and only when it had no target as the decision
    // began.
    if (s.side == player_side && s.slot == selected_unit && ((human_side_mask >> s.side) & 1) && !s.had_target_at_start) {
        model_calls::play_sound_at(u.x, u.y, SOUND_FIRE1, random_below_n(40) - 20, 0);
    }
    if (s.computer && u.formation == LINE && random_below_n(8) == 0 && !(s.support & (SUPPORT_RIGHT | SUPPORT_LEFT)) &&
        e.stress < u.stress / 2 && level_class(u.entrenchment) == 0 && faces(e, u) && s.objective_distance > 1280 &&
        s.enemy_distance > 480) {
        sound_call(s.slot, u, 8);
        u.formation = SKIRMISH;
    }
    u.target = static_cast<int16_t>(s.enemy);
    // Stops the unit where it stands. flank_or_advance must come later, since it may set a new
    // destination and drop the target.
    u.dest_x = -1;
    u.flags |= SEEN_SINCE | SEEN_ONCE;
    if (!s.computer) return;
    if ((e.flags & ANY_RESERVE) && random_below_n(10) == 0) fall_back(s.side, s.slot);
    if (e.kind == UNIT_ARTILLERY && u.morale / 2 < u.stress && !(u.flags & IN_MELEE)) {
        sound_call(s.slot, u, 8);
        u.formation = SKIRMISH;
    }
    if (may_charge(s)) {
        // The call sounds only when the charge starts; the flag is set or cleared again at each
        // engagement.
        if (!(u.flags & CHARGING)) sound_call(s.slot, u, 5);
        u.flags |= CHARGING;
    } else {
        u.flags &= ~CHARGING;
    }
    flank_or_advance(s, u, e);
}

}  // namespace

void halt_to_fight(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    unit_record* e = chosen_enemy(s);
    if (e == nullptr) return;
    const int32_t reach = engagement_range(s, u, *e);
    // A standing unit fights at once. A marching one stops under 480, or 960 as skirmishers, and a
    // computer unit also inside its engagement range.
    const bool halts = u.dest_x == -1 || s.enemy_distance < (u.formation == SKIRMISH ? 960 : 480) ||
                       (s.computer && s.enemy_distance < reach);
    if (!halts) return;
    // Skirmishers close up again when both flanks are supported, stress has not risen and the
    // enemy is not a battery.
    if (s.computer && u.formation == SKIRMISH && (s.support_unreduced & (SUPPORT_RIGHT | SUPPORT_LEFT)) ==
                                                     (SUPPORT_RIGHT | SUPPORT_LEFT) &&
        u.stress <= u.prev_stress && e->kind != UNIT_ARTILLERY) {
        u.formation = LINE;
    }
    if (u.formation == COLUMN) u.formation = LINE;
    u.flags |= IDLE;
    u.flags &= ~OBLIQUE;
    // A threat under 960 to the front lets the unit ignore enemies up to 45 degrees aside, not 30.
    // Strong earthworks or held fire widen this to 75, so the unit is slower to turn out of its
    // position.
    uint32_t limit = s.threat[heading_octant(u.heading)] < 960 ? DEGREES_45 : DEGREES_30;
    if (level_class(u.entrenchment) >= 2 || (u.flags & HOLD_FIRE)) limit = 0x35555555;  // 75 degrees
    // An enemy beyond the turn limit makes a unit face it, unless it is in close column or in
    // melee: those do not turn and take the enemy on where they stand.
    if (angle_off(s.enemy_bearing, u.heading) > limit && u.formation != CLOSE_COLUMN && !(u.flags & IN_MELEE)) {
        u.dest_x = e->x;
        u.dest_y = e->y;
        u.flags |= FACING_ORDER;
        u.target = -1;
        return;
    }
    engage(s, u, *e);
}

void attack_move(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    // Done before the computer test, so a player's unit also loses its target when it comes here.
    u.target = -1;
    if (!s.computer || (u.flags & (ANY_RESERVE | FALLING_BACK | ENTRENCHED))) return;
    // Strong earthworks hold a unit anywhere; within 960 of the objective the first class is
    // enough.
    if (level_class(u.entrenchment) >= (s.objective_distance >= 960 ? 2 : 1)) return;
    // Depends on the order of the plan states, as those from PLAN_HOLD upwards count as holding.
    // An engaged brigade overrides the restraint.
    const bool held_back = s.posture == 0x10 || s.plan_state == PLAN_WITHDRAW ||
                           s.plan_state == PLAN_HALT || s.plan_state >= PLAN_HOLD || commander_defends(s);
    const bool engaged = brigade_engaged(s);
    if (held_back && !engaged) return;
    unit_record* c = regiment_commander(s);
    unit_record* e = chosen_enemy(s);
    const int32_t d = s.enemy_distance;

    if (e != nullptr && (d < 1280 || engaged) && d > 640 && (u.stress + 33 < u.morale || u.stress < e->stress) &&
        !((u.flags & ENTRENCHED) && !(u.flags & FIRE_MASKED))) {
        int32_t w = 0;
        uint32_t b = s.enemy_bearing;
        const int32_t r = angle_difference(b, e->heading + HALF_TURN);
        // An enemy whose front is turned over 45 degrees away is approached 30 degrees to one
        // side, and w records this for the choice of pace.
        if (angle_magnitude(r) > DEGREES_45 && d < 1280) {
            b = r <= 0 ? b + DEGREES_30 : b - DEGREES_30;
            w = 1;
        }
        if (commander_defends(s)) w = 0;
        const int32_t cover = s.friend_distance[direction_index(b)];
        // A friend nearer than the enemy in that direction blocks the straight advance: with the
        // enemy at 1000 and a friend at 700 the choice goes to rate_positions. Beyond 1600 the
        // friend is ignored.
        if (cover == -1 || cover >= d || d > 1600) {
            uint32_t h = b;
            // Support on both sides cancels out and leaves the bearing unchanged.
            if (s.support & SUPPORT_RIGHT) h -= DEGREES_15;
            if (s.support & SUPPORT_LEFT) h += DEGREES_15;
            offset_by_bearing(u.x, u.y, h, 640, u.dest_x, u.dest_y);
            u.flags |= IDLE;
            // Moves obliquely when the new direction is 30 degrees or more off the heading while
            // the bearing itself is still within 30, so the front stays towards the enemy.
            if (angle_off(h, u.heading) >= DEGREES_30 && angle_off(u.heading, b) <= DEGREES_30) {
                u.flags |= OBLIQUE;
            } else {
                u.flags &= ~OBLIQUE;
            }
            const bool brigade_idle = c == nullptr || (!(c->flags & ENGAGED) && c->brigade_count(COUNT_CONTACT) == 0);
            if (brigade_idle && !(s.support & (SUPPORT_RIGHT | SUPPORT_LEFT)) && d < 1280) {
                u.flags |= FACING_ORDER;
                // Clearing w here also rules out the double just below, so this test must come
                // first.
                w = 0;
            }
            if (w && u.stress < u.morale / 4 && difficulty > 0) u.flags |= AT_THE_DOUBLE;
        } else {
            rate_positions(s.side, s.slot, threat_grid, w, d, b);
            // brigade_engaged reads this flag, so the brigade's other units are no longer held
            // back by the plan.
            if (c != nullptr) c->flags |= ENGAGED;
            if (d > 1280 || commander_defends(s)) u.flags &= ~AT_THE_DOUBLE;
        }
        const bool supported = (s.support & (SUPPORT_RIGHT | SUPPORT_LEFT)) == (SUPPORT_RIGHT | SUPPORT_LEFT);
        // A well dug-in unit with both flanks supported cancels its move and lets a marching enemy
        // come to it.
        if (!commander_defends(s) && e->dest_x != -1 && w == 0 && !(u.flags & (FACING_ORDER | FIRE_MASKED)) &&
            supported && u.entrenchment > 4) {
            u.dest_x = -1;
        }
    }
    // Replaces the moves chosen above: against an enemy in reserve the unit marches in column to
    // its commander's goal.
    if (e != nullptr && (e->flags & ANY_RESERVE) && c != nullptr) {
        u.dest_x = goal_x(*c);
        u.dest_y = goal_y(*c);
        u.formation = COLUMN;
    }
    // A unit whose fire is masked looks for another place, even at distances too short for the
    // advance above.
    if (d <= 960 && (u.flags & FIRE_MASKED) && u.kind != UNIT_CAVALRY) {
        rate_positions(s.side, s.slot, threat_grid, 0, d, s.enemy_bearing);
        if (c != nullptr) c->flags |= ENGAGED;
    }
}

void try_charge(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    unit_record* e = chosen_enemy(s);
    if (!s.computer || e == nullptr || !(u.flags & IN_COMMAND)) return;
    if (u.flags & (ANY_RESERVE | IN_MELEE | FALLING_BACK | ENTRENCHED)) return;
    if (level_class(u.entrenchment) >= 2 || (commander_defends(s) && !brigade_engaged(s))) return;

    // Counts twice: it adds to the odds and later makes an attempt more likely.
    int32_t engaged = s.engaged_friends;
    int32_t o = e->kind == UNIT_CAVALRY ? difficulty + 1 : difficulty - 1;
    if (e->formation != LINE) ++o;
    if (e->formation == SKIRMISH) o += 2;
    if (opponent_style & 1) o += 2;
    if (s.posture == 0x13) {
        o += 2;
        ++engaged;
    }
    if (opponent_style & 2) o -= 2;
    o += engaged;
    if (u.flags & FIRE_MASKED) ++o;
    if (s.support & SUPPORT_REAR) ++o;
    if (e->tip_events & TIP_RIGHT_SUPPORT) ++o;
    if (e->tip_events & TIP_LEFT_SUPPORT) ++o;
    // Rear support outweighs the gain from both of the enemy's flank bits together.
    if (e->tip_events & TIP_REAR_SUPPORT) o -= 3;
    if (s.support & SUPPORT_COVER) {
        o -= 2;
    } else if (terrain_type_at(e->x, e->y) & TERRAIN_COVER_MASK) {
        ++o;
    }
    o -= 2 * level_class(u.entrenchment);
    const bool aims_elsewhere = e->target != s.slot;
    if (aims_elsewhere) ++o;
    int32_t odds = o;
    if (level_class(e->entrenchment) > 1) odds = o + (aims_elsewhere ? 2 : 1);
    if (s.objective_place >= 0 && s.objective_distance < 1920) {
        const int32_t minutes = minutes_to_end < 0 ? -minutes_to_end : minutes_to_end;
        // Urgency rises near the end: 20 minutes away gives 50 / 25 = 2, and the end itself gives
        // 10, cut to 4. It favours attacking for an objective not held and discourages leaving
        // one's own.
        const int32_t urgency = clamp(50 / (minutes + 5), 1, 4);
        odds += s.objective_owner == s.side ? -urgency : urgency;
    } else {
        --odds;
    }
    if (s.target_height < s.own_height) --odds;
    if (s.target_height > s.own_height) ++odds;
    if (e->flags & CHARGING) --odds;
    if (e->flags & ANY_RESERVE) odds = 0;
    // Odds of 4, morale 150 with stress 50, and an enemy at morale 100 with stress 50 give 4 + 2 -
    // 2 = 4.
    int32_t w = odds + (u.morale - u.stress) / 50 + (e->stress - e->morale) / 25;
    const int32_t ratio = command_strength_ratio(s);
    if (ratio > 24) ++w;
    if (ratio > 32) ++w;
    if (e->kind == UNIT_ARTILLERY) {
        // A battery is attacked at a fixed weight, whatever was computed above.
        w = 12;
        engaged = 4;
    }
    // melee_contact passes -1 for a fight at contact, so a negative weight must not reach the test
    // below. The floor on engaged keeps the divisor there above zero.
    if (w < 0) w = 0;
    if (engaged < 0) engaged = 0;

    const int32_t d = s.enemy_distance;
    if (!(d > 320 && d < 960 && u.stress < u.morale / 2)) return;
    // With no engaged friends one decision in four goes on, with one friend one in two, and with
    // three it is certain.
    if (random_below_n(4 / (engaged + 1)) != 0 || u.formation != LINE) return;
    if (!resolve_melee(s.side, s.slot, 1 - s.side, s.enemy, w)) return;
    u.dest_x = e->x;
    u.dest_y = e->y;
    // Only within 640 does the unit start CLOSING, which hands its next decision to closing_in.
    // Farther out it just marches at the enemy and is tested again.
    if (d < 640) {
        if (!(u.flags & CLOSING)) sound_call(s.slot, u, 3);
        u.flags |= CLOSING | IDLE;
    }
}
