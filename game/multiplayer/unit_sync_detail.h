/** @file unit_sync_detail.h Receiving side of the unit updates, shared by the message handler and the unit senders. */
#pragma once
#include <cstdint>

#include "game/multiplayer/game_messages.h"

/// Types 2 and 13: the head laid over the unit, figures moved with it, acknowledged (type 2).
/// An empty slot, or an update older (by the sender's clock, then its send time) than the
/// last one applied to the unit, is ignored. So is one from a player who may not change the
/// unit (not its owner, nor taking its command for himself, nor deciding its melee), and one
/// that would leave the unit breaking a rule a saved game's unit keeps: neither is acknowledged.
void apply_unit_update(const unit_update_msg& m, int32_t sender);
/// Type 9: the whole record, acknowledged with type 12; a record breaking a rule a saved
/// game's unit keeps is not taken.
void apply_unit_record(const unit_record_msg& m, int32_t sender);
/// Type 12: clears the sender's bit when the echoed send time is the unit's last.
void apply_unit_ack(const unit_ack_msg& m, int32_t sender);
/// Bits of the live players below players_at_start other than this machine's.
uint8_t live_other_players_mask();
/// A player's clock as his messages report it; a reordered older report does not move it back.
void note_player_clock(int32_t sender, int32_t clock);
