/** @file commander_decisions_defend.cpp The computer's defensive plan for a brigade, the smaller postures, and the withdrawal to low ground. */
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
#include "game/model/position_search.h"
#include "game/model/survey_detail.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

using namespace decision_detail;

namespace {

// Picks what a computer brigade on the defensive does: give ground, march toward an engaged
// neighbour, go to its assigned point, or stand and turn its line. plan_defend tries these in that
// order, and the first that applies settles the matter. The steps share one brigade_plan, reading
// its survey and counters and writing destination, headings and flags into the unit record before
// issue_order passes on the formation. Bearings are unsigned 32-bit values covering the full
// circle, so sums and differences wrap by themselves. The smaller postures have their own branch
// in plan_other_groups.
constexpr int NEIGHBOUR_RIGHT = 1;
constexpr int NEIGHBOUR_LEFT = 2;
constexpr int NEIGHBOUR_CENTRE = 4;

// The bearings in right and left mean something only while their mask bit is set. line_order drops
// from 6 to 1 once another command's target lies within 1440.
struct line_neighbours {
    int mask = 0;
    uint32_t right = 0;
    uint32_t left = 0;
    int32_t line_order = 6;
    bool exposed = false;
};

// Turns by the full step on the shorter side and does not stop at the goal: from 10 degrees toward
// 20 by 45 gives 55.
uint32_t toward(uint32_t from, uint32_t to, uint32_t by) {
    return angle_difference(to, from) < 0 ? from - by : from + by;
}

// Looks for another command whose posture has 1 in its high four bits, whose head is engaged
// within 3840, and whose strength ratio is below 24. One match is enough, and it makes
// defence_state more willing to stay.
bool attack_brigade_needs_help(const brigade_plan& p) {
    const decision_survey& s = *p.s;
    for (int32_t k = 0; k < COMMANDS_PER_SIDE; ++k) {
        if (k == p.command) continue;
        const command_record& other = command_table[s.side][k];
        if (other.is_free() || (((other.posture & 0xFF) >> 4) & 0xF) != 1) continue;
        const unit_record* hc = live_unit(s.side, other.head_slot);
        if (hc == nullptr || hc == p.u || !(hc->flags & ENGAGED) || hc->formation_slot == 3) continue;
        if (unit_distance(*p.u, *hc) < 3840 && other.strength_ratio < 24) return true;
    }
    return false;
}

// Whether the brigade must give up its position: 8 pull back, 9 withdraw, 255 stay.
int32_t defence_state(const brigade_plan& p) {
    const int32_t last = p.last == PLAN_NONE ? -1 : p.last;
    // k is the number of shaken and broken regiments the brigade tolerates. With 8 counted it
    // starts at 2; no earlier retreat adds 2 and being engaged adds 1, so 5 bad regiments are
    // still borne and a sixth is not.
    int32_t k = plan_count(p, COUNT_COUNTED) / 2 - 2;
    if (minutes_to_end < 20) ++k;
    if (p.needed) ++k;
    // Hysteresis: a brigade already pulling back or withdrawing loses these 2 points, so it does
    // not return to its position at the first small recovery.
    if (last < 8) k += 2;
    if (p.engaged) ++k;
    if (k < 0) k = 0;
    const int32_t steady = plan_count(p, COUNT_STEADY);
    const int32_t broken = plan_count(p, COUNT_BROKEN);
    // With no steady regiment left the brigade goes whatever the tolerance. Pulling back is for an
    // engaged brigade with at least as many steady as broken regiments; otherwise it is a full
    // withdrawal.
    if (k < plan_count(p, COUNT_SHAKEN) + broken || steady == 0) {
        if (steady < broken) return PLAN_WITHDRAW;
        return p.engaged ? PLAN_PULL_BACK : PLAN_WITHDRAW;
    }
    return PLAN_NONE;
}

// The other commands holding positions next to this one, seen from its target point.
line_neighbours find_line_neighbours(const brigade_plan& p, uint32_t front, int32_t rx, int32_t ry) {
    const decision_survey& s = *p.s;
    line_neighbours n;
    const int32_t reach = s.side == 0 ? 2880 : 3600;
    for (int32_t k = 0; k < COMMANDS_PER_SIDE; ++k) {
        const command_record& other = command_table[s.side][k];
        if (other.is_free() || other.head_slot == s.slot || other.target_x == -1) continue;
        const unit_record* head = live_unit(s.side, other.head_slot);
        if (head == nullptr || head->formation_slot == 0x21) continue;
        const int32_t dx = map_delta(other.target_x, rx);
        const int32_t dy = map_delta(other.target_y, ry);
        const uint32_t bearing = direction_angle(dx, dy);
        // Commands behind the front, more than 135 degrees off it, are no line neighbours.
        if (angle_off(bearing, front) > DEGREES_135) continue;
        const int32_t d = approx_distance(dx, dy);
        if (d < 1440) n.line_order = 1;
        if (d >= reach) continue;
        // A positive difference lies to the right of the front. Within 30 degrees either way the
        // neighbour counts as centre and leaves no bearing; if several stand on one side, the last
        // in table order supplies the bearing.
        const int32_t diff = angle_difference(bearing, front);
        if (angle_magnitude(diff) <= DEGREES_30) {
            n.mask |= NEIGHBOUR_CENTRE;
        } else if (diff <= 0) {
            n.mask |= NEIGHBOUR_LEFT;
            n.left = bearing;
        } else {
            n.mask |= NEIGHBOUR_RIGHT;
            n.right = bearing;
        }
    }
    const int32_t f = direction_index(front);
    n.exposed = true;
    // The brigade is exposed only if all seven directions around its front, out of 32, have a
    // score of -1. The mask wraps indexes such as -1 to 31.
    for (int32_t j = -3; j <= 3; ++j) {
        if (s.target_score[(f + j) & 31] != -1) n.exposed = false;
    }
    return n;
}

// An engaged brigade close by may be worth marching to.
bool support_neighbour(brigade_plan& p, uint32_t front, line_neighbours& n) {
    decision_survey& s = *p.s;
    unit_record& u = *p.u;
    const unit_record* ec = live_unit(s.side, s.engaged_commander);
    if (ec == nullptr) return false;
    const int32_t e = s.engaged_commander_distance;
    uint32_t q = s.engaged_commander_bearing;
    const uint32_t x = angle_off(q, front) > DEGREES_45 ? DEGREES_45 : angle_off(q, front);
    // The cost grows with distance and with the turn away from the front, which is capped at 45
    // degrees. Straight ahead the factor is about 1/2, at the cap about 5/4: for a distance of 960
    // that gives 960 and about 2400.
    int64_t cost = static_cast<int64_t>((x / 2 + DEGREES_15) >> 15) * (e + 960) / 10922;
    const command_record* ecmd = command_record_of(s.side, *ec);
    const int32_t ratio = ecmd != nullptr ? ecmd->strength_ratio : 16;
    // A march already under way in roughly that direction, with 2560 or less to go, is weighed
    // with 12 instead of the neighbour's ratio and passes the direction test below, so the brigade
    // does not waver halfway.
    if (u.dest_x == -1 || angle_off(u.formation_heading, q) > DEGREES_60 || e > 2560) {
        cost *= ratio;
    } else {
        cost *= 12;
        n.exposed = true;
    }
    if (opponent_style & 8) cost += cost / 2;
    if (!(cost < 98304 && (x < DEGREES_45 || n.exposed) && p.posture != 0x22 && ratio < 24)) return false;
    // Aims 45 degrees to the enemy's side of the neighbour, so the brigade comes up beside it and
    // not on top of it.
    q = toward(q, p.b, DEGREES_45);
    if (u.dest_x == -1) sound_call(s.slot, u, 4);
    set_destination_along(u, q, e);
    u.formation_heading = q;
    u.heading = q;
    const int32_t order = (p.n <= 1280 || e <= 1280) ? n.line_order : 5;
    issue_order(s.side, s.slot, order, 0);
    return true;
}

void hold_line(brigade_plan& p, uint32_t front, const line_neighbours& n) {
    decision_survey& s = *p.s;
    unit_record& u = *p.u;
    u.flags &= ~(REFUSE_RIGHT | REFUSE_LEFT);
    uint32_t line = front;
    int32_t order = 6;
    const int right_left = n.mask & (NEIGHBOUR_RIGHT | NEIGHBOUR_LEFT);
    if (right_left == NEIGHBOUR_RIGHT) {
        // Puts the neighbour 120 degrees to the right of the new front: one at 90 degrees gives a
        // front of 330. The open left flank is refused only if enemies were counted in the front
        // octant or the two to its left.
        line = n.right - DEGREES_120;
        const int o = heading_octant(line);
        if (s.enemy_count[o] || s.enemy_count[(o + 7) & 7] || s.enemy_count[(o + 6) & 7]) u.flags |= REFUSE_LEFT;
    } else if (right_left == NEIGHBOUR_LEFT) {
        line = n.left + DEGREES_120;
        const int o = heading_octant(line);
        if (s.enemy_count[o] || s.enemy_count[(o + 1) & 7] || s.enemy_count[(o + 2) & 7]) u.flags |= REFUSE_RIGHT;
    } else if (right_left == (NEIGHBOUR_RIGHT | NEIGHBOUR_LEFT)) {
        // Each neighbour suggests a front square to its own bearing, and the line takes the
        // middle. Right at 80 and left at 290 degrees give 350 and 20, so the front is 5. Halving
        // the signed difference keeps this right across north.
        const uint32_t a = n.right - DEGREES_90;
        const uint32_t b = n.left + DEGREES_90;
        line = a + static_cast<uint32_t>(angle_difference(b, a) / 2);
        order = n.line_order;
    } else if (n.mask == 0) {
        u.flags |= REFUSE_RIGHT | REFUSE_LEFT;
    }
    u.dest_x = -1;
    const bool refused = u.flags & (REFUSE_RIGHT | REFUSE_LEFT);
    // How far the enemy may stand off the front before the line turns: 15 degrees, or 45 with
    // three or more entrenchments, plus 30 if a flank is refused.
    uint32_t tolerance = plan_count(p, COUNT_ENTRENCHMENT) > 2 ? DEGREES_45 : DEGREES_15;
    if (refused) tolerance += DEGREES_30;
    const int32_t diff = angle_difference(p.b, line);
    if (p.d < 1280 && angle_magnitude(diff) > tolerance) {
        // A neighbour on the enemy's side covers that flank, so the line keeps its front.
        // Otherwise the brigade faces the enemy, unless entrenchments make it worth refusing both
        // flanks and turning only 30 degrees.
        const bool neighbour_there = diff > 0 ? (n.mask & NEIGHBOUR_RIGHT) : (n.mask & NEIGHBOUR_LEFT);
        if (neighbour_there) {
            u.heading = line;
        } else if (plan_count(p, COUNT_ENTRENCHMENT) < 3 || (u.flags & (REFUSE_RIGHT | REFUSE_LEFT)) == (REFUSE_RIGHT | REFUSE_LEFT)) {
            u.heading = p.b;
        } else {
            u.flags |= REFUSE_RIGHT | REFUSE_LEFT;
            u.heading = toward(line, p.b, DEGREES_30);
        }
    } else {
        u.heading = line;
    }
    issue_order(s.side, s.slot, order, 3);
}

void hold(brigade_plan& p, uint32_t front, const line_neighbours& n) {
    decision_survey& s = *p.s;
    unit_record& u = *p.u;
    // r is the distance from the target that the brigade puts up with before it marches. Falling
    // ground ahead and entrenchments raise it: a slope and two entrenchments give 480 + 480 = 960.
    // A march under way without either entrenchments or contact goes on to within 80.
    int32_t r = 240;
    int32_t ax = 0;
    int32_t ay = 0;
    offset_by_bearing(u.x, u.y, u.heading, 320, ax, ay);
    if (ground_elevation(ax, ay) < s.own_height) r = 480;
    r += 240 * plan_count(p, COUNT_ENTRENCHMENT);
    if (u.dest_x != -1 && plan_count(p, COUNT_ENTRENCHMENT) == 0 && plan_count(p, COUNT_CONTACT) == 0) r = 80;
    if ((battle_mode_flags & 8) && elapsed_minutes < 2 && !(u.flags & VISIBLE) && p.has_target) {
        bool enemy_near = false;
        for (const unit_record& e : unit_table[1 - s.side]) {
            if (e.kind != UNIT_NONE && approx_distance(map_delta(e.x, p.target_x), map_delta(e.y, p.target_y)) < 2560) {
                enemy_near = true;
                break;
            }
        }
        if (!enemy_near) {
            // Early in a random battle an unseen brigade simply starts where it is to stand.
            u.x = p.target_x;
            u.y = p.target_y;
            u.figure_x[0] = u.x;
            u.figure_y[0] = u.y;
            u.dest_x = -1;
            u.flags |= PLACED_AT_TARGET;
            // Together with the zero distance this rules out the march below, so the placed
            // brigade goes straight to hold_line.
            r = 9999;
            p.t = 0;
        }
    }
    if (p.has_target && r < p.t) {
        set_destination(u, p.target_x, p.target_y);
        // The heading is about to become the marching direction, so the front to take up is kept
        // here as the top eight bits of its bearing.
        u.face_bearing = static_cast<uint8_t>(front >> 24);
        const uint32_t to = bearing_to(u, p.target_x, p.target_y);
        u.heading = to;
        u.formation_heading = to;
        u.flags &= ~FACING_ORDER;
        const int32_t order = p.d <= 1920 ? 1 : 5;
        issue_order(s.side, s.slot, order, order != u.formation ? 1 : 0);
        if (p.t < 1280) u.flags &= ~(IDLE | SETTLED);
        return;
    }
    hold_line(p, front, n);
}

}  // namespace

