/** @file unit_word.cpp Whose word a received unit update is: the owner's, ordered by when he took the unit's command; a teammate's later take; a fight's decision, which only the defender's owner takes and only as a fight changes a unit. */
#include "game/multiplayer/unit_word.h"

#include <algorithm>

#include "game/battle/battle_schedule.h"
#include "game/model/battle_globals.h"
#include "game/model/players.h"

namespace {

constexpr uint32_t ENGAGED_FLAG = 0x100000;

// What deciding a fight changes of the unit that fought it: it stops, or falls back broken
// with more stress; it loses men, and its men may have struck some down; the winner takes
// over the loser's works.
constexpr uint32_t MELEE_FLAGS = 0x1 | 0x2 | 0x40 | 0x8000 | ENGAGED_FLAG | 0x200000 | 0x800000 | 0x4000000;
constexpr uint8_t BROKEN_FORMATION = 3;
constexpr int32_t FALL_BACK_DISTANCE = 640;
constexpr int32_t MOST_STRESS_OF_A_FIGHT = 25;

int32_t clamp32(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v); }

/// Whose word a unit is, and since when: the clock at which its owner took its command (0
/// for the owner it entered the battle with) and that owner. Every update of the unit carries
/// its owner's clock of taking in the header's clock field, so that two teammates taking one
/// unit at once are ordered alike on every machine: the later take (by clock, then by player
/// index) stands, and the earlier one's updates, wherever they arrive, are no longer his.
struct take_record {
    bool valid = false;
    int32_t since = 0;
    int32_t taker = -1;
};
take_record g_take[SIDE_COUNT][UNITS_PER_SIDE];

/// The take this machine holds for a unit; a unit whose owner changed without a take heard
/// here (or none recorded yet) is its owner's since the start.
take_record held_take(int side, int slot) {
    const take_record& t = g_take[side][slot];
    const int32_t owner = unit_table[side][slot].owner_player;
    if (t.valid && t.taker == owner) return t;
    return {true, 0, owner};
}

bool later_take(int32_t since, int32_t taker, const take_record& held) {
    return since != held.since ? since > held.since : taker > held.taker;
}

}  // namespace

int32_t own_since(int side, int slot, int32_t now) {
    // A unit this machine holds whose recorded owner is another player: taken here just now.
    take_record& t = g_take[side][slot];
    if (!(t.valid && t.taker == local_player_index)) t = {true, t.valid ? now : 0, local_player_index};
    return t.since;
}

void note_take(int side, int slot, int32_t since, int32_t taker) {
    g_take[side][slot] = taker < 0 ? take_record{} : take_record{true, since, taker};
}

void note_first_owner(int side, int slot) {
    const unit_record& u = unit_table[side][slot];
    take_record& t = g_take[side][slot];
    if (!u.is_used()) t = {};
    else if (!t.valid) t = {true, 0, u.owner_player};
}

// The engagement marks are each machine's own, and the defender's owner's updates may have
// taken them off here before the fight's decision comes: arm's length counts as well.
const unit_record* melee_opponent(const unit_record& u, int side, int32_t sender) {
    for (const unit_record& a : unit_table[1 - side]) {
        if (!a.is_used() || a.owner_player != sender) continue;
        if ((a.flags & ENGAGED_FLAG) && (u.flags & ENGAGED_FLAG)) return &a;
        const int64_t dx = int64_t{a.x} - u.x, dy = int64_t{a.y} - u.y;
        if (dx >= -MELEE_REACH && dx <= MELEE_REACH && dy >= -MELEE_REACH && dy <= MELEE_REACH) return &a;
    }
    return nullptr;
}

word whose_word(int side, int slot, const uint8_t* head, int32_t clock, int32_t sender) {
    const unit_record& u = unit_table[side][slot];
    if (sender < 0 || sender >= MAX_PLAYERS) return word::NOT_HIS;
    const uint8_t new_owner = head[16];
    if (u.owner_player == sender) return word::OWNER;
    if (new_owner == sender && player_table[sender].side == side)
        return later_take(clock, sender, held_take(side, slot)) ? word::TAKE : word::STALE;
    // A fight's decision is its defender's owner's to take: only he takes it, and only while
    // his battle runs; his next update carries it on to everyone.
    if (new_owner == u.owner_player && u.owner_player == local_player_index && !battle_ended &&
        melee_opponent(u, side, sender) != nullptr)
        return word::MELEE;
    return word::NOT_HIS;
}

void take_melee_decision(unit_record& u, const unit_record& decided, const unit_record& a) {
    u.flags = (u.flags & ~MELEE_FLAGS) | (decided.flags & MELEE_FLAGS);
    if (u.kind != UNIT_COMMANDER && decided.formation == BROKEN_FORMATION) u.formation = BROKEN_FORMATION;
    u.stress = static_cast<uint8_t>(clamp32(decided.stress, u.stress, std::min(255, u.stress + MOST_STRESS_OF_A_FIGHT)));
    // A fight costs at most an eighth of both units' men.
    const int32_t most_lost = (std::max<int32_t>(u.men, 0) + std::max<int32_t>(a.men, 0)) / 8;
    u.men = static_cast<int16_t>(clamp32(decided.men, std::max(0, u.men - most_lost), u.men));
    if (u.kind != UNIT_COMMANDER)
        u.casualties_inflicted = clamp32(decided.casualties_inflicted, u.casualties_inflicted,
                                         int64_t{u.casualties_inflicted} + most_lost);
    u.entrenchment = static_cast<uint8_t>(clamp32(decided.entrenchment, u.entrenchment, std::max(u.entrenchment, a.entrenchment)));
    const int64_t dx = int64_t{decided.dest_x} - u.x, dy = int64_t{decided.dest_y} - u.y;
    const int64_t reach = FALL_BACK_DISTANCE + MELEE_REACH;
    if (decided.dest_x != -1 && dx >= -reach && dx <= reach && dy >= -reach && dy <= reach) {
        u.dest_x = decided.dest_x;
        u.dest_y = decided.dest_y;
    } else {
        u.dest_x = -1;
    }
}

