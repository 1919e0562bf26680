/** @file command_helpers.h Small pure rules of the chain of command, headings, entrenchment and stress. */
#pragma once
#include <cstdint>

/// 1 when the commander with id `superior` commands the unit with id `unit` (or is it).
int is_subordinate(int32_t superior, int32_t unit);

/// Compass octant 0..7 (0 north, 2 east) nearest to a heading.
inline int heading_octant(uint32_t heading) {
    return static_cast<int>((((heading >> 28) + 1) >> 1) & 7);
}

/// Entrenchment class: 0 up to 15, 1 up to 64, 2 up to 128, 3 up to 199, 4 from 200.
int level_class(int value);

/// Stress measure the view shows: s + (s - p)^2 / 6 of the unit's stress and previous stress.
int condition_value(int side, int slot);
