/** @file tutorial_placement_test.cpp The tutor's box and his text stand clear of what the lesson's text speaks of: a table of foci and asked-for points, and the focus a section's POINTER lines note. */
#include <gtest/gtest.h>

#include "game/shell/tutorial_placement.h"

namespace {

constexpr int32_t BOX = 198;
constexpr int32_t TEXT_W = 316;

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
