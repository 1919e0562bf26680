/** @file battle_start_test.cpp A network battle from its real start: it begins by itself once every player is heard, a speed chosen by one player reaches the others, and only the pause key's pause holds. */
#include <gtest/gtest.h>

#include "fake_link.h"
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/multiplayer/game_messages.h"

namespace {

constexpr int32_t START = 1000;

/// The other players run the same battle: each tells its clock, as its loop does every pass.
void peers_report(int32_t players, int32_t local, int32_t clock, int32_t silent = -1) {
    for (int32_t i = 0; i < players; ++i)
        if (i != local && i != silent) network_battle_fixture::deliver(static_cast<uint32_t>(i), encode_game_message(game_time_msg{clock}));
}

/// One pass of the loop without a screen: the network traffic, then the tick.
void pass() {
    network_pass();
    run_battle_tick();
}

struct battle_start : testing::Test {
    // The program's battle begins with no pause key held; these tests begin only its schedule.
    void SetUp() override { paused = key_pause = 0; }
    void TearDown() override {
        paused = key_pause = 0;
        waited_player = -1;
        network_wait_passes = 0;
        battle_shell_calls.send_game_speed = nullptr;
        battle_mode_flags &= ~BATTLE_RUNNING;
    }
};

TEST_F(battle_start, a_network_battle_begins_by_itself_once_every_player_is_heard) {
    struct row {
        int32_t players, local;
    } rows[] = {{2, 0}, {2, 1}, {3, 0}, {3, 2}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.players << " players, local " << r.local);
        network_battle_fixture f(r.players, r.local);
        begin_battle_schedule();
        EXPECT_EQ(game_clock, START);
        // Nobody heard yet: the battle stands at its start and says whom it waits for.
        for (int32_t k = 0; k < 3; ++k) pass();
        EXPECT_EQ(game_clock, START);
        EXPECT_NE(paused, 0);
        EXPECT_NE(waited_player, -1);
        EXPECT_NE(waited_player, r.local);
        // Every other machine has begun: from here on the clock runs with nobody touching a key.
        for (int32_t k = 0; k < 20; ++k) {
            peers_report(r.players, r.local, game_clock);
            pass();
        }
        EXPECT_EQ(game_clock, START + 20);
        EXPECT_EQ(paused, 0);
        EXPECT_EQ(waited_player, -1);
    }
}

TEST_F(battle_start, one_silent_player_holds_the_start_and_is_named) {
    network_battle_fixture f(3, 0);
    begin_battle_schedule();
    for (int32_t k = 0; k < 10; ++k) {
        peers_report(3, 0, game_clock, 2);
        pass();
    }
    EXPECT_EQ(game_clock, START);
    EXPECT_EQ(waited_player, 2);
    // More than six waiting passes: the loop now shows the player's name.
    EXPECT_GT(network_wait_passes, 6);
    peers_report(3, 0, game_clock);
    pass();
    EXPECT_EQ(game_clock, START + 1);
}

TEST_F(battle_start, a_clock_heard_in_the_last_battle_does_not_count_as_this_ones) {
    network_battle_fixture f(2, 0);
    // The last battle of this process ended later in the day than this one begins.
    peers_report(2, 0, START + 5000);
    begin_battle_schedule();
    for (int32_t k = 0; k < 5; ++k) pass();
    EXPECT_EQ(game_clock, START);
    EXPECT_EQ(waited_player, 1);
}

TEST_F(battle_start, a_speed_key_of_one_player_reaches_the_others_and_their_start_is_not_changed) {
    // The host presses "+" once its battle runs; the message it sends is what the client gets.
    std::vector<uint8_t> speed_message;
    {
        network_battle_fixture host(2, 0);
        battle_shell_calls.send_game_speed = send_game_speed;
        begin_battle_schedule();
        game_speed = 1;
        peers_report(2, 0, game_clock);
        pass();
        network_battle_fixture::take_sent();
        dispatch_battle_key('+', plat::VK_OEM_PLUS, 0);
        EXPECT_EQ(game_speed, 2);
        for (const sent_message& m : network_battle_fixture::take_sent())
            if (!m.bytes.empty() && m.bytes[0] == GM_GAME_SPEED) speed_message = m.bytes;
        ASSERT_EQ(speed_message.size(), 8u);
        EXPECT_EQ(speed_message[4], 2);
    }
    network_battle_fixture client(2, 1);
    begin_battle_schedule();
    game_speed = 1;
    network_battle_fixture::deliver(0, speed_message);
    EXPECT_EQ(game_speed, 2);
    // The speed is all it takes: the client's start still waits for the host to be heard.
    pass();
    EXPECT_EQ(game_clock, START);
    peers_report(2, 1, game_clock);
    pass();
    EXPECT_EQ(game_clock, START + 1);
    EXPECT_EQ(game_speed, 2);
}

