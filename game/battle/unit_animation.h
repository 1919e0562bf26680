/** @file unit_animation.h The animation state of the figures, kept on the view's side so that drawing never changes the battle. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

/// Per figure: the drawn phase, the flash countdown, whether its shot was heard; per unit
/// the battery's limber counter as drawn.
struct unit_animation_record {
    uint8_t phase[FIGURE_SLOTS];
    uint8_t flash[FIGURE_SLOTS];    ///< 0..7, 7 the first frame of a flash
    uint8_t sounded[FIGURE_SLOTS];  ///< the current flash's shot was played
    uint8_t limber;
};
extern unit_animation_record unit_animation[SIDE_COUNT][UNITS_PER_SIDE];

/// Takes phases, flash counters and limber counters from the tables; the overlay pass
/// calls it whenever the game clock moved since the last take.
void take_unit_animation();
/// Forgets every figure's drawn state and takes it again at the next overlay pass whatever
/// the clock (a load, a new battle).
void invalidate_unit_animation();
/// The game clock of the last take (-1 none).
extern int32_t unit_animation_clock;
