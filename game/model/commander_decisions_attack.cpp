/** @file commander_decisions_attack.cpp The computer's attack plan for a brigade: objective, flank march, pressure from neighbours, direction and order. */
#include <climits>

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
#include "game/model/commander_decisions_detail.h"
#include "game/model/influence_maps.h"
#include "game/model/survey_detail.h"

using namespace decision_detail;

namespace {

// Decides how an attacking brigade moves: which way, in what formation, and whether it advances,
// waits or gives way. plan_attack first picks a bearing from objective and assessment, then weighs
// what neighbouring brigades are doing, then the brigade's own losses, and only then chooses a
// free direction and issues the order. The steps hand their results on through brigade_plan, so
// their order matters: the weakness test needs the neighbours' pressure, and the choice of
// direction needs the occupied directions. Bearings are 32-bit fractions of a circle that wrap
// around; 0x05555555 is a 48th of it, 7.5 degrees.
constexpr uint32_t DEGREES_7_5 = 0x05555555;

// Unsigned wrap-around does the work at north: 0 turned by 7.5 degrees to the left gives 352.5.
uint32_t turned(uint32_t from, int g, uint32_t by) {
    return g < 0 ? from - by : from + by;
}

// The most valuable place worth taking draws the brigade's front toward it.
void aim_at_objective(brigade_plan& p) {
    const decision_survey& s = *p.s;
    const unit_record& u = *p.u;
    int32_t top = 0;
    for (const place_record& place : place_table) {
        // Ownership is not looked at here. If the side already holds every place of the top value,
        // the search below finds nothing and lesser places are not tried: holding the only 5 means
        // an enemy 4 is ignored.
        if (place.x != -1 && place.value >= 3 && place.value > top) top = place.value;
    }
    if (top == 0) return;
    int32_t best = -1;
    int32_t best_distance = INT_MAX;
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        const place_record& place = place_table[i];
        if (place.x == -1 || place.value != top || place.owner == s.side) continue;
        const int32_t d = distance_to(u, place.x, place.y);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    if (best == -1) return;
    const uint32_t a = bearing_to(u, place_table[best].x, place_table[best].y);
    // Within 45 degrees the two aims agree well enough, and the bearing to the enemy stays.
    if (angle_off(a, p.b) > DEGREES_45) p.b = a;
}

// The heading the assessment chose may turn the brigade into a flank march.
void consider_flank_march(brigade_plan& p) {
    const int32_t h = ai_command_heading(p.s->side, p.s->slot);
    if (h == -1) {
        p.command_heading = -1;
        return;
    }
    uint32_t hu = static_cast<uint32_t>(h);
    p.command_heading = hu;
    if (!((p.posture < 0x12 || ai_command_value > 90) && minutes_to_end > 30)) return;
    const int32_t diff = angle_difference(hu, p.b);
    uint32_t off = angle_magnitude(diff);
    const int g = diff < 0 ? -1 : 1;
    // A march under way is easier to continue than to start, which keeps the brigade from
    // wavering. At distance 1500 and 35 degrees off, a flank march goes on but a new one does not
    // begin; beyond 2880 any angle will do.
    if ((p.last == PLAN_FLANK_MARCH && p.n > 1280 && off > DEGREES_30) ||
        (p.last != PLAN_FLANK_MARCH && p.n > 1920 && off > DEGREES_45) || p.n > 2880) {
        p.flank = true;
        p.state = PLAN_FLANK_MARCH;
    }
    if (!p.flank) return;
    if (p.n <= 2880 && p.n > 1920) {
        if (off < DEGREES_60) off = DEGREES_60;
        if (off > DEGREES_90) off = DEGREES_90;
    }
    // The widest turn shrinks by 7.5 degrees for each full 960 of distance: 75 degrees at 2000,
    // 67.5 at 3000. Signed 64-bit arithmetic lets the limit fall below zero at long range and be
    // cut to 0, where an unsigned value would wrap to a huge angle. At 2000, an angle of 50 is
    // first raised to 60 and stays, while 100 is cut to 90 and then to 75.
    const int64_t limit = static_cast<int64_t>(DEGREES_90) - static_cast<int64_t>(p.n / 960) * DEGREES_7_5;
    const uint32_t cap = limit < 0 ? 0u : static_cast<uint32_t>(limit);
    if (off > cap) off = cap;
    p.command_heading = turned(p.b, g, off);
}

void occupy(brigade_plan& p, bool engaged, int32_t dist, uint32_t bearing) {
    // The nearer the neighbour, the wider the arc he fills. For side 0 and a neighbour not engaged
    // at 3840, 16 * 3 * 240 / 2880 gives 4 half steps to each side; at 960 or less it is the full
    // 15. The lower bound of 1 prevents a division by zero.
    const int32_t k = clamp((engaged ? 24 : 16) * (p.s->side == 0 ? 3 : 4) * 240 / clamp(dist - 960, 1, 5120), 0, 15);
    for (int32_t j = -k; j <= k; ++j) {
        const int32_t dir = direction_index(bearing + static_cast<uint32_t>(j) * HALF_DIRECTION);
        const int32_t aj = j < 0 ? -j : j;
        const int32_t v = dist + aj * 320;
        int32_t& old = p.occupied[dir];
        if (old == -1) {
            old = v;
        } else {
            const int32_t m = v < old ? v : old;
            const int32_t gap = v > old ? v - old : old - v;
            // Two claims on one direction count for more than either alone, most of all when they
            // are alike: 1000 and 1000 leave 334, 1000 and 1960 leave 667. Lower means more
            // crowded.
            old = m - m * 640 / (gap + 960);
        }
    }
}

void weigh_neighbours(brigade_plan& p) {
    const decision_survey& s = *p.s;
    const unit_record& u = *p.u;
    switch (p.posture) {
    case 0x10: p.pressure = 2; break;
    case 0x11: p.pressure = 1; break;
    case 0x12: p.pressure = -1; break;
    default: p.pressure = 0; break;
    }
    // Pressure below zero speaks for pressing on, above zero for waiting, so a brigade already
    // advancing leans toward going on.
    if (p.last < 3 || p.state == PLAN_FLANK_MARCH) --p.pressure;
    for (int32_t& o : p.occupied) o = -1;
    for (int32_t k = 0; k < COMMANDS_PER_SIDE; ++k) {
        if (k == p.command) continue;
        const command_record& other = command_table[s.side][k];
        if (other.is_free() || (((other.posture & 0xFF) >> 4) & 0xF) != 1) continue;
        const unit_record* hc = live_unit(s.side, other.head_slot);
        if (hc == nullptr || hc == &u || hc->kind != UNIT_COMMANDER) continue;
        const bool rallying = hc->formation_slot == 3;
        const bool engaged = (hc->flags & ENGAGED) != 0;
        const int32_t dist = unit_distance(u, *hc);
        // A rallying neighbour out of contact passes at any distance. He adds no pressure, but the
        // ground he fills still counts in occupy.
        if ((!rallying || engaged) && dist > 5760) continue;
        const uint32_t bearing = bearing_to(u, hc->x, hc->y);
        if (!rallying || engaged) {
            const int32_t t = rallying ? PLAN_WITHDRAW : hc->plan_state();
            if (t < 8) {
                // A neighbour halted or on a flank march is taken as 640 farther from the enemy,
                // so that this brigade is less quick to wait for him.
                const int32_t low = other.threat_distance + ((t == 4 || t == 5) ? 640 : 0);
                if (p.lowest_threat == -1 || low < p.lowest_threat) p.lowest_threat = low;
                if (other.threat_distance > p.highest_threat) p.highest_threat = other.threat_distance;
            }
            if (engaged && !rallying && dist < 3840 && other.strength_ratio < 24) p.needed = true;
            if (dist < 3840) {
                // The weight falls from 5 for a neighbour under 960 away to 2 just short of 3840.
                const int32_t w = 5 - dist / 960;
                switch (t) {
                case 1: p.pressure -= 2 * w; break;
                case 2: if (other.threat_distance < p.n) p.pressure -= 2 * w; break;
                case 4: if (p.n < other.threat_distance) p.pressure += 2 * w; break;
                case 5: if (p.n < other.threat_distance) p.pressure += 5 * w; break;
                case 6:
                case 7: p.pressure -= w; break;
                case 8: p.pressure += w; break;
                case 9: p.pressure += p.cmd->strength_ratio < 20 ? 2 * w : w; break;
                default: break;
                }
            }
        }
        occupy(p, engaged, dist, bearing);
    }
}

// How much the brigade can take before it pulls back, against what it has lost.
void judge_weakness(brigade_plan& p) {
    // w is the number of shaken and broken regiments the brigade will bear. Pressure 0 and a last
    // plan of advance give 1 + 2 = 3; with no other allowance, 2 shaken and 2 broken make 4 and
    // the brigade withdraws.
    int32_t w = 0;
    if (p.pressure < 1) ++w;
    if (p.pressure < -10) ++w;
    if (p.needed) ++w;
    if (p.posture == 0x13) ++w;
    // In the last half hour losses hardly count any more; in practice only a brigade without a
    // steady regiment still gives way.
    if (minutes_to_end < 30) w += 99;
    if (p.last < 8) w += 2;
    if (p.engaged) w += p.cmd->strength_ratio < 20 ? 1 : 2;
    if (plan_count(p, COUNT_COUNTED) > 4) ++w;
    const int32_t steady = plan_count(p, COUNT_STEADY);
    const int32_t broken = plan_count(p, COUNT_BROKEN);
    if (w < plan_count(p, COUNT_SHAKEN) + broken || steady == 0) {
        p.state = p.engaged ? PLAN_PULL_BACK : PLAN_WITHDRAW;
        if (steady < broken) p.state = PLAN_WITHDRAW;
    }
    if (p.state == PLAN_PULL_BACK && p.last == PLAN_ADVANCE) p.state = PLAN_ADVANCE;
    // Not final: plan_attack turns the hold back into an advance when the brigade is needed.
    if (p.state < 3 && p.posture == 0x10) p.state = PLAN_HOLD;
}

void choose_direction(brigade_plan& p) {
    const decision_survey& s = *p.s;
    const unit_record& u = *p.u;
    const int32_t near = u.formation == 5 ? 1280 : 1920;
    if (!(p.d < 5120 && p.d > near) || (p.state == PLAN_FLANK_MARCH && p.flank)) return;
    int64_t best_value = INT64_MIN;
    int32_t best_j = 0;
    for (int32_t m = 0; m <= 6; ++m) {
        // Tries straight ahead first, then left and right in widening steps. Only a strictly
        // better value wins, so the smallest turn is kept among equals, and the left one of a
        // pair.
        for (int32_t sgn = -1; sgn <= 1; sgn += 2) {
            if (m == 0 && sgn == 1) continue;
            const int32_t j = sgn * m;
            const int32_t dir = direction_index(p.heading + static_cast<uint32_t>(j) * DIRECTION_STEP);
            // A free direction is worth a flat 5120. An occupied one loses more the wider the
            // turn: with n at 1280 and m at 2 the loss is 4 * 1280 * 2 / 128 = 80.
            int64_t value = p.occupied[dir] == -1
                                ? 5120
                                : p.occupied[dir] + ((-2 - m) * static_cast<int64_t>(p.n) * m) / 128;
            const int32_t score = s.target_score[dir];
            const unit_record* e = score != -1 ? live_unit(1 - s.side, s.target_slot[dir]) : nullptr;
            // Marching at a mere reserve is a waste, and the more so the lower the score: the loss
            // is 5120 at score 0 and 1706 at 1280.
            if (e != nullptr && (e->flags & ANY_RESERVE)) value -= 5120 / (score / 640 + 1);
            if (value > best_value) {
                best_value = value;
                best_j = j;
            }
        }
    }
    p.heading += static_cast<uint32_t>(best_j) * DIRECTION_STEP;
    // Below 5120 no direction was entirely free. A brigade that is not needed then waits if even
    // the best is crowded; otherwise a flank march takes its commanded heading, at most 60 degrees
    // off the bearing.
    if (best_value < 5120) {
        if (!p.needed && best_value < 960) {
            p.state = PLAN_HOLD;
        } else if (p.command_heading != -1 && p.flank) {
            const uint32_t h = static_cast<uint32_t>(p.command_heading);
            const int32_t diff = angle_difference(h, p.b);
            p.heading = angle_magnitude(diff) < DEGREES_60 ? h : turned(p.b, diff < 0 ? -1 : 1, DEGREES_60);
        }
    }
    // Holding makes sense only near the enemy and facing him. Closing up ranks below PLAN_HOLD, so
    // the brigade gets a march order instead of going to plan_withdraw.
    if ((p.state == PLAN_HOLD || p.state == PLAN_PULL_BACK) && (p.d > 3200 || angle_off(p.heading, p.b) > DEGREES_45)) {
        p.state = PLAN_CLOSE_UP;
    }
}

}  // namespace

