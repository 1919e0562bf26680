/** @file game_protocol.h The game messages at work: taking and applying them, the senders of the battle, the unit updates with their acknowledgement, the end of a network battle, and the chat line. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/multiplayer/game_messages.h"
#include "game/multiplayer/session_state.h"

// ---- Taking messages -------------------------------------------------------------------

/// Takes one message and applies it: 0 when none was waiting, else 1 (also for a message
/// that was refused or ignored). Callers drain with repeated calls until 0.
int32_t poll_game_message();
/// Drains every waiting message.
void drain_game_messages();
/// Applies one received message from a player id; a message that fails its checks, comes
/// from someone not in the table or from a client where only the host may speak changes
/// nothing. 1 when it was applied.
int32_t apply_game_message(uint32_t sender_id, const uint8_t* data, size_t size);
/// The type of the last message apply_game_message accepted, -1 none (the set-up waits on it).
extern int32_t last_applied_type;

/// Sends the bytes through the session's link; 0 when nothing went (no session).
uint32_t send_game_bytes(const std::vector<uint8_t>& bytes, uint32_t to, uint32_t flags);

// ---- Unit updates ----------------------------------------------------------------------

/// Sends the first 64 bytes of the unit's record: with to = 0 to all players as an update
/// that must be acknowledged (unless keep_acks is non-zero the unit's pending mask is first
/// set to every other live player and the send time recorded); with to = a player, to that
/// player only. Nothing is sent while no session is up. The rules reach it through
/// model_hooks.h.
void send_unit_update(int side, int slot, int keep_acks, int to);

/// A battery captured in melee on this machine: the capture (emptied defender, new battery)
/// to all, repeated to each live player until he acknowledges it. The rules reach it through
/// model_hooks.h.
void send_guns_taken(int side, int attacker, int defender, int battery);

/// Whole record of a unit to all (type 9), pending mask and send time as an update.
void send_unit_record(int side, int slot);
/// The host deals a saved network game out: every used unit of side s goes to `owners`[s]
/// and its whole record to all, 100 ms apart; then the records some live player has not
/// acknowledged go again to him alone until all are, for at most `repair_ms`.
void deal_saved_units(const int32_t owners[SIDE_COUNT], uint32_t repair_ms);
/// Every used unit with a pending mask whose last send is at least 200 ms back: an own unit
/// goes again, as it was sent, to each live player still to answer; others' units lose
/// their mask.
void resend_unacked_updates();
/// Units this machine owns whose last update some live player has not yet acknowledged.
int32_t unacked_own_units();
/// Every used unit this machine owns goes once more to all, then what is not acknowledged
/// is resent for at most `limit_ms` while messages are applied.
void settle_own_units(uint32_t limit_ms);
/// One hash over what this machine holds as agreed of every unit: its own units as last
/// sent, the others' as last applied; then the tally copies and the place owners.
uint64_t agreed_state_hash();
/// The agreed state's three parts (units, tallies, place owners) as separate hashes.
std::string agreed_state_parts();
/// The captured batteries this machine holds, "side:slot;..." in slot order, or "none".
std::string captured_guns_held();
/// Forgets what was sent and applied (a new battle).
void reset_unit_sync();

// ---- Battle senders --------------------------------------------------------------------

extern int32_t chat_open, chat_to_all;
extern char chat_line[81];
extern char last_chat_text[160];
/// Largest lag (own clock minus a live player's last clock) the lag test saw in this battle.
extern int32_t largest_player_lag;

void send_game_time();
void send_status();
void send_objective_owner(int32_t place);
void send_new_host(uint32_t id);
void send_game_speed();
void send_chat(const char* text);
void send_barrier(uint8_t step, uint32_t to, uint32_t flags);
/// Waits until every machine has reached the end and holds every live player's tally.
void sync_battle_end();
/// The battle loop's network traffic of one pass; 1 while the battle waits for a player.
int32_t network_pass();

// ---- Chat --------------------------------------------------------------------------------

/// Returns the character when the chat does not take it, 255 when it took it.
int32_t chat_input_key(int32_t character);
/// The first chat word equal to the line (case ignored) takes effect; otherwise nothing.
void apply_cheat_word(const char* line);
/// 1 while the Shift+Enter of the key state was seen (set by the battle's input).
extern int32_t shift_enter_seen;
/// The battle input's way into the chat: Enter (Shift+Enter when the key code carries
/// Shift), or any character while the line is open, goes to chat_input_key; every other
/// character comes back unchanged for the key map.
int32_t battle_chat_key(int32_t character, int32_t key);
/// Empties and closes the chat line.
void close_chat_line();
/// The chat bar of a page outside the battle (the replay): the line being typed in a white
/// band at design row 224, the last line received in a black band at 232.
void draw_chat_bar();
/// Opens an empty chat line for typing; nothing while one is open.
void open_chat_line();
/// The overlay's chat line: in a network battle while the line is open, drawn at layout row
/// `top`; the row below it, or `top` when nothing was drawn.
int32_t draw_open_chat_line(int32_t top);

/// How long ago (ms) the player of that id was last heard in a game message; -1 never.
int32_t player_silent_ms(uint32_t id);
/// Forgets when the players were heard (a new session).
void forget_players_heard();

// ---- Waits ---------------------------------------------------------------------------------

/// One turn of a waiting loop: the window system, the harness script and the session.
void pump_network_wait();
/// One beat of a network wait: a turn of the loop, the game messages it brought applied, and a
/// short sleep so that the wait does not spin.
void network_wait_beat();

/// How long a wait of a network game lasts at most.
constexpr uint32_t NETWORK_WAIT_MS = 60000;

/// Every wait of a network game ends when the session is lost, when the host has gone, when
/// the program is asked to quit, after its limit, and on Esc unless `esc_leaves` is false:
/// the set-up's synchronising steps then swallow every key and click instead (one player
/// leaving there would hold the others at a step).
struct network_wait {
    uint32_t started_ms;
    uint32_t limit_ms;
    bool esc_leaves;
    explicit network_wait(uint32_t limit = NETWORK_WAIT_MS, bool esc_leaves = true);
    /// True when the wait must end now (and why, in `reason`: 1 Esc or quit, 2 session lost,
    /// 3 host gone, 4 time).
    bool must_stop();
    int32_t reason = 0;
};

/// A line on stderr about the session's progress when MARRO_NET_TRACE is set.
void mp_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
