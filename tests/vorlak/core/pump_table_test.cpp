/** @file pump_table_test.cpp Which message each pump takes from a given queue. */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/dc.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/service_hooks.h"

namespace {

using namespace plat;

// Fills the message queue in a known order, runs a single pump and compares what reached the
// window procedure with the expected list. Messages are injected as input or posted to the test
// window; the pump picks and dispatches some, and recording_proc notes their numbers in
// g_dispatched. The hooks count service calls in g_services. Both globals are shared by all the
// tests, so the setup clears them once its own messages are drained, and the teardown removes the
// hooks and empties the queue before the next test.
std::vector<uint32_t> g_dispatched;
int g_services = 0;

intptr_t recording_proc(hwnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    // Focus, activation and cursor messages come as side effects of creating windows and moving
    // the pointer. They still get their default handling but are left out of the record, or the
    // expected lists would have to name them.
    if (msg != WM_SETCURSOR && msg != WM_NCHITTEST && msg != WM_ACTIVATE && msg != WM_SETFOCUS &&
        msg != WM_KILLFOCUS)
        g_dispatched.push_back(msg);
    return default_window_proc(w, msg, wparam, lparam);
}

// What a case puts in the queue, in order.
enum item : uint32_t {
    KEY = 1,      // a key press (its key-down; translating makes a character)
    PAINT = 2,    // an invalid area
    CLICK = 3,    // left press and release on the window
    POSTED = 100  // POSTED + n: message n posted to the window
};
// Shifts message numbers clear of the items 1 to 3, and the test takes the shift off again before
// posting: posted(700) is stored as 800 and goes out as 700.
constexpr uint32_t posted(uint32_t n) { return POSTED + n; }

// plugin leaves the game notification rules off. The other two turn them on and differ only in
// what the suspended query answers.
enum class rules { plugin, game_suspended, game_playing };

struct pump_case {
    const char* name;
    std::vector<uint32_t> queue;
    int (*pump)();
    rules mode;
    // Counts messages taken from the queue, not those dispatched: a dropped notification gives 1
    // with an empty dispatched list, and 0 means that nothing matched.
    int result;
    std::vector<uint32_t> dispatched;  // in order
};

// The query lambda captures nothing and reads this global, so each case has to set it before its
// pump runs.
int g_suspended = 1;

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const pump_case& c, std::ostream* os) { *os << c.name; }

class pump_table : public ::testing::TestWithParam<pump_case> {
protected:
    void SetUp() override {
        use_manual_clock(true, 5000);
        ASSERT_EQ(register_class("PumpTableClass", recording_proc, CS_DBLCLKS), 0);
        window_ = create_window("PumpTableClass", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, 0);
        inject_mouse_move(50, 50);  // the pointer rests on the window
        drain();
        // Creating the window and moving the pointer can leave messages of their own, so the
        // record is cleared only after the drain has dispatched them.
        g_dispatched.clear();
        vorlak::set_service_movies_hook([] { ++g_services; });
        vorlak::set_network_pump_hook([] { ++g_services; });
        g_services = 0;
    }
    void TearDown() override {
        vorlak::set_service_movies_hook(nullptr);
        vorlak::set_network_pump_hook(nullptr);
        vorlak::set_game_notification_rules(false);
        vorlak::set_playback_suspended_query(nullptr);
        destroy_window(window_);
        // Runs after the window is destroyed so that messages left by that, or by the pump under
        // test, do not wait for the next case.
        drain();
        reset_input_state();
        unregister_class("PumpTableClass");
        use_manual_clock(false);
    }
    static void drain() {
        message m;
        while (peek_message(m, 0, 0, 0, PM_REMOVE)) dispatch_message(m);
    }
    hwnd window_ = 0;
};

TEST_P(pump_table, takes_the_expected_message) {
    const auto& c = GetParam();
    for (uint32_t q : c.queue) {
        if (q == KEY) {
            inject_key('K', true);
        } else if (q == PAINT) {
            invalidate_rect(window_, nullptr);
        } else if (q == CLICK) {
            inject_mouse_button(0, true);
            inject_mouse_button(0, false);
        } else {
            post_message(window_, q - POSTED, 0, 0);
        }
    }
    vorlak::set_game_notification_rules(c.mode != rules::plugin);
    g_suspended = c.mode == rules::game_suspended;
    vorlak::set_playback_suspended_query([] { return g_suspended; });
    EXPECT_EQ(c.pump(), c.result) << c.name;
    EXPECT_EQ(g_dispatched, c.dispatched) << c.name;
}

