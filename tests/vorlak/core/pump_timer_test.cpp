/** @file pump_timer_test.cpp Library timers under the manual clock: ticks, drops, stops and
 *  the hidden timer window. */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plat/clock.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/timer.h"

namespace {

using vorlak::timer;

std::vector<uint32_t> g_fired_at;
uint32_t g_busy_ms = 0;

void record(intptr_t) {
    g_fired_at.push_back(plat::now_ms());
    if (g_busy_ms) plat::sleep_ms(g_busy_ms);  // the callback's own work takes time
}

class timer_test : public ::testing::Test {
protected:
    void SetUp() override {
        plat::use_manual_clock(true, 0);
        g_fired_at.clear();
        g_busy_ms = 0;
    }
    void TearDown() override {
        vorlak::pump_all_messages();
        plat::use_manual_clock(false);
    }
    // Moves the clock on 1 ms at a time, pumping after each step as a polling loop would,
    // until `ms` more have passed (callbacks that take time count).
    static void run_for(uint32_t ms) {
        const uint32_t end = plat::now_ms() + ms;
        while (int32_t(plat::now_ms() - end) < 0) {
            plat::advance_clock(1);
            vorlak::pump_all_messages();
        }
    }
};

TEST_F(timer_test, a_busy_callback_fires_drops_drops_and_fires_again) {
    timer t;
    g_busy_ms = 50;
    ASSERT_EQ(t.start_with(record, 0, 20), vorlak::OK);
    run_for(119);
    // Tick 20 runs and lasts until 70; tick 40 finds it pending, tick 60 is the one after;
    // tick 80 clears the skip; tick 100 fires again.
    EXPECT_EQ(g_fired_at, (std::vector<uint32_t>{20, 100}));
}

TEST_F(timer_test, a_quick_callback_fires_at_every_tick) {
    timer t;
    ASSERT_EQ(t.start_with(record, 0, 20), vorlak::OK);
    run_for(60);
    EXPECT_EQ(g_fired_at, (std::vector<uint32_t>{20, 40, 60}));
}

TEST_F(timer_test, destroying_a_timer_with_a_queued_tick_runs_nothing) {
    auto t = std::make_unique<timer>();
    timer keep;  // keeps the hidden window alive after t goes
    ASSERT_EQ(t->start_with(record, 0, 10), vorlak::OK);
    plat::advance_clock(10);  // the tick is queued, not yet handled
    ASSERT_NE(t->pending.load(), 0u);
    t.reset();
    EXPECT_EQ(vorlak::pump_all_messages(), 0);
    EXPECT_TRUE(g_fired_at.empty());
}

TEST_F(timer_test, stopping_a_timer_with_a_queued_tick_runs_nothing) {
    timer t;
    ASSERT_EQ(t.start_with(record, 0, 10), vorlak::OK);
    plat::advance_clock(10);
    t.stop();
    vorlak::pump_all_messages();
    EXPECT_TRUE(g_fired_at.empty());
    EXPECT_FALSE(t.running());
}

TEST_F(timer_test, a_tick_posted_before_a_restart_is_not_trusted_after_it) {
    timer t;
    ASSERT_EQ(t.start_with(record, 0, 10), vorlak::OK);
    plat::advance_clock(10);
    // An old tick message for the record, as another part of the program could have kept.
    plat::post_message(vorlak::timer_window(), plat::WM_TIMER, reinterpret_cast<uintptr_t>(&t), 12345);
    vorlak::pump_all_messages();
    EXPECT_EQ(g_fired_at, (std::vector<uint32_t>{10}));
}

TEST_F(timer_test, start_needs_a_callback) {
    timer t;
    EXPECT_EQ(t.start(), vorlak::NOT_INITED);
    t.set(record, 0, 20);
    t.reset();
    EXPECT_EQ(t.start(), vorlak::NOT_INITED);
    EXPECT_EQ(t.resolution, vorlak::TIMER_DEFAULT_RESOLUTION);
}

TEST_F(timer_test, both_callbacks_run_with_their_arguments) {
    static intptr_t got_context = 0, got_argument = 0;
    timer t;
    t.set_with_arg([](intptr_t c, intptr_t a) { got_context = c, got_argument = a; }, 7, 9, 10);
    ASSERT_EQ(t.start(), vorlak::OK);
    run_for(10);
    EXPECT_EQ(got_context, 7);
    EXPECT_EQ(got_argument, 9);
}

TEST_F(timer_test, long_intervals_are_window_timers_that_fire_when_due) {
    timer t;
    ASSERT_EQ(t.start_with(record, 0, 100), vorlak::OK);
    run_for(99);
    EXPECT_TRUE(g_fired_at.empty());
    run_for(1);
    run_for(250);
    EXPECT_EQ(g_fired_at, (std::vector<uint32_t>{100, 200, 300}));
}

TEST_F(timer_test, the_hidden_window_lives_as_long_as_a_timer) {
    {
        timer a;
        const plat::hwnd w = vorlak::timer_window();
        ASSERT_NE(w, 0u);
        {
            timer b;
            EXPECT_EQ(vorlak::timer_window(), w);
        }
        EXPECT_EQ(vorlak::timer_window(), w);
    }
    EXPECT_EQ(vorlak::timer_window(), 0u);
    timer c;
    EXPECT_NE(vorlak::timer_window(), 0u);
}

TEST_F(timer_test, the_hidden_window_is_made_again_when_it_went_missing) {
    timer t;
    plat::destroy_window(vorlak::timer_window());
    EXPECT_EQ(vorlak::timer_window(), 0u);
    ASSERT_EQ(t.start_with(record, 0, 10), vorlak::OK);
    EXPECT_NE(vorlak::timer_window(), 0u);
    run_for(10);
    EXPECT_EQ(g_fired_at.size(), 1u);
}

}  // namespace
