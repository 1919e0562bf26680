/** @file command_assignment.cpp Handing a command, its units and its nearest batteries to a player. */
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/model_hooks.h"
#include "game/model/players.h"
#include "game/shell/after_action.h"

namespace {

// The owner is stored in one byte, so the caller must have checked the player as 0 to 255. In a
// network game each unit handed over sends its own update.
void give(int32_t side, int32_t slot, int32_t player) {
    unit_table[side][slot].owner_player = static_cast<uint8_t>(player);
    if (network_mode != 0) model_calls::send_unit_update(side, slot, 0, 0);
}

/// The commander nearest a unit (lowest slot among equals), -1 when the side has none.
int32_t nearest_commander(int32_t side, const unit_record& u) {
    int32_t best = -1, best_distance = 0x7fffffff;
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& c = unit_table[side][s];
        if (!c.is_used() || c.kind != UNIT_COMMANDER) continue;
        const int32_t d = approx_distance(c.x - u.x, c.y - u.y);
        if (d < best_distance) {
            best_distance = d;
            best = s;
        }
    }
    return best;
}

}  // namespace

// Two passes follow the head: the first takes the unbroken run of subordinates in the slots after
// it, the second searches the whole side for batteries.
void assign_command_to_player(int32_t side, int32_t slot, int32_t player) {
    if (!valid_unit_ref(side, slot) || player < 0 || player > 255) return;
    const unit_record& head = unit_table[side][slot];
    if (!head.is_used()) return;
    give(side, slot, player);
    for (int32_t s = slot + 1; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        // The run ends at the first empty slot, battery or unit outside the command; a subordinate
        // behind such a gap keeps its owner.
        if (!u.is_used() || u.kind == UNIT_ARTILLERY || !is_subordinate(head.id, u.id)) break;
        give(side, s, player);
    }
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        // Batteries go by distance, not by id: one nearer to another commander, even a subordinate
        // of this head, is passed over. A head that is no commander gets none.
        if (u.is_used() && u.kind == UNIT_ARTILLERY && nearest_commander(side, u) == slot) give(side, s, player);
    }
}
