/** @file survey_detail.h Flag names and small helpers that the decision rules of every kind share. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"

namespace decision_detail {

using namespace movement_detail;

// Flag bits with the meanings the decisions give them (some bits mean other things for
// commanders or batteries, hence the several names).
constexpr uint32_t SEEN_SINCE = 0x100;
constexpr uint32_t SEEN_ONCE = 0x200;
constexpr uint32_t UNSUPPORTED = 0x400;
constexpr uint32_t SETTLED = 0x400;          ///< commanders: no subordinate moving to its slot
constexpr uint32_t SLOT_PENDING = 0x800;     ///< commanders: a subordinate still takes its slot
constexpr uint32_t ENGAGED = 0x20;           ///< commanders: brigade engaged
constexpr uint32_t IN_COMMAND = 0x4000;      ///< regiments
constexpr uint32_t PLAYER_TARGET = 0x4000;   ///< batteries: target fixed by the player
constexpr uint32_t REFUSE_RIGHT = 0x4000;    ///< commanders
constexpr uint32_t REFUSE_LEFT = 0x8000;     ///< commanders
constexpr uint32_t UNDER_FIRE = 0x10000;
constexpr uint32_t RELEASED = 0x20000;
constexpr uint32_t HIT = 0x40000;            ///< commanders: out of action
constexpr uint32_t CAPTURED_GUNS = 0x40000;  ///< batteries
constexpr uint32_t ATTACHED = 0x400000;
constexpr uint32_t SKIRMISH_TARGET = 0x400000;  ///< commanders
constexpr uint32_t ADVANCING = 0x4000000;
constexpr uint32_t ENEMY_NEAR = 0x8000000;
constexpr uint32_t FIRE_ON_TROOPS = 0x8000000;   ///< batteries
constexpr uint32_t COUNTER_BATTERY = 0x10000000; ///< batteries
constexpr uint32_t SHORT_RANGE = 0x20000000;     ///< batteries
constexpr uint32_t PLACED_AT_TARGET = 0x20000000;///< commanders
constexpr uint32_t HELD_IN_RESERVE = 0x40000000;
constexpr uint32_t ANY_RESERVE = HELD_IN_RESERVE | RELEASED;
constexpr uint32_t STOP_BITS = FACING_ORDER | OBLIQUE;

constexpr uint32_t DEGREES_30 = 0x15555555;
constexpr uint32_t DEGREES_90 = 0x40000000;
constexpr uint32_t DEGREES_120 = 0x55555555;
constexpr uint32_t DEGREES_135 = 0x60000000;
constexpr uint32_t HALF_TURN = 0x80000000u;
constexpr uint32_t DIRECTION_STEP = 0x08000000;  ///< 11.25 degrees
constexpr uint32_t HALF_DIRECTION = 0x04000000;  ///< 5.625 degrees

/// random_range(0, n): an integer 0..n-1 (0 when n is 0 or less).
int32_t random_below_n(int32_t n);

/// Distance and bearing from a unit to a point.
inline int32_t distance_to(const unit_record& u, int32_t x, int32_t y) {
    return approx_distance(map_delta(x, u.x), map_delta(y, u.y));
}
inline uint32_t bearing_to(const unit_record& u, int32_t x, int32_t y) {
    return direction_angle(map_delta(x, u.x), map_delta(y, u.y));
}
/// Distance between two units.
inline int32_t unit_distance(const unit_record& a, const unit_record& b) { return distance_to(a, b.x, b.y); }

/// unit_distance and bearing_to from one unit to every slot of a side (an empty slot's
/// values mean nothing), taken in one pass before the rules look at any of them.
struct side_measures {
    int32_t distance[UNITS_PER_SIDE];
    uint32_t bearing[UNITS_PER_SIDE];
};
void measure_side(const unit_record& u, int32_t side, side_measures& m);

/// |a - b| of two angles, 0 .. half a turn.
inline uint32_t angle_off(uint32_t a, uint32_t b) {
    return angle_magnitude(angle_difference(a, b));
}

/// Where a unit is going: its destination, or its position when it has none.
inline int32_t goal_x(const unit_record& u) { return u.dest_x != -1 ? u.dest_x : u.x; }
inline int32_t goal_y(const unit_record& u) { return u.dest_x != -1 ? u.dest_y : u.y; }

/// Lasting changes of a unit are decided in single player, or on its owner's machine.
bool owner_decides(const unit_record& u);

/// A regiment, battery or cavalry in formation 3; a commander's formation is his order.
inline bool is_broken(const unit_record& u) {
    return u.kind != UNIT_COMMANDER && u.kind != UNIT_NONE && u.formation == BROKEN;
}

/// The live unit of `side` in `slot`, or null for a bad index or an empty slot.
inline unit_record* live_unit(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return nullptr;
    unit_record& u = unit_table[side][slot];
    return u.kind == UNIT_NONE ? nullptr : &u;
}

/// A bugle call or shout at the unit: pitch (slot AND 3) x -50.
void sound_call(int32_t slot, const unit_record& u, int id);

/// The command record a commander holds, null when he has none or the index is bad.
command_record* command_record_of(int32_t side, const unit_record& commander);

/// Elevation under a unit.
int32_t unit_height(const unit_record& u);

}  // namespace decision_detail