TEST_F(battle_start, the_pause_key_holds_a_running_network_battle_and_a_speed_key_ends_that_hold) {
    network_battle_fixture f(2, 0);
    begin_battle_schedule();
    peers_report(2, 0, game_clock);
    pass();
    ASSERT_EQ(game_clock, START + 1);
    dispatch_battle_key('p', 'P', 0);
    for (int32_t k = 0; k < 5; ++k) {
        peers_report(2, 0, game_clock);
        pass();
    }
    EXPECT_EQ(game_clock, START + 1);
    EXPECT_NE(paused, 0);
    // "+" lifts the pause; a later wait for a lagging player must then end when he catches up.
    dispatch_battle_key('+', plat::VK_OEM_PLUS, 0);
    for (int32_t k = 0; k < 4; ++k) pass();  // the other player falls silent: the battle waits
    const int32_t held = game_clock;
    EXPECT_NE(paused, 0);
    EXPECT_EQ(waited_player, 1);
    peers_report(2, 0, game_clock);
    pass();
    EXPECT_EQ(game_clock, held + 1);
    EXPECT_EQ(paused, 0);
}

// The pause key's pause belongs to the battle it was pressed in. Another machine ends the
// battle while this player has it paused: the pass that takes the end moves the clock on to
// the end, as the ender's pass did, so that both reports show one time, and nothing is left
// paused behind the battle.
TEST_F(battle_start, a_battle_ended_elsewhere_while_the_pause_key_holds_it_reaches_its_end_unpaused) {
    struct end_minute_kept {
        int32_t kept = scenario_end_minute;
        ~end_minute_kept() { scenario_end_minute = kept; }
    } kept;
    scenario_end_minute = START / TICKS_PER_MINUTE + 30;
    network_battle_fixture f(2, 1);
    begin_battle_schedule();
    peers_report(2, 1, game_clock);
    pass();
    ASSERT_EQ(game_clock, START + 1);
    dispatch_battle_key('p', 'P', 0);
    for (int32_t k = 0; k < 3; ++k) {
        peers_report(2, 1, game_clock);
        pass();
    }
    ASSERT_EQ(game_clock, START + 1) << "the pause holds";
    network_battle_fixture::deliver(0, {GM_BATTLE_OVER});
    ASSERT_EQ(battle_end_code, 1);
    pass();
    EXPECT_EQ(game_clock, scenario_end_minute * TICKS_PER_MINUTE);
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(player_pause_on());
}

/// The clocks this machine told the others since the last look.
std::vector<int32_t> clocks_told() {
    std::vector<int32_t> clocks;
    for (const sent_message& m : network_battle_fixture::take_sent())
        if (m.bytes.size() == 8 && m.bytes[0] == GM_GAME_TIME)
            clocks.push_back(static_cast<int32_t>(m.bytes[4] | m.bytes[5] << 8 | m.bytes[6] << 16 | m.bytes[7] << 24));
    return clocks;
}

