/** @file session_events_test.cpp The game's answers to the session: the set-up's waits end at once when its host goes, and a machine the session let go mid-battle says so and leaves the battle. */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_link.h"
#include "game/battle/input_record.h"
#include "game/battle/main_window.h"
#include "game/battle/view_state.h"
#include "game/model/message_log.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/session_events.h"
#include "game/shell/program_fixture.h"
#include "plat/clock.h"
#include "support/screen_png.h"
#include "vorlak/core/labels.h"

namespace {

constexpr uint32_t EVENTS_ID0 = 0x10000;

struct events_manual_clock {
    events_manual_clock() { plat::use_manual_clock(true, 1000); }
    ~events_manual_clock() { plat::use_manual_clock(false); }
};

/// Three players copying the scenario when the host (player 0) goes: the session makes player
/// 1 the host, player 2 follows him. Neither holds the scenario, so each one's wait for the
/// next block ends at once, answering nothing, on the new host and on the client alike.
TEST(SetupHostGone, EveryWaitOfTheCopyEndsAtOnceWhenTheHostGoes) {
    events_manual_clock clock;
    for (int32_t local : {1, 2}) {
        SCOPED_TRACE(local);
        network_battle_fixture f(3, local);
        local_player_index = local;
        multiplayer_battle_running = 1;
        setup_running = 1;
        setup_host_gone = 0;
        forget_barrier_answers();
        expect_step(4);
        ASSERT_EQ(take_left_player(EVENTS_ID0, EVENTS_ID0, EVENTS_ID0 + static_cast<uint32_t>(local)), 0);
        fake_session::host = EVENTS_ID0 + 1;
        if (local == 1) {
            // What the session object does when it is made the host.
            take_became_host();
            is_host = 1;
        }
        f.take_sent();
        const uint32_t began = plat::now_ms();
        EXPECT_FALSE(client_wait([] { return (scenario_blocks_taken & 1u) != 0; }));
        EXPECT_LT(plat::now_ms() - began, 1000u) << "the player is not kept waiting for the wait's limit";
        EXPECT_FALSE(sync_step(4)) << "no step of the copy passes without its host";
        for (const sent_message& m : f.take_sent()) EXPECT_NE(m.bytes[0], GM_BARRIER) << "nobody is answered";
        setup_running = 0;
        setup_host_gone = 0;
        is_host = 0;
    }
}

/// Once the battle has begun a new host takes over: a host going then ends no wait.
TEST(SetupHostGone, AHostGoingInTheBattleIsFollowed) {
    events_manual_clock clock;
    network_battle_fixture f(3, 2);
    local_player_index = 2;
    multiplayer_battle_running = 1;
    take_left_player(EVENTS_ID0, EVENTS_ID0, EVENTS_ID0 + 2);
    fake_session::host = EVENTS_ID0 + 1;
    EXPECT_EQ(setup_host_gone, 0);
    network_wait w;
    EXPECT_FALSE(w.must_stop());
}

/// The host went in the set-up's last moments, after its last step passed: the battle that
/// follows has its new host, and the set-up's mark must not end every wait of that battle.
TEST(SetupHostGone, AMarkLeftFromTheSetUpsLastMomentsEndsNoWaitOfTheBattle) {
    events_manual_clock clock;
    network_battle_fixture f(3, 2);
    local_player_index = 2;
    multiplayer_battle_running = 1;
    setup_running = 0;
    setup_host_gone = 1;
    network_wait w;
    EXPECT_FALSE(w.must_stop()) << "reason " << w.reason;
    setup_host_gone = 0;
}

class dropped_battle_test : public main_window_test {
protected:
    void TearDown() override {
        battle_screen = nullptr;
        quit_flag = 0;
        for (auto& line : message_lines) line[0] = '\0';
        main_window_test::TearDown();
    }
    static int32_t count(int32_t colour, int32_t y0, int32_t y1) {
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = 0; x < 800; ++x) n += main_window.get_pixel(x, y) == colour ? 1 : 0;
        return n;
    }
};

/// The session has let this machine go mid-battle (the others dropped it): on its next pass
/// it sends nothing more, says so across the battle screen and in the message lines, and
/// leaves the battle instead of playing on alone. After the battle's end it looks on quietly.
TEST_F(dropped_battle_test, a_machine_the_others_dropped_says_so_and_leaves_its_battle) {
    apply_game_colours();
    battle_screen = &main_window;
    main_window.clear(100);
    network_battle_fixture f(3, 1);
    multiplayer_battle_running = 1;
    fake_session::up = 0;
    EXPECT_EQ(network_pass(), 0);
    EXPECT_TRUE(f.take_sent().empty()) << "nothing goes out for a battle this machine no longer shares";
    EXPECT_EQ(quit_flag, 1) << "the battle is left";
    const char* said = vorlak::label_text(LABEL_DROPPED_FROM_BATTLE);
    ASSERT_GT(std::strlen(said), 10u);
    EXPECT_STREQ(message_lines[MESSAGE_LINES - 1], said);
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("network_dropped_notice")));
    EXPECT_GT(count(255, 0, 22), 800 * 10) << "the strip across the top";
    EXPECT_GT(count(0, 0, 22), 100) << "its text";
    EXPECT_EQ(count(100, 0, 22), 0);

    quit_flag = 0;
    battle_ended = 1;
    message_lines[MESSAGE_LINES - 1][0] = '\0';
    network_pass();
    EXPECT_EQ(quit_flag, 0) << "an ended battle's report is left alone";
    EXPECT_EQ(message_lines[MESSAGE_LINES - 1][0], '\0');
}


/// The session lets this machine go while it stands in its end exchange: the line it shows
/// says that the others dropped it, not that the end could not be agreed.
TEST_F(dropped_battle_test, a_machine_dropped_in_its_end_exchange_says_it_was_dropped) {
    events_manual_clock clock;
    apply_game_colours();
    battle_screen = &main_window;
    main_window.clear(100);
    network_battle_fixture f(3, 1);
    multiplayer_battle_running = 1;
    end_synced = 0;
    // The host's end came; the client's answer finds the session gone under it.
    fake_session::on_send = [](const sent_message&) { fake_session::up = 0; };
    fake_session::inbox.push_back({EVENTS_ID0, {GM_BATTLE_OVER}});
    sync_battle_end();
    EXPECT_STREQ(message_lines[MESSAGE_LINES - 1], vorlak::label_text(LABEL_DROPPED_FROM_BATTLE));
    EXPECT_STRNE(message_lines[MESSAGE_LINES - 1], vorlak::label_text(LABEL_END_NOT_AGREED));
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("network_dropped_in_end_notice")));
    EXPECT_GT(count(255, 0, 22), 800 * 10) << "the strip across the top";
    end_synced = 0;
    end_phase = 0;
    reset_end_table();
}

}  // namespace
