/** @file movement_detail.h Helpers of a unit's movement tick shared between the movement sources. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

namespace movement_detail {

// Flag bits the movement rules test.
constexpr uint32_t FACING_ORDER = 0x1;
constexpr uint32_t OBLIQUE = 0x2;
constexpr uint32_t IDLE = 0x4;
constexpr uint32_t FIRE_MASKED = 0x8;
constexpr uint32_t DETACHED = 0x10;
constexpr uint32_t UNDER_SMALL_ARMS = 0x20;
constexpr uint32_t CLOSING = 0x40;
constexpr uint32_t VISIBLE = 0x80;
constexpr uint32_t FIGURES_MOVED = 0x800;
constexpr uint32_t ENTRENCHED = 0x1000;
constexpr uint32_t FALLING_BACK = 0x8000;
constexpr uint32_t FACED_ABOUT = 0x80000;
constexpr uint32_t IN_MELEE = 0x100000;
constexpr uint32_t AT_THE_DOUBLE = 0x200000;
constexpr uint32_t WAVERING = 0x800000;
constexpr uint32_t CHARGING = 0x1000000;
constexpr uint32_t CAPTURED = 0x2000000;
constexpr uint32_t HOLD_FIRE = 0x10000000;
constexpr uint32_t CHANGED = 0x80000000u;
/// At the double, falling back or closing to melee: the hurried states.
constexpr uint32_t HURRIED = AT_THE_DOUBLE | FALLING_BACK | CLOSING;

constexpr uint8_t COLUMN = 0;
constexpr uint8_t LINE = 1;
constexpr uint8_t SKIRMISH = 2;
constexpr uint8_t BROKEN = 3;
constexpr uint8_t CLOSE_COLUMN = 4;

constexpr uint32_t DEGREES_15 = 0x0aaaaaaa;
constexpr uint32_t DEGREES_22_5 = 0x10000000;
constexpr uint32_t DEGREES_45 = 0x20000000;
constexpr uint32_t DEGREES_60 = 0x2aaaaaaa;
constexpr uint32_t DEGREES_105 = 0x4aaaaaaa;

/// Difference of two map coordinates, limited so that distance sums cannot overflow
/// (the battlefield is far smaller than the limit).
inline int32_t map_delta(int32_t to, int32_t from) {
    int64_t d = static_cast<int64_t>(to) - static_cast<int64_t>(from);
    constexpr int64_t LIMIT = int64_t{1} << 28;
    if (d > LIMIT) return static_cast<int32_t>(LIMIT);
    if (d < -LIMIT) return static_cast<int32_t>(-LIMIT);
    return static_cast<int32_t>(d);
}

/// |a| of a signed angle difference as an unsigned value (half a turn stays half a turn).
inline uint32_t angle_magnitude(int32_t a) {
    return a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
}

inline bool has_destination(const unit_record& u) { return u.dest_x != -1; }

/// Where a unit is going: its destination, or its own position when it has none.
inline void destination_or_position(const unit_record& u, int32_t& x, int32_t& y) {
    const bool going = has_destination(u);
    x = going ? u.dest_x : u.x;
    y = going ? u.dest_y : u.y;
}

/// Enemy slot a non-commander is engaged with, -1 none; a commander's word there is its
/// command, never a target.
inline int32_t engaged_target(const unit_record& u) {
    return u.kind == UNIT_COMMANDER ? -1 : u.target;
}

inline void set_pose(unit_record& u, int n, uint8_t pose) {
    u.figure_state[n] = static_cast<uint8_t>((u.figure_state[n] & ~0x1F) | (pose & 0x1F));
}

inline uint8_t anim_stage(const unit_record& u, int n) { return u.figure_anim[n] & 0x0F; }

inline void set_anim_stage(unit_record& u, int n, int stage) {
    u.figure_anim[n] = static_cast<uint8_t>((u.figure_anim[n] & 0xF0) | (stage & 0x0F));
}

/// Step size with the front slope already measured.
int32_t step_size_with_slope(int32_t side, int32_t slot, int32_t road_mode, int32_t slope);

/// step_size_with_slope for the figures of one unit in one tick: what depends on the unit,
/// its ground and the clock is worked out once; draw() then gives each figure's step, making
/// the same chance draws in the same order as step_size_with_slope would for each.
class step_rule {
public:
    /// Asks front_slope itself, and only when the slope can change the step.
    struct measure_slope {};

    step_rule(int32_t side, int32_t slot, int32_t road_mode, int32_t slope);
    step_rule(int32_t side, int32_t slot, int32_t road_mode, measure_slope);
    int32_t draw() const { return has_fixed_ ? fixed_ : draw_by_chance(); }

private:
    void init(int32_t side, int32_t slot, int32_t road_mode, const int32_t* given_slope);
    int32_t draw_by_chance() const;
    int32_t finish(int32_t step) const;

    int32_t base_ = 0;
    int32_t uphill_keep_ = 0;
    int32_t clock_term_ = 0;
    int32_t fixed_ = 0;
    bool has_fixed_ = false;  // no chance takes part: every figure steps fixed_
    bool hurry_draw_ = false;
    bool skirmish_ = false;
    bool broken_ = false;
    bool roams_ = false;
    bool uphill_ = false;
    bool marsh_ = false;
    bool cover_ = false;
    bool cover_halves_ = false;
    bool cover_battery_ = false;
    bool oblique_ = false;
    bool commander_triples_ = false;
    bool small_step_skipped_ = false;
};

/// Steps 13 to 15 of the tick: animation countdown, load and fire, masked fire poses, for a
/// unit showing `count` figures (its unit_figure_count).
void countdown_and_fire(int32_t side, int32_t slot, int count);

/// The destination reached: destination and the order bits 0x1, 0x2, 0x8000 cleared.
void arrive(int32_t side, int32_t slot, bool mark_changed);

}  // namespace movement_detail
