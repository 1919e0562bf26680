/** @file battle_messages_test.cpp Battle-time messages: the status flags, place owners, who may send what, and the chat line with its words. */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_link.h"
#include "game/model/battle_tables_io.h"
#include "plat/clock.h"
#include "vorlak/core/text_params.h"

namespace {

// Encodes a status message whose one set tally cell, [1][2][3], carries the mark. The tests look
// for that mark in the sender's tally copy, so they can tell a message whose flags were refused
// from one that was not taken at all.
std::vector<uint8_t> status(int32_t clock, int32_t deadline, uint32_t flags, int32_t tally_mark) {
    status_msg m;
    m.clock = clock;
    m.deadline = deadline;
    m.tally[1][2][3] = tally_mark;
    m.flags = flags;
    return encode_game_message(m);
}

// Player 0 sends to player 1's machine, one flag per row. The test sets no game clock itself, so
// an expected 1000 means the clock stayed where the fixture put it, while 1200 and 6400 are the
// message's own values. Ending puts the clock on the last tick before the scenario's end and the
// deadline one tick lower: with end minute 600 and 32 ticks a minute, 19199 and 19198. Once an end
// code is set, the clock and deadline flags are ignored.
TEST(BattleMessages, StatusFlags) {
    struct row {
        uint32_t flags;
        int32_t end_code_before;
        int32_t clock, deadline;  // expected
        int32_t ended;
        int32_t owner;  // of the valued place, 255 untouched
    } rows[] = {
        {0, 0, 1000, 5000, 0, 255},
        {STATUS_EXTEND_DEADLINE, 0, 1000, 6400, 0, 255},  // the message's own deadline
        {STATUS_EXTEND_DEADLINE, 1, 1000, 5000, 1, 255},
        {STATUS_SET_CLOCK, 0, 1200, 6400, 0, 255},  // a saved game dealt out: its deadline too
        {STATUS_SET_CLOCK, 1, 1000, 5000, 1, 255},
        {STATUS_END, 0, 600 * 32 - 1, 600 * 32 - 2, 1, 255},
        // The sender plays side 0: his give-up hands the places to side 1, and can never be
        // one to his own side.
        {STATUS_PLACES_TO_SIDE0, 0, 1000, 5000, 0, 255},
        {STATUS_PLACES_TO_SIDE1, 0, 600 * 32 - 1, 600 * 32 - 2, 1, 1},
    };
    // A new fixture for each row keeps an ended battle or a moved clock from leaking into the
    // next.
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "flags " << r.flags << " end code " << r.end_code_before);
        network_battle_fixture f(2, 1);
        scenario_end_minute = 600;
        battle_deadline = 5000;
        battle_end_code = r.end_code_before;
        battle_ended = r.end_code_before;
        place_table[4].x = 100;
        // The place needs a value to change hands here, and owner 255 stands for nobody, so a
        // handover to side 0 or side 1 shows either way.
        place_table[4].value = 3;
        place_table[4].owner = 255;
        f.deliver(0, status(1200, 6400, r.flags, 77));
        EXPECT_EQ(game_clock, r.clock);
        EXPECT_EQ(battle_deadline, r.deadline);
        EXPECT_EQ(battle_ended, r.ended);
        EXPECT_EQ(place_table[4].owner, r.owner);
        // The tally and the sender's last clock are taken in each row, even where the flags move
        // nothing or the battle has already ended.
        EXPECT_EQ(player_table[0].tally[1][2][3], 77);
        EXPECT_EQ(player_last_clock[0], 1200);
    }
}

