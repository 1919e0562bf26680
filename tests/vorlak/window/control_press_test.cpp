/** @file control_press_test.cpp Control presses scripted with the manual clock: the parent's notices and their order, auto-repeat, leaving and coming back, silence, Space. */
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "plat/input.h"

using namespace ctl;
using vorlak::control;

namespace {

// Scripts mouse and Space presses on one control and checks which notices its parent gets, in what
// order and at what time. Injected input takes effect only when the message loop runs, so the
// number of passes a test pumps decides how many repeats it sees. The panel's notices and the
// click callback go into the same log and the same list of times, the callback through two globals
// that SetUp points at the current test. The clock is manual, so times can be compared exactly.
log_t* g_callback_log = nullptr;
std::vector<uint32_t>* g_callback_times = nullptr;
// The callback receives nothing but the id, so it finds the log through the globals.
void clicked(int32_t id) {
    g_callback_log->push_back("callback:" + std::to_string(id));
    // Stores a time for every log entry, as the panel's note does, so that the same index in both
    // lists means the same event.
    g_callback_times->push_back(plat::now_ms());
}

/// A frameless 300 x 200 panel at (100, 100) with a 100 x 28 control at (20, 20) in it: the
/// control covers screen (120, 120) - (220, 148).
class press : public control_test {
protected:
    void SetUp() override {
        control_test::SetUp();
        g_callback_log = &log;
        g_callback_times = &parent.times;
        ASSERT_EQ(parent.create_at(100, 100, 300, 200, nullptr, 0, nullptr), vorlak::OK);
        parent.show();
        ASSERT_EQ(ctrl.create("Go", 7, 20, 20, 100, 28, &parent, 0), vorlak::OK);
        ctrl.set_click_callback(clicked);
        pump();
        plat::inject_mouse_move(400, 400);  // start away from everything
        pump();
    }
    // The control goes first, while its parent still exists.
    void TearDown() override {
        ctrl.destroy();
        parent.destroy();
        control_test::TearDown();
    }
    static void point_at(int32_t x, int32_t y) { plat::inject_mouse_move(x, y); }
    static void left(bool down) { plat::inject_mouse_button(0, down); }

