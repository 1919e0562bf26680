/** @file command_helpers.h Small pure rules of the chain of command, headings, entrenchment and stress. */
#pragma once
#include <cstdint>

/// 1 when the commander with id `superior` commands the unit with id `unit` (or is it).
inline int is_subordinate(int32_t superior, int32_t unit) {
    // The army commander (id 0) commands every unit there is.
    if (superior == 0) return unit != -1 ? 1 : 0;
    const uint32_t d = static_cast<uint32_t>(unit ^ superior);
    const uint32_t sup = static_cast<uint32_t>(superior);
    const bool same_corps = (d & 0xF00) == 0;
    const bool same_division = (sup & 0xFF) == 0 || (d & 0xF0) == 0;
    const bool same_brigade = (sup & 0xF) == 0 || (d & 0xF) == 0;
    return same_corps && same_division && same_brigade ? 1 : 0;
}

/// Compass octant 0..7 (0 north, 2 east) nearest to a heading.
inline int heading_octant(uint32_t heading) {
    return static_cast<int>((((heading >> 28) + 1) >> 1) & 7);
}

/// Entrenchment class: 0 up to 15, 1 up to 64, 2 up to 128, 3 up to 199, 4 from 200.
inline int level_class(int value) {
    if (value <= 15) return 0;
    if (value <= 64) return 1;
    if (value <= 128) return 2;
    if (value <= 199) return 3;
    return 4;
}

/// Stress measure the view shows: s + (s - p)^2 / 6 of the unit's stress and previous stress.
int condition_value(int side, int slot);
