/** @file battle_awards.h The three battle awards: which units earn them. */
#pragma once
#include <cstdint>

/// Award numbers as show_battle_awards takes them.
enum award_kind : int32_t {
    AWARD_MOST_EFFECTIVE_UNIT = 1,
    AWARD_MOST_EFFECTIVE_BRIGADE = 2,
    AWARD_HARDEST_FIGHTING_UNIT = 3,
};

struct battle_award {
    int32_t side = -1;  ///< -1: not given
    int32_t slot = -1;  ///< the unit, or the brigade's commander (0 for regiments before any commander)
    int64_t value = 0;
};

/// The winners of the three awards (index award_kind - 1) over the sides that compete:
/// both at a difficulty above 0, else only the player's.
struct battle_award_set {
    battle_award award[3];
};
battle_award_set compute_battle_awards();

/// Slot of the commander of the brigade a unit belongs to (the nearest commander before it
/// in slot order), -1 when there is none.
int32_t brigade_commander_of(int32_t side, int32_t slot);
