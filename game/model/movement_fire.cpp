/** @file movement_fire.cpp The figures' load-and-fire cycle, run at the end of each movement tick. */
#include "game/model/battle_tables.h"
#include "game/model/fire.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "vorlak/core/random.h"

using namespace movement_detail;

namespace {

bool figure_moved(const unit_record& u, int i) { return (u.figure_state[i] & FIGURE_MOVED) != 0; }

// A wavering unit gives ground while it reloads; figure 0 carries the unit with it.
void step_back(unit_record& u, int i, int32_t distance) {
    u.figure_x[i] -= scaled_sin(u.heading, distance);
    u.figure_y[i] += scaled_cos(u.heading, distance);
    if (i == 0) {
        u.x = u.figure_x[0];
        u.y = u.figure_y[0];
    }
}

void battery_cycle(int32_t side, int32_t slot, int i, const unit_record& target) {
    unit_record& u = unit_table[side][slot];
    const uint32_t bearing = direction_angle(map_delta(target.x, u.figure_x[i]),
                                             map_delta(target.y, u.figure_y[i]));
    u.figure_facing[i] = static_cast<uint8_t>((bearing + 0x800000u) >> 24);
    const int stage = anim_stage(u, i);
    if (stage == 0) {
        set_anim_stage(u, i, 15);
    } else if (stage == 2) {
        u.figure_anim[i] = static_cast<uint8_t>((u.figure_anim[i] & 0x80) | 0x70 | 1);
        resolve_fire(side, slot, 1 - side, u.target);
        if (u.flags & WAVERING) step_back(u, i, 80);
    } else {
        // Morale read from files or the network may be 0: never divide by it.
        const int32_t morale = u.morale > 0 ? u.morale : 1;
        if (vorlak::random_range(0, u.stress * 4 / morale + 3) == 0) set_anim_stage(u, i, stage - 1);
    }
}

uint8_t musket_pose(const unit_record& u, int stage, int32_t phase) {
    const bool melee = (u.flags & IN_MELEE) != 0;
    switch (stage) {
        case 0: return phase < 4 ? 15 : 13;
        case 1: return phase < 4 ? 18 : (phase == 7 ? 19 : 15);
        case 2: return phase < 4 ? 13 : 18;
        case 3:
        case 4: return melee ? 13 : 14;
        default: return u.formation == SKIRMISH ? 17 : 13;
    }
}

// Returns false when the pass over the figures ends at this figure for this tick.
bool musket_cycle(int32_t side, int32_t slot, int i, const unit_record& target) {
    unit_record& u = unit_table[side][slot];
    const bool melee = (u.flags & IN_MELEE) != 0;
    const bool target_closing = (target.flags & CLOSING) != 0;
    if ((melee || target_closing) && anim_stage(u, i) > 3) set_anim_stage(u, i, 3);

    const int stage = anim_stage(u, i);
    const int32_t phase = (i / 2 + game_clock + slot - 1) & 7;
    const uint8_t pose = musket_pose(u, stage, phase);
    if (stage > 4 && (u.flags & WAVERING)) step_back(u, i, u.formation == SKIRMISH ? 20 : 6);

    if (((i / 2 + game_clock + slot) & 7) == 0) {
        if (stage == 0) {
            if (!melee && !target_closing) {
                const int32_t loading = 5 + vorlak::random_range(0, u.stress / 8) +
                                        ((u.flags & WAVERING) ? 2 : 0);
                set_anim_stage(u, i, clamp(loading, 0, 15));
            } else {
                u.figure_anim[i] = static_cast<uint8_t>((u.figure_anim[i] & 0x80) | 3);
            }
            // Only one figure a tick starts reloading, unless the unit fights hand to hand
            // or stands in its works.
            if (!(u.flags & (IN_MELEE | ENTRENCHED))) return false;
        } else {
            int low = (u.figure_anim[i] & 0x7F) - 1;
            if (low <= 0) {
                if (u.flags & HOLD_FIRE) {
                    low = 1;
                } else {
                    resolve_fire(side, slot, 1 - side, u.target);
                    low = 0x70;
                }
            }
            u.figure_anim[i] = static_cast<uint8_t>((u.figure_anim[i] & 0x80) | low);
        }
    }
    set_pose(u, i, pose);
    return true;
}

}  // namespace

namespace movement_detail {

void countdown_and_fire(int32_t side, int32_t slot, int count) {
    unit_record& u = unit_table[side][slot];
    for (int i = 0; i < count; ++i) {
        // Without a branch, so that the figures are counted down side by side.
        const uint8_t a = u.figure_anim[i];
        u.figure_anim[i] = static_cast<uint8_t>(a - ((a & 0x70) != 0 ? 0x10 : 0));
    }

    if (u.kind != UNIT_COMMANDER && u.target != -1) {
        const int32_t t = u.target;
        // An emptied or impossible slot is no target: drop it rather than fire at it.
        if (t < 0 || t >= UNITS_PER_SIDE || unit_table[1 - side][t].kind == UNIT_NONE) {
            u.target = -1;
        } else {
            const unit_record& target = unit_table[1 - side][t];
            const bool battery_ready = u.kind == UNIT_ARTILLERY && u.formation == LINE &&
                                       !has_destination(u);
            const bool musket = u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY;
            for (int i = 0; i < count; ++i) {
                if (figure_moved(u, i)) continue;
                if (u.target != t) break;  // a shot may have ended the engagement
                if (battery_ready) {
                    battery_cycle(side, slot, i, target);
                } else if (musket) {
                    if (!musket_cycle(side, slot, i, target)) break;
                }
            }
        }
    }

    if (!has_destination(u) && (u.flags & FIRE_MASKED) && u.kind != UNIT_ARTILLERY &&
        u.kind != UNIT_COMMANDER) {
        for (int i = 0; i < count; ++i) {
            if (!figure_moved(u, i)) set_pose(u, i, 12);
        }
    }
}

}  // namespace movement_detail
