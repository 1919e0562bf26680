/** @file game_messages_encode.cpp Writes each game message type into its wire bytes. */
#include <cstring>

#include "game/model/battle_tables_io.h"
#include "game/multiplayer/game_messages.h"
#include "game/multiplayer/game_messages_bytes.h"

using namespace gm_bytes;

namespace {

// Turns a game message into the bytes that go over the wire. encode_game_message visits the
// variant, and the overload for the type it holds builds and returns a fresh vector. The first
// byte is the message type, and multi-byte fields sit at fixed offsets in a buffer that starts
// zeroed, so gaps go out as zeros. Nothing is range-checked here and no state is kept, so calls
// may come in any order.
struct encoder {
    std::vector<uint8_t> operator()(const new_host_msg& m) const {
        std::vector<uint8_t> b(8, 0);
        b[0] = GM_NEW_HOST;
        put_u32(&b[4], m.host_id);
        return b;
    }
    std::vector<uint8_t> operator()(const objective_owner_msg& m) const {
        std::vector<uint8_t> b(12, 0);
        b[0] = GM_OBJECTIVE_OWNER;
        put_i32(&b[4], m.place);
        // Signed, because a negative owner means the place belongs to nobody; the receiver stores
        // 255 for it.
        put_i32(&b[8], m.owner);
        return b;
    }
    std::vector<uint8_t> operator()(const unit_update_msg& m) const {
        std::vector<uint8_t> b(8 + UNIT_UPDATE_BYTES, 0);
        // Both kinds share one layout, so the type byte alone tells the receiver whether the
        // sender set no_ack.
        b[0] = m.no_ack ? GM_UNIT_UPDATE_NOACK : GM_UNIT_UPDATE;
        b[1] = m.side;
        // Only the low 16 bits of the slot travel.
        put_u16(&b[2], static_cast<uint16_t>(m.slot));
        put_i32(&b[4], m.clock);
        std::memcpy(&b[8], m.head, UNIT_UPDATE_BYTES);
        return b;
    }
    std::vector<uint8_t> operator()(const game_time_msg& m) const {
        std::vector<uint8_t> b(8, 0);
        b[0] = GM_GAME_TIME;
        put_i32(&b[4], m.clock);
        return b;
    }
    std::vector<uint8_t> operator()(const setup_state_msg& m) const {
        // A client's state ends after its side at byte 10, hence 11 bytes; the host's goes on with
        // the battle choice.
        std::vector<uint8_t> b(m.from_host ? HOST_SETUP_STATE_BYTES : 11, 0);
        b[0] = GM_SETUP_STATE;
        b[1] = m.ready;
        // One byte per player from offset 2; more than 8 players would run into the side at byte
        // 10.
        std::memcpy(&b[2], m.difficulty, MESSAGE_PLAYERS);
        b[10] = m.side;
        // Must come before the writes below: the short buffer has no byte 11.
        if (!m.from_host) return b;
        b[11] = static_cast<uint8_t>(m.scenario_number);
        b[12] = m.scenario_variant;
        put_text(&b[16], SETUP_TEXT_BYTES, m.title, sizeof m.title);
        put_text(&b[80], SETUP_TEXT_BYTES, m.description, sizeof m.description);
        // Three runs of four 32-bit values, 16 bytes apart: for i = 2 they land at 152, 168 and
        // 184.
        for (int i = 0; i < 4; ++i) {
            put_i32(&b[144 + 4 * i], m.start[i]);
            put_i32(&b[160 + 4 * i], m.end[i]);
            put_i32(&b[176 + 4 * i], m.pending_arrivals[i]);
        }
        put_i32(&b[192], m.custom_name_count);
        put_i32(&b[196], m.objective_count);
        b[13] = m.player_count;
        b[14] = m.started;
        // Slots past the player count go out as 0, not as whatever the array holds: with 3
        // players, 200, 204 and 208 carry ids and the rest are zero.
        for (int i = 0; i < MESSAGE_PLAYERS; ++i) put_u32(&b[200 + 4 * i], i < m.player_count ? m.player_ids[i] : 0);
        for (int k = 0; k < 2; ++k)
            put_text(&b[232 + k * SETUP_BRIEFING_BYTES], SETUP_BRIEFING_BYTES, m.briefing[k], sizeof m.briefing[k]);
        return b;
    }
    std::vector<uint8_t> operator()(const barrier_msg& m) const { return {GM_BARRIER, m.step}; }
    std::vector<uint8_t> operator()(const guns_taken_msg& m) const {
        std::vector<uint8_t> b(GUNS_TAKEN_BYTES, 0);
        b[0] = GM_GUNS_TAKEN;
        b[1] = m.side;
        put_u16(&b[2], static_cast<uint16_t>(m.slot));
        put_i32(&b[4], m.clock);
        put_u16(&b[8], static_cast<uint16_t>(m.attacker));
        put_u16(&b[10], static_cast<uint16_t>(m.defender));
        std::memcpy(&b[12], m.defender_head, UNIT_UPDATE_BYTES);
        // The battery's whole record follows the defender's head, which must end by byte 76, so
        // one message carries both halves of the capture.
        write_unit_record(m.battery, &b[76], UNIT_RECORD_BYTES);
        return b;
    }
    std::vector<uint8_t> operator()(const sides_msg& m) const { return {GM_SIDES, m.sides, m.gone, m.players}; }
    std::vector<uint8_t> operator()(const status_msg& m) const {
        std::vector<uint8_t> b(216, 0);
        b[0] = GM_STATUS;
        put_i32(&b[4], m.clock);
        put_i32(&b[8], m.deadline);
        // The tally has the 200 bytes from 12 to 211; a larger one would run into the flags.
        write_battle_tally(m.tally, &b[12], BATTLE_TALLY_BYTES);
        put_u32(&b[212], m.flags);
        return b;
    }
    std::vector<uint8_t> operator()(const game_speed_msg& m) const {
        std::vector<uint8_t> b(8, 0);
        b[0] = GM_GAME_SPEED;
        put_i32(&b[4], m.speed);
        return b;
    }
    std::vector<uint8_t> operator()(const chat_msg& m) const {
        std::vector<uint8_t> b(129, 0);
        b[0] = GM_CHAT;
        put_text(&b[1], CHAT_TEXT_BYTES, m.text, sizeof m.text);
        return b;
    }
    std::vector<uint8_t> operator()(const unit_record_msg& m) const {
        std::vector<uint8_t> b(8 + UNIT_RECORD_BYTES, 0);
        b[0] = GM_UNIT_RECORD;
        b[1] = m.side;
        put_u16(&b[2], static_cast<uint16_t>(m.slot));
        put_i32(&b[4], m.clock);
        write_unit_record(m.unit, &b[8], UNIT_RECORD_BYTES);
        return b;
    }
    // Braces make a one-byte vector holding the type; parentheses would make a vector of that many
    // zeros.
    std::vector<uint8_t> operator()(const kick_msg&) const { return {GM_KICK}; }
    std::vector<uint8_t> operator()(const battle_over_msg&) const { return {GM_BATTLE_OVER}; }
    std::vector<uint8_t> operator()(const end_refused_msg&) const { return {GM_END_REFUSED}; }
    std::vector<uint8_t> operator()(const unit_ack_msg& m) const {
        std::vector<uint8_t> b(8, 0);
        b[0] = m.refused ? GM_UNIT_REFUSED : GM_UNIT_ACK;
        b[1] = m.side;
        put_u16(&b[2], static_cast<uint16_t>(m.slot));
        put_u32(&b[4], m.send_ms);
        return b;
    }
    std::vector<uint8_t> operator()(const scenario_block_msg& m) const {
        std::vector<uint8_t> b(372 + SCENARIO_BLOCK_ENTRIES * SCENARIO_ENTRY_BYTES, 0);
        // The block number is folded into the type byte: block 2 goes as GM_SCENARIO_BLOCK + 2.
        b[0] = static_cast<uint8_t>(GM_SCENARIO_BLOCK + m.block);
        b[1] = m.host_side;
        b[2] = m.scenario_number;
        b[4] = m.variant_difficulty;
        // Values, then owners, one byte per place; both runs must end before the entries at 372.
        std::memcpy(&b[5], m.place_value, PLACE_COUNT);
        std::memcpy(&b[5 + PLACE_COUNT], m.place_owner, PLACE_COUNT);
        for (int i = 0; i < SCENARIO_BLOCK_ENTRIES; ++i)
            write_scenario_entry(m.entries[i], &b[372 + i * SCENARIO_ENTRY_BYTES], SCENARIO_ENTRY_BYTES);
        return b;
    }
    std::vector<uint8_t> operator()(const objective_msg& m) const {
        std::vector<uint8_t> b(8 + PLACE_RECORD_BYTES, 0);
        // As with scenario blocks, the index travels inside the type byte.
        b[0] = static_cast<uint8_t>(GM_OBJECTIVE + m.index);
        put_i32(&b[4], m.place);
        write_place_record(m.record, &b[8], PLACE_RECORD_BYTES);
        return b;
    }
    std::vector<uint8_t> operator()(const unit_names_msg& m) const {
        // The 4-byte head and the keys fill the first 132 bytes, which leaves room for 32 keys;
        // name i belongs to key i.
        std::vector<uint8_t> b(132 + MESSAGE_NAME_COUNT * MESSAGE_NAME_BYTES, 0);
        b[0] = GM_UNIT_NAMES;
        for (int i = 0; i < MESSAGE_NAME_COUNT; ++i) {
            put_i32(&b[4 + 4 * i], m.keys[i]);
            put_text(&b[132 + MESSAGE_NAME_BYTES * i], MESSAGE_NAME_BYTES, m.names[i], MESSAGE_NAME_BYTES);
        }
        return b;
    }
};

}  // namespace

std::vector<uint8_t> encode_game_message(const game_message& message) {
    // A message type added to the variant needs its own overload in encoder, or this call does not
    // compile.
    return std::visit(encoder{}, message);
}