// The pause key pressed while the battle waits for a lagging player (or for the others at
// its start) pauses it as the player sees it: the wait's end does not lift his pause, his
// machine keeps telling the others the clock he stopped at, so that they wait for him as
// for any player who stands still, and the key lifts it again. Pressed twice within the
// wait, the battle runs on once the wait is over.
TEST_F(battle_start, the_pause_key_pressed_while_the_battle_waits_pauses_it_and_the_others_wait_for_him) {
    struct row {
        int32_t players, local, silent;
        bool at_start;  ///< the wait is the battle's start, nobody heard yet
        int32_t presses;
    } rows[] = {{2, 0, 1, false, 1}, {2, 1, 0, false, 1}, {3, 2, 0, false, 1}, {3, 0, 2, true, 1},
                {2, 0, 1, false, 2}, {3, 1, 2, true, 2}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.players << " players, local " << r.local << ", silent " << r.silent
                                        << (r.at_start ? ", at the start" : "") << ", " << r.presses << " presses");
        network_battle_fixture f(r.players, r.local);
        begin_battle_schedule();
        if (!r.at_start) {
            peers_report(r.players, r.local, game_clock);
            pass();
            ASSERT_EQ(game_clock, START + 1);
        }
        // One player falls silent: the battle waits for him.
        const int32_t held = game_clock;
        for (int32_t k = 0; k < 4; ++k) {
            peers_report(r.players, r.local, game_clock, r.silent);
            pass();
        }
        ASSERT_EQ(waited_player, r.silent);
        ASSERT_EQ(game_clock, r.at_start ? START : held + 2);
        const int32_t stopped = game_clock;
        for (int32_t k = 0; k < r.presses; ++k) dispatch_battle_key('p', 'P', 0);
        EXPECT_NE(paused, 0) << "the wait still holds the battle";
        network_battle_fixture::take_sent();
        // He catches up and every player is heard again.
        for (int32_t k = 0; k < 6; ++k) {
            peers_report(r.players, r.local, game_clock);
            pass();
        }
        EXPECT_EQ(waited_player, -1);
        if (r.presses == 2) {
            EXPECT_EQ(paused, 0);
            EXPECT_GT(game_clock, stopped) << "pressed twice: the battle runs on after the wait";
            continue;
        }
        EXPECT_EQ(game_clock, stopped) << "the pause pressed during the wait holds after it";
        EXPECT_NE(paused, 0);
        const std::vector<int32_t> told = clocks_told();
        ASSERT_FALSE(told.empty());
        for (const int32_t c : told) EXPECT_EQ(c, stopped) << "the others are told the clock he stopped at";
        // The key again: the battle runs, and the others hear the clock move on.
        dispatch_battle_key('p', 'P', 0);
        for (int32_t k = 0; k < 3; ++k) {
            peers_report(r.players, r.local, game_clock);
            pass();
        }
        EXPECT_EQ(game_clock, stopped + 3);
        EXPECT_EQ(paused, 0);
        EXPECT_EQ(clocks_told().back(), stopped + 2);
    }
}

// Another machine hears of the pause only through the clock that stands: it runs at most
// a few ticks past it and waits for the paused player, naming him.
TEST_F(battle_start, a_player_paused_during_a_wait_is_waited_for_by_the_others) {
    network_battle_fixture f(3, 1);
    begin_battle_schedule();
    peers_report(3, 1, game_clock);
    pass();
    const int32_t paused_at = game_clock;
    for (int32_t k = 0; k < 12; ++k) {
        network_battle_fixture::deliver(0, encode_game_message(game_time_msg{paused_at}));
        network_battle_fixture::deliver(2, encode_game_message(game_time_msg{game_clock}));
        pass();
    }
    EXPECT_LE(game_clock - paused_at, 3);
    EXPECT_EQ(waited_player, 0);
    EXPECT_GT(network_wait_passes, 6) << "long enough to name him";
    EXPECT_EQ(key_pause, 0) << "his pause is not this player's";
}

TEST_F(battle_start, a_speed_key_pressed_while_a_lagging_player_is_waited_for_takes_no_tick_past_him) {
    network_battle_fixture f(2, 0);
    begin_battle_schedule();
    peers_report(2, 0, game_clock);
    pass();
    const int32_t last_heard = game_clock - 1;
    // The other player falls silent. Each pass the player presses a speed key between the
    // network's word and the tick, as the loop takes keys: the clock may run at most three
    // ticks past the last clock heard, and the speed still changes.
    for (int32_t k = 0; k < 8; ++k) {
        network_pass();
        dispatch_battle_key(k % 2 ? '+' : '-', k % 2 ? plat::VK_OEM_PLUS : plat::VK_OEM_MINUS, 0);
        run_battle_tick();
        EXPECT_LE(game_clock - last_heard, 3) << "pass " << k;
    }
    EXPECT_EQ(waited_player, 1);
    // He catches up: the battle goes on by itself.
    peers_report(2, 0, game_clock);
    pass();
    EXPECT_EQ(paused, 0);
}

}  // namespace
