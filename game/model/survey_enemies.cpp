/** @file survey_enemies.cpp The enemy half of a unit's survey: spotting, threats, grid marks, target scores and the enemy it reacts to. */
#include <algorithm>
#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/command_helpers.h"
#include "game/model/deploy.h"
#include "game/model/influence_maps.h"
#include "game/model/position_search.h"
#include "game/model/posture.h"
#include "game/model/survey.h"
#include "game/model/survey_detail.h"
#include "game/model/terrain.h"
#include "game/model/threat_grid.h"

using namespace decision_detail;

namespace {

bool human_sees_first(int32_t side) {
    return (human_side_mask >> side) & 1;
}

// "'<enemy officer spotted> <place>.'" to the courier log and the message lines.
void announce_enemy_officer(const unit_record& e) {
    std::strcpy(text_buffer, "'");
    load_text("menu", "ENEMYOFFICERSPOTTED", 1);
    const int32_t p = nearest_place(e.x, e.y);
    const size_t used = std::strlen(text_buffer);
    if (used + 2 < TEXT_BUFFER_SIZE) {
        std::strcat(text_buffer, " ");
        if (p >= 0 && p < PLACE_COUNT) {
            const size_t n = strnlen(place_table[p].name, sizeof place_table[p].name - 1);
            const size_t room = TEXT_BUFFER_SIZE - 3 - std::strlen(text_buffer);
            std::strncat(text_buffer, place_table[p].name, n < room ? n : room);
        }
        std::strcat(text_buffer, ".'");
    }
    model_calls::play_sound(SOUND_REPORT, 100, 0, 0, 0);
    announce_at_unit(e.x, e.y);
}

// How far the unit sees, before the enemy's ground and the hour are taken into account.
int32_t spotting_reach(const decision_survey& s, const unit_record& u) {
    int32_t r = 1280;
    if ((u.kind != UNIT_COMMANDER && u.formation == SKIRMISH) || u.kind == UNIT_CAVALRY) r = 2560;
    if ((u.kind == UNIT_COMMANDER && !(u.flags & HIT)) || (scenario_number == 0 && difficulty == 0)) {
        r = 5120 + s.own_height * 10;
    }
    return r;
}

int32_t spotting_range(const decision_survey& s, const unit_record& e, int32_t e_slot, int32_t reach) {
    int32_t r = reach;
    // Foot lying low in such ground shows only at close range while it neither moves nor fires.
    if (e.kind == UNIT_INFANTRY && e.dest_x == -1 && (terrain_type_at(e.x, e.y) & 0x04) &&
        !(terrain_feature_at(e.x, e.y) & 0x04) && (e.target == -1 || (e.flags & FIRE_MASKED))) {
        r = 320;
    }
    if (!s.computer && difficulty == 3) r -= r / 4;
    if (elapsed_minutes < 11 && (((game_clock >> 3) ^ e_slot) & 1)) r = -1;
    return r;
}

void mark_enemy(const unit_record& e, uint32_t b) {
    int32_t ei = 0;
    int32_t ej = 0;
    threat_grid_offset(e.x, e.y, ei, ej);
    if (ei < -THREAT_GRID_REACH || ei > THREAT_GRID_REACH || ej < -THREAT_GRID_REACH || ej > THREAT_GRID_REACH) return;
    // No mark goes further than two cells from the enemy.
    const threat_marker marks(ei, ej, 2);
    marks.mark(0, 0, GRID_ENEMY);
    if (e.formation == LINE) {
        const int eo = heading_octant(e.heading);
        for (int k = -3; k <= 3; ++k) marks.mark(eo + k, 1, (k >= -1 && k <= 1) ? GRID_ENEMY_FRONT : GRID_ENEMY_FLANK);
    }
    const int ob = heading_octant(b);
    marks.mark(ob, 1, GRID_ENEMY);
    marks.mark(ob, 2, GRID_ENEMY);
    marks.mark(ob - 1, 1, GRID_ENEMY);
    if (!(e.flags & ANY_RESERVE) && (e.flags & (VISIBLE | SEEN_SINCE))) {
        const int32_t ecx = e.x >> 9;
        const int32_t ecy = e.y >> 9;
        for (int k = -2; k <= 2; ++k) {
            int32_t dx = 0;
            int32_t dy = 0;
            octant_cell_step(ob + 4 + k, dx, dy);
            const int32_t cx = (ecx + dx) * 512 + 256;
            const int32_t cy = (ecy + dy) * 512 + 256;
            if (approx_distance(map_delta(cx, e.x), map_delta(cy, e.y)) <= 960) marks.mark(ob + 4 + k, 1, GRID_ENEMY_FIRE);
        }
    }
}

void take_direction(decision_survey& s, uint32_t b, int32_t score, int32_t e_slot) {
    const int32_t dir = direction_index(b);
    // Chosen without a branch: which enemy scores best in a direction is a guess.
    const bool better = (s.target_score[dir] == -1) | (s.target_score[dir] > score);
    s.target_score[dir] = better ? score : s.target_score[dir];
    s.target_slot[dir] = better ? e_slot : s.target_slot[dir];
}

// How a battery rates an enemy as a target; false when it does not consider it. The score
// weighs the distance by how tempting the enemy is, and may go below 0 for a shaken one.
bool battery_score(const decision_survey& s, const unit_record& u, const unit_record& e, int32_t d,
                   uint32_t b, int32_t& out) {
    if (u.formation != LINE || !(e.flags & VISIBLE) || d >= 5120) return false;
    const bool enemy_battery = e.kind == UNIT_ARTILLERY;
    const bool has_target = u.target != -1;
    if ((u.flags & FIRE_ON_TROOPS) && enemy_battery && has_target) return false;
    if ((u.flags & COUNTER_BATTERY) && !enemy_battery && has_target) return false;
    const int32_t eh = unit_height(e);
    int32_t score = d;
    if (!enemy_battery && d > 960) {
        score = d + (s.own_height - eh) * 20 + d / 4;
        if (e.flags & FALLING_BACK) score += 1920;
    }
    const bool counter_battery = (u.flags & COUNTER_BATTERY) && enemy_battery;
    if (s.computer && difficulty > 1 && !counter_battery) {
        const bool attacking = ((side_posture[s.side] >> 4) & 0xF) == 1;
        const unit_record* victim = live_unit(s.side, e.target);
        if (attacking && enemy_battery && (e.flags & SHORT_RANGE) && victim != nullptr &&
            victim->kind == UNIT_INFANTRY) {
            score /= 2;
        } else {
            uint32_t x = e.formation == COLUMN ? DEGREES_60 : angle_off(b + HALF_TURN, e.heading);
            if (x > DEGREES_90) x = DEGREES_90;
            score = ((e.morale - e.stress + 125) * (score - scaled_sin(x, score) / 2)) / 200;
            if (e.flags & (IN_MELEE | CLOSING)) score /= 2;
            if (s.threat_distance < ((u.flags & SHORT_RANGE) ? 1280 : 960)) score /= 2;
            if (e.formation == SKIRMISH) score *= 2;
            if (e.target != -1) score -= score / 3;
        }
    }
    // Reach is judged on the weighed score: a tempting enemy is worth the long shot uphill
    // (the guns fire at any target they are given, only less well at long range).
    if ((eh - s.own_height) * 64 + score >= 5120) return false;
    if (!line_of_sight(u.x, u.y, e.x, e.y)) return false;
    // -1 marks an empty direction: a score below 0 steps one further down, so that it keeps
    // its rank and is never read as no target at all.
    out = score < 0 ? score - 1 : score;
    return true;
}

// What the scoring of every enemy reads of the deciding unit, taken once: the unit does not
// change while it looks at the enemy, but the enemy's marks written on the way would make
// every field a fresh load.
struct decider {
    uint8_t kind;
    bool commander;
    bool computer;
    bool computer_infantry;
    bool line_standing_with_target;  ///< a regiment in line, without a destination, engaged
    uint32_t heading;
    int32_t slot;
    explicit decider(const decision_survey& s, const unit_record& u)
        : kind(u.kind), commander(u.kind == UNIT_COMMANDER), computer(s.computer),
          computer_infantry(u.kind == UNIT_INFANTRY && s.computer),
          line_standing_with_target(u.kind != UNIT_COMMANDER && u.formation == LINE && u.dest_x == -1 &&
                                    u.target != -1),
          heading(u.heading), slot(s.slot) {}
};

// The score by which the unit picks the enemy it reacts to; lower is more pressing.
int32_t chosen_score(const decision_survey& s, const decider& u, const unit_record& e, int32_t d, uint32_t b) {
    // The distance first: most enemies are far, and which way they lie is a guess.
    if (!u.commander && d < 960 && angle_off(b, u.heading) > DEGREES_45 && e.target != u.slot) {
        d = clamp(d + 160, 0, 959);
    }
    if ((e.formation == SKIRMISH || !(e.flags & SEEN_ONCE) || (e.flags & (UNSUPPORTED | FALLING_BACK))) && d > 960) {
        d = d * 2 - 960;
    }
    if (u.commander && u.computer && (e.flags & (ANY_RESERVE | UNSUPPORTED))) d += 2560;
    if (u.computer_infantry) {
        const int c = level_class(e.entrenchment);
        if (c > 0) d += d < 960 ? (960 - d) / 2 : c * 640;
    }
    if ((e.flags & FALLING_BACK) && d < 960) d = clamp(d * 2, 0, d / 3 + 640);
    if (e.kind == UNIT_ARTILLERY && d < 720) d += d / 4;
    if (u.commander && d > 1280 && s.objectives[heading_octant(b)] > 10240) d += 2560;
    if (u.line_standing_with_target && angle_off(b, u.heading) > DEGREES_45 && d > 960) {
        d += 320;
    }
    return d;
}

void use_enemy_centre(decision_survey& s, const unit_record& u) {
    const uint32_t b = bearing_to(u, enemy_centre.x, enemy_centre.y);
    const int32_t d = distance_to(u, enemy_centre.x, enemy_centre.y);
    s.enemy_bearing = b;
    s.threat_bearing = b;
    s.enemy_distance = d < 1920 ? 1920 : d;
}

void summarise_enemy(decision_survey& s, unit_record& u) {
    if (s.enemy == -1) {
        use_enemy_centre(s, u);
    } else {
        const unit_record& e = unit_table[1 - s.side][s.enemy];
        s.enemy_distance = unit_distance(u, e);
        s.enemy_bearing = bearing_to(u, e.x, e.y);
        const uint32_t to_centre = bearing_to(u, enemy_centre.x, enemy_centre.y);
        if (s.enemy_count[heading_octant(s.enemy_bearing)] == 0 && angle_off(s.enemy_bearing, to_centre) > DEGREES_60) {
            use_enemy_centre(s, u);
        }
    }
    if (u.kind == UNIT_ARTILLERY && (u.flags & PLAYER_TARGET) && u.target != -1) {
        const unit_record* t = live_unit(1 - s.side, u.target);
        if (t == nullptr || is_broken(*t)) {
            u.target = -1;
            u.flags &= ~PLAYER_TARGET;
        } else {
            const int32_t dir = direction_index(bearing_to(u, t->x, t->y));
            s.target_score[dir] = unit_distance(u, *t);
            s.target_slot[dir] = u.target;
        }
    }
}

// A computer division or corps commander places himself as a rallying point behind the
// places his side holds, or well back from the enemy.
void place_division_commander(decision_survey& s, unit_record& u) {
    if (!s.computer || u.kind != UNIT_COMMANDER || (u.id & 0xF) != 0 || (u.flags & HELD_IN_RESERVE)) return;
    if (random_below_n(4) != 0) return;
    const int32_t other = 1 - s.side;
    int32_t best_n = 1706;
    int32_t aim_x = 0;
    int32_t aim_y = 0;
    bool found = false;
    for (int32_t p = 0; p < PLACE_COUNT; ++p) {
        const place_record& place = place_table[p];
        if (place.x == -1 || place.value == 0 || place.owner != s.side) continue;
        int32_t n = 0x7fffffff;
        const unit_record* nearest = nullptr;
        for (const unit_record& e : unit_table[other]) {
            if (e.kind != UNIT_INFANTRY || e.formation == BROKEN) continue;
            const int32_t d = approx_distance(map_delta(e.x, place.x), map_delta(e.y, place.y));
            if (d < n) {
                n = d;
                nearest = &e;
            }
        }
        if (nearest == nullptr || n <= best_n) continue;
        best_n = n;
        found = true;
        uint32_t away = direction_angle(map_delta(place.x, nearest->x), map_delta(place.y, nearest->y));
        int32_t range = 0;
        if (elapsed_minutes < 15) {
            away += static_cast<uint32_t>(s.slot & 3) * 0x0aaaaaaa - 0x071c71c7;
            range = 2560 - n;
        } else {
            range = n > 3412 ? 4373 - n : 960;
        }
        offset_by_bearing(place.x, place.y, away, range, aim_x, aim_y);
    }
    if (!found) {
        int32_t fx = enemy_centre.x;
        int32_t fy = enemy_centre.y;
        if (s.enemy != -1) {
            fx = unit_table[other][s.enemy].x;
            fy = unit_table[other][s.enemy].y;
        }
        offset_by_bearing(fx, fy, direction_angle(map_delta(u.x, fx), map_delta(u.y, fy)), 3413, aim_x, aim_y);
    }
    int32_t rx = aim_x;
    int32_t ry = aim_y;
    if (elapsed_minutes < 15) {
        find_high_ground(aim_x, aim_y, 640, rx, ry, -2);
    } else {
        find_low_ground(aim_x, aim_y, 640, rx, ry, 2);
    }
    if (distance_to(u, rx, ry) <= 320) {
        u.dest_x = -1;
    } else {
        u.dest_x = rx;
        u.dest_y = ry;
    }
    u.formation = 3;
}

}  // namespace

