/** @file mp_services.h What the battle model uses of the multiplayer battle: the players, the host flag and unit updates. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

constexpr int MAX_PLAYERS = 8;

/// The players of a network game, indexed by unit_record::owner_player.
extern player_record player_table[MAX_PLAYERS];
/// Index in player_table of the player on this machine; lasting changes of a unit are
/// decided only where this equals the unit's owner_player.
extern int32_t local_player_index;
/// First player of each side, -1 none; create_unit makes it the owner of new units.
extern int32_t side_first_player[SIDE_COUNT];
/// Non-zero when this machine created the network session.
extern int32_t session_host;

/// Sends the first 64 bytes of the unit's record: with to = 0 to all players as an update
/// that must be acknowledged (unless keep_acks is non-zero the unit's pending mask is first
/// set to every other live player and the send time recorded); with to = a player, to that
/// player only. Nothing is sent while no session is up.
void send_unit_update(int side, int slot, int keep_acks, int to);
