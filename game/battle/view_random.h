/** @file view_random.h The battle screen's own random generator, kept apart from the battle's. */
#pragma once
#include <cstdint>

#include "vorlak/core/random.h"

/// Every random draw of the battle screen (tree jitter, shell scatter, fence colours, burst
/// sizes, sound choice) comes from here, so that a battle gives the same tables whether it is
/// drawn or not, at any frame rate. The battle's generator is vorlak::random_range.
extern vorlak::random_generator view_random;
/// The seed the view's generator starts a program with.
constexpr uint32_t VIEW_RANDOM_SEED = 0x5eed1e55u;

/// A generator seeded from a map cell, for things that must look the same on every redraw of
/// that cell (the ground does not shimmer while the view scrolls).
vorlak::random_generator cell_random(int32_t column, int32_t row);
