/** @file players.h The players of a network game and which of them plays on this machine. */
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
