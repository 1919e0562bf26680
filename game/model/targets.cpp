/** @file targets.cpp Choosing the target of a battery, a regiment or a cavalry regiment. */
#include "game/model/targets.h"

#include "game/model/survey_detail.h"

using namespace decision_detail;

namespace {

void battery_target(decision_survey& s, unit_record& u) {
    if (u.formation != LINE) {
        u.target = -1;
        u.flags &= ~PLAYER_TARGET;
        return;
    }
    if ((u.flags & PLAYER_TARGET) && u.target != -1) {
        const unit_record* t = live_unit(1 - s.side, u.target);
        const int32_t dir = t != nullptr ? direction_index(bearing_to(u, t->x, t->y)) : -1;
        if (dir != -1 && s.target_score[dir] != -1) {
            // The player's choice stands while the target can still be fired at, whatever
            // the others score: an enemy up a rise or a shaken one may score 0 or below.
            s.target_score[dir] = 1;
            s.target_slot[dir] = u.target;
            s.enemy = u.target;
            return;
        }
        u.flags &= ~PLAYER_TARGET;
    }
    int32_t best = -1;
    for (int i = 0; i < DECISION_DIRECTIONS; ++i) {
        if (s.target_score[i] == -1 || s.target_slot[i] == -1) continue;
        if (best == -1 || s.target_score[i] < s.target_score[best]) best = i;
    }
    if (best == -1) {
        u.target = -1;
        u.flags &= ~PLAYER_TARGET;
        return;
    }
    u.target = static_cast<int16_t>(s.target_slot[best]);
    s.enemy = s.target_slot[best];
}

void regiment_target(decision_survey& s, unit_record& u) {
    if (u.formation == COLUMN || u.formation == BROKEN || s.enemy_distance > 960 || (u.flags & (CAPTURED | FALLING_BACK))) {
        u.target = -1;
        return;
    }
    // The target stays what it was until a candidate is taken: a regiment whose only
    // candidates are masked by friends goes on naming the enemy it fought.
    u.flags |= FIRE_MASKED;
    u.order_x = -1;
    const int32_t facing = direction_index(u.heading);
    const bool rushing_in = (u.flags & CLOSING) && !(u.flags & IN_MELEE);
    int32_t v = 1920;
    for (int i = 0; i < DECISION_DIRECTIONS; ++i) {
        const int32_t score = s.target_score[i];
        if (score == -1 || score > 960 || s.target_slot[i] == -1) continue;
        int32_t off = (i - facing) & 31;
        if (off > 16) off = 32 - off;
        const int32_t w = score + clamp(off, 0, 8) * 40;
        if (w >= v) continue;
        const int32_t f = s.friend_distance[i];
        if (f != -1 && f <= score && score >= 213 && !rushing_in) {
            u.order_x = s.friend_slot[i];
            continue;
        }
        u.target = static_cast<int16_t>(s.target_slot[i]);
        s.enemy = s.target_slot[i];
        u.flags &= ~FIRE_MASKED;
        v = w;
    }
    const unit_record* t = live_unit(1 - s.side, u.target);
    if (t != nullptr && v < 960) s.enemy_bearing = bearing_to(u, t->x, t->y);
    if (u.order_x == -1) u.flags &= ~FIRE_MASKED;
    if (t != nullptr) s.target_height = unit_height(*t);
}

}  // namespace

void choose_targets(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    if (u.kind == UNIT_ARTILLERY) {
        battery_target(s, u);
    } else if (u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) {
        regiment_target(s, u);
    }
}
