/** @file harness_bound_test.cpp A script's waits are bounded by work (ticks of battle, and for a flow under test the passes of its loops), and a failed script ends the run at once with the reason. */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/harness.h"
#include "game/model/battle_tables.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/window.h"

namespace {

class harness_bound : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/marro-harness-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        script = dir + "/script.txt";
        dump = dir + "/dump.txt";
    }
    void TearDown() override {
        harness_stop();
        unsetenv("MARRO_SCRIPT");
        unsetenv("MARRO_DUMP");
        unsetenv("MARRO_SCRIPT_TICKS");
        std::filesystem::remove_all(dir);
    }
    // Starts the harness as the program does, on the script text.
    void start(const std::string& text, const char* ticks) {
        std::ofstream(script) << text;
        setenv("MARRO_SCRIPT", script.c_str(), 1);
        setenv("MARRO_DUMP", dump.c_str(), 1);
        if (ticks) setenv("MARRO_SCRIPT_TICKS", ticks, 1);
        ASSERT_TRUE(harness_start());
    }
    // The battle loop runs `ticks` ticks, the harness served in each.
    static void run_ticks(int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i) {
            ++game_clock;
            ++ticks_run;
            harness_service();
        }
    }
    std::string read_dump() const {
        std::ifstream in(dump);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string dir, script, dump;
};

