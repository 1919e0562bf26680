/** @file game_messages_decode.cpp Reads and validates received game messages: sizes, ranges, texts and the sender. */
#include <algorithm>
#include <cstring>

#include "game/model/battle_tables_check.h"
#include "game/model/battle_tables_io.h"
#include "game/multiplayer/game_messages.h"
#include "game/multiplayer/game_messages_bytes.h"

using namespace gm_bytes;
using vorlak::INVALID_PARAM;
using vorlak::INVALID_TEXT;
using vorlak::OK;
using vorlak::result;

namespace {

constexpr size_t UNIT_HEAD_KIND = 8;
constexpr size_t UNIT_HEAD_OWNER = 16;
constexpr size_t UNIT_HEAD_LINK = 22;
constexpr size_t UNIT_HEAD_MEN = 24;
constexpr size_t UNIT_HEAD_LINE = 26;
constexpr size_t UNIT_NAME_AT = 65;
constexpr size_t UNIT_NAME_BYTES = 17;
constexpr size_t PLACE_NAME_AT = 8;
constexpr size_t PLACE_NAME_BYTES = 24;
constexpr size_t PLACE_OWNER_AT = 33;
constexpr size_t PLACE_INITIAL_OWNER_AT = 34;

bool side_ok(uint8_t side) { return side < SIDE_COUNT; }
bool slot_ok(int32_t slot) { return slot >= 0 && slot < UNITS_PER_SIDE; }
bool place_ok(int32_t place) { return place >= 0 && place < PLACE_COUNT; }
// A side byte that may also say "none" (255): place owners, waiting scenario lines.
bool owner_byte_ok(uint8_t owner) { return owner < SIDE_COUNT || owner == NO_OWNER; }
bool has_zero(const uint8_t* p, size_t n) { return std::memchr(p, 0, n) != nullptr; }
bool clock_ok(int32_t clock) { return clock >= 0 && clock <= MAX_BATTLE_TICK; }

/// A start or end of the set-up state: minute, day, month, year. The client multiplies the
/// minute by the ticks of a minute and names the day and month: all must be in range.
bool battle_time_ok(const int32_t (&t)[4]) {
    return t[0] >= 0 && t[0] <= MAX_BATTLE_MINUTE && t[1] >= 1 && t[1] <= 31 && t[2] >= 1 && t[2] <= 12 && t[3] >= 1 &&
           t[3] <= 9999;
}


bool place_bytes_ok(const uint8_t* p) {
    return has_zero(p + PLACE_NAME_AT, PLACE_NAME_BYTES) && owner_byte_ok(p[PLACE_OWNER_AT]) &&
           owner_byte_ok(p[PLACE_INITIAL_OWNER_AT]);
}

// The host's places and scenario lines are held to what a scenario file's are: a place or a
// deployment point far off the field would be walked to, drawn and measured from.
bool place_sound(const place_record& p, int32_t index) { return check_place(p, index, table_check::FROM_FILE).empty(); }

result unit_header(const uint8_t* d, uint8_t& side, int16_t& slot, int32_t& clock) {
    side = d[1];
    slot = get_i16(d + 2);
    clock = get_i32(d + 4);
    return side_ok(side) && slot_ok(slot) && clock_ok(clock) ? OK : INVALID_PARAM;
}

result decode_setup(const uint8_t* d, size_t size, const message_source& from, setup_state_msg& m) {
    if (from.from_host()) {
        if (size < HOST_SETUP_STATE_BYTES) return INVALID_PARAM;
    } else if (size < 11) {
        return INVALID_PARAM;
    }
    m.from_host = from.from_host();
    m.ready = d[1];
    for (int i = 0; i < MESSAGE_PLAYERS; ++i) m.difficulty[i] = std::min<uint8_t>(d[2 + i], 3);
    m.side = d[10];
    if (!m.from_host) return OK;
    m.scenario_number = static_cast<int8_t>(d[11]);
    m.scenario_variant = d[12];
    if (!get_text(d + 16, SETUP_TEXT_BYTES, m.title) || !get_text(d + 80, SETUP_TEXT_BYTES, m.description) ||
        !get_text(d + 232, SETUP_BRIEFING_BYTES, m.briefing[0]) ||
        !get_text(d + 232 + SETUP_BRIEFING_BYTES, SETUP_BRIEFING_BYTES, m.briefing[1]))
        return INVALID_TEXT;
    for (int i = 0; i < 4; ++i) {
        m.start[i] = get_i32(d + 144 + 4 * i);
        m.end[i] = get_i32(d + 160 + 4 * i);
        m.pending_arrivals[i] = get_i32(d + 176 + 4 * i);
        if (m.pending_arrivals[i] < 0 || m.pending_arrivals[i] > SCENARIO_ENTRY_COUNT) return INVALID_PARAM;
    }
    if (!battle_time_ok(m.start) || !battle_time_ok(m.end)) return INVALID_PARAM;
    if (m.scenario_number < MIN_SETUP_SCENARIO || m.scenario_number > MAX_SETUP_SCENARIO) return INVALID_PARAM;
    if (m.scenario_variant >= 8) return INVALID_PARAM;
    // Both counts bound loops over fixed tables on the client: clamped to the tables.
    m.custom_name_count = std::clamp(get_i32(d + 192), 0, MESSAGE_NAME_COUNT);
    m.objective_count = std::clamp(get_i32(d + 196), 0, OBJECTIVE_MESSAGE_COUNT);
    // The ids give the masks' bits their players: each a player, none twice.
    m.player_count = d[13];
    m.started = d[14];
    if (m.player_count > MESSAGE_PLAYERS || m.started > 1) return INVALID_PARAM;
    for (int i = 0; i < m.player_count; ++i) {
        m.player_ids[i] = get_u32(d + 200 + 4 * i);
        if (m.player_ids[i] == 0) return INVALID_PARAM;
        for (int k = 0; k < i; ++k)
            if (m.player_ids[k] == m.player_ids[i]) return INVALID_PARAM;
    }
    return OK;
}

result decode_block(const uint8_t* d, size_t size, scenario_block_msg& m) {
    if (size < 372 + SCENARIO_BLOCK_ENTRIES * SCENARIO_ENTRY_BYTES) return INVALID_PARAM;
    m.block = static_cast<uint8_t>(d[0] - GM_SCENARIO_BLOCK);
    m.host_side = d[1];
    if (!side_ok(m.host_side)) return INVALID_PARAM;
    m.scenario_number = d[2];
    m.variant_difficulty = std::min<uint8_t>(d[4], 3);
    std::memcpy(m.place_value, d + 5, PLACE_COUNT);
    for (int i = 0; i < PLACE_COUNT; ++i) {
        m.place_owner[i] = d[5 + PLACE_COUNT + i];
        if (!owner_byte_ok(m.place_owner[i])) return INVALID_PARAM;
    }
    for (int i = 0; i < SCENARIO_BLOCK_ENTRIES; ++i) {
        const uint8_t* e = d + 372 + i * SCENARIO_ENTRY_BYTES;
        read_scenario_entry(e, SCENARIO_ENTRY_BYTES, m.entries[i]);
        const scenario_unit_entry& en = m.entries[i];
        bool side_byte_ok = owner_byte_ok(en.side) && owner_byte_ok(en.initial_side);
        if (!side_byte_ok || en.slot < -1 || en.slot >= UNITS_PER_SIDE) return INVALID_PARAM;
        if (!check_scenario_entry(en, m.block * SCENARIO_BLOCK_ENTRIES + i, table_check::FROM_FILE).empty())
            return INVALID_PARAM;
    }
    return OK;
}

result decode_into(const uint8_t* d, size_t size, const message_source& from, game_message& out) {
    const uint8_t type = d[0];
    const bool host = from.from_host();
    switch (type) {
    case GM_NEW_HOST: {
        if (size < 8) return INVALID_PARAM;
        new_host_msg m{get_u32(d + 4)};
        // Only the layer's host may announce itself, and only itself.
        if (!host || m.host_id != from.sender_id) return NOT_FROM_HOST;
        out = m;
        return OK;
    }
    case GM_OBJECTIVE_OWNER: {
        if (size < 12) return INVALID_PARAM;
        if (!host) return NOT_FROM_HOST;
        objective_owner_msg m{get_i32(d + 4), get_i32(d + 8)};
        if (!place_ok(m.place) || m.owner < -1 || m.owner >= SIDE_COUNT) return INVALID_PARAM;
        out = m;
        return OK;
    }
    case GM_UNIT_UPDATE:
    case GM_UNIT_UPDATE_NOACK: {
        if (size < 8 + UNIT_UPDATE_BYTES) return INVALID_PARAM;
        unit_update_msg m;
        m.no_ack = type == GM_UNIT_UPDATE_NOACK;
        if (unit_header(d, m.side, m.slot, m.clock) != OK || !unit_head_ok(d + 8)) return INVALID_PARAM;
        std::memcpy(m.head, d + 8, UNIT_UPDATE_BYTES);
        out = m;
        return OK;
    }
    case GM_GAME_TIME:
        if (size < 8 || !clock_ok(get_i32(d + 4))) return INVALID_PARAM;
        out = game_time_msg{get_i32(d + 4)};
        return OK;
    case GM_SETUP_STATE: {
        setup_state_msg m;
        result r = decode_setup(d, size, from, m);
        if (r == OK) out = m;
        return r;
    }
    case GM_GUNS_TAKEN: {
        if (size < GUNS_TAKEN_BYTES) return INVALID_PARAM;
        guns_taken_msg m;
        if (unit_header(d, m.side, m.slot, m.clock) != OK) return INVALID_PARAM;
        m.attacker = get_i16(d + 8);
        m.defender = get_i16(d + 10);
        if (!slot_ok(m.attacker) || !slot_ok(m.defender)) return INVALID_PARAM;
        // The defender's slot is emptied by the capture; the new unit is a battery.
        if (d[12 + UNIT_HEAD_KIND] != UNIT_NONE || !unit_head_ok(d + 12)) return INVALID_PARAM;
        if (d[76 + UNIT_HEAD_KIND] != UNIT_ARTILLERY || !unit_head_ok(d + 76)) return INVALID_PARAM;
        if (!has_zero(d + 76 + UNIT_NAME_AT, UNIT_NAME_BYTES)) return INVALID_TEXT;
        std::memcpy(m.defender_head, d + 12, UNIT_UPDATE_BYTES);
        read_unit_record(d + 76, UNIT_RECORD_BYTES, m.battery);
        out = m;
        return OK;
    }
    case GM_SIDES:
        if (size < 4) return INVALID_PARAM;
        if (!host) return NOT_FROM_HOST;
        if (d[3] > MESSAGE_PLAYERS) return INVALID_PARAM;
        out = sides_msg{d[1], d[2], d[3]};
        return OK;
    case GM_BARRIER:
        if (size < 2) return INVALID_PARAM;
        out = barrier_msg{d[1]};
        return OK;
    case GM_STATUS: {
        if (size < 216) return INVALID_PARAM;
        status_msg m;
        m.clock = get_i32(d + 4);
        m.deadline = get_i32(d + 8);
        read_battle_tally(d + 12, BATTLE_TALLY_BYTES, m.tally);
        m.flags = get_u32(d + 212);
        if (!clock_ok(m.clock) || !clock_ok(m.deadline) || (m.flags & ~STATUS_KNOWN_FLAGS) != 0) return INVALID_PARAM;
        // Every player's copy is summed and weighted in the report: held to a saved game's bounds.
        if (!check_tally(m.tally, table_check::FROM_PEER).empty()) return INVALID_PARAM;
        out = m;
        return OK;
    }
    case GM_GAME_SPEED: {
        if (size < 8) return INVALID_PARAM;
        int32_t speed = get_i32(d + 4);
        if (speed < 0 || speed > 3) return INVALID_PARAM;
        out = game_speed_msg{speed};
        return OK;
    }
    case GM_CHAT: {
        // The unused tail (81..128) is not needed: a short chat is whole once its text is.
        if (size < 1 + CHAT_TEXT_BYTES) return INVALID_PARAM;
        chat_msg m;
        if (!get_text(d + 1, CHAT_TEXT_BYTES, m.text)) return INVALID_TEXT;
        out = m;
        return OK;
    }
    case GM_UNIT_RECORD: {
        if (size < 8 + UNIT_RECORD_BYTES) return INVALID_PARAM;
        if (!host) return NOT_FROM_HOST;
        unit_record_msg m;
        if (unit_header(d, m.side, m.slot, m.clock) != OK || !unit_head_ok(d + 8)) return INVALID_PARAM;
        if (!has_zero(d + 8 + UNIT_NAME_AT, UNIT_NAME_BYTES)) return INVALID_TEXT;
        read_unit_record(d + 8, UNIT_RECORD_BYTES, m.unit);
        out = m;
        return OK;
    }
    case GM_KICK:
    case GM_BATTLE_OVER:
    case GM_END_REFUSED:
        if (!host) return NOT_FROM_HOST;
        if (type == GM_KICK) out = kick_msg{};
        else if (type == GM_BATTLE_OVER) out = battle_over_msg{};
        else out = end_refused_msg{};
        return OK;
    case GM_UNIT_ACK:
    case GM_UNIT_REFUSED: {
        if (size < 8) return INVALID_PARAM;
        unit_ack_msg m;
        m.refused = type == GM_UNIT_REFUSED;
        m.side = d[1];
        m.slot = get_i16(d + 2);
        m.send_ms = get_u32(d + 4);
        if (!side_ok(m.side) || !slot_ok(m.slot)) return INVALID_PARAM;
        out = m;
        return OK;
    }
    case GM_UNIT_NAMES: {
        if (size < 132 + MESSAGE_NAME_COUNT * MESSAGE_NAME_BYTES) return INVALID_PARAM;
        if (!host) return NOT_FROM_HOST;
        unit_names_msg m;
        for (int i = 0; i < MESSAGE_NAME_COUNT; ++i) {
            m.keys[i] = get_i32(d + 4 + 4 * i);
            if (!get_text(d + 132 + MESSAGE_NAME_BYTES * i, MESSAGE_NAME_BYTES, m.names[i])) return INVALID_TEXT;
        }
        out = m;
        return OK;
    }
    default:
        break;
    }
    if (type >= GM_SCENARIO_BLOCK && type < GM_SCENARIO_BLOCK + SCENARIO_BLOCK_COUNT) {
        if (!host && size >= 1) return NOT_FROM_HOST;
        scenario_block_msg m;
        result r = decode_block(d, size, m);
        if (r == OK) out = m;
        return r;
    }
    if (type >= GM_OBJECTIVE && type < GM_OBJECTIVE + OBJECTIVE_MESSAGE_COUNT) {
        if (size < 8 + PLACE_RECORD_BYTES) return INVALID_PARAM;
        if (!host) return NOT_FROM_HOST;
        objective_msg m;
        m.index = static_cast<uint8_t>(type - GM_OBJECTIVE);
        m.place = get_i32(d + 4);
        if (!place_ok(m.place)) return INVALID_PARAM;
        if (!place_bytes_ok(d + 8)) return INVALID_PARAM;
        read_place_record(d + 8, PLACE_RECORD_BYTES, m.record);
        if (!place_sound(m.record, m.place)) return INVALID_PARAM;
        out = m;
        return OK;
    }
    return UNKNOWN_MESSAGE;
}

}  // namespace

