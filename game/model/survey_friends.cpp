/** @file survey_friends.cpp The friend half of a unit's survey: nearest friends, cover per direction, masked fire, support and the division commander's watch. */
#include <algorithm>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/command_chain.h"
#include "game/model/command_helpers.h"
#include "game/model/influence_maps.h"
#include "game/model/survey.h"
#include "game/model/survey_detail.h"
#include "game/model/threat_grid.h"

using namespace decision_detail;

namespace {

void mark_friend(int32_t side, const unit_record& u, const unit_record& f) {
    int32_t fi = 0;
    int32_t fj = 0;
    threat_grid_offset(f.x, f.y, fi, fj);
    if (fi < -THREAT_GRID_REACH || fi > THREAT_GRID_REACH || fj < -THREAT_GRID_REACH || fj > THREAT_GRID_REACH) return;
    const int o = heading_octant(f.heading);
    const threat_marker marks(fi, fj, 1);
    marks.mark(0, 0, GRID_FRIEND);
    marks.mark(o + 4, 1, GRID_FRIEND);
    marks.mark(o + 2, 1, GRID_FRIEND_FLANK);
    marks.mark(o - 2, 1, GRID_FRIEND_FLANK);
    if (f.dest_x == -1) {
        const unit_record* t = live_unit(1 - side, f.target);
        if (t != nullptr) {
            int32_t ti = 0;
            int32_t tj = 0;
            threat_grid_offset(midpoint(f.x, t->x), midpoint(f.y, t->y), ti, tj);
            mark_threat_cell(ti, tj, GRID_FRIEND_TARGET);
        }
    } else if (distance_to(f, f.dest_x, f.dest_y) < distance_to(u, f.dest_x, f.dest_y)) {
        int32_t di = 0;
        int32_t dj = 0;
        threat_grid_offset(f.dest_x, f.dest_y, di, dj);
        mark_threat_cell(di, dj, GRID_FRIEND_DEST);
    }
}

// A friend standing on a battery's line of fire blocks the target beyond it when the
// shot, drawn straight from the battery's ground to the target's, passes below the
// friend's ground (raised near either end of the line, where the guns cannot clear it).
void mask_battery_target(decision_survey& s, int32_t dir, const unit_record& f, int32_t d) {
    const int32_t score = s.target_score[dir];
    if (score == -1 || score <= d) return;
    const unit_record* t = live_unit(1 - s.side, s.target_slot[dir]);
    if (t == nullptr) return;
    const int32_t th = unit_height(*t);
    const int32_t line = s.own_height + (th - s.own_height) * d / score;
    int32_t fh = unit_height(f);
    const int32_t m = d < score - d ? d : score - d;
    if (m < 960) fh += (960 - m) * 8 / 960;
    if (line < fh) {
        s.target_score[dir] = -1;
        s.target_slot[dir] = -1;
    }
}

// How wide a friend's cover is judged for the deciding unit: the same for every friend.
struct cover_width {
    int32_t w;
    int64_t least_divisor;  ///< w * 60 / 75, the divisor of a friend facing straight at the unit
    explicit cover_width(const decision_survey& s, const unit_record& u) {
        w = u.kind == UNIT_ARTILLERY ? 400 : 200;
        if (s.side == player_side && difficulty < 2) w *= 3 - difficulty;
        least_divisor = w * 60 / 75;
    }
};

// The friend is the nearest in the direction so far. Chosen without a branch: which friend
// is nearest in a direction is a guess.
inline void take_friend_direction(decision_survey& s, int32_t dir, int32_t d, int32_t f_slot) {
    const bool nearer = (s.friend_distance[dir] == -1) | (s.friend_distance[dir] > d);
    s.friend_distance[dir] = nearer ? d : s.friend_distance[dir];
    s.friend_slot[dir] = nearer ? f_slot : s.friend_slot[dir];
}

void cover_directions(decision_survey& s, const unit_record& u, const cover_width& width, const unit_record& f,
                      int32_t f_slot, int32_t d, uint32_t a) {
    const int32_t w = width.w;
    // Most friends are too far or too few to cover more than their own direction: the
    // divisor below is never smaller than w * 60 / 75, and a share below that is 0 whatever
    // the friend's facing, so the facing is only worked out for the others.
    int32_t k = 0;
    if (int64_t{f.men} * 1920 >= width.least_divisor * d) {
        int32_t c = scaled_cos(a - f.heading, 50);
        if (c < 0) c = -c;
        // (men * 1920 / d) / divisor in one division: for positive terms the two truncations
        // are the one of the whole.
        const int64_t divisor = w * 60 / (c + 25);
        k = static_cast<int32_t>(std::min<int64_t>(int64_t{f.men} * 1920 / (d * divisor), 15));
    }
    const bool masks = u.kind == UNIT_ARTILLERY && f.kind != UNIT_ARTILLERY && d > 320;
    if (!masks) {
        // Without masking only the friend distances change: the half-direction steps j cover
        // a run of directions, each taken once (two steps share a direction, and a second
        // look at one changes nothing).
        const int32_t reach = f.target != -1 ? k : k / 2;
        const int32_t first = direction_index(a - static_cast<uint32_t>(reach) * HALF_DIRECTION);
        const int32_t last = direction_index(a + static_cast<uint32_t>(reach) * HALF_DIRECTION);
        const uint32_t span = static_cast<uint32_t>(last - first) & 31;
        if (span == 0) {
            take_friend_direction(s, first, d, f_slot);
            return;
        }
        // A run of directions is taken across all 32 at once, which the compiler does in
        // vector registers, rather than one direction after another.
        for (int32_t dir = 0; dir < DECISION_DIRECTIONS; ++dir) {
            const int32_t fd = s.friend_distance[dir];
            const int32_t fslot = s.friend_slot[dir];
            const bool in_run = (static_cast<uint32_t>(dir - first) & 31) <= span;
            const bool nearer = in_run & ((fd == -1) | (fd > d));
            s.friend_distance[dir] = nearer ? d : fd;
            s.friend_slot[dir] = nearer ? f_slot : fslot;
        }
        return;
    }
    for (int32_t j = -k; j <= k; ++j) {
        const int32_t dir = direction_index(a + static_cast<uint32_t>(j) * HALF_DIRECTION);
        const int32_t aj = j < 0 ? -j : j;
        if (masks && aj != k) mask_battery_target(s, dir, f, d);
        if (f.target != -1 || aj <= k / 2) take_friend_direction(s, dir, d, f_slot);
    }
}

void count_support(decision_survey& s, const unit_record& u, const unit_record& f, int32_t d, uint32_t bearing) {
    int32_t r = 640;
    if (f.kind == UNIT_COMMANDER) {
        r = f.quality * 640 / (s.side == 0 ? 3 : 2);
        if ((f.id & 0xF) == 0) r += r / 2;
    }
    if (d >= r || u.kind == UNIT_COMMANDER) return;
    if (f.kind == UNIT_COMMANDER) {
        if (f.flags & HIT) return;
        if (f.quality > s.best_commander_quality) s.best_commander_quality = f.quality;
        s.support |= (f.id & 0xF) == 0 ? SUPPORT_DIVISION_COMMANDER : SUPPORT_BRIGADE_COMMANDER;
    } else if (f.formation == BROKEN) {
        if ((f.kind == UNIT_INFANTRY || f.kind == u.kind) && d < 640 && f.dest_x != -1) ++s.routing_friends;
    } else if (f.formation != COLUMN) {
        if (f.kind == UNIT_INFANTRY || (f.kind == UNIT_ARTILLERY && u.kind != UNIT_ARTILLERY)) {
            const int32_t rel = angle_difference(bearing, u.heading);
            const uint32_t off = angle_magnitude(rel);
            if (off > DEGREES_120) {
                s.support |= SUPPORT_REAR;
            } else if (off < DEGREES_45) {
                s.support |= SUPPORT_FRONT;
            } else {
                s.support |= rel > 0 ? SUPPORT_RIGHT : SUPPORT_LEFT;
            }
        }
        if ((f.flags & (IN_MELEE | CLOSING)) && (u.target == -1 || f.target != u.target)) ++s.engaged_friends;
    }
}

// Which of his brigade commanders needs him most: the hit and the rallying ones, the
// nearer the more.
void watch_brigades(const unit_record& f, int32_t distance, int32_t& best_need, const unit_record*& needy) {
    int32_t w = 0;
    if (f.formation == 3) {
        w = (f.flags & HIT) ? 16 : 8;
    } else if (f.flags & HIT) {
        w = (f.flags & ENGAGED) ? 8 : 4;
    }
    const int32_t need = w * 20480 / (distance + 961);
    if (need > best_need) {
        best_need = need;
        needy = &f;
    }
}

}  // namespace