void survey_enemies(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    const int32_t other = 1 - s.side;
    const bool spotting_open = elapsed_minutes != 0 || (scenario_number == 0 && difficulty == 0);
    const bool unit_broken = is_broken(u);
    // No spotting range of this unit is longer than this: the ground and the enemy are only
    // looked at within it.
    const int32_t reach = spotting_reach(s, u);
    const int32_t spotting_limit = std::max<int32_t>(reach, 320);
    int32_t best = 0;
    const decider me(s, u);
    side_measures m;
    measure_side(u, other, m);

    for (int32_t es = 0; es < UNITS_PER_SIDE; ++es) {
        unit_record& e = unit_table[other][es];
        if (e.kind == UNIT_NONE) continue;
        int32_t d = m.distance[es] + 1;

        if (spotting_open && d < spotting_limit && !(e.flags & SEEN_SINCE) && d < spotting_range(s, e, es, reach) &&
            line_of_sight(u.x, u.y, e.x, e.y)) {
            if (elapsed_minutes > 15 && human_sees_first(s.side) && e.kind == UNIT_COMMANDER &&
                !(e.flags & SEEN_ONCE)) {
                announce_enemy_officer(e);
                e.flags |= VISIBLE;
            }
            e.flags |= SEEN_SINCE | SEEN_ONCE;
        }
        if (e.kind == UNIT_COMMANDER || e.formation == BROKEN) continue;
        const uint32_t b = m.bearing[es];

        // No threat is marked farther than the 5120 every octant starts from.
        if (d < 5120 && (e.kind == UNIT_INFANTRY || e.kind == UNIT_CAVALRY) && !(e.flags & FALLING_BACK)) {
            // A share below 128 (fewer than d / 5 men) threatens only its own octant.
            // (men * 640 / d) / 128 in one division: the two truncations are the one of men * 5 / d.
            int32_t k = e.men * 5 < d ? 0 : std::min(e.men * 5 / d, 3);
            if (unit_broken) k /= 2;
            const int32_t s16 = (direction_index(b) & 30) / 2;
            for (int32_t i = -k; i <= k; ++i) {
                int32_t& t = s.threat[((s16 + 16 + i) / 2) & 7];
                t = std::min(t, d);
            }
        }
        if ((e.formation != SKIRMISH && e.stress * 2 < e.morale) || d < 961) ++s.enemy_count[heading_octant(b)];

        // A human player's units react only to what the player can see.
        if (!(e.flags & VISIBLE) && !me.computer) continue;

        if (!(e.flags & FALLING_BACK)) mark_enemy(e, b);
        if ((e.flags & ANY_RESERVE) && d > 960) d = d * 3 - 1920;
        if (d < s.threat_distance) {
            s.threat_distance = d;
            s.threat_bearing = b;
            s.threat_slot = es;
        }
        if (e.flags & FALLING_BACK) d *= 2;

        if (me.kind == UNIT_ARTILLERY) {
            int32_t score = 0;
            if (battery_score(s, u, e, d, b, score)) take_direction(s, b, score, es);
        } else {
            take_direction(s, b, d, es);
        }

        // From 960 on the score only grows from the distance: an enemy no nearer than the
        // best so far cannot score better.
        if (s.enemy != -1 && d >= 960 && d >= best) continue;
        d = chosen_score(s, me, e, d, b);
        if (s.enemy == -1 || d < best) {
            best = d;
            s.enemy = es;
        }
    }
    summarise_enemy(s, u);
    place_division_commander(s, u);
}
