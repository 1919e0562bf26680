/** @file input_keyboard_test.cpp Key messages, character translation, repeats and system keys. */
#include "window_fixture.h"

namespace {

using namespace plat;
using wtest::window_test;

// One row is a single press and release of vk while the held keys are down. The key-down must
// carry the key code, the character message what that key types: the "a" row expects 'A' in the
// first and 'a' in the second.
struct key_case {
    const char* name;
    std::vector<uint32_t> held;  // pressed before, released after
    uint32_t vk;
    uint32_t down_message;
    int character;  // -1: no character message
    uint32_t char_message;
};

class key_test : public window_test, public ::testing::WithParamInterface<key_case> {};

TEST_P(key_test, keys_make_the_right_messages_and_characters) {
    const auto& c = GetParam();
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    for (uint32_t h : c.held) inject_key(h, true);
    pump();
    // The held keys log messages of their own. Shift, for one, makes a WM_KEYDOWN, so without this
    // clear the Shift+a row would find two key-downs where the next checks demand one.
    wtest::log().clear();
    inject_key(c.vk, true);
    inject_key(c.vk, false);
    pump();
    // This has to be a fatal check, because the next line indexes the first entry.
    ASSERT_EQ(got(w, c.down_message).size(), 1u) << c.name;
    EXPECT_EQ(got(w, c.down_message)[0].wparam, c.vk) << c.name;
    expect_character(w, c.char_message, c.character, c.name);
    for (uint32_t h : c.held) inject_key(h, false);
    pump();
}

// Letter keys have the code of the capital, whatever the case typed, so Shift alone decides
// between 'a' and 'A'. Ctrl with a letter gives its place in the alphabet: 'C' is 67, and 67 - 64
// = 3. F10 arrives as a system key although Alt is up, and types nothing.
INSTANTIATE_TEST_SUITE_P(
    cases, key_test,
    ::testing::Values(key_case{"a", {}, 'A', WM_KEYDOWN, 'a', WM_CHAR},
                      key_case{"Shift+a", {VK_SHIFT}, 'A', WM_KEYDOWN, 'A', WM_CHAR},
                      key_case{"Ctrl+c", {VK_CONTROL}, 'C', WM_KEYDOWN, 3, WM_CHAR},
                      key_case{"Enter", {}, VK_RETURN, WM_KEYDOWN, 13, WM_CHAR},
                      key_case{"Escape", {}, VK_ESCAPE, WM_KEYDOWN, 27, WM_CHAR},
                      key_case{"Tab", {}, VK_TAB, WM_KEYDOWN, 9, WM_CHAR},
                      key_case{"Backspace", {}, VK_BACK, WM_KEYDOWN, 8, WM_CHAR},
                      key_case{"Space", {}, VK_SPACE, WM_KEYDOWN, ' ', WM_CHAR},
                      key_case{"keypad 7", {}, VK_NUMPAD0 + 7, WM_KEYDOWN, '7', WM_CHAR},
                      key_case{"Shift+1", {VK_SHIFT}, '1', WM_KEYDOWN, '!', WM_CHAR},
                      key_case{"F1", {}, VK_F1, WM_KEYDOWN, -1, WM_CHAR},
                      key_case{"Page Down", {}, VK_NEXT, WM_KEYDOWN, -1, WM_CHAR},
                      key_case{"Left", {}, VK_LEFT, WM_KEYDOWN, -1, WM_CHAR},
                      key_case{"Alt+X", {VK_MENU}, 'X', WM_SYSKEYDOWN, 'x', WM_SYSCHAR},
                      key_case{"F10", {}, VK_F10, WM_SYSKEYDOWN, -1, WM_CHAR}));

// All four key events are queued before the first is translated, so a character simply appended to
// the queue would come out after B's release. It has to be handed out ahead of the input already
// waiting.
TEST_F(window_test, a_character_follows_its_own_key_down_before_later_keys) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    pump();  // the first paint
    inject_key('A', true);
    inject_key('A', false);
    inject_key('B', true);
    inject_key('B', false);
    std::vector<uint32_t> order;
    message m;
    // The range from WM_KEYDOWN to WM_CHAR also takes in WM_KEYUP, so the loop sees releases and
    // characters as well as presses.
    while (peek_message(m, 0, WM_KEYDOWN, WM_CHAR, PM_REMOVE)) {
        // Characters are recorded by their code and other messages by their id. The two can't be
        // confused here: 'a' is 97, while WM_KEYDOWN is 256.
        order.push_back(m.id == WM_CHAR ? uint32_t(m.wparam) : m.id);
        translate_message(m);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{WM_KEYDOWN, 'a', WM_KEYUP, WM_KEYDOWN, 'b', WM_KEYUP}));
    (void)w;
}

