/** @file fire.h One fire event: losses, stress and breaking of the target. */
#pragma once
#include <cstdint>

/// One shot of a figure or gun of the shooter at the target. Nothing happens for an
/// emptied or bad target slot.
void resolve_fire(int32_t shooter_side, int32_t shooter_slot, int32_t target_side,
                  int32_t target_slot);

/// 1 when the unit can fire at map point (x, y) without its shot passing too low over its
/// own troops, 0 otherwise.
int32_t line_of_fire_clear(int32_t side, int32_t slot, int32_t x, int32_t y);