/// A give-up can only favour the other side of the player who gives up: from three players
/// (1 on side 1, 0 and 2 on side 0), each give-up that would hand his own side the places, or
/// both sides at once, neither moves a place nor ends the battle; the tally still counts.
TEST(BattleMessages, AGiveUpOnlyEverFavoursTheOtherSide) {
    // STATUS_END rides along in most rows on purpose. Alone it ends the battle, but beside a
    // refused handover it must not, or a player could still stop the battle with a give-up to his
    // own side.
    const struct {
        const char* what;
        uint32_t from;
        uint32_t flags;
        uint8_t owner;  ///< of the valued place after it, 255 untouched
    } rows[] = {
        {"side 1 gives up", 1, STATUS_PLACES_TO_SIDE0 | STATUS_END, 0},
        {"side 1 hands itself the places", 1, STATUS_PLACES_TO_SIDE1 | STATUS_END, 255},
        {"side 1 hands itself the places without the end", 1, STATUS_PLACES_TO_SIDE1, 255},
        {"side 0 gives up", 2, STATUS_PLACES_TO_SIDE1 | STATUS_END, 1},
        {"side 0 hands itself the places", 2, STATUS_PLACES_TO_SIDE0 | STATUS_END, 255},
        {"both sides at once", 1, STATUS_PLACES_TO_SIDE0 | STATUS_PLACES_TO_SIDE1 | STATUS_END, 255},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        network_battle_fixture f(3, 0);
        scenario_end_minute = 600;
        battle_deadline = 5000;
        place_table[4].x = 100;
        place_table[4].value = 3;
        place_table[4].owner = 255;
        f.deliver(r.from, status(1200, 6400, r.flags, 77));
        EXPECT_EQ(place_table[4].owner, r.owner);
        // The owner column decides the other expectations too. 255 means the give-up was refused,
        // so the battle runs on at clock 1000; otherwise it has ended at 19199. The comparison is
        // with 255 and not with zero, because side 0 is a real owner.
        EXPECT_EQ(battle_ended, r.owner != 255 ? 1 : 0);
        EXPECT_EQ(game_clock, r.owner != 255 ? 600 * 32 - 1 : 1000);
        EXPECT_EQ(player_table[r.from].tally[1][2][3], 77);
    }
}

// All rows share one fixture, so a message wrongly taken stays visible in the rows after it. Place
// 7 starts with owner 0 and the speed at 1, both different from what the messages carry; otherwise
// a message that was taken could look like one that was refused.
TEST(BattleMessages, MalformedOrMisaddressedMessagesChangeNothing) {
    network_battle_fixture f(3, 1);
    place_table[7].owner = 0;
    game_speed = 1;
    const auto owner_msg = [](int32_t place, int32_t owner) {
        return encode_game_message(objective_owner_msg{place, owner});
    };
    const std::vector<uint8_t> ok_speed = encode_game_message(game_speed_msg{2});
    std::vector<uint8_t> short_owner = owner_msg(7, 1);
    short_owner.resize(11);
    struct row {
        const char* what;
        uint32_t from_index;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"place owner from a client", 2, owner_msg(7, 1)},
        {"place above 181", 0, owner_msg(182, 1)},
        {"short place owner", 0, short_owner},
        {"battle over from a client", 2, {GM_BATTLE_OVER}},
        {"kick from a client", 2, {GM_KICK}},
        {"speed from a stranger", 9, ok_speed},
        {"short speed", 0, {GM_GAME_SPEED, 0, 0, 0, 2}},
        {"unknown type", 0, {99, 1, 2, 3}},
    };
    for (const row& r : rows) {
        f.deliver(r.from_index, r.bytes);
        EXPECT_EQ(place_table[7].owner, 0) << r.what;
        EXPECT_EQ(battle_ended, 0) << r.what;
        EXPECT_EQ(kicked, 0) << r.what;
        EXPECT_EQ(game_speed, 1) << r.what;
    }
    // The counterpart to the refusals: the same bytes work from the right sender. A place owner
    // needs the host, while a speed change is also taken from a client, so the stranger's was
    // refused for its sender and not for its content.
    f.deliver(0, owner_msg(7, 1));
    EXPECT_EQ(place_table[7].owner, 1) << "the same message from the host is taken";
    f.deliver(2, ok_speed);
    EXPECT_EQ(game_speed, 2);
}