TEST_F(harness_bound, a_wait_that_the_battle_never_answers_ends_the_run_with_its_dump) {
    EXPECT_EXIT(
        {
            start("wait never_passed\n", "100");
            game_clock = 500;
            run_ticks(1000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "still waited for after 101 ticks");
    const std::string d = read_dump();
    EXPECT_NE(d.find("script_error \"wait never_passed\" still waited for after 101 ticks of battle"), std::string::npos) << d;
    EXPECT_NE(d.find("script unfinished"), std::string::npos) << d;
    EXPECT_NE(d.find("exit 124"), std::string::npos) << d;
}

TEST_F(harness_bound, each_step_has_its_own_ticks_and_a_clock_set_forward_is_no_work) {
    EXPECT_EXIT(
        {
            start("wait first\nwait second\nwait third\n", "100");
            game_clock = 1000;
            run_ticks(90);
            checkpoint("first");
            run_ticks(90);
            // A battle begins at its own hour: the clock is set ten hours on, not run there.
            game_clock = 19200;
            harness_service();
            checkpoint("second");
            harness_service();
            run_ticks(100);
            std::exit(harness_script_done() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(harness_bound, a_clock_past_waits_for_the_battle_to_run_however_long_it_stands) {
    // Standing still for many services is no failure: a busy machine may start late.
    start("clock begun\nclock_past begun 600000\nclock running\n", "100");
    game_clock = 18240;
    harness_service();
    for (int i = 0; i < 5000; ++i) harness_service();
    EXPECT_FALSE(harness_script_done());
    ++game_clock;
    harness_service();
    EXPECT_TRUE(harness_script_done());
    harness_finish(0);
    const std::string d = read_dump();
    EXPECT_NE(d.find("running 18241"), std::string::npos) << d;
    EXPECT_EQ(d.find("script_error"), std::string::npos) << d;
}

TEST_F(harness_bound, a_clock_past_that_never_sees_the_battle_run_ends_the_run_after_its_guard) {
    EXPECT_EXIT(
        {
            start("clock begun\nclock_past begun 50\n", nullptr);
            game_clock = 18240;
            for (;;) harness_service();
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "the clock still stood at 18240");
    EXPECT_EXIT(
        {
            start("clock_past never_noted 50\n", nullptr);
            harness_service();
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "names no clock noted before it");
}

TEST_F(harness_bound, an_unknown_script_line_ends_the_run_at_once) {
    EXPECT_EXIT(
        {
            start("key NOSUCHKEY\nwait never_passed\n", nullptr);
            harness_service();
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "unknown key NOSUCHKEY");
    EXPECT_NE(read_dump().find("script_error unknown key NOSUCHKEY"), std::string::npos) << read_dump();
}

TEST_F(harness_bound, a_wait_behind_a_popup_that_holds_the_battle_ends_the_run_at_once) {
    // No tick runs while the popup holds the battle, so no bound of ticks would ever end it.
    EXPECT_EXIT(
        {
            start("wait tutorial_REINFORCING\n", "100");
            for (int32_t pass = 0; pass <= SCRIPT_HELD_PASSES + 1; ++pass) harness_held_idle();
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "while a popup held the battle");
    EXPECT_NE(read_dump().find("script_error \"wait tutorial_REINFORCING\" still waited for while a popup held the "
                               "battle"),
              std::string::npos)
        << read_dump();
}

TEST_F(harness_bound, a_wait_while_a_film_stands_ends_the_run_and_a_moving_film_tells_how_far_it_got) {
    // No tick runs during a film: the film's own pictures are the work. One that stands (paced
    // by a sound nobody plays) ends the run after its passes.
    EXPECT_EXIT(
        {
            start("wait main_menu\n", "100");
            for (int32_t pass = 0; pass <= SCRIPT_FILM_STALL_PASSES + 1; ++pass) harness_film_pass(0, 1, 60, false);
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "while a film stood at frame 0 of 60");
    EXPECT_NE(read_dump().find("script_error \"wait main_menu\" still waited for while a film stood at frame 0 of 60"),
              std::string::npos)
        << read_dump();
    // A film that moves, however slowly, runs to its end, and the dump says how far it got.
    EXPECT_EXIT(
        {
            start("wait main_menu\n", "100");
            for (int32_t frame = 0; frame < 60; ++frame)
                for (int32_t pass = 0; pass < SCRIPT_FILM_STALL_PASSES; ++pass) harness_film_pass(frame, frame + 1, 60, false);
            harness_film_pass(59, 60, 60, true);
            checkpoint("main_menu");
            harness_service();
            harness_finish(0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string d = read_dump();
    EXPECT_NE(d.find("film_frames_1 60 59 60"), std::string::npos) << d;
    EXPECT_EQ(d.find("script_error"), std::string::npos) << d;
}

TEST_F(harness_bound, a_pause_lasts_until_the_input_before_it_is_taken_and_acted_on) {
    // A busy machine may take longer than the pause to get to a key: the step after the
    // pause must see what the key did, so the pause also waits for the key to be taken and,
    // where the battle runs, for two more of its passes.
    plat::reset_input_state();
    start("key TAB\npause 20\nclock after\n", "100000");
    game_clock = 100;
    harness_service();
    ASSERT_GT(plat::queued_input(), 0);
    const uint32_t from = plat::now_ms();
    while (plat::now_ms() - from < 60) {
        run_ticks(1);
        plat::sleep_ms(2);
    }
    EXPECT_FALSE(harness_script_done()) << "the pause ended with the key still queued";
    plat::reset_input_state();  // the program takes the key
    run_ticks(1);
    EXPECT_FALSE(harness_script_done()) << "the pause ended before the battle acted on the key";
    run_ticks(2);
    EXPECT_TRUE(harness_script_done());

    // Where no battle runs (a menu answers its input as it takes it), the time is enough once
    // the input is taken.
    harness_stop();
    start("key TAB\npause 20\nclock after\n", "100000");
    harness_service();  // the key (input goes in one step at a time)
    harness_service();  // the pause begins
    plat::reset_input_state();
    plat::sleep_ms(30);
    harness_service();
    EXPECT_TRUE(harness_script_done());

    // Input that nothing ever takes holds the pause only once more its time (at least a second).
    harness_stop();
    start("key TAB\npause 20\nclock after\n", "100000");
    harness_service();
    const uint32_t begun = plat::now_ms();
    while (!harness_script_done() && plat::now_ms() - begun < 5000) {
        harness_service();
        plat::sleep_ms(5);
    }
    EXPECT_TRUE(harness_script_done());
    EXPECT_GE(plat::now_ms() - begun, 1000u);
    plat::reset_input_state();
}

TEST_F(harness_bound, input_sent_to_a_held_popup_answers_it_before_the_bound) {
    // The script answers the popup, then waits for what the answer brings: the wait is held
    // only until the answer is taken, and each new wait behind another popup counts afresh.
    EXPECT_EXIT(
        {
            start("wait tutorial_modal\npause 0\nwait tutorial_HOLDING\nwait tutorial_HELD\n", "100");
            checkpoint("tutorial_modal");
            for (int32_t pass = 0; pass < SCRIPT_HELD_PASSES - 5; ++pass) harness_held_idle();
            checkpoint("tutorial_HOLDING");
            for (int32_t pass = 0; pass < SCRIPT_HELD_PASSES - 5; ++pass) harness_held_idle();
            checkpoint("tutorial_HELD");
            harness_held_idle();
            std::exit(harness_script_done() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(harness_bound, a_standing_answer_presses_its_key_at_each_new_box_and_consumes_it) {
    plat::reset_input_state();
    // A box shown before the answer began is not answered by it.
    harness_start_with_text("answer tutorial_modal RETURN\nwait tutorial_HELD\nanswer off\nwait tutorial_modal\n");
    checkpoint("tutorial_modal");
    harness_service();
    harness_service();
    EXPECT_EQ(plat::queued_input(), 0) << "a box from before the answer was answered";
    checkpoint("tutorial_modal");
    harness_held_idle();
    EXPECT_EQ(plat::queued_input(), 2) << "one press and release for the new box";
    checkpoint("tutorial_modal");
    harness_held_idle();
    EXPECT_EQ(plat::queued_input(), 4);
    // The lesson's end: its section, then its last box, which the script waits for itself.
    checkpoint("tutorial_HELD");
    harness_service();
    EXPECT_FALSE(harness_script_done()) << "an answered box counted for the wait after the answer";
    checkpoint("tutorial_modal");
    harness_service();
    EXPECT_TRUE(harness_script_done());
    EXPECT_EQ(plat::queued_input(), 4) << "the box after the answer ended was answered";
    plat::reset_input_state();
}

// The keys that reach a window of the program holding the keyboard, in the order pressed.
std::vector<uint32_t> keys_taken() {
    EXPECT_EQ(plat::register_class("harness_keys", plat::default_window_proc, 0), 0);
    const plat::hwnd w = plat::create_window("harness_keys", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 10, 10, 0);
    plat::set_focus(w);
    std::vector<uint32_t> keys;
    plat::message m;
    while (plat::peek_message(m, 0, plat::WM_KEYDOWN, plat::WM_KEYUP, plat::PM_REMOVE))
        if (m.id == plat::WM_KEYDOWN) keys.push_back(static_cast<uint32_t>(m.wparam));
    plat::destroy_window(w);
    plat::unregister_class("harness_keys");
    return keys;
}

TEST_F(harness_bound, answers_for_two_boxes_stand_together_and_answer_each_box_in_the_order_shown) {
    plat::reset_input_state();
    // A lesson's boxes and the tips between them, each answered with its own key; the second
    // answer leaves the first standing, and the script waits for what comes after them.
    harness_start_with_text("answer tutorial_modal RETURN\nanswer tip_shown ESC\nwait tutorial_END\n");
    harness_service();
    harness_service();
    const struct {
        std::vector<const char*> shown;
        std::vector<uint32_t> keys;
    } rounds[] = {
        {{"tutorial_modal"}, {plat::VK_RETURN}},
        {{"tip_shown"}, {plat::VK_ESCAPE}},
        {{"tip_shown", "tutorial_modal"}, {plat::VK_ESCAPE, plat::VK_RETURN}},
        {{"tutorial_modal", "tip_shown", "tutorial_modal"}, {plat::VK_RETURN, plat::VK_ESCAPE, plat::VK_RETURN}},
    };
    for (const auto& r : rounds) {
        for (const char* box : r.shown) checkpoint(box);
        harness_service();
        EXPECT_EQ(keys_taken(), r.keys) << r.shown.size() << " boxes, the first " << r.shown[0];
    }
    checkpoint("tutorial_END");
    harness_service();
    EXPECT_TRUE(harness_script_done());
    plat::reset_input_state();
}

TEST_F(harness_bound, a_second_answer_for_a_box_answered_already_ends_the_run_naming_the_line) {
    EXPECT_EXIT(
        {
            harness_start_with_text("answer tip_shown RETURN\nanswer tip_shown ESC\nwait never_passed\n");
            harness_service();
            harness_service();
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "\"answer tip_shown ESC\": tip_shown is answered already");
}

TEST_F(harness_bound, a_flow_under_test_waiting_where_no_battle_runs_fails_at_once_with_the_reason) {
    // A report or a menu waiting for input the script never gives runs no tick of battle: only
    // the passes of its loop bound the wait, and the test ends with the step it waited on.
    EXPECT_EXIT(
        {
            harness_start_with_text("wait battle_report_end\nwait never_passed\n");
            checkpoint("battle_report_end");
            for (int32_t pass = 0; pass <= SCRIPT_IDLE_PASSES + 1; ++pass) harness_service();
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT),
        "\"wait never_passed\" still waited for after 20001 passes of the program's loops with no tick of battle");
}

TEST_F(harness_bound, a_flow_under_test_waits_through_a_battle_but_not_past_its_ticks) {
    // Ticks of battle between the passes are work done: the passes count afresh after each.
    EXPECT_EXIT(
        {
            harness_start_with_text("wait never_passed\n");
            for (int32_t round = 0; round < 3; ++round) {
                for (int32_t pass = 0; pass < SCRIPT_IDLE_PASSES - 1; ++pass) harness_service();
                run_ticks(1);
            }
            std::exit(harness_script_done() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            harness_start_with_text("wait never_passed\n");
            run_ticks(SCRIPT_STEP_TICKS + 2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(SCRIPT_FAILED_EXIT), "\"wait never_passed\" still waited for after 40001 ticks of battle");
}

}  // namespace
