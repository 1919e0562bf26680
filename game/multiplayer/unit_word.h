/** @file unit_word.h Whose word a received unit update is on this machine (its owner's, a teammate's take of its command, a fight's decision on an own unit), and what a fight's decision may change. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

/// How near an attacker stands to the unit it fights: arm's length as the rules measure it,
/// with room for the few ticks by which two machines' positions may differ.
constexpr int32_t MELEE_REACH = 400;

/// Whose word an update is, as this machine holds the unit.
enum class word {
    OWNER,   ///< its owner's (a side without a player is the host's, who owns its units)
    TAKE,    ///< a player of its side taking its command for himself, later than the take held
    STALE,   ///< a take, or an update of one, that a later take held here has overruled
    MELEE,   ///< the player whose unit fights this machine's own unit deciding that fight
    NOT_HIS, ///< anyone else's
};

/// The update of (side, slot) with `head` from `sender`, naming `clock` (its owner's clock of
/// taking the unit's command) in its header.
word whose_word(int side, int slot, const uint8_t* head, int32_t clock, int32_t sender);

/// The sender's unit of the other side that fights `u`: both marked engaged here, or his unit
/// at arm's length from it; null when he has none.
const unit_record* melee_opponent(const unit_record& u, int side, int32_t sender);

/// A fight's `decided` state laid over this machine's own unit `u`, each field only as a fight
/// with `a` can change it from what `u` is here; the rest of `u` stays as it is.
void take_melee_decision(unit_record& u, const unit_record& decided, const unit_record& a);

/// The clock an own unit's update names: when this machine took its command, `now` for a
/// command it has just taken, 0 for one it held from the battle's start.
int32_t own_since(int side, int slot, int32_t now);

/// The take this machine now holds for a unit: its owner `taker` since `since`; a taker of -1
/// forgets the unit's takes (its slot emptied, or dealt afresh).
void note_take(int side, int slot, int32_t since, int32_t taker);

/// Each pass: a unit without a take recorded is its owner's since the start; an empty slot
/// forgets its last unit's.
void note_first_owner(int side, int slot);
