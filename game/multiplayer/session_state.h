/** @file session_state.h The players of a network game as this program orders them, the per-player masks of the set-up and the battle, and the link the game messages travel over. */
#pragma once
#include <cstdint>

#include "game/model/players.h"

/// One entry of the game's own player table.
struct game_player_entry {
    uint32_t id = 0;
    uint32_t spare = 0;
};

/// The players, host first, then by player id ascending.
extern game_player_entry game_player_table[MAX_PLAYERS];
extern int32_t player_count;
extern uint32_t host_player_id;
extern int32_t is_host;
/// Bit i belongs to player i of the table: ready on the set-up screen; plays side 1;
/// answered the current barrier step.
extern uint8_t ready_mask, side_mask, barrier_mask;
/// The sides as dealt when the battle started (bit i: player i plays side 1): the host's
/// side mask at the start, taken by each client from the host's state at the first step.
/// Leaves take bits out of the live masks; this one stays as dealt.
extern uint8_t start_side_mask;
extern uint8_t player_difficulty[MAX_PLAYERS];
extern char opponent_name[32];
/// Set while a network battle runs: a player who leaves then keeps his index.
extern int32_t multiplayer_battle_running;
/// Set from the start of the set-up until its battle begins or the set-up is left.
extern int32_t setup_running;
/// The host went while the set-up ran (or this machine was made the host then): nobody holds
/// the scenario to go on with, and every wait of the set-up ends.
extern int32_t setup_host_gone;

// Set-up globals.
extern int32_t own_ready, wished_side, own_difficulty, barrier_step, kicked, setup_screen_active;
/// The player clicked his own side on this set-up screen: until he does, a client's word
/// carries the side the host's latest state deals him.
extern int32_t side_chosen;
extern int32_t objective_count;
extern uint32_t voice_group;
/// Set by the lobby's fixed difficulty: clicks on the difficulty column change nothing.
extern int32_t difficulty_locked;

/// What the game needs of the session: sending, receiving and the names and ids the layer
/// keeps. While no session is up there is no link and nothing travels.
struct game_link {
    uint32_t (*send)(const void* data, int32_t size, uint32_t to, uint32_t flags);
    /// The next message or none; its sender and size.
    const uint8_t* (*receive)(uint32_t* from, int32_t* size);
    uint32_t (*host_id)();
    uint32_t (*own_id)();
    const char* (*player_name)(uint32_t id);
    /// Non-zero while the session still stands.
    int32_t (*connected)();
};
/// The link of the session now up, or none.
extern const game_link* active_link;

/// Inserts a clear bit at position c: bits below stay, bits from c move up, bit 7 falls off.
uint8_t insert_mask_bit(uint8_t mask, int32_t c);
/// Removes bit i: bits below stay, bits above move down, bit 7 becomes 0.
uint8_t remove_mask_bit(uint8_t mask, int32_t i);

/// Empties the player table (all entries zero, no players) and forgets who left.
void clear_game_players();
/// Orders the table by the given host id (host first, then ids ascending, compared
/// unsigned) and finds the local index (player_count when the own id is absent).
void sort_players_by(uint32_t host_id, uint32_t own_id);
/// sort_players_by with the session's host and own ids (no change without a session).
void sort_players();
/// Index of a player id in the table, -1 when absent.
int32_t player_index_of(uint32_t id);
/// The host as the session knows it now (it follows a change of host at once), else the
/// one the set-up named; 0 without either.
uint32_t current_host_id();
/// The current host's index in the table, -1 when he is not in it.
int32_t current_host_index();

/// A player joined: added (a ninth is ignored), table ordered, his bit inserted in the
/// three masks. Returns his index, -1 when ignored.
int32_t add_game_player(uint32_t id, uint32_t host_id, uint32_t own_id);
/// This machine saw the player leave the session (before or during the battle).
bool seen_leaving(uint32_t id);
/// A player left: his bit goes from the ready and side masks; during a battle (from the
/// start of the scenario copy on) he is marked dropped and every index kept, otherwise
/// removed (later entries and difficulties move down). Returns the index he had, -1 when
/// he was not in the table.
int32_t remove_game_player(uint32_t id, uint32_t host_id, uint32_t own_id);
/// A client takes the host's players, in the host's order, as the battle's: a player this
/// machine saw leave stays in as dropped, one it has not yet heard join is in like the others,
/// one the host no longer has is gone. False (nothing changed) when the list is empty, too
/// long or lacks this machine's own id.
bool take_host_player_order(const uint32_t* ids, int32_t count, uint32_t own_id);