// A sender's bit in the mask is 1 shifted by his player index. On a client the host's bit is the
// one that counts, here 1 for index 0; on the host the clients' bits are added to those already
// there.
TEST(BattleMessages, BarrierCountsOnlyTheRightStepFromTheRightPlayer) {
    network_battle_fixture f(3, 1);
    barrier_step = 104;
    barrier_mask = 0;
    f.deliver(2, {GM_BARRIER, 104});  // a client cannot close a client's barrier
    f.deliver(0, {GM_BARRIER, 103});  // an older step
    EXPECT_EQ(barrier_mask, 0);
    f.deliver(0, {GM_BARRIER, 104});
    EXPECT_EQ(barrier_mask, 1);
    // The host repeats the step before: its answer went missing, so it is given again.
    forget_barrier_answers();
    barrier_mask = 0;
    // The host's question is queued before the step begins, so sync_step finds it at once, answers
    // it and remembers step 103 as answered. That memory is what lets the later repeat be
    // answered.
    fake_session::inbox.push_back({0x10000, {GM_BARRIER, 103}});
    ASSERT_EQ(sync_step(103), 1);
    barrier_step = 104;
    // Throws away the first answer to step 103, so the single message counted below can only be
    // the repeat.
    f.take_sent();
    f.deliver(0, {GM_BARRIER, 103});
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{GM_BARRIER, 103}));
    EXPECT_EQ(sent[0].to, 0x10000u);
    forget_barrier_answers();
    // On the host, the clients' answers count.
    network_battle_fixture h(3, 0);
    // 300 & 0xFF is 44, the value the one-byte step in the message can hold. The mask starts with
    // the host's own bit, and client 2 adds 1 << 2, which gives 0b101.
    barrier_step = 300 & 0xFF;  // compared as one byte
    barrier_mask = 1;
    h.deliver(2, {GM_BARRIER, 300 & 0xFF});
    EXPECT_EQ(barrier_mask, 0b101);
}

// Sets up a battle with the chat line closed and empty. The chat state is global and outlives a
// fixture, so it is reset here, and the mode bit 0x20 is cleared again on destruction so that
// later tests do not inherit it.
struct chat_fixture : network_battle_fixture {
    chat_fixture(int32_t players, int32_t local) : network_battle_fixture(players, local) {
        battle_mode_flags |= 0x20;
        chat_open = chat_to_all = 0;
        chat_line[0] = '\0';
        shift_enter_seen = 0;
    }
    ~chat_fixture() { battle_mode_flags &= ~0x20; }
    // Fills the line and marks it open directly, skipping the keys that would open and type it,
    // then closes it with Enter (13). The 255 returned means that the chat took the key.
    static void send_line(const char* text) {
        std::snprintf(chat_line, sizeof chat_line, "%s", text);
        chat_open = 1;
        EXPECT_EQ(chat_input_key(13), 255);
        EXPECT_EQ(chat_open, 0);
    }
};

TEST(Chat, GoesToTheOwnSideUnlessMarkedForAll) {
    chat_fixture f(4, 0);
    player_side = 0;
    // Players 0 and 2 play side 0, 1 and 3 side 1.
    f.send_line("hold the ford");
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 0x10002u);
    // A chat message has a fixed size, one type byte and 128 bytes of text, whatever the length of
    // the line.
    EXPECT_EQ(sent[0].bytes.size(), 129u);
    EXPECT_STREQ(reinterpret_cast<const char*>(sent[0].bytes.data() + 1), "hold the ford");
    // The text ends at byte 13, so byte 80 lies far into the unused rest of the buffer, which must
    // go out as zero and not as leftover memory.
    EXPECT_EQ(sent[0].bytes[80], 0);
    f.send_line("!well met");
    sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 0u);
    player_table[2].flags |= PLAYER_DROPPED;  // alone on the side: to all
    f.send_line("anyone?");
    sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 0u);
}

TEST(Chat, ReceivedLineNamesItsSender) {
    chat_fixture f(2, 0);
    chat_msg m;
    std::strcpy(m.text, "advance");
    f.deliver(1, encode_game_message(m));
    // The sender's name goes into the first text parameter, while the text itself is looked for as
    // a part of the shown line.
    EXPECT_STREQ(vorlak::global_text_params().text_params[0], "P1");
    EXPECT_NE(std::strstr(last_chat_text, "advance"), nullptr);
}

