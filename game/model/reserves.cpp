/** @file reserves.cpp Units held in reserve: their countdown every 15 game minutes and their release. */
#include "game/model/reserves.h"

#include <cstdio>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_text.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/players.h"
#include "vorlak/core/random.h"

namespace {

// Takes units out of reserve and draws whether a reserve value drops. release_reserve works on one
// unit and, for a commander, on the units in the slots behind him, reporting each one on the local
// player's side. reserve_value_of leads from a unit back to its scenario line and hands out a
// pointer into it, so a write through it changes the line itself.
constexpr uint32_t FLAG_NOT_RELEASABLE = 0x20000;
constexpr uint32_t FLAG_IN_RESERVE = 0x40000000;
constexpr uint32_t FLAG_CHANGED = 0x80000000;

void release_one(int side, int slot) {
    unit_record& u = unit_table[side][slot];
    u.flags &= ~(FLAG_IN_RESERVE | FLAG_NOT_RELEASABLE);
    u.flags |= FLAG_CHANGED;
    // In a network battle fall_back acts only on units whose owner is the local player.
    u.owner_player = static_cast<uint8_t>(local_player_index);
    if (side != player_side) return;
    // The name may fill its array without a terminator, so the precision bounds the read and the
    // extra byte holds the zero.
    char name[sizeof u.name + 1];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof u.name), u.name);
    compose_menu_text(u.kind == UNIT_ARTILLERY ? "ACTIVATEDBATTERY" : "ACTIVATEDBRIGADE", name, nullptr);
    model_calls::play_sound(SOUND_REPORT, 100, 0, 0, 0);
    announce_at_unit(side, slot);
}

}  // namespace

int32_t reserve_draw_value(uint32_t seed) {
    // The classic multiply-add generator: 32-bit state, 15 bits out.
    const uint32_t state = seed * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

bool reserve_counts_down(int32_t slot) {
    if (network_mode & 1) {
        // Unsigned multiplication wraps on overflow, alike on every machine. Seed 0 draws 38,
        // even, and counts down; seed 1 draws 41, odd, and does not.
        const uint32_t seed = static_cast<uint32_t>(slot) * static_cast<uint32_t>(game_clock);
        return (reserve_draw_value(seed) & 1) == 0;
    }
    return vorlak::random_range(0, 2) == 0;
}

int16_t* reserve_value_of(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return nullptr;
    const unit_record& u = unit_table[side][slot];
    if (u.kind != UNIT_COMMANDER && u.kind != UNIT_ARTILLERY) return nullptr;
    const int index = u.scenario_index();
    if (index >= SCENARIO_ENTRY_COUNT) return nullptr;
    scenario_unit_entry& e = scenario_unit_list[index];
    // Only the head the line deployed owns the line's reserve value.
    if (e.slot != slot || e.initial_side != side) return nullptr;
    return &e.reserve;
}

void release_reserve(int side, int slot) {
    if (!valid_unit_ref(side, slot) || !unit_table[side][slot].is_used()) return;
    release_one(side, slot);
    const unit_record& head = unit_table[side][slot];
    if (head.kind != UNIT_COMMANDER) return;
    // Relies on a commander's units following him without a gap: the first unused slot or unit of
    // another command ends the walk.
    for (int s = slot + 1; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (!u.is_used() || !is_subordinate(head.id, u.id)) break;
        release_one(side, s);
    }
}
