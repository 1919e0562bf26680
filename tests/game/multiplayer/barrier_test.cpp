/** @file barrier_test.cpp Barrier steps and the end handshake under lost messages, a change of host, and stale statuses in the end exchange. */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "fake_link.h"
#include "game/multiplayer/end_table.h"
#include "game/battle/harness.h"
#include "plat/clock.h"

namespace {

constexpr uint32_t BARRIER_ID0 = 0x10000;

/// The manual clock for the length of a test: every wait advances it instead of sleeping,
/// so a test can tell how long the machine would have waited.
struct barrier_manual_clock {
    barrier_manual_clock() { plat::use_manual_clock(true, 1000); }
    ~barrier_manual_clock() { plat::use_manual_clock(false); }
};

bool is_barrier_message(const sent_message& m, int32_t step) {
    return m.bytes.size() == 2 && m.bytes[0] == GM_BARRIER && m.bytes[1] == step;
}

/// The host asks a step; of its two clients each answers only some of the asks, as a lossy
/// line would let them through. Every case must close the step within a second: answers
/// that came in are kept while the missing one is asked for again.
TEST(Barrier, HostKeepsAnswersAndRepairsALostOneWithinASecond) {
    struct row {
        const char* what;
        std::set<int32_t> lost1, lost2;  // asks (0 = the first) whose answer from client 1 / 2 is lost
    } rows[] = {
        {"nothing lost", {}, {}},
        {"client 1's first answer lost", {0}, {}},
        {"each ask answered by one client only", {1, 3, 5}, {0, 2, 4}},
        {"three answers of client 2 lost", {}, {0, 1, 2}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        barrier_manual_clock clock;
        network_battle_fixture f(3, 0);
        int32_t asks = 0;
        fake_session::on_send = [&](const sent_message& m) {
            if (!is_barrier_message(m, 7) || m.to != 0) return;
            if (!r.lost1.count(asks)) fake_session::inbox.push_back({BARRIER_ID0 + 1, {GM_BARRIER, 7}});
            if (!r.lost2.count(asks)) fake_session::inbox.push_back({BARRIER_ID0 + 2, {GM_BARRIER, 7}});
            ++asks;
        };
        barrier_mask = 0;
        const uint32_t start = plat::now_ms();
        EXPECT_EQ(sync_step(7), 1);
        EXPECT_LT(plat::now_ms() - start, 1000u);
        EXPECT_EQ(barrier_mask & 7, 7);
    }
}

/// The whole end on the host with two clients whose answers are lost in turn: the first
/// client hears only the odd rounds of "battle over", the second only the even ones. Each
/// round that a client misses makes the host send the step again; what one round brought
/// must count in the next.
TEST(Barrier, EndHandshakeOnTheHostKeepsAnswersAcrossItsResends) {
    barrier_manual_clock clock;
    network_battle_fixture f(3, 0);
    int32_t rounds = 0;
    std::set<int32_t> dealt;
    fake_session::on_send = [&](const sent_message& m) {
        if (m.bytes.size() == 1 && m.bytes[0] == GM_BATTLE_OVER) ++rounds;
        if (!m.bytes.empty() && m.bytes[0] >= GM_FINAL_TABLE) dealt.insert(m.bytes[0] - GM_FINAL_TABLE);
        if (m.bytes.size() != 2 || m.bytes[0] != GM_BARRIER || m.to != 0) return;
        const uint8_t step = m.bytes[1];
        const bool client1 = step != 99 || rounds % 2 == 0;
        const bool client2 = step != 99 || rounds % 2 == 1;
        if (client1) fake_session::inbox.push_back({BARRIER_ID0 + 1, {GM_BARRIER, step}});
        if (client2) fake_session::inbox.push_back({BARRIER_ID0 + 2, {GM_BARRIER, step}});
    };
    battle_tally[0][1][2] = 31;
    // Each client's end report is there before the host begins to deal.
    for (uint32_t i = 1; i <= 2; ++i) fake_session::inbox.push_back({BARRIER_ID0 + i, encode_end_report()});
    int32_t reason = -1;
    const uint32_t start = plat::now_ms();
    EXPECT_EQ(run_end_handshake(reason), 1);
    EXPECT_EQ(reason, 0);
    EXPECT_LT(plat::now_ms() - start, 5000u);
    EXPECT_EQ(dealt, (std::set<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(player_table[0].tally[0][1][2], 31);
    end_phase = 0;
    std::memset(battle_tally, 0, sizeof battle_tally);
}

/// A client answers the host's question of a step; the answer may be lost, and the host
/// asks again while the client already waits on the same step or on a later one: every
/// repeat of an answered step is answered again, to the host; a step never answered is not.
TEST(Barrier, ClientAnswersEveryRepeatOfAStepItAnswered) {
    barrier_manual_clock clock;
    network_battle_fixture f(3, 1);
    forget_barrier_answers();
    barrier_mask = 0;
    fake_session::inbox.push_back({BARRIER_ID0, {GM_BARRIER, 99}});
    ASSERT_EQ(sync_step(99), 1);
    auto first = f.take_sent();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(is_barrier_message(first[0], 99));
    EXPECT_EQ(first[0].to, BARRIER_ID0);
    struct row {
        const char* what;
        int32_t waiting_on;  // the client's step when the question comes
        uint8_t asked;
        uint32_t from_index;
        bool answered;
    } rows[] = {
        {"repeat while still on the step", 99, 99, 0, true},
        {"repeat while on a later step", 90, 99, 0, true},
        {"a step never answered", 90, 91, 0, false},
        {"a client's question", 99, 99, 2, false},
    };
    for (const row& r : rows) {
        barrier_step = r.waiting_on;
        f.deliver(r.from_index, {GM_BARRIER, r.asked});
        const auto sent = f.take_sent();
        if (r.answered) {
            ASSERT_EQ(sent.size(), 1u) << r.what;
            EXPECT_TRUE(is_barrier_message(sent[0], r.asked)) << r.what;
            EXPECT_EQ(sent[0].to, BARRIER_ID0) << r.what;
        } else {
            EXPECT_TRUE(sent.empty()) << r.what;
        }
    }
    forget_barrier_answers();
}

/// Three players, the host (index 0) gone mid-battle: the session names player 1 the new
/// host. Player 2 must take player 1's question as the host's and answer him, at once.
TEST(Barrier, ClientFollowsTheNewHostsIndexAndBit) {
    barrier_manual_clock clock;
    network_battle_fixture f(3, 2);
    multiplayer_battle_running = 1;
    remove_game_player(BARRIER_ID0, BARRIER_ID0, BARRIER_ID0 + 2);
    fake_session::host = BARRIER_ID0 + 1;
    forget_barrier_answers();
    barrier_mask = 0;
    fake_session::inbox.push_back({BARRIER_ID0 + 1, {GM_BARRIER, 99}});
    const uint32_t start = plat::now_ms();
    ASSERT_EQ(sync_step(99), 1);
    EXPECT_LT(plat::now_ms() - start, 100u);
    EXPECT_EQ(barrier_mask, 0b010);
    const auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, BARRIER_ID0 + 1);
    // The old host's question, should a late one arrive, is no host's any more.
    barrier_mask = 0;
    barrier_step = 90;
    f.deliver(0, {GM_BARRIER, 90});
    EXPECT_EQ(barrier_mask, 0);
    forget_barrier_answers();
}

std::vector<uint8_t> end_status_bytes(int32_t clock, int32_t mark, uint32_t flags = 0) {
    status_msg m;
    m.clock = clock;
    m.deadline = 5000;
    m.tally[0][0][0] = mark;
    m.flags = flags;
    return encode_game_message(m);
}

/// In the end exchange the tallies travel in the final table: no status, the host's or a
/// client's, changes a tally copy or the clock there.
TEST(EndExchange, StatusesChangeNothingInTheEndExchange) {
    struct row {
        const char* what;
        bool host_side;  // seen on the host (else on client 2)
        int32_t phase;
        uint32_t from_index;
        int32_t clock;
    } rows[] = {
        {"host's status naming player 1", false, 2, 0, 1},
        {"host's status from before the end", false, 2, 0, 1000},
        {"a client's end status", false, 2, 1, 1},
        {"a status while every machine still ends", false, 1, 0, 2},
        {"client's end status on the host", true, 1, 1, 1000},
        {"client's status repeated once the host deals", true, 2, 1, 1000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        network_battle_fixture f(3, r.host_side ? 0 : 2);
        for (int32_t i = 0; i < 3; ++i) player_table[i].tally[0][0][0] = 10 + i;
        end_phase = r.phase;
        battle_end_code = battle_ended = 1;
        game_clock = 1200;
        f.deliver(r.from_index, end_status_bytes(r.clock, 77, STATUS_END | STATUS_SET_CLOCK));
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(player_table[i].tally[0][0][0], 10 + i) << "player " << i;
        EXPECT_EQ(game_clock, 1200);
        end_phase = 0;
    }
}

/// The clock and the deadline move only on the host's word; a client's flags change neither.
TEST(EndExchange, OnlyTheHostMovesClockAndDeadline) {
    struct row {
        uint32_t from_index;
        uint32_t flags;
        int32_t clock, deadline;
    } rows[] = {
        {0, STATUS_SET_CLOCK, 2222, 6400},
        {0, STATUS_EXTEND_DEADLINE, 1000, 6400},
        {1, STATUS_SET_CLOCK, 1000, 5000},
        {1, STATUS_EXTEND_DEADLINE, 1000, 5000},
        {1, STATUS_SET_CLOCK | STATUS_EXTEND_DEADLINE, 1000, 5000},
    };
    for (const row& r : rows) {
        network_battle_fixture f(3, 2);
        battle_deadline = 5000;
        status_msg m;
        m.clock = 2222;
        m.deadline = 6400;
        m.flags = r.flags;
        f.deliver(r.from_index, encode_game_message(m));
        EXPECT_EQ(game_clock, r.clock) << r.from_index << " flags " << r.flags;
        EXPECT_EQ(battle_deadline, r.deadline) << r.from_index << " flags " << r.flags;
    }
}

// A client who leaves while the machines synchronise stays gone once the player table is
// filled for the battle: the host's last step does not wait for him.
TEST(Barrier, APlayerWhoLeftDuringTheStepsIsNotWaitedForAtTheLast) {
    barrier_manual_clock clock;
    network_battle_fixture f(3, 0);
    multiplayer_battle_running = 1;
    forget_barrier_answers();
    ASSERT_EQ(remove_game_player(BARRIER_ID0 + 2, BARRIER_ID0, BARRIER_ID0), 2);
    take_sides_deal(host_sides_deal());
    EXPECT_TRUE(player_table[2].flags & PLAYER_DROPPED);
    EXPECT_FALSE(player_table[1].flags & PLAYER_DROPPED);
    barrier_mask = 0;
    fake_session::on_send = [](const sent_message& m) {
        // Only the player still here answers.
        if (is_barrier_message(m, SIDES_STEP))
            fake_session::inbox.push_back({BARRIER_ID0 + 1, {GM_BARRIER, static_cast<uint8_t>(SIDES_STEP)}});
    };
    EXPECT_EQ(sync_step(SIDES_STEP), 1);
}

}  // namespace