TEST(Chat, SinglePlayEnterAndShiftEnterAndTheWords) {
    chat_fixture f(1, 0);
    active_link = nullptr;
    network_mode = 0;
    player_side = 0;
    unit_record& u = unit_table[0][2];
    u.kind = UNIT_INFANTRY;
    u.id = 5;
    u.entrenchment = 3;
    EXPECT_EQ(chat_input_key(13), 255);
    EXPECT_EQ(chat_open, 0) << "plain Enter does not open the line in single play";
    // Stands in for the Shift+Enter that the keyboard side would have noticed; the next Enter then
    // opens the line, addressed to all.
    shift_enter_seen = 1;
    chat_input_key(13);
    EXPECT_EQ(chat_open, 1);
    EXPECT_EQ(chat_to_all, 1);
    for (const char* c = "vANTEL"; *c; ++c) chat_input_key(*c);
    EXPECT_STREQ(chat_line, "vANTEL");
    // Backspace removes the last L and the next key types it again, so the word is whole when
    // Enter closes the line.
    chat_input_key(8);
    chat_input_key('L');
    chat_input_key(13);
    EXPECT_EQ(chat_open, 0);
    EXPECT_EQ(u.entrenchment, 100) << "a chat word in any case takes effect";
}

TEST(Chat, WordsInANetworkGameArePlainChat) {
    chat_fixture f(2, 0);
    player_side = 0;
    unit_record& u = unit_table[0][2];
    u.kind = UNIT_INFANTRY;
    u.id = 5;
    u.entrenchment = 3;
    f.send_line("Vantel");
    EXPECT_EQ(u.entrenchment, 3);
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], GM_CHAT);
}

// Each word is applied directly, without the chat line, to the same prepared battle. The checks
// are lambdas without captures, as a plain function pointer requires, so they read the global
// tables and not the loop's variables.
TEST(Chat, WordEffects) {
    struct row {
        const char* word;
        void (*check)();
    } rows[] = {
        {"Morvane", [] { EXPECT_EQ(unit_table[0][2].stress, 0); }},
        {"Cintholmer", [] { EXPECT_EQ(unit_table[0][2].quality, 4); }},
        {"Yerrow", [] { EXPECT_EQ(game_clock, 560 * 32); }},
        {"Harlowen", [] { EXPECT_EQ(game_clock, 600 * 32 - 1); }},
        {"Tamberly", [] {
             // The clock starts in minute 570, so the own side's arrival moves from 700 to the
             // next minute, 571. The clock jumps to tick 31, the last of minute 570, and one more
             // tick brings the arrival due.
             EXPECT_EQ(scenario_unit_list[0].arrival_minute, 571);
             EXPECT_EQ(scenario_unit_list[1].arrival_minute, 700) << "the other side's line";
             EXPECT_EQ(game_clock, 570 * 32 + 31);
         }},
        {"Vintrop", [] { EXPECT_EQ(human_side_mask, 0); }},
        {"Molvenet", [] {
             EXPECT_EQ(unit_table[0][2].formation, 0);
             EXPECT_EQ(unit_table[0][3].formation, 3) << "a commander stays broken";
         }},
        {"Pask", [] {
             EXPECT_TRUE(unit_table[0][2].flags & 0x40);
             // 9000 is the x of enemy unit 1, which the setup makes this unit's target.
             EXPECT_EQ(unit_table[0][2].dest_x, 9000);
         }},
        {"Sarvath", [] {
             // The selected unit is copied into the first free slot.
             EXPECT_EQ(unit_table[0][0].id, 5);
             EXPECT_EQ(unit_table[0][0].men, 400);
             // The copy starts without a destination, while the original keeps its own, 77.
             EXPECT_EQ(unit_table[0][0].dest_x, -1);
             EXPECT_EQ(unit_table[0][2].dest_x, 77);
         }},
        {"nonsense", [] {
             EXPECT_EQ(unit_table[0][2].stress, 50);
             EXPECT_EQ(game_clock, 570 * 32 + 5);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.word);
        network_battle_fixture f(1, 0);
        active_link = nullptr;
        network_mode = 0;
        player_side = 0;
        human_side_mask = 1;
        scenario_start_minute = 560;
        scenario_end_minute = 600;
        // Five ticks into minute 570, so that a jump to the start, to the end or within the minute
        // each gives a different clock.
        game_clock = 570 * 32 + 5;
        unit_record& u = unit_table[0][2];
        u.id = 5;
        u.kind = UNIT_INFANTRY;
        u.men = 400;
        u.quality = 3;
        u.stress = 50;
        u.formation = 3;
        u.target = 1;
        u.dest_x = 77;
        unit_record& c = unit_table[0][3];
        c.id = 6;
        c.kind = UNIT_COMMANDER;
        c.formation = 3;
        unit_table[1][1].id = 9;
        unit_table[1][1].kind = UNIT_INFANTRY;
        unit_table[1][1].x = 9000;
        selected_unit = 2;
        clear_scenario_unit_list();
        scenario_unit_list[0].side = 0;
        scenario_unit_list[0].arrival_minute = 700;
        scenario_unit_list[1].side = 1;
        scenario_unit_list[1].arrival_minute = 700;
        apply_cheat_word(r.word);
        r.check();
    }
}

}  // namespace

