/** @file timer_periodic_test.cpp Periodic timers on the real clock and window timers. */
#include <atomic>
#include <thread>

#include "plat/timers.h"
#include "window_fixture.h"

namespace {

using namespace plat;

TEST(periodic_timer, no_tick_runs_after_stop_returns) {
    // Static, because a lambda passed as a plain callback cannot capture locals.
    static std::atomic<int> ticks{0};
    static std::atomic<bool> stopped{false};
    static std::atomic<bool> late{false};
    // Started afresh on a repeated run: the last run ended with the timer stopped.
    ticks = 0;
    stopped = false;
    late = false;
    const uint32_t id = start_periodic_timer(2, 1, [](void*) {
        if (stopped.load()) late = true;
        ++ticks;
        // The sleep outlasts the 2 ms interval, so stop is likely to arrive in the middle of a
        // tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));  // still running when stop comes
    }, nullptr);
    ASSERT_NE(id, 0u);
    // Polls for about a second at least, so a slow machine still gets its three ticks.
    for (int i = 0; i < 500 && ticks.load() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(ticks.load(), 3);
    ASSERT_TRUE(stop_periodic_timer(id));
    stopped = true;
    const int at_stop = ticks.load();
    // Ten intervals long: a timer still alive would raise the count or set the late flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ticks.load(), at_stop);
    EXPECT_FALSE(late.load());
    // The id is spent after the first stop, and an interval of zero below gets no timer at all.
    EXPECT_FALSE(stop_periodic_timer(id));
    EXPECT_EQ(start_periodic_timer(0, 1, [](void*) {}, nullptr), 0u);
}

TEST(periodic_timer, the_manual_clock_drives_ticks_at_their_due_times) {
    use_manual_clock(true, 100);
    static std::vector<uint32_t> at;
    at.clear();
    const uint32_t id = start_periodic_timer(7, 1, [](void*) { at.push_back(now_ms()); }, nullptr);
    // Moves the clock from 100 to 120, which covers 107 and 114; the one-millisecond sleep then
    // reaches 121 for the third tick. Each callback reads its own due time, not the time the
    // advance ends at.
    advance_clock(20);
    sleep_ms(1);
    EXPECT_EQ(at, (std::vector<uint32_t>{107, 114, 121}));
    stop_periodic_timer(id);
    // Would hold seven more ticks, 128 to 170, had the timer not stopped.
    advance_clock(50);
    EXPECT_EQ(at.size(), 3u);
    // Puts the real clock back for the tests that follow.
    use_manual_clock(false);
}

using wtest::window_test;

TEST_F(window_test, a_window_timer_is_due_once_per_interval_and_stops_when_killed) {
    const hwnd w = make(0, 0, 10, 10, 0, 1, false);
    pump();
    ASSERT_EQ(set_timer(w, 42, 30), 42u);
    EXPECT_EQ(set_timer(w, 0, 30), 0u);
    advance_clock(29);
    message m;
    EXPECT_FALSE(peek_message(m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    advance_clock(100);  // long overdue: still only one message
    ASSERT_TRUE(peek_message(m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wparam, 42u);
    EXPECT_FALSE(peek_message(m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    advance_clock(30);
    // Peeked without removal, so a message is still due when the timer is killed and the next peek
    // shows that killing withdraws it.
    EXPECT_TRUE(peek_message(m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_TRUE(kill_timer(w, 42));
    EXPECT_FALSE(peek_message(m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    set_timer(w, 43, 10);
    // Timer 43 is never killed: destroying its window has to end it.
    destroy_window(w);
    advance_clock(20);
    EXPECT_FALSE(peek_message(m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
}

}  // namespace
