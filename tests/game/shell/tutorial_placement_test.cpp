/** @file tutorial_placement_test.cpp The tutor's box and his text stand clear of what the lesson's text speaks of and of the status line: tables of foci, asked-for points and text heights, and the focus a section's POINTER lines note. */
#include <gtest/gtest.h>

#include "game/shell/tutorial_placement.h"

namespace {

constexpr int32_t BOX = 198;
constexpr int32_t TEXT_W = 316;
constexpr int32_t GAP_LEFT = 8;

bool overlap(const screen_rect& a, const screen_rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

TEST(TutorPlacement, TheBoxAndItsTextStandClearOfTheFocus) {
    const struct {
        const char* name;
        int32_t x, y;
        screen_rect focus;
        bool moves;
        bool left;  ///< the side the box and text end on
    } cases[] = {
        // The lesson's brigade, centred by the view and spread to its right, as lesson 1 opens.
        {"a brigade right of the centre", 400, 300, {370, 220, 630, 330}, true, true},
        {"a battery pair left of the centre", 400, 300, {150, 240, 430, 320}, true, false},
        {"a place at the centre", 400, 300, {352, 252, 448, 348}, true, true},
        {"a point already clear of the focus", 140, 300, {370, 220, 630, 330}, false, true},
        {"nothing known", 400, 300, {}, false, false},
        {"a focus filling the right", 400, 300, {330, 100, 790, 400}, true, true},
    };
    for (const auto& c : cases) {
        const tutor_placement p = place_tutor(c.x, c.y, c.focus, BOX, BOX);
        const screen_rect box{p.box_x - BOX / 2, p.box_y - BOX / 2, p.box_x + BOX / 2, p.box_y + BOX / 2};
        EXPECT_EQ(p.box_x != c.x || p.box_y != c.y, c.moves) << c.name;
        EXPECT_GE(box.left, 0) << c.name;
        EXPECT_LE(box.right, 800) << c.name;
        if (c.focus.empty()) continue;
        EXPECT_FALSE(overlap(box, c.focus)) << c.name << ": box " << box.left << ".." << box.right;
        // The text's column: from its left edge, or back from its right edge.
        const int32_t text_left = p.text_x >= 0 ? p.text_x : 800 + p.text_x - TEXT_W;
        EXPECT_EQ(p.text_x >= 0, c.left) << c.name;
        EXPECT_GE(text_left, 0) << c.name;
        EXPECT_LE(text_left + TEXT_W, 800) << c.name;
        EXPECT_TRUE(text_left + TEXT_W < c.focus.left || text_left > c.focus.right)
            << c.name << ": text " << text_left << ".." << text_left + TEXT_W;
    }
}

TEST(TutorPlacement, TheTextStandsBesideTheBoxAndClearOfTheStatusLine) {
    const struct {
        const char* name;
        int32_t box_y;
        screen_rect focus;
        int32_t text_h;
        bool above;
        bool raised;
        bool fits = true;  ///< the text finds room above the status line
    } cases[] = {
        // Lesson 1's opening box at the left, the brigade to its right: English fits below,
        // the taller French and German texts raise the tutor.
        {"a short text below", 300, {370, 220, 630, 330}, 140, false, false},
        {"a tall text below raises the box", 300, {370, 220, 630, 330}, 190, false, true},
        {"a box low on the screen with room above", 440, {370, 220, 630, 330}, 190, true, false},
        {"a text taller than any room below", 300, {}, 340, false, true},
        {"a focus above the box: raised only as far as that leaves it clear", 300, {0, 100, 300, 190}, 160, false, true, false},
    };
    for (const auto& c : cases) {
        tutor_placement p{120, c.box_y, GAP_LEFT};
        const int32_t y = place_tutor_text(p, c.focus, BOX, BOX, c.text_h);
        const screen_rect box{p.box_x - BOX / 2, p.box_y - BOX / 2, p.box_x + BOX / 2, p.box_y + BOX / 2};
        const int32_t top = y >= 0 ? y : 600 + y - c.text_h;
        const screen_rect text{8, top, 8 + TEXT_W, top + c.text_h};
        EXPECT_EQ(y < 0, c.above) << c.name;
        EXPECT_EQ(p.box_y < c.box_y, c.raised) << c.name;
        EXPECT_GE(box.top, 0) << c.name;
        EXPECT_GE(text.top, 0) << c.name;
        if (c.fits) {
            EXPECT_LE(text.bottom, STATUS_STRIP_TOP) << c.name << ": the text reaches " << text.bottom;
        }
        EXPECT_LE(box.bottom, STATUS_STRIP_TOP) << c.name;
        EXPECT_FALSE(overlap(box, text)) << c.name;
        EXPECT_FALSE(overlap(box, c.focus)) << c.name;
    }
}

TEST(TutorPlacement, TheBoxStaysOnTheScreenWhereverItIsAsked) {
    for (const int32_t x : {0, 50, 799})
        for (const int32_t y : {0, 580}) {
            const tutor_placement p = place_tutor(x, y, {}, BOX, BOX);
            EXPECT_GE(p.box_x - BOX / 2, 0);
            EXPECT_LE(p.box_x + BOX / 2, 800);
            EXPECT_GE(p.box_y - BOX / 2, 0);
            EXPECT_LE(p.box_y + BOX / 2, 600);
        }
}

}  // namespace
