/** @file rally.cpp Broken units and prisoners on the run, and rallying. */
#include "game/model/rally.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/command_chain.h"
#include "game/model/command_chain_text.h"
#include "game/model/retreat.h"
#include "game/model/survey_detail.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

using namespace decision_detail;

namespace {

constexpr int32_t LABEL_RALLIES = 106;
// State left over from marching, wavering or flight; try_rally drops it all at once so that a
// re-formed unit doesn't carry it on.
constexpr uint32_t RALLY_CLEARS = FACING_ORDER | OBLIQUE | CLOSING | FALLING_BACK | AT_THE_DOUBLE | WAVERING | ADVANCING;

// try_rally calls this only for a side under human control. The text is expanded once and serves
// both the message line and the courier log.
void report_rally(const decision_survey& s, const unit_record& u) {
    text_buffer[0] = '\0';
    append_unit_report_head(s.side, s.slot);
    report_append(" ");
    report_append_label(LABEL_RALLIES);
    report_append(".");
    const char* text = report_expand();
    post_message_line(text);
    add_courier_message(text, s.side, s.slot);
    set_jump_point(s.side, s.slot);
    model_calls::play_sound_at(u.x, u.y, 30, random_below_n(40) - 20, 0);
}

}  // namespace

void run_broken(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.flags & CAPTURED) {
        u.formation = BROKEN;
        // Each call costs a prisoner unit ten men, stopping at zero: 25 becomes 15, then 5, then
        // 0.
        u.men = static_cast<int16_t>(u.men > 10 ? u.men - 10 : 0);
        u.dest_x = -1;
    }
    if (u.formation != BROKEN) return;
    u.flags &= ~CLOSING;
    const uint32_t h = retreat_heading(s.side, s.slot, s.threat, s.friend_distance);
    const unit_record* c = s.commander >= 0 ? live_unit(s.side, s.commander) : nullptr;
    // A commander whose formation is 3 halves the distance at which the enemy keeps the unit
    // running. With the enemy at 1500, it runs on under a reach of 1920 but not under 960.
    const int32_t reach = (c != nullptr && c->formation == 3) ? 960 : 1920;
    const unit_record* rally_point = rally_commander >= 0 ? live_unit(s.side, rally_commander) : nullptr;
    // When none of these holds, no new goal is chosen, and a unit that isn't captured keeps the
    // destination it had.
    if ((u.flags & CAPTURED_GUNS) || s.enemy_distance < reach || rally_point != nullptr) {
        int32_t px = 0;
        int32_t py = 0;
        const unit_record* guard = live_unit(s.side, s.nearest_friend);
        if ((u.flags & CAPTURED) && guard != nullptr) {
            // Prisoners are marched away from their own side.
            offset_by_bearing(u.x, u.y, s.nearest_friend_bearing + HALF_TURN, 640, px, py);
        } else if (rally_point != nullptr) {
            px = goal_x(*rally_point);
            py = goal_y(*rally_point);
        } else {
            offset_by_bearing(u.x, u.y, h, 640, px, py);
            // The survey's enemy bearing becomes the reverse of the flight heading; try_rally, if
            // given this survey afterwards, sends a human side's rallied unit that way.
            s.enemy_bearing = h + HALF_TURN;
        }
        if (distance_to(u, px, py) <= 320) {
            u.dest_x = -1;
        } else {
            u.dest_x = px;
            u.dest_y = py;
        }
    }
    u.flags &= ~STOP_BITS;
}

bool try_rally(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.formation != BROKEN || (u.flags & CAPTURED)) return false;
    // Stress must be exactly zero and the enemy farther than 1280, so a unit at 1280 stays broken.
    if (s.morale_q == 0 || s.enemy_distance <= 1280 || u.stress != 0) return false;
    if (u.kind == UNIT_ARTILLERY) {
        u.formation = COLUMN;
        u.pending_formation = 255;
        u.limber_count() = LIMBERED;
    } else {
        u.formation = LINE;
    }
    u.dest_x = -1;
    u.flags &= ~RALLY_CLEARS;
    // One bit per side: a mask of 2 makes side 1 human and side 0 the computer's.
    if (!((human_side_mask >> s.side) & 1)) return true;  // the computer's units rally where they stand
    report_rally(s, u);
    // The player's rallied unit marches back toward the enemy, ready to form line.
    offset_by_bearing(u.x, u.y, s.enemy_bearing, 960, u.dest_x, u.dest_y);
    // Guns are already in column from the rally above; other troops change from line to column for
    // the march, with line pending.
    if (u.kind != UNIT_ARTILLERY) {
        u.formation = COLUMN;
        u.pending_formation = LINE;
    }
    return true;
}