attack_outcome plan_attack(brigade_plan& p) {
    decision_survey& s = *p.s;
    unit_record& u = *p.u;
    p.state = PLAN_ADVANCE;
    p.flank = false;
    u.flags &= ~(REFUSE_RIGHT | REFUSE_LEFT);
    p.lowest_threat = -1;
    p.highest_threat = 0;

    // A brigade in contact keeps its bearing on the enemy and is not drawn off by a place.
    if (!p.engaged) aim_at_objective(p);
    consider_flank_march(p);
    const int32_t value = ai_command_value;
    const int32_t bh = ai_best_heading(s.side, s.slot);
    // Going through uint32_t keeps headings of 180 degrees and more positive in 64 bits, so that
    // they are not mistaken for -1, which means none.
    p.best_heading = bh == -1 ? -1 : static_cast<int64_t>(static_cast<uint32_t>(bh));

    // A threat that is only a reserve is no reason to wait: march past it.
    const unit_record* threat = live_unit(1 - s.side, s.threat_slot);
    if (threat != nullptr && (threat->flags & ANY_RESERVE)) {
        p.state = PLAN_ADVANCE;
        p.n = 1920;
        u.flags &= ~(SKIRMISH_TARGET | ENGAGED);
        // Must be cleared, or the plan would stop at the engaged return below and issue no march.
        p.engaged = false;
        p.needed = true;
        p.order = 5;
        p.heading = p.best_heading != -1 ? static_cast<uint32_t>(p.best_heading) : p.b;
        set_destination_along(u, p.heading, p.n - 640);
    }
    if (p.n > 3413 && p.best_heading != -1) {
        const uint32_t b = static_cast<uint32_t>(p.best_heading);
        const bool far_from_h = p.command_heading != -1 && angle_off(u.heading, static_cast<uint32_t>(p.command_heading)) > DEGREES_90;
        // A brigade already on a flank march takes the new heading only if the turn is at most 60
        // degrees, or if it faces more than 90 degrees away from the commanded one. p.flank is
        // left as it was, so this state alone does not bring order 4.
        if (p.last != PLAN_FLANK_MARCH || angle_off(b, u.heading) <= DEGREES_60 || far_from_h) {
            p.state = PLAN_FLANK_MARCH;
            p.command_heading = p.best_heading;
        }
    }

    // Halved to fit a byte: 90 is stored as 45, and 510 or more as 255.
    u.plan_value() = static_cast<uint8_t>(clamp(value / 2, 0, 255));
    weigh_neighbours(p);
    judge_weakness(p);

    if (p.engaged) {
        // Only a withdrawal is recorded for an engaged brigade; run_plan looks for it to pull the
        // regiments out. Otherwise the earlier plan state stands.
        if (p.state == PLAN_WITHDRAW) u.plan_state() = PLAN_WITHDRAW;
        return ATTACK_ENGAGED;
    }

    const uint32_t to_target = p.has_target ? bearing_to(u, p.target_x, p.target_y) : 0;
    // The target comes first when it is nearer than the threat or when the threat lies well away
    // from the route, but not with a threat at 1280 or less, nor when pulling back or withdrawing.
    if (p.state < 8 && p.has_target && (p.t < p.n || angle_off(to_target, p.b) > DEGREES_90) && p.n > 1280) {
        p.state = PLAN_ADVANCE;
        p.heading = to_target;
        p.needed = true;
        p.order = 5;
        set_destination_along(u, p.heading, static_cast<int64_t>(p.n) - 640);
    } else {
        // The order of these tests matters: being needed, checked below, overrides the hold set
        // here.
        if (p.state == PLAN_ADVANCE && p.n < 2560 && p.pressure > 0) p.state = PLAN_HOLD;
        if (p.pressure < -10) p.highest_threat = 0;
        if (p.posture == 0x13) p.needed = true;
        if (p.needed && p.state < 9) p.state = PLAN_ADVANCE;
        p.heading = (p.state == PLAN_FLANK_MARCH && p.command_heading != -1) ? static_cast<uint32_t>(p.command_heading) : p.b;
    }
    choose_direction(p);

    if (u.formation_slot == 3) return ATTACK_RALLYING;
    p.order = 6;
    if (p.flank) {
        p.order = 4;
    } else {
        // The longer reach keeps a brigade already in formation 6 from changing back and forth.
        // With the enemy at 2500 it stays in 6, while one in formation 5 stays in 5 until he is
        // within 1920.
        const int32_t reach = (u.formation == 6 && angle_off(p.heading, p.b) <= DEGREES_30) ? 2880 : 1920;
        if (p.d > reach) p.order = 5;
    }
    if (!(u.flags & SETTLED) && p.state < 4 && p.order != 5 && (u.flags & SLOT_PENDING)) {
        // Regiments still finding their places: halt and let the line form first.
        if (!p.needed) {
            u.dest_x = -1;
            p.state = PLAN_HALT;
            p.heading = p.b;
        }
        u.heading = p.heading;
    }
    if ((u.flags & SETTLED) || p.needed || p.order == 5) {
        set_destination_along(u, p.heading, static_cast<int64_t>(p.n) - 640);
        u.heading = p.heading;
        if (p.order != u.formation) u.flags &= ~SETTLED;
        // True when some neighbour is over 960 farther from his threat than this brigade, or when
        // it is over 320 nearer than the lowest of them. At 1500 with a highest of 2600, 2460 <
        // 2600 holds, and a brigade not needed cancels the march just set and waits.
        const bool neighbours_behind = p.n + static_cast<int64_t>(960) < p.highest_threat ||
                                       (p.lowest_threat != -1 && p.n < static_cast<int64_t>(p.lowest_threat) - 320);
        if (p.state == PLAN_HOLD || (!p.needed && p.state == PLAN_ADVANCE && p.n < 3200 && neighbours_behind)) {
            u.dest_x = -1;
            u.heading = p.b;
        }
    }

    // Without a march there are no new places for the regiments to find.
    if (u.dest_x == -1) u.flags &= ~SLOT_PENDING;
    if (p.state < PLAN_HOLD) {
        if (!(u.flags & (SKIRMISH_TARGET | ENGAGED))) issue_order(s.side, s.slot, p.order, p.state == PLAN_HALT ? 1 : 0);
    } else {
        plan_withdraw(p);
    }
    // Stored last, after plan_withdraw has had the plan in hand; the next run reads it back as
    // p.last, on which the thresholds above depend.
    u.plan_state() = static_cast<uint8_t>(p.state);
    return ATTACK_DONE;
}
