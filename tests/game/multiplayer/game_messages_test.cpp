/** @file game_messages_test.cpp Game message bytes per type, and received messages that must be refused. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/model/battle_tables_check.h"
#include "game/model/battle_tables_io.h"
#include "game/multiplayer/game_messages.h"

namespace {

// Pins down the byte layout of the game's network messages and the conditions under which the
// decoder refuses one. The layout tests fill a message, encode it, compare bytes at fixed offsets,
// then decode the result and look at what came back. The refusal test feeds in damaged, wrongly
// sent or unknown messages and expects a particular error with the caller's message untouched. The
// remaining tests cover clamped fields, the last accepted values and overlong input. Peers have to
// agree on these bytes, so changing an expected offset or type number here means changing the
// protocol.
const message_source FROM_HOST{7, 7};
// The two numbers differ here and match in FROM_HOST, which is what separates a client's message
// from the host's. Equal numbers are not enough by themselves: the refusal table has a row with
// {0, 0} that is turned away.
const message_source FROM_CLIENT{9, 7};

using bytes = std::vector<uint8_t>;

// Lowest byte first, so 0x10004 becomes 04 00 01 00. Negative values are passed as their two's
// complement pattern: 0xFFFFFFFF stands for -1.
bytes le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. If the
// message holds another type, the failure is recorded and a default T is returned, so std::get
// does not throw and the calling test runs on.
template <class T>
T decoded(const bytes& b, const message_source& from = FROM_HOST) {
    game_message m;
    EXPECT_EQ(decode_game_message(b.data(), b.size(), from, m), vorlak::OK);
    EXPECT_TRUE(std::holds_alternative<T>(m));
    return std::holds_alternative<T>(m) ? std::get<T>(m) : T{};
}

// Small messages: every byte is fixed, so the whole message is compared.
TEST(GameMessages, GoldenBytesOfSmallTypes) {
    struct row {
        game_message msg;
        bytes want;
        message_source from = FROM_HOST;
    };
    // The update is an 8-byte header followed by 64 bytes of head, 72 in all. The first and last
    // head bytes are marked so that a shift by even one byte shows: head[63] must land at 8 + 63 =
    // 71.
    unit_update_msg upd;
    upd.side = 1;
    upd.slot = 195;
    upd.clock = 0x00010203;
    upd.head[0] = 0xAB;
    upd.head[63] = 0xCD;
    // Bytes not assigned below stay zero and are compared too, including byte 7, the top byte of
    // the clock.
    bytes upd_want(72, 0);
    upd_want[0] = 2;
    upd_want[1] = 1;
    upd_want[2] = 195;
    upd_want[3] = 0;
    upd_want[4] = 3;
    upd_want[5] = 2;
    upd_want[6] = 1;
    upd_want[8] = 0xAB;
    upd_want[71] = 0xCD;
    // The no_ack flag has no byte of its own. It is carried by the type number, 13 instead of 2,
    // and the rest of the message is identical.
    unit_update_msg noack = upd;
    noack.no_ack = true;
    bytes noack_want = upd_want;
    noack_want[0] = 13;

    // The new-host row brings its own source because that message is accepted only when the id it
    // names matches the sender; with FROM_HOST it would be refused. The other rows take the
    // default source.
    const row rows[] = {
        {new_host_msg{0x11223344}, {0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}, {0x11223344, 0x11223344}},
        {objective_owner_msg{181, -1}, {1, 0, 0, 0, 181, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {upd, upd_want},
        {noack, noack_want},
        {game_time_msg{0x00010203}, {3, 0, 0, 0, 3, 2, 1, 0}},
        {barrier_msg{104}, {5, 104}},
        {game_speed_msg{3}, {7, 0, 0, 0, 3, 0, 0, 0}},
        {kick_msg{}, {10}},
        {battle_over_msg{}, {11}},
        {end_refused_msg{}, {18}},
        {unit_ack_msg{0, 199, 0xA0B0C0D0}, {12, 0, 199, 0, 0xD0, 0xC0, 0xB0, 0xA0}},
    };
    for (const row& r : rows) {
        bytes got = encode_game_message(r.msg);
        EXPECT_EQ(got, r.want) << "type " << int(r.want[0]);
        // The decoded message is encoded again and compared as bytes, so a field that the decoder
        // drops or misplaces shows up without comparing the structs member by member.
        game_message back;
        ASSERT_EQ(decode_game_message(got.data(), got.size(), r.from, back), vorlak::OK);
        EXPECT_EQ(encode_game_message(back), r.want) << "type " << int(r.want[0]);
    }
}

TEST(GameMessages, GoldenBytesOfSetupState) {
    setup_state_msg s;
    s.ready = 0x05;
    // Gives 0, 1, 2, 3 twice. These stay within the range the decoder keeps, so no value is
    // clamped on the way back.
    for (int i = 0; i < 8; ++i) s.difficulty[i] = uint8_t(i % 4);
    s.side = 0xAA;
    // Sent as one signed byte, so -2 must appear as 0xFE at offset 11.
    s.scenario_number = -2;
    s.scenario_variant = 3;
    std::strcpy(s.title, "Harrow Ford");
    std::strcpy(s.description, "Dawn");
    s.start[0] = 300;
    s.end[3] = 1863;
    s.pending_arrivals[1] = 200;
    s.custom_name_count = 4;
    s.objective_count = 6;
    s.player_count = 2;
    s.player_ids[0] = 0x10004;
    s.player_ids[1] = 0x10002;
    s.player_ids[2] = 0x10009;  // past the count: not sent
    s.started = 1;
    std::strcpy(s.briefing[0], "Dawn over the ford.");
    std::strcpy(s.briefing[1], "Hold it.");
    bytes b = encode_game_message(s);
    // The host's form is 232 bytes of fixed fields and player ids followed by two briefing lines
    // of 128 bytes: 232 + 2 * 128 = 488.
    ASSERT_EQ(b.size(), 488u);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[1], 0x05);
    EXPECT_EQ(bytes(b.begin() + 2, b.begin() + 10), (bytes{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(b[10], 0xAA);
    EXPECT_EQ(b[11], 0xFE);
    EXPECT_EQ(b[12], 3);
    // Comparing 12 bytes takes in the zero after the 11 letters. The title has bytes 16 to 79 and
    // the description bytes 80 to 143.
    EXPECT_EQ(std::memcmp(&b[16], "Harrow Ford\0", 12), 0);
    EXPECT_EQ(std::memcmp(&b[80], "Dawn\0", 5), 0);
    EXPECT_EQ(bytes(b.begin() + 144, b.begin() + 148), le32(300));
    // The end numbers start at 160, after four 4-byte start numbers from 144, so end[3] is at 160
    // + 12 = 172. The arrivals follow at 176, which puts pending_arrivals[1] at 180.
    EXPECT_EQ(bytes(b.begin() + 172, b.begin() + 176), le32(1863));
    EXPECT_EQ(bytes(b.begin() + 180, b.begin() + 184), le32(200));
    EXPECT_EQ(bytes(b.begin() + 192, b.begin() + 196), le32(4));
    EXPECT_EQ(bytes(b.begin() + 196, b.begin() + 200), le32(6));
    EXPECT_EQ(b[13], 2);
    EXPECT_EQ(b[14], 1);
    EXPECT_EQ(bytes(b.begin() + 200, b.begin() + 204), le32(0x10004));
    EXPECT_EQ(bytes(b.begin() + 204, b.begin() + 208), le32(0x10002));
    // There is room for eight ids from 200 to 231. With a count of 2 the last six are sent as
    // zeros, including the one where 0x10009 was set.
    EXPECT_EQ(bytes(b.begin() + 208, b.begin() + 232), bytes(24, 0));
    EXPECT_EQ(std::memcmp(&b[232], "Dawn over the ford.\0", 20), 0);
    EXPECT_EQ(std::memcmp(&b[360], "Hold it.\0", 9), 0);

    setup_state_msg back = decoded<setup_state_msg>(b);
    EXPECT_TRUE(back.from_host);
    EXPECT_EQ(back.scenario_number, -2);
    EXPECT_STREQ(back.title, "Harrow Ford");
    EXPECT_EQ(back.end[3], 1863);
    EXPECT_STREQ(back.briefing[0], "Dawn over the ford.");
    EXPECT_STREQ(back.briefing[1], "Hold it.");

    // A client's form is the first 11 bytes, accepted from any player.
    s.from_host = false;
    // The client's form stops just before the scenario number at offset 11, so a client can state
    // its readiness, difficulties and sides but nothing about the scenario.
    bytes c = encode_game_message(s);
    EXPECT_EQ(c, bytes(b.begin(), b.begin() + 11));
    setup_state_msg cb = decoded<setup_state_msg>(c, FROM_CLIENT);
    EXPECT_FALSE(cb.from_host);
    EXPECT_EQ(cb.side, 0xAA);
    EXPECT_EQ(cb.difficulty[3], 3);
}

TEST(GameMessages, SetupStateClampsDifficultiesAndCounts) {
    setup_state_msg s;
    bytes b = encode_game_message(s);
    // These fields are pulled into range instead of causing a refusal: a difficulty of 9 comes
    // back as 3.
    b[2] = 9;
    b[192] = 0xFF;  // custom-name count 255
    b[196] = 0xFF;
    // With bytes 196 and 199 set, the count reads as 0xFF0000FF. That is negative as a signed
    // number, so it becomes 0 and not the upper limit.
    b[199] = 0xFF;  // objective count negative
    setup_state_msg back = decoded<setup_state_msg>(b);
    EXPECT_EQ(back.difficulty[0], 3);
    EXPECT_EQ(back.custom_name_count, MESSAGE_NAME_COUNT);
    EXPECT_EQ(back.objective_count, 0);
}

TEST(GameMessages, GoldenBytesOfStatusAndChat) {
    status_msg st;
    st.clock = 2;
    st.deadline = 0x100;
    // The last of 50 counters. They start at offset 12, so this one is at 12 + 49 * 4 = 208,
    // directly before the flags at 212. Setting the first and the last counter fixes both ends of
    // the array.
    st.tally[1][4][4] = 0x000A0B0C;
    st.tally[0][0][0] = 1;
    st.flags = STATUS_END | STATUS_PLACES_TO_SIDE1;
    bytes b = encode_game_message(st);
    ASSERT_EQ(b.size(), 216u);
    EXPECT_EQ(bytes(b.begin(), b.begin() + 16), (bytes{6, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}));
    // The final four bytes are the flags: the two set above combine to 17.
    EXPECT_EQ(bytes(b.begin() + 208, b.end()), (bytes{0x0C, 0x0B, 0x0A, 0x00, 17, 0, 0, 0}));
    EXPECT_EQ(decoded<status_msg>(b).tally[1][4][4], 0x000A0B0C);

    chat_msg c;
    std::memset(c.text, 'x', sizeof c.text);  // no zero of its own: the encoder cuts it
    bytes cb = encode_game_message(c);
    ASSERT_EQ(cb.size(), 129u);
    EXPECT_EQ(cb[0], 8);
    // The text starts at byte 1 and must end within its first 80 bytes. The encoder therefore puts
    // a zero at byte 80, the text's index 79, and 79 characters survive although the message has
    // 129 bytes.
    EXPECT_EQ(cb[79], 'x');
    EXPECT_EQ(cb[80], 0);
    EXPECT_EQ(std::strlen(decoded<chat_msg>(cb, FROM_CLIENT).text), 79u);
}

TEST(GameMessages, GoldenBytesOfRecordCarriers) {
    unit_record_msg ur;
    ur.side = 1;
    ur.slot = 199;
    ur.clock = 5;
    ur.unit.id = 0x1234;
    ur.unit.kind = UNIT_ARTILLERY;
    ur.unit.owner_player = 3;
    std::strcpy(ur.unit.name, "Battery K");
    bytes b = encode_game_message(ur);
    ASSERT_EQ(b.size(), 444u);
    EXPECT_EQ(bytes(b.begin(), b.begin() + 12), (bytes{9, 1, 199, 0, 5, 0, 0, 0, 0x34, 0x12, 0, 0}));
    bytes rec(UNIT_RECORD_BYTES);
    write_unit_record(ur.unit, rec.data(), rec.size());
    // The expected bytes come from the table writer itself, so the message must carry the unit in
    // exactly the form write_unit_record produces, placed after the 8-byte header.
    EXPECT_EQ(bytes(b.begin() + 8, b.end()), rec);
    EXPECT_STREQ(decoded<unit_record_msg>(b).unit.name, "Battery K");

    scenario_block_msg sb;
    // The block number is folded into the type byte: block 9 goes out as type 29. The refusal test
    // expects 30 to be unknown.
    sb.block = 9;
    sb.host_side = 1;
    sb.scenario_number = 42;
    sb.variant_difficulty = 2;
    std::memset(sb.place_owner, NO_OWNER, sizeof sb.place_owner);
    sb.place_value[181] = -5;
    sb.place_owner[0] = 1;
    sb.entries[19].id = -1;
    sb.entries[19].side = 255;
    sb.entries[19].slot = -1;
    bytes s = encode_game_message(sb);
    // Place values take bytes 5 to 186 and place owners 187 to 368, 182 of each. The entries start
    // at 372, and 372 + 20 * 48 = 1332.
    ASSERT_EQ(s.size(), 1332u);
    EXPECT_EQ(bytes(s.begin(), s.begin() + 5), (bytes{29, 1, 42, 0, 2}));
    EXPECT_EQ(s[5 + 181], 0xFB);
    EXPECT_EQ(s[187], 1);
    EXPECT_EQ(s[368], 255);
    // The last entry starts at 372 + 19 * 48 = 1284, and its id lies 4 bytes in, at 1288.
    EXPECT_EQ(bytes(s.begin() + 372 + 19 * 48 + 4, s.begin() + 372 + 19 * 48 + 8), le32(0xFFFFFFFF));
    scenario_block_msg sbb = decoded<scenario_block_msg>(s);
    EXPECT_EQ(sbb.block, 9);
    EXPECT_EQ(sbb.entries[19].id, -1);

    objective_msg ob;
    // Like the block number, the index travels in the type byte: 19 gives type 59, one below the
    // 60 used for unit names.
    ob.index = 19;
    ob.place = 27;
    ob.record.x = 640;
    std::strcpy(ob.record.name, "Mill");
    ob.record.value = 10;
    ob.record.owner = NO_OWNER;
    bytes o = encode_game_message(ob);
    ASSERT_EQ(o.size(), 44u);
    EXPECT_EQ(bytes(o.begin(), o.begin() + 12), (bytes{59, 0, 0, 0, 27, 0, 0, 0, 0x80, 2, 0, 0}));
    EXPECT_EQ(o[8 + 33], 255);
    EXPECT_STREQ(decoded<objective_msg>(o).record.name, "Mill");

    unit_names_msg un;
    un.keys[31] = 0x7000;
    std::strcpy(un.names[0], "Iron Brigade");
    bytes n = encode_game_message(un);
    // A 4-byte header, 32 keys of 4 bytes and 32 names of 18 bytes: 4 + 128 + 576 = 708. The last
    // key is at 4 + 31 * 4 = 128.
    ASSERT_EQ(n.size(), 708u);
    EXPECT_EQ(n[0], 60);
    EXPECT_EQ(bytes(n.begin() + 128, n.begin() + 132), le32(0x7000));
    EXPECT_EQ(std::memcmp(&n[132], "Iron Brigade\0", 13), 0);
    EXPECT_EQ(decoded<unit_names_msg>(n).keys[31], 0x7000);
}

// A valid message of each kind, corrupted one way per row: every row must be refused and
// leave the caller's message as it was.
TEST(GameMessages, MalformedMessagesAreRefusedAndChangeNothing) {
    // The messages built from here on must decode without error when sent by the host. If one were
    // faulty by itself, its rows could pass for the wrong reason; the loop at the end of the test
    // guards against that.
    unit_update_msg upd;
    upd.side = 1;
    upd.slot = 5;
    const bytes update = encode_game_message(upd);
    const bytes owner = encode_game_message(objective_owner_msg{3, 0});
    const bytes ack = encode_game_message(unit_ack_msg{0, 3, 9});
    chat_msg c;
    std::strcpy(c.text, "hello");
    const bytes chat = encode_game_message(c);
    objective_msg ob;
    ob.record.owner = NO_OWNER;
    const bytes objective = encode_game_message(ob);
    const bytes setup = encode_game_message(setup_state_msg{});
    const bytes time = encode_game_message(game_time_msg{0});
    const bytes status = encode_game_message(status_msg{});
    unit_record_msg ur;
    ur.unit.kind = UNIT_NONE;
    const bytes record = encode_game_message(ur);
    const bytes names = encode_game_message(unit_names_msg{});
    scenario_block_msg sb;
    std::memset(sb.place_owner, NO_OWNER, sizeof sb.place_owner);
    // Side 255 and slot -1 are accepted in an entry, so a row that changes one slot to 200 fails
    // for that slot alone.
    for (auto& e : sb.entries) e.side = e.initial_side = 255, e.slot = -1;
    const bytes block = encode_game_message(sb);

    // The message is taken by value, so the shared original stays intact and calls can be nested
    // to change several fields. Bytes are overwritten in place and the size is kept, so the offset
    // plus the new bytes must fit within the message.
    auto with = [](bytes b, size_t at, std::vector<uint8_t> v) {
        std::memcpy(&b[at], v.data(), v.size());
        return b;
    };
    auto cut = [](const bytes& b, size_t n) { return bytes(b.begin(), b.begin() + n); };
    // Overwrites a whole text field with 'z' so that no terminating zero is left in it.
    auto filled = [](bytes b, size_t at, size_t n) {
        std::memset(&b[at], 'z', n);
        return b;
    };
    struct row {
        const char* what;
        bytes msg;
        message_source from;
        // The exact error matters, not just that there is one. Missing terminators give
        // INVALID_TEXT, except in a place name, which is refused with INVALID_PARAM like a number
        // out of range.
        vorlak::result want;
    };
    // Offsets written as 8 + n point to byte n of the unit or place record behind the header. The
    // two bytes at 8 + 22 are judged by the unit's kind: the untouched update is refused for 40
    // there as a command, while the infantry rows first set the kind and are then refused for 200
    // or -2 as a target. Types 30 and 61 are given the full length of a block and of a names
    // message, so that their size cannot be the reason for the refusal.
    const row rows[] = {
        {"empty", {}, FROM_HOST, vorlak::INVALID_PARAM},
        {"short update", cut(update, 71), FROM_HOST, vorlak::INVALID_PARAM},
        {"short ack", cut(ack, 7), FROM_HOST, vorlak::INVALID_PARAM},
        {"short status", cut(encode_game_message(status_msg{}), 215), FROM_HOST, vorlak::INVALID_PARAM},
        {"short host setup", cut(setup, 199), FROM_HOST, vorlak::INVALID_PARAM},
        {"short client setup", cut(setup, 10), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"short chat", cut(chat, 80), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"short barrier", cut(encode_game_message(barrier_msg{1}), 1), FROM_HOST, vorlak::INVALID_PARAM},
        {"update side 2", with(update, 1, {2}), FROM_HOST, vorlak::INVALID_PARAM},
        {"update slot 200", with(update, 2, {200, 0}), FROM_HOST, vorlak::INVALID_PARAM},
        {"update slot -1", with(update, 2, {0xFF, 0xFF}), FROM_HOST, vorlak::INVALID_PARAM},
        {"update owner player 8", with(update, 8 + 16, {8}), FROM_HOST, vorlak::INVALID_PARAM},
        {"update kind 4", with(update, 8 + 8, {4}), FROM_HOST, vorlak::INVALID_PARAM},
        {"ack side 255", with(ack, 1, {255}), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"ack slot 200", with(ack, 2, {200, 0}), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"record side 2", with(record, 1, {2}), FROM_HOST, vorlak::INVALID_PARAM},
        {"owner place 182", with(owner, 4, {182}), FROM_HOST, vorlak::INVALID_PARAM},
        {"owner place -1", with(owner, 4, {0xFF, 0xFF, 0xFF, 0xFF}), FROM_HOST, vorlak::INVALID_PARAM},
        {"owner side 2", with(owner, 8, {2}), FROM_HOST, vorlak::INVALID_PARAM},
        {"objective place 182", with(objective, 4, {182}), FROM_HOST, vorlak::INVALID_PARAM},
        {"objective owner byte 7", with(objective, 8 + 33, {7}), FROM_HOST, vorlak::INVALID_PARAM},
        {"block host side 2", with(block, 1, {2}), FROM_HOST, vorlak::INVALID_PARAM},
        {"block place owner 3", with(block, 187 + 100, {3}), FROM_HOST, vorlak::INVALID_PARAM},
        {"block entry slot 200", with(block, 372 + 38, {200, 0}), FROM_HOST, vorlak::INVALID_PARAM},
        {"game speed 4", encode_game_message(game_speed_msg{4}), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"unterminated chat", filled(chat, 1, 80), FROM_CLIENT, vorlak::INVALID_TEXT},
        {"unterminated title", filled(setup, 16, 64), FROM_HOST, vorlak::INVALID_TEXT},
        {"unterminated description", filled(setup, 80, 64), FROM_HOST, vorlak::INVALID_TEXT},
        {"unterminated briefing line", filled(setup, 360, 128), FROM_HOST, vorlak::INVALID_TEXT},
        {"unterminated unit name", filled(record, 8 + 65, 17), FROM_HOST, vorlak::INVALID_TEXT},
        {"unterminated custom name", filled(names, 132 + 18 * 31, 18), FROM_HOST, vorlak::INVALID_TEXT},
        {"unterminated place name", filled(objective, 8 + 8, 24), FROM_HOST, vorlak::INVALID_PARAM},
        {"new host from client", encode_game_message(new_host_msg{9}), FROM_CLIENT, NOT_FROM_HOST},
        {"new host naming another", encode_game_message(new_host_msg{8}), FROM_HOST, NOT_FROM_HOST},
        {"owner from client", owner, FROM_CLIENT, NOT_FROM_HOST},
        {"whole unit from client", record, FROM_CLIENT, NOT_FROM_HOST},
        {"kick from client", encode_game_message(kick_msg{}), FROM_CLIENT, NOT_FROM_HOST},
        {"battle over from client", encode_game_message(battle_over_msg{}), FROM_CLIENT, NOT_FROM_HOST},
        {"end refused from client", encode_game_message(end_refused_msg{}), FROM_CLIENT, NOT_FROM_HOST},
        {"block from client", block, FROM_CLIENT, NOT_FROM_HOST},
        {"objective from client", objective, FROM_CLIENT, NOT_FROM_HOST},
        {"names from client", names, FROM_CLIENT, NOT_FROM_HOST},
        {"no host known", encode_game_message(kick_msg{}), message_source{0, 0}, NOT_FROM_HOST},
        // Numbers a peer names that this machine multiplies, compares or stores as a clock.
        {"game time -1", with(time, 4, le32(0xFFFFFFFF)), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"game time past the last tick", with(time, 4, le32(MAX_BATTLE_TICK + 1)), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"update clock INT_MIN", with(update, 4, le32(0x80000000)), FROM_HOST, vorlak::INVALID_PARAM},
        {"record clock -1", with(record, 4, le32(0xFFFFFFFF)), FROM_HOST, vorlak::INVALID_PARAM},
        {"status clock -1", with(status, 4, le32(0xFFFFFFFF)), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"status clock INT_MAX", with(status, 4, le32(0x7FFFFFFF)), FROM_HOST, vorlak::INVALID_PARAM},
        {"status deadline past the last tick", with(status, 8, le32(MAX_BATTLE_TICK + 1)), FROM_HOST, vorlak::INVALID_PARAM},
        {"status deadline INT_MIN", with(status, 8, le32(0x80000000)), FROM_HOST, vorlak::INVALID_PARAM},
        {"status flag 32", with(status, 212, le32(32)), FROM_HOST, vorlak::INVALID_PARAM},
        {"status tally -1", with(status, 12 + 4 * 7, le32(0xFFFFFFFF)), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"status tally past every man of a side", with(status, 12 + 196, le32(UNITS_PER_SIDE * TABLE_MAX_MEN + 1)), FROM_CLIENT, vorlak::INVALID_PARAM},
        {"status tally INT_MAX", with(status, 12, le32(0x7FFFFFFF)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup start minute INT_MIN", with(setup, 144, le32(0x80000000)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup start minute -1", with(setup, 144, le32(0xFFFFFFFF)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup end minute 67108864", with(setup, 160, le32(67108864)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup end minute past two days", with(setup, 160, le32(MAX_BATTLE_MINUTE + 1)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup start day 0", with(setup, 148, le32(0)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup end day 32", with(setup, 164, le32(32)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup start month 13", with(setup, 152, le32(13)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup end month 0", with(setup, 168, le32(0)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup end year 0", with(setup, 172, le32(0)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup arrivals -1", with(setup, 180, le32(0xFFFFFFFF)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup arrivals 201", with(setup, 188, le32(201)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup scenario -3", with(setup, 11, {0xFD}), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup scenario 100", with(setup, 11, {100}), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup variant 8", with(setup, 12, {8}), FROM_HOST, vorlak::INVALID_PARAM},
        {"commander's command 40", with(update, 8 + 22, {40, 0}), FROM_HOST, vorlak::INVALID_PARAM},
        {"regiment's target 200", with(with(update, 8 + 8, {UNIT_INFANTRY}), 8 + 22, {200, 0}), FROM_HOST, vorlak::INVALID_PARAM},
        {"regiment's target -2", with(with(update, 8 + 8, {UNIT_INFANTRY}), 8 + 22, {0xFE, 0xFF}), FROM_HOST, vorlak::INVALID_PARAM},
        {"update men -1", with(update, 8 + 24, {0xFF, 0xFF}), FROM_HOST, vorlak::INVALID_PARAM},
        {"record order-of-battle line 512", with(with(record, 8 + 8, {UNIT_CAVALRY}), 8 + 26, {0, 2}), FROM_HOST, vorlak::INVALID_PARAM},
        {"unknown type 19", {19, 0, 0, 0}, FROM_HOST, UNKNOWN_MESSAGE},
        {"sides from client", {GM_SIDES, 1, 0, 2}, FROM_CLIENT, NOT_FROM_HOST},
        {"sides of 9 players", {GM_SIDES, 1, 0, 9}, FROM_HOST, vorlak::INVALID_PARAM},
        {"setup of 9 players", with(setup, 13, {9}), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup player id 0", with(with(setup, 13, {1}), 200, le32(0)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup player twice", with(with(with(setup, 13, {2}), 200, le32(7)), 204, le32(7)), FROM_HOST, vorlak::INVALID_PARAM},
        {"setup started 2", with(setup, 14, {2}), FROM_HOST, vorlak::INVALID_PARAM},
        {"unknown type 30", bytes(1332, 30), FROM_HOST, UNKNOWN_MESSAGE},
        {"unknown type 61", bytes(708, 61), FROM_HOST, UNKNOWN_MESSAGE},
    };
    // A decoder that wrote to the output before finishing its checks would change either the held
    // type or the clock. No row carries the clock 1234, so a leftover value cannot be mistaken for
    // a decoded one.
    const game_message before = game_time_msg{1234};
    for (const row& r : rows) {
        game_message out = before;
        EXPECT_EQ(decode_game_message(r.msg.data(), r.msg.size(), r.from, out), r.want) << r.what;
        // Checked with ASSERT because std::get on the next line would throw if the message had
        // changed type.
        ASSERT_TRUE(std::holds_alternative<game_time_msg>(out)) << r.what;
        EXPECT_EQ(std::get<game_time_msg>(out).clock, 1234) << r.what;
    }
    // The unchanged messages themselves are accepted: the rows fail for their one fault.
    for (const bytes* ok : {&update, &owner, &ack, &chat, &objective, &setup, &record, &names, &block, &time, &status}) {
        game_message out;
        EXPECT_EQ(decode_game_message(ok->data(), ok->size(), FROM_HOST, out), vorlak::OK) << int((*ok)[0]);
    }
}

// The last values in range are still taken, whole.
TEST(GameMessages, NumbersAtTheEdgeOfTheirRangeAreAccepted) {
    setup_state_msg s;
    s.scenario_number = MIN_SETUP_SCENARIO;
    s.scenario_variant = 7;
    // Each set is minute, day, month, year. Between them they hold both ends of the accepted
    // minutes and days, the highest and lowest month, and years 9999 and 1. The end lies long
    // before the start, which shows that the decoder checks each number by itself and does not
    // compare the two dates.
    const int32_t start[4] = {0, 31, 12, 9999}, end[4] = {MAX_BATTLE_MINUTE, 1, 1, 1};
    std::memcpy(s.start, start, sizeof start);
    std::memcpy(s.end, end, sizeof end);
    s.pending_arrivals[3] = SCENARIO_ENTRY_COUNT;
    const setup_state_msg back = decoded<setup_state_msg>(encode_game_message(s));
    EXPECT_EQ(back.end[0], MAX_BATTLE_MINUTE);
    EXPECT_EQ(back.start[1], 31);
    EXPECT_EQ(back.pending_arrivals[3], SCENARIO_ENTRY_COUNT);
    s.scenario_number = MAX_SETUP_SCENARIO;
    EXPECT_EQ(decoded<setup_state_msg>(encode_game_message(s)).scenario_number, MAX_SETUP_SCENARIO);
    EXPECT_EQ(decoded<game_time_msg>(encode_game_message(game_time_msg{MAX_BATTLE_TICK}), FROM_CLIENT).clock, MAX_BATTLE_TICK);
    status_msg st;
    st.clock = MAX_BATTLE_TICK;
    st.deadline = MAX_BATTLE_TICK;
    // The known flags are sent together, so any one of them being refused would fail the test.
    st.flags = STATUS_KNOWN_FLAGS;
    // The last counter at its highest accepted value; the refusal test sends one more than this
    // and expects INVALID_PARAM.
    st.tally[1][TALLY_KINDS - 1][TALLY_COLUMNS - 1] = UNITS_PER_SIDE * TABLE_MAX_MEN;
    EXPECT_EQ(decoded<status_msg>(encode_game_message(st)).deadline, MAX_BATTLE_TICK);
    EXPECT_EQ(decoded<status_msg>(encode_game_message(st)).tally[1][TALLY_KINDS - 1][TALLY_COLUMNS - 1], UNITS_PER_SIDE * TABLE_MAX_MEN);
    unit_update_msg u;
    u.clock = MAX_BATTLE_TICK;
    EXPECT_EQ(decoded<unit_update_msg>(encode_game_message(u)).clock, MAX_BATTLE_TICK);
}

TEST(GameMessages, LongerMessagesAreReadUpToTheirSize) {
    bytes b = encode_game_message(game_time_msg{77});
    // A game time message needs 8 bytes, so 32 bytes follow it here. They are nonzero so that
    // reading any of them into the clock would change 77.
    b.resize(40, 0xEE);
    EXPECT_EQ(decoded<game_time_msg>(b, FROM_CLIENT).clock, 77);
}

}  // namespace
