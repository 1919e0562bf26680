/** @file cavalry_decisions.cpp Cavalry brigades of the computer screening the position they defend. */
#include "game/model/cavalry_decisions.h"

#include "game/model/position_search.h"
#include "game/model/regiment_decisions_detail.h"
#include "game/model/survey_detail.h"

using namespace decision_detail;

// Sends a computer unit with posture 0x21 to a screening point, working from the position of its
// chosen enemy and the target of its command. Too far from its commander it rides back to him
// instead. The result is left in the unit's destination, formation and heading, and press_on calls
// this last, so it overrides an earlier destination.
void cavalry_screen(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (!s.computer || s.posture != 0x21 || (u.flags & FALLING_BACK) || s.command < 0) return;
    const unit_record* c = regiment_commander(s);
    if (c == nullptr) return;
    if (unit_distance(u, *c) > 1920) {
        u.dest_x = c->x;
        u.dest_y = c->y;
        return;
    }
    const unit_record* e = chosen_enemy(s);
    const command_record& cmd = command_table[s.side][s.command];
    if (e == nullptr || cmd.target_x == -1) return;
    // Out ahead of the position, between the enemy and what it would take.
    const uint32_t toward_target = direction_angle(map_delta(cmd.target_x, e->x), map_delta(cmd.target_y, e->y));
    // Even slots turn 15 degrees one way and odd slots the other; the negative turn wraps around
    // in the unsigned angle.
    const uint32_t turn = static_cast<uint32_t>((s.slot & 1) * 30 - 15) * 0x00B60B61u;  // degrees
    int32_t px = 0;
    int32_t py = 0;
    offset_by_bearing(e->x, e->y, toward_target + turn, 960, px, py);
    px = midpoint(px, u.x);
    py = midpoint(py, u.y);
    int32_t hx = px;
    int32_t hy = py;
    find_high_ground(px, py, 320, hx, hy, 2);
    // Spreads the brigade sideways by slot: slots 0 to 3 get -240, -80, 80 and 240, and slots 4 to
    // 7 the same plus 40.
    offset_by_bearing(hx, hy, toward_target + DEGREES_90, (s.slot & 4) * 10 + (s.slot & 3) * 160 - 240, hx, hy);
    u.formation = SKIRMISH;
    // Within 320 the unit counts as arrived and stops.
    if (distance_to(u, hx, hy) <= 320) {
        u.dest_x = -1;
        u.heading = s.enemy_bearing;
    } else {
        u.dest_x = hx;
        u.dest_y = hy;
    }
}
