/** @file view_random.h The battle screen's own random generator: drawing, sound choice, remarks and effects never touch the battle's generator. */
#pragma once
#include <cstdint>

/// Seeds the screen's generator (at the start of a battle; any value).
void seed_view_random(uint32_t seed);
/// An integer from lo up to but not including hi (lo when the range is empty).
int32_t view_random_range(int32_t lo, int32_t hi);
