/** @file place_control.h Who holds the valued places: the pressure of each side's troops near a place and the owner it gives. */
#pragma once
#include <cstdint>

/// Pressure of both sides' troops on a place: over each side's infantry, cavalry and
/// unlimbered batteries within reach (960 map units, 640 in a tutorial) that are neither
/// broken nor captured, men x 640 / (1 in line, else 2) / (1 infantry, else 2) x
/// (level + 100) / clamp(distance, 320, 1280). `nearest_side` is the side of the nearest
/// such unit, -1 when none is in reach.
void place_pressure(int32_t place, int64_t sums[2], int32_t& nearest_side);

/// Owner of a place after a count: side 1 when it has more than twice side 0's pressure,
/// side 0 when it has more than twice side 1's, else nobody (-1); the old owner stays when
/// neither side is near. An owner whose troops are not the nearest is vetoed (-1).
int32_t place_owner_after(int32_t old_owner, const int64_t sums[2], int32_t nearest_side);

/// The once-a-minute count of every valued place with its announcements; on the host or in
/// single play only.
void update_place_control();

/// A change of owner moves the deadline: at least 14 minutes on from now and never before
/// the scenario's end.
void extend_battle_deadline();

/// Status bits of the next status message of a network battle (2: the deadline moved).
extern int32_t status_flags;
