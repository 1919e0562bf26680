/** @file reserves.cpp Releasing units held in reserve. */
#include <cstdio>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/multiplayer/mp_services.h"

namespace {

// Takes a unit out of reserve by changing its flags and owner, and reports it when it is on the
// player's side. release_reserve checks the slot, releases that unit and, for a commander, carries
// on through the subordinates stored behind it.
constexpr uint32_t FLAG_RELEASED = 0x20000;
constexpr uint32_t FLAG_IN_RESERVE = 0x40000000;
constexpr uint32_t FLAG_CHANGED = 0x80000000;

void release_one(int side, int slot) {
    unit_record& u = unit_table[side][slot];
    // The second bit goes too, because update_reserve_release passes over units that have it set.
    u.flags &= ~(FLAG_IN_RESERVE | FLAG_RELEASED);
    u.flags |= FLAG_CHANGED;
    u.owner_player = static_cast<uint8_t>(local_player_index);
    if (side != player_side) return;
    // The texts of the announcement live in the language files; with none loaded the
    // unit's name alone is reported.
    const char* key = u.kind == UNIT_ARTILLERY ? "ACTIVATEDBATTERY" : "ACTIVATEDBRIGADE";
    if (load_text("menu", key, 0) != 0)
        std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%.17s", u.name);
    play_sound(SOUND_REPORT, 100, 0, 0, 0);
    announce_at_unit(side, slot);
}

}  // namespace

void release_reserve(int side, int slot) {
    if (!valid_unit_ref(side, slot) || !unit_table[side][slot].is_used()) return;
    release_one(side, slot);
    const unit_record& head = unit_table[side][slot];
    if (head.kind != UNIT_COMMANDER) return;
    // The first unused or non-subordinate slot ends the run: with the head in slot 4 and
    // subordinates in 5, 6 and 8, slot 8 is not reached.
    for (int s = slot + 1; s < UNITS_PER_SIDE; ++s) {
        const unit_record& u = unit_table[side][s];
        if (!u.is_used() || !is_subordinate(head.id, u.id)) break;
        release_one(side, s);
    }
}
