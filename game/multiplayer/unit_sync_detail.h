/** @file unit_sync_detail.h Receiving side of the unit updates, shared by the message handler and the unit senders. */
#pragma once
#include <cstdint>

#include "game/multiplayer/game_messages.h"

/// Types 2 and 13: the head laid over the unit, figures moved with it, acknowledged (type 2).
/// Taken whole from the unit's owner (an update older, by his clock of taking, then his send
/// time, than his last one applied is ignored) and from a player of its side whose take of its
/// command is later than the one held (whose_word); a target already gone here is dropped. A
/// fight's decision on this machine's own unit is taken only as a fight changes it and goes
/// on as this machine's update. Anything else, an empty slot, and an update that would leave
/// the unit breaking a rule a unit in play keeps is not taken, and (type 2) the sender hears
/// that it was refused (type 16) rather than repeating it forever.
void apply_unit_update(const unit_update_msg& m, int32_t sender);
/// Type 9: the whole record, acknowledged with type 12; a record breaking a rule a saved
/// game's unit keeps is not taken.
void apply_unit_record(const unit_record_msg& m, int32_t sender);
/// Type 15: a capture from the player who commands the attacker: the defender emptied and the
/// battery put in the slot the capture chose (free here), acknowledged for that slot; one that
/// cannot be taken here is answered with type 16. A repeat of one taken is acknowledged again.
void apply_guns_taken(const guns_taken_msg& m, int32_t sender);
/// Types 12 and 16: clears the sender's bit when the echoed send time is the unit's last (or
/// the capture's); a refusal also ends the repeats to him. The owner's refusal of this
/// machine's decision of a fight puts his unit back as he last sent it.
void apply_unit_ack(const unit_ack_msg& m, int32_t sender);
/// Bits of the live players below players_at_start other than this machine's.
uint8_t live_other_players_mask();
/// A player's clock as his messages report it; a reordered older report does not move it back.
void note_player_clock(int32_t sender, int32_t clock);
/// The head this machine last applied for a unit another player sent, or nullptr when none.
const uint8_t* applied_unit_head(int side, int slot);
/// Moves the figures by the unit's move as a peer named it. A peer's position may lie
/// anywhere in 32 bits: the move is taken in 64 bits, and a move that would carry a figure
/// out of 32 bits leaves the figures where they were and is refused (false).
bool move_figures(unit_record& u, const unit_record& before);
