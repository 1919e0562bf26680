/** @file fire_detail.h Bookkeeping that fire and melee share: tallies, kills, tips and difficulty. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

namespace fire_detail {

/// A side played by a human on this machine alone (single player).
bool single_player_human(int32_t side);

/// Difficulty 0..3 the owning player chose; a bad index or value from the network counts
/// as the nearest valid one.
int32_t player_difficulty(int32_t owner_player);

/// Adds losses to battle_tally[side][kind][column]; nothing for a kind or side outside the table.
void tally_losses(int32_t side, int32_t kind, int32_t column, int32_t men);

/// Men killed by the unit. A commander's word there is his formation's anchor, so it keeps no count.
void add_casualties_inflicted(unit_record& u, int32_t men);

/// Tip bits of a unit; a commander's word there is his formation heading, so he gets none.
void add_tip_events(unit_record& u, uint32_t bits);

/// Every enemy unit engaged with (side, slot) lets go of it: the slot has been emptied.
void drop_targets_on(int32_t side, int32_t slot);

}  // namespace fire_detail
