/** @file battery_decisions.cpp Limbering, the computer's gun positions, and a battery halting to fire. */
#include "game/model/battery_decisions.h"

#include <climits>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/movement.h"
#include "game/model/position_search.h"
#include "game/model/retreat.h"
#include "game/model/survey_detail.h"
#include "game/model/terrain.h"

using namespace decision_detail;

namespace {

/// Beyond this a threat is no threat (the survey's "none" distance).
constexpr int32_t THREAT_HORIZON = 5120;

// Skips the gradual count of battery_prepare: with the pending formation at 255 that function
// returns at once, and a zero counter matches guns ready in line.
void unlimber_now(unit_record& u) {
    u.formation = LINE;
    u.pending_formation = 255;
    u.limber_count() = 0;
}

// The counterpart for moving: the counter is set to full, so a later unlimbering has to count down
// from 3.
void limber_now(unit_record& u) {
    u.formation = COLUMN;
    u.pending_formation = 255;
    u.limber_count() = LIMBERED;
}

// Command -1 and a null head together mean that no command passed the checks.
struct gun_position {
    int32_t command = -1;
    const unit_record* head = nullptr;
    bool defending = false;
    int32_t x = 0;
    int32_t y = 0;
};

// The exclusive or leaves bits only where the ids differ. 0x123 and 0x143 give 0x060: the same
// formation for side 0, another one for side 1.
bool other_formation(int32_t side, int32_t a, int32_t b) {
    // Side 0 keeps its guns within a corps, side 1 within a division.
    if (side == 0) return ((a ^ b) & 0xF00) != 0;
    return ((a ^ b) & 0xFF0) != 0;
}

// Scores each command whose head is alive and out of reserve, and keeps the lowest score; on a tie
// the lower index stays.
gun_position choose_command(const decision_survey& s, const unit_record& u) {
    gun_position best;
    int64_t best_score = INT64_MAX;
    for (int32_t k = 0; k < COMMANDS_PER_SIDE; ++k) {
        const command_record& c = command_table[s.side][k];
        const unit_record* head = live_unit(s.side, c.head_slot);
        if (head == nullptr || head == &u || (head->flags & ANY_RESERVE)) continue;
        // Tests the high digit of the posture's low byte. The empty posture -1 gives 15 there, so
        // it never counts as defending.
        const bool defending = (((c.posture & 0xFF) >> 4) & 0xF) == 2;
        const int32_t px = defending && c.target_x != -1 ? c.target_x : head->x;
        const int32_t py = defending && c.target_x != -1 ? c.target_y : head->y;
        const int32_t d = distance_to(u, px, py);
        const int32_t j = direction_index(bearing_to(u, px, py));
        const int32_t t = s.threat[j / 4];
        const int32_t f = s.friend_distance[j];
        const bool covered = f <= t && (t >= THREAT_HORIZON || f != -1);
        // The way must end 960 units short of the threat in that direction (a distance of 1000
        // needs a threat at 1960 or beyond), or a friend must stand no farther off than the
        // threat. A friend distance of -1 counts only when the threat is past the horizon.
        if (!(d + 960 <= t || covered)) continue;
        // Distance 1200 and threat distance 900 give 1500; another formation makes it 3000, and
        // the terrain bits 6000. Height comes off after the doublings, so they don't magnify it:
        // elevation 50 leaves 5800.
        int64_t score = d + static_cast<int64_t>(c.threat_distance) / 3;
        if (other_formation(s.side, head->id, u.id)) score *= 2;
        if (terrain_type_at(px, py) & 0x18) score *= 2;
        score -= 4 * ground_elevation(px, py);
        if (score < best_score) {
            best_score = score;
            best.command = k;
            best.head = head;
            best.defending = defending;
            best.x = px;
            best.y = py;
        }
    }
    return best;
}

}  // namespace

// Moves a pending change on by at most one step a call. The formation itself changes only in a
// call that finds the counter already at its end.
void battery_prepare(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.pending_formation == 255 || u.formation == BROKEN) return;
    if (u.pending_formation == COLUMN) {
        // Only a human side's battery at difficulty 0 limbers at once. For others a step succeeds
        // less often as stress rises against morale.
        const bool takes_time = difficulty != 0 || s.computer;
        if (u.limber_count() < LIMBERED && takes_time) {
            if (random_below_n(u.morale + 25) > u.stress) ++u.limber_count();
            return;
        }
        limber_now(u);
        u.flags |= CHANGED;
        u.flags &= ~CHARGING;
        about_face(s.side, s.slot);
        // A detached battery gets line as its next pending formation, so it unlimbers again once
        // it has no destination.
        if (u.flags & DETACHED) u.pending_formation = LINE;
        return;
    }
    // Guns stay limbered while there is still somewhere to go.
    if (u.dest_x != -1) return;
    if (u.limber_count() < 1) {
        u.formation = u.pending_formation;
        u.pending_formation = 255;
        u.flags |= CHANGED;
        u.flags &= ~CHARGING;
        about_face(s.side, s.slot);
    } else if (random_below_n(2) == 0) {
        --u.limber_count();
    }
}

