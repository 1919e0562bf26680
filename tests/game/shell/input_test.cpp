/** @file input_test.cpp The main window's events in the input record, and the polls over it. */
#include <gtest/gtest.h>

#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"
#include "vorlak/core/pump.h"

namespace {

// Injects keys and mouse events into the main window and checks what they leave in the input
// record and the key state, and how the polls and waits read them. Injected events stay queued
// until something pumps them, so a test that reads the record directly pumps first. Taking a key
// or a character also clears it, which is why the order of polls and takes matters.
class input_record_test : public main_window_test {
protected:
    static void press(uint32_t vk) {
        plat::inject_key(vk, true);
        plat::inject_key(vk, false);
    }
    // One call handles one message, so the loop runs until the queue has no key left.
    static void pump_keys() {
        while (vorlak::pump_key_message() != 0) {
        }
    }
    static void pump_mouse() {
        while (vorlak::pump_mouse_message() != 0) {
        }
    }
};

TEST_F(input_record_test, clicks_fill_the_record_in_pixels_and_design_units) {
    struct entry {
        int button;
        bool twice;
        int32_t record_button, double_click;
    };
    const entry cases[] = {{0, false, 1, 0}, {1, false, 2, 0}, {0, true, 1, 1}, {1, true, 2, 1}};
    for (const entry& c : cases) {
        // The record is shared by the cases: without this a double click or button from the last
        // row could pass for this one's.
        reset_input_record();
        plat::advance_clock(1000);  // far from the last click: no double click by accident
        plat::inject_mouse_move(503, 251);
        plat::inject_mouse_button(c.button, true);
        plat::inject_mouse_button(c.button, false);
        // The second press of a double click is the double click itself.
        if (c.twice) plat::inject_mouse_button(c.button, true);
        pump_mouse();
        EXPECT_EQ(input_record.pixel_x, 503);
        EXPECT_EQ(input_record.pixel_y, 251);
        // A design unit is 2.5 pixels, rounded down: 503 gives 201 and 251 gives 100.
        EXPECT_EQ(input_record.design_x, 201);
        EXPECT_EQ(input_record.design_y, 100);
        EXPECT_EQ(input_record.button, c.record_button);
        EXPECT_EQ(input_record.fresh, 1);
        EXPECT_EQ(input_record.double_click, c.double_click);
        EXPECT_EQ(input_record.press_x, 201);
        // The double click was read with its second press still down; it has to be released before
        // the held state can be 0.
        if (c.twice) {
            plat::inject_mouse_button(c.button, false);
            pump_mouse();
        }
        EXPECT_EQ(key_state.mouse_held, 0);
    }
}

TEST_F(input_record_test, a_held_button_is_seen_until_released) {
    plat::inject_mouse_move(100, 100);
    plat::inject_mouse_button(1, true);
    pump_mouse();
    // The held state uses the record's numbering, 2 for the right button, not the injected index
    // 1.
    EXPECT_EQ(key_state.mouse_held, 2);
    EXPECT_EQ(input_record.press_y, 40);
    plat::inject_mouse_button(1, false);
    pump_mouse();
    EXPECT_EQ(key_state.mouse_held, 0);
}

TEST_F(input_record_test, keypad_digits_are_keys_and_main_digits_characters) {
    struct entry {
        uint32_t vk;
        bool shift;
        int32_t key, character, shift_enter;
    };
    // Keypad 1 has key code 97, which is also the letter 'a', so it must leave no character. Shift
    // with Return adds 0x10000 to the key (13 becomes 0x1000D) while the character stays 13.
    const entry cases[] = {
        {plat::VK_NUMPAD0 + 1, false, 97, 0, 0},
        {'1', false, '1', '1', 0},
        {plat::VK_ESCAPE, false, 27, 27, 0},
        {plat::VK_RETURN, true, 0x1000D, 13, 1},
        {plat::VK_RETURN, false, 13, 13, 0},
        {plat::VK_DOWN, false, plat::VK_DOWN, 0, 0},
    };
    for (const entry& c : cases) {
        reset_input_record();
        if (c.shift) plat::inject_key(plat::VK_SHIFT, true);
        press(c.vk);
        // Shift's release is queued behind the key, so it is pumped last and must not replace the
        // key recorded before it.
        if (c.shift) plat::inject_key(plat::VK_SHIFT, false);
        pump_keys();
        EXPECT_EQ(take_key(), c.key) << c.vk;
        EXPECT_EQ(take_char(), c.character) << c.vk;
        EXPECT_EQ(key_state.shift_enter, c.shift_enter) << c.vk;
        // The first take emptied both fields, so a second finds nothing.
        EXPECT_EQ(take_key(), 0);
        EXPECT_EQ(take_char(), 0);
    }
}

TEST_F(input_record_test, a_key_polled_twice_without_being_taken_is_lost) {
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(no_key_pending(), 1);
    press('A');
    EXPECT_EQ(poll_key(), 1);
    // The first poll reported the key; this one drops it, its character included.
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(take_key(), 0);
    EXPECT_EQ(take_char(), 0);
    press('B');
    EXPECT_EQ(poll_key(), 1);
    // One poll leaves the key in place. Without Shift the character is lower case, though the key
    // is 'B'.
    EXPECT_EQ(take_char(), 'b');
}

TEST_F(input_record_test, timed_waits_end_early_on_input_and_flush_it) {
    uint32_t before = plat::now_ms();
    // A wait of zero returns without the clock moving, so the start time read above still serves
    // the next wait.
    EXPECT_EQ(wait_hundredths(0, 1), 0);
    EXPECT_EQ(plat::now_ms(), before);

    // 50 hundredths are 500 ms; the upper bound leaves less than 20 ms for overshoot.
    EXPECT_EQ(wait_hundredths(50, 1), 0);
    EXPECT_GE(plat::now_ms() - before, 500u);
    EXPECT_LT(plat::now_ms() - before, 520u);

    press('Q');
    before = plat::now_ms();
    EXPECT_EQ(wait_hundredths(50, 1), 1);
    EXPECT_LT(plat::now_ms() - before, 50u);
    // The key that ended the wait is used up by it and does not reach the next reader.
    EXPECT_EQ(take_key(), 0);
    EXPECT_EQ(take_char(), 0);

    plat::inject_mouse_move(10, 10);
    plat::inject_mouse_button(0, true);
    plat::inject_mouse_button(0, false);
    EXPECT_EQ(wait_hundredths(50, 1), 1);
    EXPECT_EQ(input_record.button, 0);

    press('Q');  // a wait that may not be interrupted runs its full time
    before = plat::now_ms();
    EXPECT_EQ(wait_hundredths(20, 0), 0);
    EXPECT_GE(plat::now_ms() - before, 200u);
}

TEST_F(input_record_test, the_wait_is_right_across_a_wrap_of_the_clock) {
    // The clock starts 256 ms before it wraps, so a 500 ms wait ends near 244. Comparing against a
    // plain end time would stop at once; the unsigned difference still gives 500.
    plat::use_manual_clock(true, 0xFFFFFF00u);
    EXPECT_EQ(wait_hundredths(50, 0), 0);
    EXPECT_GE(plat::now_ms() - 0xFFFFFF00u, 500u);
    EXPECT_LT(plat::now_ms() - 0xFFFFFF00u, 520u);
}

TEST_F(input_record_test, flushing_drops_keys_and_the_button) {
    press('X');
    press('Y');
    // Set by hand with no mouse event queued, so the flush has to clear the record itself as well
    // as the waiting keys.
    input_record.button = 2;
    flush_input();
    EXPECT_EQ(no_key_pending(), 1);
    EXPECT_EQ(input_record.button, 0);
}

using input_record_death_test = input_record_test;

TEST_F(input_record_death_test, a_close_request_ends_the_program_with_3) {
    // This style runs the statement in a newly started process, so the exit does not end the test
    // program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            plat::inject_close_request();
            vorlak::pump_all_messages();
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
