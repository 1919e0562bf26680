/** @file setup_state.h The multiplayer set-up: the state the host deals out, the barrier steps, the scenario copy and the sides of the players. */
#pragma once
#include <cstdint>
#include <functional>

#include "game/multiplayer/game_messages.h"
#include "game/multiplayer/game_messages_lobby.h"

/// Bit i: objective message 40 + i arrived. Set by the message handler.
extern uint32_t objectives_taken;
/// Bit n: scenario block n arrived.
extern uint32_t scenario_blocks_taken;
/// Bit 0: the host's unit names arrived.
extern uint32_t unit_names_taken;
/// The custom unit names the host's set-up state announced (0..32); a client waits for
/// them at the second barrier.
extern int32_t announced_custom_names;
/// A client saw the host's "battle over".
extern int32_t battle_over_seen;
/// The end handshake on this machine: 0 not running, 1 waiting until every machine has
/// ended, 2 the host deals the final table. While it runs, every status is stale.
extern int32_t end_phase;
/// How often a client reports its end until it hears the host's "battle over".
constexpr uint32_t END_REPORT_MS = 500;
/// The label of the line that says the end was not agreed.
constexpr int32_t LABEL_END_NOT_AGREED = 306;
/// The end handshake itself: 1 when every live player's part completed with at least one
/// other player there; else 0 and why (1 Esc, 2 session lost, 3 host gone, 4 time, 5 alone).
int32_t run_end_handshake(int32_t& reason);
/// The end handshake of this battle has run.
extern int32_t end_synced;
/// A machine made the host after it agreed its end deals its table again through the whole
/// exchange (the others may stand in it still); nothing otherwise. Each pass calls it.
void deal_agreed_end_again();
/// A status to all with the given clock field, tally and flags, as they are (sent with
/// `send_flags`: guaranteed for what must arrive).
void send_status_with(int32_t clock_field, const int32_t (&tally)[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS], uint32_t flags,
                      uint32_t send_flags = 0);
/// While the end exchange runs: the platform clock (ms) at which every wait of it ends,
/// whichever step it waits at; 0 outside it.
extern uint32_t end_wait_until;
/// A client has the host's set-up state (the scenario is chosen).
extern int32_t setup_state_seen;
/// A client has taken the host's players and sides of the battle's start (the first step).
extern int32_t start_state_seen;
/// A client has the host's sides step (`dealt_sides`).
extern int32_t sides_seen;
extern sides_msg dealt_sides;
/// The step of the sides: a number no scenario block (4..13), objective (100..119) or end
/// step (80..99) uses, so that a late repeat of another step's question never passes it.
constexpr int32_t SIDES_STEP = 14;

/// Applies a set-up state: a client takes the host's whole (texts terminated and values
/// clamped by the decoder); the host takes a client's ready flag, side and difficulty.
void apply_setup_state(const setup_state_msg& m, int32_t sender);
/// The host's reading of a client's side in its set-up state, the new side mask: the state
/// that makes a joiner a member is said before he can hear the host's deal, so it keeps the
/// side the host dealt him; every later one is the player's own click.
uint8_t take_side_wish(uint32_t player_id, uint8_t wished_side, uint8_t mask, uint8_t bit);
/// Forgets whose set-up states the host has heard (the set-up screen opens to joiners).
void forget_side_wishes();
/// The host's deal as the set-up screen opens (`side_mask`) and the players already there.
void note_players_present();
/// The host's side mask once the players who joined since the last call have a side: a
/// joiner takes the side with fewer players, the deal's side for his place when both are
/// even (his place arrives as a clear bit, which would put every joiner on the Union side).
/// Players who were there keep theirs.
uint8_t deal_sides_to_joiners(uint8_t mask);
/// The host's set-up state message (200 bytes) or a client's (11 bytes), as this machine sends it.
setup_state_msg make_setup_state();
/// Sends the set-up state: the host to all, a client to the host (guaranteed).
void send_setup_state();
/// A client takes one scenario block: difficulty, place values and owners, 20 entries; only
/// the block its copy waits for (step 4 + n), and block 0 empties the lines first.
void take_scenario_block(const scenario_block_msg& m);
/// A client's copy of objective i (type 40 + i), taken only while its copy waits for it.
void take_objective(const objective_msg& m);
/// The copy's steps: objective i is step 100 + i, scenario block n step 4 + n.
constexpr int32_t OBJECTIVE_STEP = 100, SCENARIO_BLOCK_STEP = 4;
/// The host's scenario block n.
scenario_block_msg make_scenario_block(int32_t n);
/// The host's custom unit names as they travel (keys and names past the count are zero).
unit_names_msg make_unit_names();
/// A client takes the announced number of custom unit names from the host's message: each
/// name cut to the length a scenario keeps, an entry whose key is no unit id (outside
/// 0..4095) names nothing. The names of the client's own last scenario are gone either way.
void take_unit_names(const unit_names_msg& m);
/// Empties the custom unit names (a client whose host announced none).
void clear_custom_unit_names();