void survey_friends(decision_survey& s) {
    unit_record& u = unit_table[s.side][s.slot];
    const int32_t own_commander = find_commander(s.side, s.slot);
    const bool division_watch = s.computer && u.kind == UNIT_COMMANDER && (u.id & 0xF) == 0;
    int32_t best_need = 0;
    const unit_record* needy = nullptr;
    const cover_width width(s, u);
    // A commander counts no support: his look at each friend ends before it.
    const bool counts_support = u.kind != UNIT_COMMANDER;
    side_measures m;
    measure_side(u, s.side, m);

    for (int32_t fs = 0; fs < UNITS_PER_SIDE; ++fs) {
        if (fs == s.slot) continue;
        const unit_record& f = unit_table[s.side][fs];
        if (f.kind == UNIT_NONE) continue;
        const int32_t distance = m.distance[fs];
        const int32_t d = distance + 1;
        if (f.kind == UNIT_COMMANDER && d < s.engaged_commander_distance && fs != own_commander &&
            (f.flags & ENGAGED) && !(f.flags & SKIRMISH_TARGET)) {
            s.engaged_commander = fs;
            s.engaged_commander_distance = d;
            s.engaged_commander_bearing = m.bearing[fs];
        }
        if (d < s.nearest_friend_distance && f.kind != UNIT_COMMANDER && !is_broken(f) && !(f.flags & FALLING_BACK)) {
            s.nearest_friend = fs;
            s.nearest_friend_distance = d;
            s.nearest_friend_bearing = m.bearing[fs];
        }
        if (division_watch) {
            if (f.kind == UNIT_COMMANDER && is_subordinate(u.id, f.id)) watch_brigades(f, distance, best_need, needy);
            continue;
        }
        const bool looked_at = f.kind != UNIT_COMMANDER || is_subordinate(f.id, u.id) || u.kind == UNIT_ARTILLERY;
        if (!looked_at) continue;
        if (f.kind != UNIT_COMMANDER && !is_broken(f) && f.formation != SKIRMISH && !(f.flags & FALLING_BACK)) {
            if (f.kind != UNIT_ARTILLERY) mark_friend(s.side, u, f);
            cover_directions(s, u, width, f, fs, d, m.bearing[fs]);
        }
        if (counts_support) count_support(s, u, f, d, m.bearing[fs]);
    }

    if (needy != nullptr) {
        offset_by_bearing(needy->x, needy->y, enemy_front_heading, -160, u.dest_x, u.dest_y);
        u.flags &= ~IDLE;
        u.formation = needy->formation == 3 ? 3 : 6;
    }

    if (u.kind != UNIT_COMMANDER) {
        u.flags |= UNSUPPORTED;
        const unit_record* nf = live_unit(s.side, s.nearest_friend);
        if (nf != nullptr && s.nearest_friend_distance <= 960 && !(nf->flags & HELD_IN_RESERVE)) {
            int32_t first = -1;
            bool two = false;
            for (int i = 0; i < DECISION_DIRECTIONS; ++i) {
                if (s.friend_distance[i] == -1 || s.friend_distance[i] > 960) continue;
                if (first == -1) {
                    first = s.friend_slot[i];
                } else if (s.friend_slot[i] != first) {
                    two = true;
                }
            }
            if (two) u.flags &= ~UNSUPPORTED;
        }
    }
}