// The unit head's kind picks the unit's behaviour, its owner indexes the player table, the
// word at 22 a command (commanders) or an enemy slot (others), the word at 26 a line of the
// order of battle, and the men count the figures moved with the unit.
bool unit_head_ok(const uint8_t* head) {
    const uint8_t kind = head[UNIT_HEAD_KIND];
    if (!(kind <= UNIT_CAVALRY || kind == UNIT_NONE) || head[UNIT_HEAD_OWNER] >= MESSAGE_PLAYERS) return false;
    if (kind == UNIT_NONE) return true;  // an emptied slot: nothing of it is used
    const int16_t linked = get_i16(head + UNIT_HEAD_LINK);
    const int16_t men = get_i16(head + UNIT_HEAD_MEN);
    const int16_t line = get_i16(head + UNIT_HEAD_LINE);
    const int32_t links = kind == UNIT_COMMANDER ? COMMANDS_PER_SIDE : UNITS_PER_SIDE;
    return linked >= -1 && linked < links && men >= 0 && line >= -1 && line < OOB_LINE_COUNT;
}

result decode_game_message(const uint8_t* data, size_t size, const message_source& from, game_message& out) {
    if (data == nullptr || size < 1) return INVALID_PARAM;
    // Decoded into a scratch record so that a refused message leaves the caller's untouched.
    game_message scratch;
    result r = decode_into(data, size, from, scratch);
    if (r == OK) out = std::move(scratch);
    return r;
}