namespace {

// The last clock kept for a player only rises: 1002 stays when 1000 comes in late, and 1003 then
// moves it on.
TEST(BattleMessages, AReorderedOlderClockDoesNotMoveAPlayerBack) {
    network_battle_fixture f(2, 0);
    f.deliver(1, encode_game_message(game_time_msg{1002}));
    f.deliver(1, encode_game_message(game_time_msg{1000}));
    EXPECT_EQ(player_last_clock[1], 1002);
    f.deliver(1, encode_game_message(game_time_msg{1003}));
    EXPECT_EQ(player_last_clock[1], 1003);
}

}  // namespace

namespace battle_messages_test {

/// A sudden-death battle ends when the player's side takes a place, once the cheer has had its
/// 1.2 s; any other change of owner neither ends it nor waits.
TEST(BattleMessages, SuddenDeathEndsTheBattleAfterItsWait) {
    struct row {
        const char* what;
        int32_t scenario_flags;
        int32_t new_owner;
        int32_t end_code;
        uint32_t waited_ms;
    } rows[] = {
        {"own side takes it, sudden death", 2, 1, 1, 1200},
        {"the other side takes it", 2, 0, 0, 0},
        {"own side takes it, an ordinary battle", 0, 1, 0, 0},
        {"given up to nobody", 2, -1, 0, 0},
    };
    // Under the manual clock a wait advances the time instead of sleeping, so the 1200 ms can be
    // compared exactly.
    plat::use_manual_clock(true, 5000);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        network_battle_fixture f(2, 1);
        player_side = 1;
        scenario_flags = r.scenario_flags;
        battle_mode_flags = 0;
        place_table[3].x = 1000;
        place_table[3].y = 1000;
        place_table[3].value = 2;
        // The starting owner always differs from the new one, so each message is a real change: a
        // place given up begins with side 1, the others with nobody. An owner of -1 in the message
        // is stored as 255.
        place_table[3].owner = r.new_owner < 0 ? 1 : 255;
        const uint32_t before = plat::now_ms();
        f.deliver(0, encode_game_message(objective_owner_msg{3, r.new_owner}));
        EXPECT_EQ(place_table[3].owner, r.new_owner < 0 ? 255 : r.new_owner);
        EXPECT_EQ(battle_end_code, r.end_code);
        EXPECT_EQ(plat::now_ms() - before, r.waited_ms);
    }
    // Both settings are global and would otherwise reach the tests that run after this one. The
    // checks above are EXPECTs, which do not leave the function, so a failed row still gets here.
    scenario_flags = 0;
    plat::use_manual_clock(false);
}

}  // namespace battle_messages_test
