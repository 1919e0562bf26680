/** @file reserve_countdown.cpp The countdown of units held in reserve every 15 game minutes, with the autosave that goes with it. */
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/reserves.h"
#include "game/model/players.h"

namespace {

// Saves the game, then lowers the reserve value of each commander or artillery unit still held and
// passes those that reach 0 to release_reserve. Slots run upward, so subordinates released with
// their head are skipped later in the pass.
constexpr uint32_t FLAG_NOT_RELEASABLE = 0x20000;
constexpr uint32_t FLAG_IN_RESERVE = 0x40000000;

}  // namespace

void update_reserve_release() {
    if (battle_hooks.save_game) battle_hooks.save_game(4);
    battle_end_handled = 0;
    for (int side = 0; side < SIDE_COUNT; ++side) {
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            if (u.kind != UNIT_COMMANDER && u.kind != UNIT_ARTILLERY) continue;
            if (!(u.flags & FLAG_IN_RESERVE) || (u.flags & FLAG_NOT_RELEASABLE)) continue;
            int16_t* value = reserve_value_of(side, slot);
            if (value == nullptr) continue;
            // Above 100 reserve_counts_down can hold the value; from 100 down it runs regardless.
            if (*value > 100 && !reserve_counts_down(slot)) continue;
            // 250 goes to 150, 50 and 0 over three calls.
            const int16_t step = *value < 100 ? *value : 100;
            *value = static_cast<int16_t>(*value - (step > 0 ? step : 0));
            if (*value < 0) *value = 0;
            // With bit 0 of network_mode set, another player's unit stays in reserve at 0.
            if (*value == 0 && ((network_mode & 1) == 0 || u.owner_player == local_player_index))
                release_reserve(side, slot);
        }
    }
}
