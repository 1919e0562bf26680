/** @file window_keyboard_test.cpp Keys in a modal dialog with three focusable children: commands, Tab, characters, keypad, Alt, repeats. */
#include <gtest/gtest.h>

#include "plat/input.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_state.h"
#include "window_probe.h"

namespace {

using namespace vorlak;
using wprobe::log_t;
using wprobe::only;
using wprobe::probe;

class keyboard : public wprobe::window_test {
protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_EQ(dialog.create(200, 150, 300, 200, "Dialog", 0, nullptr), OK);
        ASSERT_EQ(a.create(10, 10, 60, 20, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &dialog), OK);
        ASSERT_EQ(b.create(10, 40, 60, 20, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &dialog), OK);
        ASSERT_EQ(c.create(10, 70, 60, 20, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &dialog), OK);
        a.show();
        b.show();
        c.show();
        // A key window that must stay silent while the dialog is modal.
        ASSERT_EQ(main.create(0, 0, 150, 100, nullptr, 0, nullptr), OK);
        main.show();
        set_key_window(&main);
        pump_all_messages();
    }
    void TearDown() override {
        dialog.hide();
        window_test::TearDown();
    }

    /// Runs the dialog modally over the keys typed ahead, then takes it off the stack.
    log_t run(void (*type)()) {
        log.clear();
        type();
        EXPECT_EQ(dialog.run_modal(), OK);
        dialog.hide();
        return log;
    }

    probe dialog{"D", &log};
    probe a{"A", &log};
    probe b{"B", &log};
    probe c{"C", &log};
    probe main{"M", &log};
};

TEST_F(keyboard, enter_and_escape_are_commands_at_every_level_outermost_first) {
    const log_t enter = run([] { key(plat::VK_RETURN); });
    EXPECT_EQ(only(enter, "command"), (log_t{"D:command(-1)", "A:command(-1)"}));
    // The character follows its key-down, and the command comes before the character slot.
    log_t order;
    for (const auto& e : enter)
        if (e.find("(13") != std::string::npos || e.find("command") != std::string::npos) order.push_back(e);
    EXPECT_EQ(order, (log_t{"A:key_down(13)", "D:key_down(13)", "D:command(-1)", "A:command(-1)", "A:char(13,13)",
                            "D:char(13,13)", "A:key_up(13)", "D:key_up(13)"}));
    EXPECT_TRUE(only(enter, "M:").empty());

    const log_t shift_enter = run([] {
        plat::inject_key(plat::VK_SHIFT, true);
        key(plat::VK_RETURN);
        plat::inject_key(plat::VK_SHIFT, false);
    });
    EXPECT_EQ(only(shift_enter, "command"), (log_t{"D:command(-1)", "A:command(-1)"}));

    const log_t ctrl_enter = run([] {
        plat::inject_key(plat::VK_CONTROL, true);
        key(plat::VK_RETURN);
        plat::inject_key(plat::VK_CONTROL, false);
    });
    EXPECT_TRUE(only(ctrl_enter, "command").empty());
    EXPECT_EQ(wprobe::count_of(ctrl_enter, "D:key_down(" + std::to_string(13 + KEY_CTRL) + ")"), 1);

    const log_t escape = run([] { key(plat::VK_ESCAPE); });
    EXPECT_EQ(only(escape, "command"), (log_t{"D:command(-2)", "A:command(-2)"}));

    const log_t shift_escape = run([] {
        plat::inject_key(plat::VK_SHIFT, true);
        key(plat::VK_ESCAPE);
        plat::inject_key(plat::VK_SHIFT, false);
    });
    EXPECT_TRUE(only(shift_escape, "command").empty());
}

TEST_F(keyboard, tab_cycles_the_focus_with_notifications_and_still_reaches_the_dialog) {
    EXPECT_TRUE(a.has_focus());
    const log_t tabs = run([] {
        key(plat::VK_TAB);
        key(plat::VK_TAB);
        key(plat::VK_TAB);
    });
    // Showing tells the focused child first; then every Tab moves the focus one on, wrapping.
    EXPECT_EQ(only(tabs, ":focus"), (log_t{"A:focus(1)", "A:focus(0)", "B:focus(1)", "B:focus(0)", "C:focus(1)",
                                           "C:focus(0)", "A:focus(1)"}));
    EXPECT_EQ(wprobe::count_of(tabs, "D:char(9,9)"), 3);
    EXPECT_TRUE(a.has_focus());
    EXPECT_EQ(dialog.focus_list().index(), 0);
}