using namespace vorlak;
// The order in a queue is not always the order of dispatch. With 600 posted before 300,
// pump_other_message takes 300, because it searches one range of numbers before the other; in the
// last case the paint comes after both posted messages although it was queued between them. The
// notification ranges swap with playback: pump_notify_message takes 2030 to 2032 while suspended
// and 2024 to 2029 while playing. What it leaves to others is held in the queue by the general
// pumps when suspended, but 2031 is removed undispatched when playing.
INSTANTIATE_TEST_SUITE_P(
    cases, pump_table,
    ::testing::Values(
        pump_case{"other: paint before a key", {KEY, PAINT}, pump_other_message, rules::plugin, 1, {WM_PAINT}},
        pump_case{"other: paint before a timer", {posted(WM_TIMER), PAINT}, pump_other_message, rules::plugin, 1, {WM_PAINT}},
        pump_case{"other: 265-511 before 522 up", {posted(600), posted(300)}, pump_other_message, rules::plugin, 1, {300}},
        pump_case{"other: the timer", {posted(WM_TIMER), KEY}, pump_other_message, rules::plugin, 1, {WM_TIMER}},
        pump_case{"other: a private message", {posted(1025)}, pump_other_message, rules::plugin, 1, {1025}},
        pump_case{"other: keys are not its business", {KEY}, pump_other_message, rules::plugin, 0, {}},
        pump_case{"other: clicks are not either", {CLICK}, pump_other_message, rules::plugin, 0, {}},
        pump_case{"any: first posted", {posted(2025), posted(700)}, pump_message, rules::plugin, 1, {2025}},
        pump_case{"any: suspended holds 2024-2029", {posted(2025), posted(2031)}, pump_message, rules::game_suspended, 1, {2031}},
        pump_case{"any: playing drops 2030-2032", {posted(2031), posted(700)}, pump_message, rules::game_playing, 1, {}},
        pump_case{"any: playing takes 2025", {posted(2025)}, pump_message, rules::game_playing, 1, {2025}},
        pump_case{"other: suspended holds 2025", {posted(2025), posted(2031)}, pump_other_message, rules::game_suspended, 1, {2031}},
        pump_case{"other: playing drops 2031", {posted(2031), posted(2040)}, pump_other_message, rules::game_playing, 1, {}},
        pump_case{"other: playing takes 2040", {posted(2040)}, pump_other_message, rules::game_playing, 1, {2040}},
        pump_case{"notify: plug-in band", {posted(700), posted(2044)}, pump_notify_message, rules::plugin, 1, {2044}},
        pump_case{"notify: beyond the band", {posted(2045)}, pump_notify_message, rules::plugin, 0, {}},
        pump_case{"notify: suspended takes 2030-2032", {posted(2025), posted(2030)}, pump_notify_message, rules::game_suspended, 1, {2030}},
        pump_case{"notify: playing takes 2024-2029", {posted(2030), posted(2029)}, pump_notify_message, rules::game_playing, 1, {2029}},
        pump_case{"notify: playing leaves 2033", {posted(2033)}, pump_notify_message, rules::game_playing, 0, {}},
        pump_case{"click: down with its queued up", {CLICK}, pump_mouse_click, rules::plugin, 1, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        pump_case{"mouse: one at a time", {CLICK}, pump_mouse_message, rules::plugin, 1, {WM_LBUTTONDOWN}},
        pump_case{"key: the key, not the paint", {PAINT, KEY}, pump_key_message, rules::plugin, 1, {WM_KEYDOWN}},
        pump_case{"char: nothing before translation", {KEY}, pump_char_message, rules::plugin, 0, {}},
        pump_case{"paint: only paint", {posted(700), PAINT}, pump_paint_message, rules::plugin, 1, {WM_PAINT}},
        pump_case{"all: everything", {posted(700), PAINT, posted(2025)}, pump_all_messages, rules::plugin, 3, {700, 2025, WM_PAINT}}));

// Reuses the window, hooks and cleanup for tests without a parameter, so GetParam must not be
// called in them.
class pump_services : public pump_table {};

TEST_F(pump_services, an_empty_queue_returns_at_once_after_one_service) {
    EXPECT_EQ(pump_all_messages(), 0);
    EXPECT_EQ(g_services, 2);  // movies and network, once each
    g_services = 0;
    EXPECT_EQ(pump_notify_messages(), 0);
    // pump_notify_messages calls neither hook, so this loop does not keep movies or the network
    // going.
    EXPECT_EQ(g_services, 0);
}

TEST_F(pump_services, a_key_pump_followed_by_the_char_pump_sees_its_own_character) {
    inject_key('A', true);
    inject_key('B', true);
    EXPECT_EQ(pump_key_message(), 1);  // translated: its character now waits
    // Only A has been translated so far. B's key press is still in the queue, so there is one
    // character to take and no second WM_KEYDOWN in the record.
    EXPECT_EQ(pump_char_messages(), 1);
    EXPECT_EQ(g_dispatched, (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR}));
}

TEST_F(pump_services, window_pump_takes_client_then_frame_messages_only) {
    const hwnd frame = create_window("PumpTableClass", "", WS_POPUP, 0, 0, 10, 10, 0);
    const hwnd other = create_window("PumpTableClass", "", WS_POPUP, 0, 0, 10, 10, 0);
    g_dispatched.clear();
    post_message(other, 900);
    post_message(frame, 901);
    post_message(window_, 902);
    // The client window's 902 comes out first although the frame's 901 was posted before it. The
    // third call gives 0 while 900 for the other window is still waiting.
    EXPECT_EQ(pump_window_message(window_, frame), 1);
    EXPECT_EQ(pump_window_message(window_, frame), 1);
    EXPECT_EQ(pump_window_message(window_, frame), 0);
    EXPECT_EQ(g_dispatched, (std::vector<uint32_t>{902, 901}));
    EXPECT_EQ(pump_window_message(0, frame), 0);
    set_capture(window_);
    // The queue holds nothing for these two windows now, yet the call still releases the mouse
    // capture.
    pump_window_messages(window_, frame);
    EXPECT_EQ(get_capture(), 0u);
    destroy_window(frame);
    destroy_window(other);
}

TEST_F(pump_services, discarding_input_drops_keys_and_mouse_but_keeps_the_rest) {
    inject_key('A', true);
    inject_mouse_move(20, 20);
    inject_mouse_button(0, true);
    post_message(window_, 700);
    set_capture(window_);
    discard_input();
    EXPECT_EQ(get_capture(), 0u);
    // Pumps whatever the discard left behind: the posted 700 arrives, and a key or mouse message
    // that had survived would appear beside it.
    pump_all_messages();
    EXPECT_EQ(g_dispatched, (std::vector<uint32_t>{700}));
}

}  // namespace