void plan_withdraw(brigade_plan& p) {
    decision_survey& s = *p.s;
    unit_record& u = *p.u;
    // The distance wanted from the nearer of enemy and threat. Pulling back with the enemy at 1500
    // gives a retreat of 2560 - 1500 = 1060; if the distance is already enough, r is 0 and the
    // brigade stops.
    const int32_t goal = p.state == PLAN_HOLD ? 1920 : p.state == PLAN_PULL_BACK ? 2560 : 3200;
    const int32_t nearest = p.d < p.n ? p.d : p.n;
    const int32_t r = clamp(static_cast<int32_t>(clamp(static_cast<int64_t>(goal) - nearest, 0, 9999)), 0, 9999);
    int32_t bx = 0;
    int32_t by = 0;
    offset_by_bearing(u.x, u.y, p.b, -r, bx, by);
    int32_t lx = bx;
    int32_t ly = by;
    find_low_ground(bx, by, 640, lx, ly, 2);
    int32_t px = 0;
    int32_t py = 0;
    // Shifts the point by -160, 0 or 160 across the line of retreat, by command index, so that
    // neighbouring commands do not all crowd onto the same low ground.
    offset_by_bearing(lx, ly, p.b + DEGREES_90, ((p.command % 3) * 5 - 5) * 32, px, py);
    if (distance_to(u, px, py) <= 160 || r == 0 || (p.state == PLAN_HOLD && !(u.flags & ENGAGED))) {
        u.dest_x = -1;
        u.formation_heading = p.b;
        u.heading = p.b;
        if (p.state != PLAN_WITHDRAW) issue_order(s.side, s.slot, p.state == PLAN_HOLD ? 6 : 1, -1);
    } else {
        set_destination(u, px, py);
        u.flags &= ~IDLE;
    }
    if (p.state == PLAN_WITHDRAW) issue_order(s.side, s.slot, 3, 1);
}

