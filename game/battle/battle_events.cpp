/** @file battle_events.cpp The once-a-minute battle events: the battle's minute counters and the arrival of the scenario's lines. */
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/deploy.h"
#include "game/model/geometry.h"

namespace {

constexpr uint8_t LINE_WAITING_DONE = 255;
constexpr uint8_t ORDER_RESERVE = 6;

bool allowed_in_variant(const scenario_unit_entry& e) {
    if (e.variant_mask == -1) return true;
    if (scenario_variant < 0 || scenario_variant > 7 || variant_level < 0 || variant_level > 3)
        return false;
    const int group = (e.variant_mask >> (4 * scenario_variant)) & 0xF;
    return (group >> variant_level) & 1;
}

/// Clears the release mark (0x20000) of a reserve line's units; false when none is left.
bool make_releasable(int side, const scenario_unit_entry& e) {
    bool found = false;
    if ((e.id >> 12) != 0) {
        if (e.slot < UNITS_PER_SIDE && unit_table[side][e.slot].is_used()) {
            unit_table[side][e.slot].flags &= ~0x20000u;
            found = true;
        }
        return found;
    }
    for (auto& u : unit_table[side])
        if (u.is_used() && is_subordinate(e.id, u.id)) {
            u.flags &= ~0x20000u;
            found = true;
        }
    return found;
}

}  // namespace

void update_battle_events() {
    const int32_t minute = game_clock / TICKS_PER_MINUTE;
    elapsed_minutes = clamp(minute - scenario_start_minute, 0, 150);
    minutes_to_end = clamp(scenario_end_minute - minute, -30, 151);
    const bool first_minute = elapsed_minutes == 0;

    for (int i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
        scenario_unit_entry& e = scenario_unit_list[i];
        if (e.side == LINE_WAITING_DONE) continue;
        if (e.side >= SIDE_COUNT) {
            e.side = LINE_WAITING_DONE;  // a side that does not exist never arrives
            continue;
        }
        if (!allowed_in_variant(e)) continue;
        const bool due = e.arrival_minute <= minute;
        const bool early_reserve = first_minute && e.order == ORDER_RESERVE;
        if (!due && !early_reserve) continue;

        const int side = e.side;
        if (e.order == ORDER_RESERVE && e.slot >= 0 && !first_minute) {
            // Brought in with the opening and held back: at its own time its units only
            // become releasable; deploying it again would double them.
            if (make_releasable(side, e)) e.side = LINE_WAITING_DONE;
            continue;
        }
        uint32_t flags = e.flags;
        if (e.arrival_minute == 0) flags |= 0x1000;
        if (e.order == ORDER_RESERVE) flags |= 0x20000;
        const int head = deploy_oob_entry(side == 0 ? "obu.txt" : "obc.txt", side, e.id, 1, e.x,
                                          e.y, e.formation, e.facing, e.strength, flags, i);
        if (head < 0 || head >= UNITS_PER_SIDE) {
            e.side = LINE_WAITING_DONE;
            continue;
        }
        unit_record& u = unit_table[side][head];
        u.scenario_order() = e.order;
        u.scenario_index() = static_cast<uint8_t>(i);
        e.slot = static_cast<int16_t>(head);
        if (!first_minute && (u.id & 0xF) != 0) {
            int32_t& waiting = pending_arrivals[side][u.kind == UNIT_ARTILLERY ? 1 : 0];
            if (waiting > 0) --waiting;
        }
        // A reserve line brought in with the opening stays listed until its own time.
        if (!(early_reserve && !due)) e.side = LINE_WAITING_DONE;
    }
}
