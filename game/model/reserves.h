/** @file reserves.h The countdown of units held in reserve and the draw that every machine of a network battle makes alike. */
#pragma once
#include <cstdint>

/// The generator of the network reserve draw: a pure function of its seed, the same on
/// every machine. Returns the first value (0..32767) after seeding with `seed`.
int32_t reserve_draw_value(uint32_t seed);

/// Whether a reserve valued above 100 counts down this time: an even draw, from the
/// library generator in single play, from reserve_draw_value(slot x game_clock) in a
/// network battle.
bool reserve_counts_down(int32_t slot);

/// Reserve value of a head unit's scenario line, or nullptr when the unit has none.
int16_t* reserve_value_of(int32_t side, int32_t slot);

/// Releases a unit held in reserve (and, for a commander, the units it commands).
void release_reserve(int side, int slot);
