/** @file movement_turn.h Turning and stepping one figure toward a heading, inline for the movement tick. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"

namespace movement_detail {

// How the figures of a broken unit at rest face about, so the rabble does not look drilled.
inline constexpr int32_t BROKEN_SCATTER[FIGURE_SLOTS] = {0, -1, 0, -2, 1, -3, 2, -4,
                                                         3, 0,  2, -2, 4, -2, 0, 4};

constexpr uint8_t POSE_WALK_FIRST = 0;
constexpr uint8_t POSE_WALK_LAST = 5;
constexpr uint8_t POSE_RUN_FIRST = 6;
constexpr uint8_t POSE_RUN_LAST = 11;
constexpr uint8_t POSE_AT_REST = 12;
constexpr uint8_t POSE_READY = 13;

/// turn_figure for figure n (0..15) of a unit in hand. Inline: the movement tick turns or
/// steps every figure of every unit each tick.
inline int32_t turn_unit_figure(unit_record& u, int32_t n, uint32_t h, int32_t step, int32_t walk) {
    if (step > 0) {
        u.figure_state[n] |= FIGURE_MOVED;
        if (u.kind != UNIT_COMMANDER) u.flags |= FIGURES_MOVED;
    }
    if ((u.flags & CHARGING) && has_destination(u) && !(u.flags & FACING_ORDER)) {
        u.flags &= ~CHARGING;
    }
    const bool broken = u.formation == BROKEN;
    if (broken || (u.flags & HURRIED) || u.formation == SKIRMISH) walk = 0;
    if (u.flags & CAPTURED) walk = 1;

    if (step == 0) {
        if (broken && !has_destination(u)) {
            h += static_cast<uint32_t>(-4 - BROKEN_SCATTER[n]) * DEGREES_45;  // wraps as an angle
        } else if (u.kind == UNIT_ARTILLERY && engaged_target(u) != -1) {
            h = static_cast<uint32_t>(u.figure_facing[n]) << 24;
        }
    }

    const int32_t off = angle_difference(h, static_cast<uint32_t>(u.figure_facing[n]) << 24);
    if (angle_magnitude(off) > DEGREES_45 && (!broken || ((game_clock + n) & 3) != 0)) {
        // One eighth of a turn per tick toward the heading.
        u.figure_facing[n] = static_cast<uint8_t>(u.figure_facing[n] + (off > 0 ? 32 : -32));
        u.figure_state[n] |= FIGURE_MOVED;
        set_pose(u, n, walk ? POSE_AT_REST : POSE_READY);
        return 1;
    }

    u.figure_facing[n] = static_cast<uint8_t>(h >> 24);
    if (step > 0) {
        u.figure_x[n] += scaled_sin(h, step);
        u.figure_y[n] -= scaled_cos(h, step);
        u.figure_anim[n] = static_cast<uint8_t>(u.figure_anim[n] & ~0x70);
        const uint8_t pose = u.figure_state[n] & 0x1F;
        if (walk) {
            set_pose(u, n, pose <= POSE_WALK_LAST ? pose : POSE_WALK_FIRST);
        } else {
            set_pose(u, n, (pose >= POSE_RUN_FIRST && pose <= POSE_RUN_LAST) ? pose : POSE_RUN_FIRST);
        }
        return 1;
    }

    if (u.kind == UNIT_COMMANDER) {
        set_pose(u, n, POSE_WALK_FIRST);
    } else if (engaged_target(u) != -1) {
        // A figure in a fight keeps the stance of its load-and-fire cycle.
    } else if (!has_destination(u)) {
        if (broken) {
            set_pose(u, n, (n % 2 == 0) ? 17 : 14);
        } else {
            const bool ready = (u.flags & VISIBLE) && n <= u.ready_figures;
            set_pose(u, n, ready ? POSE_READY : 17);
        }
        int stage = anim_stage(u, n);
        if (stage > (n % 2) + 1) --stage;
        u.figure_anim[n] = static_cast<uint8_t>((u.figure_anim[n] & 0x80) | stage);
    } else {
        set_pose(u, n, (u.flags & UNDER_SMALL_ARMS) ? POSE_READY : POSE_WALK_FIRST);
    }
    return 0;
}

}  // namespace movement_detail