    panel parent{&log};
    control ctrl;
};

TEST_F(press, quick_click_notifies_in_order_and_stays_pressed_for_the_minimum_time) {
    point_at(170, 134);
    left(true);
    // Press and release are both queued before the loop runs, so one pump carries out the whole
    // click.
    left(false);
    pump();
    EXPECT_EQ(log, (log_t{"pressed:7", "held:7", "command:7", "callback:7", "released:7"}));
    ASSERT_EQ(parent.times.size(), 5u);
    // Index 0 is the press and index 4 the release, with held, command and callback between them.
    EXPECT_EQ(parent.times[4] - parent.times[0], 125u) << "released a full minimum press time after the press";
    EXPECT_EQ(parent.times[2], parent.times[0]) << "the command does not wait for the minimum time";
    EXPECT_FALSE(ctrl.is_pressed());
    EXPECT_EQ(vorlak::mouse_redirect(), 0u);
}

TEST_F(press, held_inside_repeats_once_per_loop_pass_and_release_waits_from_the_last_repeat) {
    point_at(170, 134);
    left(true);
    pump(2);  // the move there, then the press
    EXPECT_EQ(log, (log_t{"pressed:7", "held:7"}));
    EXPECT_TRUE(ctrl.is_pressed());
    for (int pass = 0; pass < 5; ++pass) {
        ASSERT_EQ(vorlak::pump_message(), 1);
        // The press itself gave one held notice, so the first pass makes it two.
        EXPECT_EQ(count_of(log, "held:7"), 2 + pass) << "one repeat per pass of the loop";
    }
    EXPECT_EQ(vorlak::mouse_redirect(), ctrl.hwnd()) << "all mouse input goes to the held control";
    plat::advance_clock(3000);
    ASSERT_EQ(vorlak::pump_message(), 1);  // one more repeat, three seconds later
    const uint32_t last_repeat = plat::now_ms();
    EXPECT_EQ(ctrl.press_time(), last_repeat);
    left(false);
    pump();
    EXPECT_EQ(folded(log), (log_t{"pressed:7", "held:7+", "command:7", "callback:7", "released:7"}));
    // A repeat renews the press time, so the 125 ms count from the last repeat and not from the
    // press three seconds earlier.
    EXPECT_EQ(parent.times.back(), last_repeat + 125);
}

TEST_F(press, leaving_releases_coming_back_presses_and_repeats_resume_with_the_next_move) {
    point_at(170, 134);
    left(true);
    // Three passes take the move, the press and one repeat.
    pump(3);
    point_at(300, 134);  // out of the control, button still down
    pump(10);
    EXPECT_EQ(folded(log), (log_t{"pressed:7", "held:7+", "released:7"}));
    EXPECT_FALSE(ctrl.is_pressed());
    const size_t before = log.size();
    pump(10);
    EXPECT_EQ(log.size(), before) << "no repeats while outside";

    point_at(150, 130);  // back in
    // A single pass handles just the move back in, which presses again without a held notice.
    pump(1);
    EXPECT_EQ(log.back(), "pressed:7");
    EXPECT_EQ(count_of(log, "pressed:7"), 2);
    EXPECT_TRUE(ctrl.is_pressed());
    EXPECT_EQ(vorlak::pump_message(), 0) << "coming back in does not start the repeats by itself";
    point_at(151, 130);
    pump(3);
    EXPECT_EQ(log.back(), "held:7") << "the next move inside starts them again";
    left(false);
    pump();
    EXPECT_EQ(folded(log), (log_t{"pressed:7", "held:7+", "released:7", "pressed:7", "held:7+", "command:7",
                                  "callback:7", "released:7"}));
}

TEST_F(press, release_outside_gives_no_command) {
    point_at(170, 134);
    left(true);
    pump(3);
    point_at(10, 10);
    // The move away is handled before this release, so the control has already let go and the
    // button comes up outside it.
    left(false);
    pump();
    EXPECT_EQ(folded(log), (log_t{"pressed:7", "held:7+", "released:7"}));
    EXPECT_EQ(vorlak::mouse_redirect(), 0u);
}

TEST_F(press, silent_control_still_reports_press_release_and_calls_back) {
    // Zero drops the held and command notices only; pressed, released and the callback still come.
    ctrl.set_notify_parent(0);
    point_at(170, 134);
    left(true);
    pump(4);
    left(false);
    pump();
    EXPECT_EQ(log, (log_t{"pressed:7", "callback:7", "released:7"}));
    ctrl.set_notify_parent(5);
    log.clear();
    // The pointer still rests on the control from the first half, so no move is needed.
    left(true);
    left(false);
    pump();
    EXPECT_EQ(log, (log_t{"pressed:7", "held:7", "command:7", "callback:7", "released:7"}));
}

TEST_F(press, space_commands_once_per_character_and_nothing_else) {
    // Typed keys go to the key window, and the parent passes them to its focused child, here the
    // control.
    vorlak::set_key_window(&parent);
    ASSERT_TRUE(ctrl.has_focus());
    struct key_case {
        const char* name;
        bool shift;
        int presses;
        log_t expected;
    };
    // Shift+Space stays last: it leaves the log empty, and the final check of this test relies on
    // that.
    const key_case cases[] = {
        {"space", false, 1, {"command:7", "callback:7"}},
        {"space twice", false, 2, {"command:7", "callback:7", "command:7", "callback:7"}},
        {"shift+space", true, 1, {}},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        if (c.shift) plat::inject_key(plat::VK_SHIFT, true);
        for (int i = 0; i < c.presses; ++i) {
            plat::inject_key(plat::VK_SPACE, true);
            plat::inject_key(plat::VK_SPACE, false);
        }
        if (c.shift) plat::inject_key(plat::VK_SHIFT, false);
        pump();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(ctrl.is_pressed());
    }
    // The key alone shows the press; only the typed character commands.
    EXPECT_EQ(ctrl.on_key_down(vorlak::CONTROL_PRESS_KEY), 1);
    EXPECT_TRUE(ctrl.is_pressed());
    // Space with Shift is not taken, and the control stays pressed until the plain key comes up.
    EXPECT_EQ(ctrl.on_key_down(vorlak::CONTROL_PRESS_KEY + vorlak::KEY_SHIFT), 0);
    EXPECT_EQ(ctrl.on_key_up(vorlak::CONTROL_PRESS_KEY), 1);
    EXPECT_FALSE(ctrl.is_pressed());
    EXPECT_TRUE(log.empty()) << "no pressed or released notices for Space";
}

}  // namespace
