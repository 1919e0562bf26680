/** @file label_spread_test.cpp Names of units standing close together are spread so that none is written over another, each as near its unit as a free place allows. */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/shell/label_spread.h"

namespace {

bool overlap(const label_box& a, const label_box& b) {
    const int32_t al = a.x - a.width / 2, bl = b.x - b.width / 2;
    return al < bl + b.width && bl < al + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(LabelSpread, CloseLabelsEndApartAndNearTheirUnits) {
    struct row {
        const char* what;
        std::vector<label_box> asked;
        std::vector<int32_t> expected_y;
    };
    const row cases[] = {
        {"apart already: nothing moves", {{100, 100, 60, 14}, {300, 100, 60, 14}}, {100, 100}},
        {"side by side, touching edges only", {{100, 100, 60, 14}, {160, 100, 60, 14}}, {100, 100}},
        {"the same place: the second goes one line up", {{100, 100, 60, 14}, {100, 100, 60, 14}}, {100, 86}},
        {"three on one spot: up, then down", {{100, 100, 60, 14}, {100, 100, 60, 14}, {100, 100, 60, 14}}, {100, 86, 114}},
        {"half a line apart: a line up is still taken, a line down is free",
         {{100, 100, 80, 14}, {120, 106, 80, 14}}, {100, 120}},
        {"a brigade in a column of labels: five names, five lines",
         {{400, 300, 90, 14}, {405, 302, 90, 14}, {398, 296, 90, 14}, {410, 305, 90, 14}, {402, 299, 90, 14}},
         {300, 316, 282, 333, 257}},
    };
    for (const row& c : cases) {
        std::vector<label_box> boxes = c.asked;
        spread_labels(boxes);
        ASSERT_EQ(boxes.size(), c.asked.size()) << c.what;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].x, c.asked[i].x) << c.what << ": labels move only up or down";
            EXPECT_EQ(boxes[i].y, c.expected_y[i]) << c.what << ", label " << i;
            EXPECT_EQ((boxes[i].y - c.asked[i].y) % c.asked[i].height, 0) << c.what << ": whole lines";
            for (size_t k = 0; k < i; ++k) EXPECT_FALSE(overlap(boxes[i], boxes[k])) << c.what << ": " << i << " over " << k;
        }
    }
}

TEST(LabelSpread, ALabelWithNoFreePlaceNearbyStaysWhereItWasAskedFor) {
    // Nine names on one spot and two steps each way: the first five find a place, the rest
    // stay by their unit rather than wander off the screen.
    std::vector<label_box> boxes(9, label_box{200, 200, 50, 10});
    spread_labels(boxes, 2);
    const int32_t expected[9] = {200, 190, 210, 180, 220, 200, 200, 200, 200};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(boxes[i].y, expected[i]) << i;
}

TEST(LabelSpread, LabelsWithoutHeightNeverMove) {
    // Without the font the labels have no height: nothing can overlap and nothing moves.
    std::vector<label_box> boxes(3, label_box{50, 60, 0, 0});
    spread_labels(boxes);
    for (const label_box& b : boxes) EXPECT_EQ(b.y, 60);
}

}  // namespace
