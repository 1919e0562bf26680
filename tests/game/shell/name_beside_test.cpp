/** @file name_beside_test.cpp A name stands next to what it names: at its asked place when that is clear, else beside its anchor within the reach, clear where it can be, else over the least. */
#include <gtest/gtest.h>

#include "game/shell/name_beside.h"

namespace {

TEST(NameBeside, ANameStaysByItsAnchorClearWhereItCanAndOverTheLeastWhereItCannot) {
    struct row {
        const char* what;
        name_wish wish;
        std::vector<label_box> marks;
        label_box expected;
        int32_t covered;
    };
    const label_room room{0, 400, 0, 300};
    const label_box point{200, 100, 0, 0};
    const label_box asked{200, 100, 60, 10};  // hanging from the point
    const row cases[] = {
        {"clear already: it stays", {point, asked}, {{300, 200, 20, 20}}, asked, 0},
        // Straight beside on either side still meets the mark; slid up by half its height, the
        // name to the right stands clear of it, a pixel off the point.
        {"a mark over its spot: beside the point, to the right", {point, asked}, {{200, 100, 40, 12}}, {231, 90, 60, 10}, 0},
        // The mark's top is 8 pixels above the point: above it, 8 off, is the nearest clear place.
        {"right and left taken: above", {point, asked}, {{200, 92, 180, 20}}, {200, 82, 60, 10}, 0},
        {"the room's edge to the right: to the left", {{370, 100, 0, 0}, {370, 100, 60, 10}}, {{370, 100, 40, 12}},
         {339, 90, 60, 10}, 0},
        // The big mark covers every place within reach whole (600 pixels); 4 above the point
        // the name's foot clears the small one, nearer places all meet it.
        {"a mark all round within reach: never further, over the least", {point, asked}, {{200, 60, 300, 80}, {200, 96, 30, 8}},
         {200, 86, 60, 10}, 600},
    };
    for (const row& c : cases) {
        const std::vector<label_box> placed = place_names_beside({c.wish}, c.marks, room, 10);
        ASSERT_EQ(placed.size(), 1u);
        const label_box& b = placed[0];
        EXPECT_EQ(b.x, c.expected.x) << c.what;
        EXPECT_EQ(b.y, c.expected.y) << c.what;
        EXPECT_LE(name_gap(b, c.wish.anchor), 10) << c.what;
        EXPECT_EQ(covered_pixels(b, c.marks), c.covered) << c.what;
    }
}

TEST(NameBeside, TwoNamesOfOneSpotStandApartBothWithinReach) {
    const label_box point{200, 100, 0, 0};
    const std::vector<label_box> placed =
        place_names_beside({{point, {200, 100, 60, 10}}, {point, {200, 100, 60, 10}}}, {}, {0, 400, 0, 300}, 10);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(covered_pixels(placed[1], {placed[0]}), 0);
    EXPECT_LE(name_gap(placed[1], point), 10);
}

}  // namespace
