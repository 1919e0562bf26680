/** @file input_posted_key_test.cpp Key-downs posted by code type the characters real keys type. */
#include "window_fixture.h"

namespace {

using namespace plat;
using wtest::window_test;

// One row posts a single key-down, with at most one modifier really held. Nothing is injected for
// vk itself, so its character has to be worked out from the posted code, the kind of message and
// the modifiers.
struct posted_case {
    const char* name;
    uint32_t held;  // 0: none; pressed before the post, released after
    uint32_t down_message;
    uint32_t vk;
    int character;  // -1: no character message
    uint32_t char_message;
};

class posted_key_test : public window_test, public ::testing::WithParamInterface<posted_case> {};

TEST_P(posted_key_test, a_posted_key_down_translates_like_a_typed_one) {
    const auto& c = GetParam();
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    if (c.held) inject_key(c.held, true);
    pump();
    // Drops what the held key logged. Shift's own WM_KEYDOWN would otherwise be counted along with
    // the posted one.
    wtest::log().clear();
    // The last argument is the key data, here just a repeat count of one.
    post_message(w, c.down_message, c.vk, 1);
    pump();
    ASSERT_EQ(got(w, c.down_message).size(), 1u) << c.name;
    expect_character(w, c.char_message, c.character, c.name);
    if (c.held) inject_key(c.held, false);
    pump();
}

// The kind of message picks the kind of character: 'X' posted as WM_SYSKEYDOWN gives WM_SYSCHAR
// with or without Alt, while the same key posted as WM_KEYDOWN with Alt held gives none. Ctrl
// turns Enter from 13 into 10. The last row must not be cut to a byte, which would make it an 'A'.
INSTANTIATE_TEST_SUITE_P(
    cases, posted_key_test,
    ::testing::Values(posted_case{"Enter", 0, WM_KEYDOWN, VK_RETURN, 13, WM_CHAR},
                      posted_case{"Escape", 0, WM_KEYDOWN, VK_ESCAPE, 27, WM_CHAR},
                      posted_case{"Tab", 0, WM_KEYDOWN, VK_TAB, 9, WM_CHAR},
                      posted_case{"Backspace", 0, WM_KEYDOWN, VK_BACK, 8, WM_CHAR},
                      posted_case{"Space", 0, WM_KEYDOWN, VK_SPACE, ' ', WM_CHAR},
                      posted_case{"letter", 0, WM_KEYDOWN, 'Q', 'q', WM_CHAR},
                      posted_case{"digit", 0, WM_KEYDOWN, '4', '4', WM_CHAR},
                      posted_case{"Shift+letter", VK_SHIFT, WM_KEYDOWN, 'Q', 'Q', WM_CHAR},
                      posted_case{"Shift+digit", VK_SHIFT, WM_KEYDOWN, '2', '@', WM_CHAR},
                      posted_case{"Ctrl+letter", VK_CONTROL, WM_KEYDOWN, 'C', 3, WM_CHAR},
                      posted_case{"Ctrl+Enter", VK_CONTROL, WM_KEYDOWN, VK_RETURN, 10, WM_CHAR},
                      posted_case{"system key", 0, WM_SYSKEYDOWN, 'X', 'x', WM_SYSCHAR},
                      posted_case{"Alt+letter handed on as a plain key", VK_MENU, WM_KEYDOWN, 'X', -1, WM_CHAR},
                      posted_case{"Alt+letter as a system key", VK_MENU, WM_SYSKEYDOWN, 'X', 'x', WM_SYSCHAR},
                      posted_case{"arrow types nothing", 0, WM_KEYDOWN, VK_LEFT, -1, WM_CHAR},
                      posted_case{"code beyond a byte", 0, WM_KEYDOWN, 0x10000 + 'A', -1, WM_CHAR}));

// Each message carries VK_RETURN, which as a key-down would type 13, so a refusal can come from
// the message id alone.
TEST_F(window_test, only_key_downs_translate) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    for (uint32_t id : {WM_KEYUP, WM_SYSKEYUP, WM_CHAR, WM_LBUTTONDOWN}) {
        message m;
        m.window = w;
        m.id = id;
        m.wparam = VK_RETURN;
        EXPECT_FALSE(translate_message(m)) << id;
    }
    // Lets a character that was queued in spite of the false result reach the log, where the next
    // check would find it.
    pump();
    EXPECT_TRUE(got(w, WM_CHAR).empty());
}

// The posted key must take its modifiers from the input fetched last, here the A pressed under
// Shift, and not from the keyboard as it is now, with Shift already up.
TEST_F(window_test, a_posted_key_down_carries_the_modifiers_of_the_input_being_handled) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    pump();
    inject_key(VK_SHIFT, true);
    inject_key('A', true);
    inject_key(VK_SHIFT, false);  // released already, but after the press being handled
    message m;
    ASSERT_TRUE(peek_message(m, w, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));  // Shift
    ASSERT_TRUE(peek_message(m, w, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));  // A, with Shift
    ASSERT_EQ(m.wparam, uintptr_t('A'));
    // What a handler of that press posts is typed with Shift too.
    post_message(w, WM_KEYDOWN, 'B', 1);
    // The release of Shift is still queued, but the filter for WM_KEYDOWN passes over it. Fetching
    // it here would change which input counts as the one being handled.
    ASSERT_TRUE(peek_message(m, w, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    ASSERT_EQ(m.wparam, uintptr_t('B'));
    EXPECT_TRUE(m.modifiers & MOD_SHIFT);
    ASSERT_TRUE(translate_message(m));
    ASSERT_TRUE(peek_message(m, w, WM_CHAR, WM_CHAR, PM_REMOVE));
    // The capital is the proof: without the Shift carried over, the same code would type 'b'.
    EXPECT_EQ(m.wparam, uintptr_t('B'));
}

// The third argument of inject_key is the character recorded with the press. Here it is 0xE9, an e
// with an acute accent, where the key code alone would give a plain 'e'. Exactly one character may
// arrive, so the recorded one replaces the other and isn't added to it.
TEST_F(window_test, a_recorded_character_wins_over_the_key_table) {
    const hwnd w = make(0, 0, 100, 100, 0, 1, false);
    inject_key('E', true, 0xE9);  // what a French keyboard typed for this key
    pump();
    const auto chars = got(w, WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wparam, uintptr_t(0xE9));
}

}  // namespace