/// One barrier step: 1 when every player answered, 0 on failure (a client: its wait ended;
/// the host: an answer is still missing after BARRIER_LIMIT_MS, and the caller sends the
/// step's data again). Answers already in `barrier_mask` count: callers clear it once per step.
int32_t sync_step(int32_t step);
/// How often the host asks a step again, and how long it asks before its caller resends.
constexpr uint32_t BARRIER_REPEAT_MS = 150;
constexpr uint32_t BARRIER_LIMIT_MS = 1200;
/// A barrier message from a player id: the host's question on a client (answered again when
/// the client answered that step before), a client's answer on the host.
void take_barrier(uint8_t step, uint32_t sender_id);
/// Forgets the steps this client answered (a new set-up or a new end handshake).
void forget_barrier_answers();
/// Host, after the sides were dealt: a saved network game's units are dealt out.
void assign_sides_to_players();
/// Fills player_table from the sides dealt at the start and the session's names; the players
/// in `gone` are dropped and own no side (first player of each side: the first one there).
void fill_player_table(uint8_t gone);
/// The host's sides step: the sides as dealt and the players gone when it is taken.
sides_msg host_sides_deal();
/// A client keeps the host's sides step (during the battle's start only).
void take_sides(const sides_msg& m);
/// The sides step on this machine: the players' table filled from it and, when a side has
/// nobody left, the computer given that side (network_mode 2).
void take_sides_deal(const sides_msg& m);
/// The sides step: the host decides it, deals the saved units and waits for every answer;
/// a client waits for the host's decision, takes it and answers. False when the wait ended.
bool run_sides_step();
/// Repeats a host step (its data, then the question) until every player answered; false
/// when the wait had to end. Answers that came in stay across the repeats.
bool host_step(int32_t step, const std::function<void()>& send);
/// A client's next step: from now on only the host's question of this step counts (a late
/// repeat of an earlier step's question, taken while the step's data is awaited, does not).
void expect_step(int32_t step);
/// A client waits, taking messages, until `arrived` holds; false when the wait had to end.
bool client_wait(const std::function<bool()>& arrived);
/// 1 start, 0 backed out or failed, -1 the launcher was started.
int32_t run_multiplayer_setup(int32_t from_lobby);
/// Forgets every state of the last session and its battle (players, masks, steps, unit
/// copies, chat, end exchange), so that the next set-up starts as in a fresh program.
void forget_last_session();
/// Applies what the lobby chose on the host: scenario or random battle. 1 when loaded.
int32_t load_lobby_choice(const lobby_setup& choice);

/// The set-up screen's picture ("multi.pcx", black without it).
void show_setup_background();
/// One pass of the set-up screen's talk key: Backspace held talks to every player, let go the
/// voice stops.
void setup_screen_voice();
/// The set-up screen as it stands: picture, scenario, one row per player, the own row framed.
void draw_setup_screen();
/// How to take part, under the players' rows: where to click to be ready, to change side and
/// difficulty, and how to talk (the "SETUPHINT" text of the "menu" file, two lines).
void draw_setup_hint();
/// The message lines and, while it is open, the chat line below the players.
void draw_setup_lines_and_chat();
/// A client's screen until the host's set-up state arrives.
void show_setup_waiting();

/// A chat line shown outside a battle (the set-up screen keeps it in its message lines).
void show_chat_outside_battle(const char* text);