// Picks a point, sets or clears the destination, then makes the formation agree with it at once,
// without the counting of battery_prepare.
void computer_battery_position(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (!s.computer || is_broken(u) || (u.flags & ANY_RESERVE) || elapsed_minutes <= 1) return;
    const unit_record* target = live_unit(1 - s.side, u.target);
    if (u.formation == LINE && target != nullptr && target->kind == UNIT_INFANTRY && s.enemy_distance < 2560) {
        unlimber_now(u);
        return;
    }
    const gun_position pos = choose_command(s, u);
    // A battery with a target and no threat within 1280 stays as it is.
    if (target != nullptr && s.threat_distance > 1280) return;

    int32_t ax = 0;
    int32_t ay = 0;
    uint32_t line = s.enemy_bearing;
    if (pos.head == nullptr || !pos.defending) {
        // Aims to stand 2560 from the threat: at 5120 or more it goes 2560 forward, at 1000 the
        // offset is -1560, which is backwards.
        const int32_t n = s.threat_distance < THREAT_HORIZON ? s.threat_distance : THREAT_HORIZON;
        int32_t px = 0;
        int32_t py = 0;
        offset_by_bearing(u.x, u.y, s.threat_bearing, n - 2560, px, py);
        find_high_ground(px, py, 640, ax, ay, -2);
    } else {
        ax = pos.head->x;
        ay = pos.head->y;
        // Short-range guns stay by the head; others look for height around a point 960 behind it,
        // away from the enemy.
        if (!(u.flags & SHORT_RANGE)) {
            int32_t px = 0;
            int32_t py = 0;
            offset_by_bearing(ax, ay, s.enemy_bearing, -960, px, py);
            find_high_ground(px, py, 640, ax, ay, -2);
        }
        line = static_cast<uint32_t>(command_table[s.side][pos.command].front_heading);
    }
    // Spreads batteries by slot: 6 gives -45 degrees, 7 none, 8 +45. The unsigned product wraps as
    // the binary angle does, so the negative case works.
    const uint32_t back = line + static_cast<uint32_t>((s.slot % 3) - 1) * DEGREES_45;
    offset_by_bearing(ax, ay, back, -160, ax, ay);

    // Guns already in line accept a point up to 640 away, so a small shift of the chosen point
    // doesn't make them limber up.
    const int32_t near = u.formation == LINE ? 640 : 160;
    if (distance_to(u, ax, ay) <= near) {
        u.dest_x = -1;
        if (u.formation == COLUMN) {
            u.heading = s.enemy_bearing;
        } else if (u.formation == LINE && u.target == -1 && random_below_n(16) == 0) {
            int32_t mx = 0;
            int32_t my = 0;
            offset_by_bearing(u.x, u.y, line, 160, mx, my);
            u.dest_x = mx;
            u.dest_y = my;
        }
    } else {
        u.dest_x = ax;
        u.dest_y = ay;
    }
    // Must come before the test below, which reads the destination as this call leaves it.
    check_retreat_path(s.side, s.slot, s.threat, s.friend_distance);
    if (u.dest_x == -1) {
        unlimber_now(u);
    } else {
        limber_now(u);
    }
}

// Runs the reserve release and the falling back first, then reads the formation; only a battery
// still in line goes on to fire or turn.
void battery_engage(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (s.enemy_distance < 960 && (u.flags & ANY_RESERVE)) release_reserve(s.side, s.slot);
    if (s.computer && u.formation == LINE && !(s.support & (SUPPORT_RIGHT | SUPPORT_LEFT | SUPPORT_FRONT)) &&
        s.enemy_distance < 960 && !(u.flags & FALLING_BACK)) {
        fall_back(s.side, s.slot);
    }
    if (u.formation != LINE) return;
    const unit_record* t = live_unit(1 - s.side, u.target);
    // A battery on the move or without a live target can't keep a target slot.
    if (u.dest_x != -1 || t == nullptr) {
        u.target = -1;
        return;
    }
    u.flags |= IDLE;
    if (angle_off(s.enemy_bearing, u.heading) <= DEGREES_60) {
        u.flags |= SEEN_SINCE | SEEN_ONCE;  // the guns' smoke gives them away
        return;
    }
    // Outside 60 degrees the enemy's position becomes the point to face, and the target is dropped
    // until the guns bear.
    u.dest_x = t->x;
    u.dest_y = t->y;
    u.flags |= FACING_ORDER;
    u.target = -1;
}
