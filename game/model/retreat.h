/** @file retreat.h Where a threatened unit goes: checking its way, choosing a retreat heading, falling back. */
#pragma once
#include <cstdint>

/// Distance of the nearest enemy threat per compass octant (5120 none).
constexpr int THREAT_OCTANTS = 8;
/// Distance of the nearest friend per direction of 11.25 degrees (-1 none).
constexpr int FRIEND_DIRECTIONS = 32;

/// Broken commander chosen as rallying point by the last retreat_heading call, -1 none.
extern int32_t rally_commander;

/// Judges the unit's way to its destination against the threats; 1 when it was kept,
/// stopped or turned, 0 when the unit has no destination or the way is clear.
int32_t check_retreat_path(int32_t side, int32_t slot, const int32_t threat[THREAT_OCTANTS],
                           const int32_t friend_distance[FRIEND_DIRECTIONS]);

/// Heading the unit should retreat along.
uint32_t retreat_heading(int32_t side, int32_t slot, const int32_t threat[THREAT_OCTANTS],
                         const int32_t friend_distance[FRIEND_DIRECTIONS]);

/// Orders the unit to fall back 640 behind it (or to its commander); a battery limbers.
void fall_back(int32_t side, int32_t slot);
