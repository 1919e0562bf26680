/** @file fire_detail.cpp Bookkeeping that fire and melee share. */
#include "game/model/fire_detail.h"

#include "game/model/geometry.h"
#include "game/model/players.h"

namespace fire_detail {

// Small guarded helpers through which fire and melee change unit records and battle_tally; side,
// kind and column are checked before they index a table, and commanders are passed over where
// their fields mean something else.
bool single_player_human(int32_t side) {
    return network_mode == 0 && side >= 0 && side < SIDE_COUNT && (human_side_mask & (1 << side));
}

int32_t player_difficulty(int32_t owner_player) {
    // Without a valid owner the game's own difficulty stands in.
    if (owner_player < 0 || owner_player >= MAX_PLAYERS) return clamp(difficulty, 0, 3);
    return clamp(player_table[owner_player].difficulty, 0, 3);
}

void tally_losses(int32_t side, int32_t kind, int32_t column, int32_t men) {
    if (side < 0 || side >= SIDE_COUNT || kind < 0 || kind >= TALLY_KINDS || column < 0 ||
        column >= TALLY_COLUMNS) {
        return;
    }
    battle_tally[side][kind][column] += men;
}

void add_casualties_inflicted(unit_record& u, int32_t men) {
    if (u.kind != UNIT_COMMANDER) u.casualties_inflicted += men;
}

void add_tip_events(unit_record& u, uint32_t bits) {
    if (u.kind != UNIT_COMMANDER) u.tip_events |= bits;
}

void drop_targets_on(int32_t side, int32_t slot) {
    if (side < 0 || side >= SIDE_COUNT) return;
    // The enemy is 1 - side, which relies on the sides being 0 and 1. Comparing the slot alone is
    // enough, because a target always lies on the opposing side.
    for (unit_record& u : unit_table[1 - side]) {
        if (u.kind != UNIT_NONE && u.kind != UNIT_COMMANDER && u.target == slot) u.target = -1;
    }
}

}  // namespace fire_detail