bool plan_defend(brigade_plan& p) {
    unit_record& u = *p.u;
    // Must come before defence_state, which reads needed.
    p.needed = attack_brigade_needs_help(p);
    p.state = defence_state(p);
    u.plan_state() = static_cast<uint8_t>(p.state);
    if (p.state == PLAN_PULL_BACK || p.state == PLAN_WITHDRAW) {
        plan_withdraw(p);
        return true;
    }
    // An engaged brigade that stays gets no new destination here; false lets the caller carry on
    // with its plan.
    if (p.engaged) return false;
    if (u.formation_slot == 0x21) {
        if (p.has_target) set_destination(u, p.target_x, p.target_y);
        u.flags &= ~(FACING_ORDER | IDLE | SETTLED);
        return false;
    }
    const uint32_t front = static_cast<uint32_t>(p.cmd->front_heading);
    const int32_t rx = p.has_target ? p.target_x : u.x;
    const int32_t ry = p.has_target ? p.target_y : u.y;
    line_neighbours n = find_line_neighbours(p, front, rx, ry);
    if (support_neighbour(p, front, n)) return false;
    hold(p, front, n);
    return false;
}

void plan_other_groups(brigade_plan& p) {
    decision_survey& s = *p.s;
    unit_record& u = *p.u;
    const int group = (u.formation_slot >> 4) & 0xF;
    if (group == 6 && !p.engaged && u.formation != 3) {
        int32_t order = 1;
        if (p.d < 1920 && p.d < s.engaged_commander_distance) {
            order = 6;
            if (angle_off(u.heading, p.b) > DEGREES_15) u.heading = p.b;
            set_destination_along(u, u.heading, 320);
        } else if (s.engaged_commander != -1 && s.engaged_commander_distance < 3840) {
            const uint32_t q = s.engaged_commander_bearing;
            const int32_t diff = angle_difference(p.b, q);
            // Heads between the engaged commander and the enemy if the two bearings are within 60
            // degrees: 40 and 80 give 60. Otherwise it makes straight for the commander.
            const uint32_t way = angle_magnitude(diff) <= DEGREES_60 ? q + static_cast<uint32_t>(diff / 2) : q;
            set_destination_along(u, way, 320);
        } else if (p.has_target && distance_to(u, p.target_x, p.target_y) > 160) {
            set_destination(u, p.target_x, p.target_y);
        } else {
            u.dest_x = -1;
            u.heading = p.b;
        }
        issue_order(s.side, s.slot, order, 1);
    } else if (group == 3) {
        if (p.d < 2880) {
            // The negative range moves the unit away from the enemy, in the formation it already
            // has.
            set_destination_along(u, p.b, -960);
            issue_order(s.side, s.slot, u.formation, 1);
        } else {
            u.dest_x = -1;
        }
    } else if (group == 4 && !p.engaged) {
        issue_order(s.side, s.slot, 5, 1);
    }
}
