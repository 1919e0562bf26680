/** @file game_messages.h The game messages of a network battle: one record per type, its encoder and one validating decoder. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/model/battle_tables_io.h"
#include "vorlak/core/result.h"

// Every message is the payload of the network layer's envelope. Byte 0 is the type,
// integers are little-endian (i32 signed, u32 unsigned, i16 signed). Offsets below are
// from the start of the message; bytes marked unused are sent as zero.

constexpr uint8_t GM_NEW_HOST = 0;           ///< 8 bytes: u32 @4 new host's player id
constexpr uint8_t GM_OBJECTIVE_OWNER = 1;    ///< 12 bytes: i32 @4 place, i32 @8 owner side (-1 none)
/// 72 bytes: u8 @1 side, i16 @2 slot, i32 @4 clock, 64 @8 unit head. From the unit's owner
/// the clock is his game clock when he took the unit's command (0: held from the start), which
/// orders two takes alike on every machine; from the player whose unit fights it (a fight's
/// decision, to the owner alone) his game clock.
constexpr uint8_t GM_UNIT_UPDATE = 2;
constexpr uint8_t GM_GAME_TIME = 3;          ///< 8 bytes: i32 @4 game clock
constexpr uint8_t GM_SETUP_STATE = 4;        ///< 200 bytes from the host, 11 from a client (setup_state_msg)
constexpr uint8_t GM_BARRIER = 5;            ///< 2 bytes: u8 @1 barrier step
constexpr uint8_t GM_STATUS = 6;             ///< 216 bytes: i32 @4 clock, i32 @8 deadline, 200 @12 tally, u32 @212 flags
constexpr uint8_t GM_GAME_SPEED = 7;         ///< 8 bytes: i32 @4 game speed 0..3
constexpr uint8_t GM_CHAT = 8;               ///< 129 bytes: text @1..79, byte 80 zero, 81..128 unused
constexpr uint8_t GM_UNIT_RECORD = 9;        ///< 444 bytes: header as GM_UNIT_UPDATE, 436 @8 whole unit
constexpr uint8_t GM_KICK = 10;              ///< 1 byte
constexpr uint8_t GM_BATTLE_OVER = 11;       ///< 1 byte
constexpr uint8_t GM_UNIT_ACK = 12;          ///< 8 bytes: u8 @1 side, i16 @2 slot, u32 @4 send time echoed
constexpr uint8_t GM_UNIT_UPDATE_NOACK = 13; ///< 72 bytes, as GM_UNIT_UPDATE
constexpr uint8_t GM_GUNS_TAKEN = 15;        ///< 512 bytes (guns_taken_msg)
constexpr uint8_t GM_UNIT_REFUSED = 16;      ///< 8 bytes, as GM_UNIT_ACK: the update was not taken
/// 1 byte, from the host to one client alone: his "End the battle now" was refused (the
/// battle as the host holds it is not his side's). A program that does not know the type
/// ignores it, as it ignores every unknown type.
constexpr uint8_t GM_END_REFUSED = 18;
constexpr uint8_t GM_SIDES = 14;             ///< 4 bytes: u8 @1 sides (bit i: player i on side 1), u8 @2 players gone, u8 @3 players
constexpr uint8_t GM_SCENARIO_BLOCK = 20;    ///< 20 + n, n 0..9, 1332 bytes (scenario_block_msg)
constexpr uint8_t GM_OBJECTIVE = 40;         ///< 40 + i, i 0..19, 44 bytes: i32 @4 place, 36 @8 place record
constexpr uint8_t GM_UNIT_NAMES = 60;        ///< 708 bytes: 32 x i32 keys @4, 32 x 18-byte names @132

constexpr int SCENARIO_BLOCK_COUNT = 10;
constexpr int SCENARIO_BLOCK_ENTRIES = 20;
/// Objective messages use types 40..59: at most 20 of them.
constexpr int OBJECTIVE_MESSAGE_COUNT = 20;
constexpr int MESSAGE_PLAYERS = 8;
constexpr int CHAT_TEXT_BYTES = 80;          ///< at most 79 characters and the zero
constexpr int SETUP_TEXT_BYTES = 64;
/// One briefing line of the host's set-up state (longer ones are cut).
constexpr int SETUP_BRIEFING_BYTES = 128;
constexpr int MESSAGE_NAME_COUNT = 32;
constexpr int MESSAGE_NAME_BYTES = 18;

/// The latest minute a battle may start or end at, counted from the midnight before its
/// first day (a battle may run past midnight), and the largest clock a peer may name: the
/// end plus the hour a deadline may be carried past it. Both keep minutes x 32 far from overflow.
constexpr int32_t MAX_BATTLE_MINUTE = 2 * 24 * 60;
constexpr int32_t MAX_BATTLE_TICK = (MAX_BATTLE_MINUTE + 60) * TICKS_PER_MINUTE;
/// The scenario numbers a set-up may name: -2 a saved network game, -1 a random battle.
constexpr int32_t MIN_SETUP_SCENARIO = -2, MAX_SETUP_SCENARIO = 99;

constexpr uint32_t STATUS_END = 1;
constexpr uint32_t STATUS_EXTEND_DEADLINE = 2;
constexpr uint32_t STATUS_SET_CLOCK = 4;
constexpr uint32_t STATUS_PLACES_TO_SIDE0 = 8;
constexpr uint32_t STATUS_PLACES_TO_SIDE1 = 16;
constexpr uint32_t STATUS_KNOWN_FLAGS = 31;

/// Refusal of a message whose type must come from the session's host but did not.
constexpr vorlak::result NOT_FROM_HOST = vorlak::ID_NOT_FOUND;
/// Refusal of a type this program does not know.
constexpr vorlak::result UNKNOWN_MESSAGE = vorlak::NOT_FEATURE;

struct new_host_msg { uint32_t host_id = 0; };
struct objective_owner_msg { int32_t place = 0; int32_t owner = -1; };
/// Types 2 and 13: the first 64 bytes of the unit record, kept as they travel so the
/// receiver can lay them over its own record (read_unit_update).
struct unit_update_msg {
    bool no_ack = false;
    uint8_t side = 0;
    int16_t slot = 0;
    int32_t clock = 0;
    uint8_t head[UNIT_UPDATE_BYTES] = {};
};
struct game_time_msg { int32_t clock = 0; };
/// GM_SETUP_STATE. The host's form (from_host) carries everything; a client's form only
/// bytes 0..10: its ready flag at 1, the 8 difficulties at 2 (its own entry filled), its
/// wished side at 10.
///   0 type | 1 ready | 2 difficulty[8] | 10 side | 11 i8 scenario number | 12 variant |
///   13 players | 14 started (1: the sides as dealt at the battle's start) | 16 title[64] | 80 description[64] | 144 start i32[4] | 160 end i32[4] |
///   176 pending arrivals i32[4] | 192 i32 custom-name count | 196 i32 objective count |
///   200 the players' ids u32[8] in the host's order (the masks' bit i is the i-th id) |
///   232 the scenario's two briefing lines, text[128] each (the description field holds only
///   the start of the first: the report shows both lines whole on every machine)
struct setup_state_msg {
    bool from_host = true;
    uint8_t ready = 0;                       ///< host: ready_mask; client: own_ready
    uint8_t difficulty[MESSAGE_PLAYERS] = {};
    uint8_t side = 0;                        ///< host: side_mask; client: wished_side
    int8_t scenario_number = 0;
    uint8_t scenario_variant = 0;
    char title[SETUP_TEXT_BYTES] = {};
    char description[SETUP_TEXT_BYTES] = {};
    int32_t start[4] = {0, 1, 1, 1};         ///< minute of the day, day, month, year
    int32_t end[4] = {0, 1, 1, 1};
    int32_t pending_arrivals[4] = {};
    int32_t custom_name_count = 0;
    int32_t objective_count = 0;
    uint8_t player_count = 0;                ///< 0..8; the ids past it are zero
    uint8_t started = 0;                     ///< 1 once the host's battle has started
    uint32_t player_ids[MESSAGE_PLAYERS] = {};
    char briefing[2][SETUP_BRIEFING_BYTES] = {};
};
/// The size of the host's set-up state.
constexpr size_t HOST_SETUP_STATE_BYTES = 232 + 2 * SETUP_BRIEFING_BYTES;
/// GM_SIDES: the sides step as the host decided it, the same on every machine: the sides
/// as dealt at the start, the players who had left by then (nobody's side counts them) and
/// how many players the battle started with.
struct sides_msg {
    uint8_t sides = 0;
    uint8_t gone = 0;
    uint8_t players = 0;
};
struct barrier_msg { uint8_t step = 0; };
struct status_msg {
    int32_t clock = 0;                       ///< in the end exchange: a player index
    int32_t deadline = 0;
    int32_t tally[SIDE_COUNT][TALLY_KINDS][TALLY_COLUMNS] = {};
    uint32_t flags = 0;                      ///< STATUS_*
};
struct game_speed_msg { int32_t speed = 0; };
struct chat_msg { char text[CHAT_TEXT_BYTES] = {}; };
struct unit_record_msg {
    uint8_t side = 0;
    int16_t slot = 0;
    int32_t clock = 0;
    unit_record unit{};
};
struct kick_msg {};
struct battle_over_msg {};
struct end_refused_msg {};
/// GM_UNIT_ACK, or GM_UNIT_REFUSED when `refused`: the receiver will not take that send (the
/// sender stops repeating it to him).
struct unit_ack_msg { uint8_t side = 0; int16_t slot = 0; uint32_t send_ms = 0; bool refused = false; };
/// GM_GUNS_TAKEN: a battery captured in melee, decided on the attacker's owner's machine and
/// carried to every other, acknowledged (GM_UNIT_ACK for the new battery's slot and send time):
///   1 u8 the capturing side | 2 i16 the new battery's slot | 4 i32 clock | 8 i16 the attacker's
///   slot | 10 i16 the defender's slot (other side) | 12 64 the defender's head as the capture
///   left it (emptied) | 76 436 the new battery's whole record
struct guns_taken_msg {
    uint8_t side = 0;
    int16_t slot = 0;
    int32_t clock = 0;
    int16_t attacker = 0;
    int16_t defender = 0;
    uint8_t defender_head[UNIT_UPDATE_BYTES] = {};
    unit_record battery{};
};
constexpr size_t GUNS_TAKEN_BYTES = 76 + UNIT_RECORD_BYTES;
/// GM_SCENARIO_BLOCK + block:
///   1 host's side | 2 scenario number | 4 variant difficulty | 5 value of places 0..181 |
///   187 owner of places 0..181 | 372 entries 20 x block .. + 19, 48 bytes each
struct scenario_block_msg {
    uint8_t block = 0;
    uint8_t host_side = 0;
    uint8_t scenario_number = 0;
    uint8_t variant_difficulty = 0;
    int8_t place_value[PLACE_COUNT] = {};
    uint8_t place_owner[PLACE_COUNT] = {};
    scenario_unit_entry entries[SCENARIO_BLOCK_ENTRIES] = {};
};
struct objective_msg { uint8_t index = 0; int32_t place = 0; place_record record{}; };
struct unit_names_msg {
    int32_t keys[MESSAGE_NAME_COUNT] = {};
    char names[MESSAGE_NAME_COUNT][MESSAGE_NAME_BYTES] = {};
};

using game_message = std::variant<new_host_msg, objective_owner_msg, unit_update_msg, game_time_msg,
                                  setup_state_msg, barrier_msg, status_msg, game_speed_msg, chat_msg,
                                  unit_record_msg, kick_msg, battle_over_msg, unit_ack_msg,
                                  scenario_block_msg, objective_msg, unit_names_msg, sides_msg, guns_taken_msg, end_refused_msg>;

/// Who sent a message, as the network layer reports it: the sender's player id and the
/// layer's current host id.
struct message_source {
    uint32_t sender_id = 0;
    uint32_t host_id = 0;
    bool from_host() const { return sender_id == host_id && host_id != 0; }
};

/// A unit head as a peer sent it: a known kind, an owner below 8 and, unless the slot is
/// empty, its linked command or slot, men count and order-of-battle line in range.
bool unit_head_ok(const uint8_t* head);

/// The bytes of a message, exactly as long as its type's size (the host's setup state 200,
/// a client's 11). Texts are cut to fit and always end in a zero byte.
std::vector<uint8_t> encode_game_message(const game_message& message);

/// Reads one received message. Fails, leaving `out` untouched, when the message is shorter
/// than its type needs (longer ones are read up to their size), when a side is above 1, a
/// unit slot above 199, a place above 181, a block or objective number beyond its range, a
/// place or scenario line a scenario file could not hold (places and points off the field),
/// a text lacks its terminating zero, an owner byte is not 0, 1 or 255, or when a type
/// that only the host sends (new host, place owner, the host's setup state, whole unit,
/// kick, battle over, end refused, scenario blocks, objectives, unit names, sides) comes from
/// anyone else.
/// The host's set-up state names at most 8 players, no id twice and no id 0; the sides
/// message at most 8 players.
/// The new-host message must also name its sender. Every clock and deadline must lie in
/// 0..MAX_BATTLE_TICK and a status may carry no flag beyond STATUS_KNOWN_FLAGS; the host's
/// set-up state must give start and end minutes in 0..MAX_BATTLE_MINUTE, days 1..31, months
/// 1..12, years 1..9999, arrivals 0..200, a scenario number in MIN..MAX_SETUP_SCENARIO and a
/// variant below 8. Difficulties beyond 3 are clamped, and the setup state's custom-name and
/// objective counts to 0..32 and 0..20.
vorlak::result decode_game_message(const uint8_t* data, size_t size, const message_source& from,
                                   game_message& out);