// The fresh press stays a message of its own with count 1. The three repeats behind it, not yet
// fetched, merge into a second one with count 3 that is marked as already down.
TEST_F(window_test, held_key_repeats_pile_up_in_one_message) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    inject_key('Q', true);
    for (int i = 0; i < 3; ++i) inject_key('Q', true);  // auto-repeat while busy
    inject_key('Q', false);
    pump();
    const auto downs = got(w, WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].lparam & KEYDATA_REPEAT_MASK, 1);
    EXPECT_FALSE(downs[0].lparam & KEYDATA_WAS_DOWN);
    EXPECT_EQ(downs[1].lparam & KEYDATA_REPEAT_MASK, 3);
    EXPECT_TRUE(downs[1].lparam & KEYDATA_WAS_DOWN);
    // Translation makes one character per key-down message, not per repeat: four presses went in,
    // two messages came out, so two characters follow.
    EXPECT_EQ(got(w, WM_CHAR).size(), 2u);
}

TEST_F(window_test, modifiers_are_those_held_when_the_message_happened) {
    make(0, 0, 100, 100, 0, 1, false);
    inject_key(VK_SHIFT, true);
    inject_key('Z', true);
    inject_key(VK_SHIFT, false);
    message m;
    ASSERT_TRUE(peek_message(m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));  // the Shift press
    ASSERT_TRUE(peek_message(m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wparam, uintptr_t('Z'));
    EXPECT_TRUE(m.modifiers & MOD_SHIFT);
    // The release of Shift is still in the queue, outside the range fetched above. The state at
    // the message therefore still has Shift down, while the asynchronous state already follows the
    // last key injected.
    EXPECT_TRUE(key_down_at_message(VK_SHIFT));
    EXPECT_FALSE(async_key_down(VK_SHIFT));  // released meanwhile
}

TEST_F(window_test, alt_f4_becomes_a_close_request) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    const hwnd child = make(0, 0, 10, 10, w, 2);
    // The focus is put on the child so that Alt+F4 is typed there. The window that must be gone at
    // the end is nevertheless its parent.
    set_focus(child);
    inject_key(VK_MENU, true);
    inject_key(VK_F4, true);
    inject_key(VK_F4, false);
    inject_key(VK_MENU, false);
    pump();
    EXPECT_FALSE(is_window(w));
}

TEST_F(window_test, keys_go_to_the_focus_window) {
    const hwnd a = make(0, 0, 100, 100, 0, 1, false);
    const hwnd b = make(0, 0, 10, 10, a, 2);
    set_focus(b);
    // Nothing was pumped since the call, so set_focus itself has to deliver this message before it
    // returns.
    EXPECT_EQ(got(b, WM_SETFOCUS).size(), 1u);
    inject_key('K', true);
    pump();
    EXPECT_EQ(got(b, WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(got(a, WM_KEYDOWN).empty());
}

// A result of 0 means the key has no character. Letters come back as capitals, so this mapping
// takes no account of Shift. 'A' + 0x10000 would turn into 'A' if the code were cut to its low
// byte.
TEST(key_mapping, virtual_keys_to_characters) {
    EXPECT_EQ(plat::vk_to_char('A'), 'A');
    EXPECT_EQ(plat::vk_to_char(plat::VK_RETURN), 13);
    EXPECT_EQ(plat::vk_to_char(plat::VK_LEFT), 0);
    EXPECT_EQ(plat::vk_to_char('A' + 0x10000), 0);  // a code with modifier bits has none
}

}  // namespace