TEST_F(keyboard, latin1_letter_arrives_negative) {
    const log_t typed = run([] { key('E', 233); });
    EXPECT_EQ(only(typed, ":char"), (log_t{"A:char(-23,69)", "D:char(-23,69)"}));
}

TEST_F(keyboard, keypad_characters_are_removed_and_each_window_sees_the_zero_character_once) {
    const log_t typed = run([] {
        key(plat::VK_NUMPAD0 + 5);
        key(plat::VK_MULTIPLY);
    });
    // No character event carries '5'; the key itself arrives, with one (0, key) event per window.
    EXPECT_TRUE(only(typed, "(53,").empty());
    EXPECT_EQ(only(typed, "101"), (log_t{"A:char(0,101)", "A:key_down(101)", "D:char(0,101)", "D:key_down(101)",
                                        "A:key_up(101)", "D:key_up(101)"}));
    // Keypad operators are in the same band.
    EXPECT_TRUE(only(typed, "(42,").empty());
}

TEST_F(keyboard, a_deeper_focus_chain_still_gives_each_window_one_zero_character) {
    probe grandchild{"G", &log};
    ASSERT_EQ(grandchild.create(0, 0, 10, 10, nullptr, WINDOW_CHILD | WINDOW_FOCUS_CHILD, &a), OK);
    const log_t typed = run([] { key(plat::VK_F1); });
    const std::string f1 = std::to_string(plat::VK_F1);
    for (const char* who : {"G", "A", "D"}) {
        EXPECT_EQ(wprobe::count_of(typed, std::string(who) + ":char(0," + f1 + ")"), 1) << who;
        EXPECT_EQ(wprobe::count_of(typed, std::string(who) + ":key_down(" + f1 + ")"), 1) << who;
    }
    EXPECT_TRUE(only(typed, "B:").empty());
}

TEST_F(keyboard, handled_key_stops_at_the_child) {
    a.key_result = 1;
    const log_t typed = run([] { key(plat::VK_F1 + 1); });
    const std::string f2 = std::to_string(plat::VK_F1 + 1);
    EXPECT_EQ(wprobe::count_of(typed, "A:key_down(" + f2 + ")"), 1);
    EXPECT_EQ(wprobe::count_of(typed, "D:key_down(" + f2 + ")"), 0);
}

TEST_F(keyboard, alt_letter_comes_through_the_system_key_repost) {
    const log_t typed = run([] {
        plat::inject_key(plat::VK_MENU, true);
        key('X');
        plat::inject_key(plat::VK_MENU, false);
    });
    const std::string alt_x = std::to_string('X' + KEY_ALT);
    EXPECT_EQ(wprobe::count_of(typed, "D:key_down(" + alt_x + ")"), 1);
    EXPECT_EQ(wprobe::count_of(typed, "A:key_down(" + alt_x + ")"), 1);
    EXPECT_EQ(wprobe::count_of(typed, "D:key_up(" + alt_x + ")"), 1);
    // Alt+letter types nothing.
    EXPECT_TRUE(only(typed, "(120,").empty());
}

TEST_F(keyboard, repeats_that_piled_up_are_dropped_but_the_first_auto_repeat_passes) {
    // Four presses queued at once: the first, then three repeats counted in one message.
    const log_t piled = run([] {
        for (int i = 0; i < 4; ++i) plat::inject_key('K', true);
        plat::inject_key('K', false);
    });
    EXPECT_EQ(wprobe::count_of(piled, "D:key_down(75)"), 1);
    EXPECT_EQ(wprobe::count_of(piled, "D:char(107,75)"), 1);

    // A single auto-repeat taken on its own passes.
    log.clear();
    dialog.ticks_left = 2;
    plat::inject_key('K', true);
    EXPECT_EQ(dialog.run_modal(), OK);  // a short loop takes the press
    pump_all_messages();
    plat::inject_key('K', true);  // the key is still down: an auto-repeat
    plat::inject_key('K', false);
    pump_all_messages();
    dialog.hide();
    EXPECT_EQ(wprobe::count_of(log, "D:key_down(75)"), 2);
}

TEST_F(keyboard, without_a_modal_window_keys_go_to_the_key_window) {
    log.clear();
    key('Q');
    pump_all_messages();
    EXPECT_EQ(log, (log_t{"M:key_down(81)", "M:char(113,81)", "M:key_up(81)"}));
    EXPECT_EQ(last_key(), 81);
}

}  // namespace
