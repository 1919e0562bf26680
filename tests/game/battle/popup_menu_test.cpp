/** @file popup_menu_test.cpp The popup text menu: looks, items and hot keys, the modal loop's inputs, the right-hand column and the unterminated last line. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/popup_menu.h"
#include "plat/input.h"

namespace {

// A question and two items with hot keys Y and N.
constexpr const char* QUESTION = "Release them?\n Yes\n No\n";

// Lays out menu text with popup_menu_layout() and feeds made-up input to popup_menu_step(), which
// moves the highlight in a popup_loop until it is done and holds a result. The layout is only read
// by the steps, so one layout serves several loops. Each test passes no font, and the expected
// widths then count 8 pixels a character.
popup_event key(int32_t k) {
    popup_event e;
    e.key = k;
    return e;
}

popup_event click_at(int32_t x, int32_t y) {
    popup_event e;
    e.has_pointer = 1;
    e.px = x;
    e.py = y;
    e.click = 1;
    e.released = 1;
    return e;
}

// An odd y gives the framed look and an even one the parchment look, so moving a menu by one pixel
// also changes its colours.
TEST(PopupMenu, LookFollowsTheParityOfY) {
    const popup_layout framed = popup_menu_layout(QUESTION, 8, 9, nullptr);
    EXPECT_TRUE(framed.framed);
    EXPECT_EQ(framed.item_colour, 7);
    EXPECT_EQ(framed.highlight_colour, 255);
    EXPECT_EQ(framed.title_colour, 254);
    const popup_layout parchment = popup_menu_layout(QUESTION, 8, 8, nullptr);
    EXPECT_FALSE(parchment.framed);
    EXPECT_EQ(parchment.item_colour, 248);
    EXPECT_EQ(parchment.highlight_colour, 0);
    EXPECT_EQ(parchment.title_colour, 6);
}

TEST(PopupMenu, TitleAndTwoItemsWithHotKeysAndBox) {
    const popup_layout p = popup_menu_layout(QUESTION, 80, 80, nullptr);
    EXPECT_EQ(p.item_count, 2);
    EXPECT_EQ(p.first_item_line, 1);
    EXPECT_EQ(p.hot_keys[0], 'Y');
    EXPECT_EQ(p.hot_keys[1], 'N');
    // The value 255 marks the end of the keys, right after the last item.
    EXPECT_EQ(p.hot_keys[2], 255);
    // widest line "Release them?" = 13 chars x 8 px
    EXPECT_EQ(p.right, 80 + 104 * 2 / 5 + 8);
    // Three lines of 7 pixels and 6 more put the bottom at 107. The width is scaled by 2/5 first:
    // 208 / 5 gives 41, so the right edge is at 129.
    EXPECT_EQ(p.bottom, 80 + 7 * 3 + 6);
}

TEST(PopupMenu, ModalLoopCases) {
    const popup_layout p = popup_menu_layout(QUESTION, 80, 80, nullptr);
    // The rows start 4 below the top; skipping the title and the first item adds 14, and 3 more
    // lands in the middle of the 7 pixel row, at 101.
    const int32_t second_row_y = 80 + 4 + 7 * 2 + 3;
    struct step_case {
        const char* name;
        std::vector<popup_event> events;
        int32_t initial;
        int32_t result;
    };
    popup_event outside;
    outside.has_pointer = 1;
    outside.px = 10;
    outside.py = 10;
    // A result of -1 means no item was chosen. Keys are compared by their low five bits: '9' is 57
    // and 'Y' is 89, and both leave 25. A pointer outside the box takes the highlight away, so
    // Enter then returns -1 although item 0 was current.
    const std::vector<step_case> cases = {
        {"click on the second item", {click_at(90, second_row_y)}, -1, 1},
        {"Esc", {key(plat::VK_ESCAPE)}, 0, -1},
        {"hot key then Enter", {key('Y'), key(plat::VK_RETURN)}, -1, 0},
        {"same low five bits as a hot key", {key('9'), key(plat::VK_RETURN)}, -1, 0},  // '9' & 31 == 'Y' & 31
        {"Up on item 0 stays", {key(plat::VK_UP), key(plat::VK_UP), key(plat::VK_RETURN)}, 0, 0},
        {"Down on the last stays", {key(plat::VK_DOWN), key(plat::VK_DOWN), key(plat::VK_DOWN), key(plat::VK_RETURN)}, 0, 1},
        {"pointer outside, Enter", {outside, key(plat::VK_RETURN)}, 0, -1},
        {"click on the title", {click_at(90, 80 + 5)}, -1, -1},
    };
    for (const step_case& c : cases) {
        // Each case needs a fresh loop, since done and result stay set from the one before.
        popup_loop s;
        s.current = c.initial;
        for (const popup_event& e : c.events) popup_menu_step(p, s, e);
        EXPECT_TRUE(s.done) << c.name;
        EXPECT_EQ(s.result, c.result) << c.name;
    }
}

TEST(PopupMenu, HotKeyHighlightsWithoutEnding) {
    const popup_layout p = popup_menu_layout(QUESTION, 80, 80, nullptr);
    popup_loop s;
    popup_menu_step(p, s, key('N'));
    EXPECT_FALSE(s.done);
    EXPECT_EQ(s.current, 1);
}

TEST(PopupMenu, UnterminatedLastLineIsAnItemAndTheTextStaysUnchanged) {
    // The text is a constant array, so the layout has to find the end of the last line without
    // writing a terminator into it.
    static const char literal[] = "Speed\n 0 Pause\n 1 Slow|F1";
    const popup_layout p = popup_menu_layout(literal, 8, 9, nullptr);
    EXPECT_EQ(p.item_count, 2);
    EXPECT_EQ(p.hot_keys[1], '1');
    EXPECT_STREQ(literal, "Speed\n 0 Pause\n 1 Slow|F1");
    // "|" adds an X width: " 1 Slow|F1" = 10 chars + 1
    EXPECT_EQ(p.widest, 11 * 8);
}

TEST(PopupMenu, LinesBeyondTheScreenAreCut) {
    const popup_layout p = popup_menu_layout("A\n B\n C\n D\n", 8, 218, nullptr);
    // The 14 pixels left hold two lines, and the title takes one of them, so only B remains as an
    // item.
    EXPECT_EQ(p.line_start.size(), 2u);  // (232 - 218) / 7
    EXPECT_EQ(p.item_count, 1);
}

}  // namespace
