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

namespace {

TEST(LabelSpread, LabelsStandClearOfMarksWithinTheirRoomAndSlideAsideWhenNoLineIsFree) {
    struct row {
        const char* what;
        label_box asked;
        std::vector<label_box> marks;
        label_box expected;
    };
    const label_room room{0, 400, 0, 200};
    const row cases[] = {
        {"clear already: it stays", {100, 100, 60, 10}, {{300, 100, 20, 20}}, {100, 100, 60, 10}},
        {"a mark on its spot: a line up", {100, 100, 60, 10}, {{100, 100, 20, 10}}, {100, 90, 60, 10}},
        {"a tall mark: the nearest free line, here below", {100, 100, 60, 10}, {{100, 75, 20, 40}}, {100, 120, 60, 10}},
        {"the room's top in the way: down instead", {100, 5, 60, 10}, {{100, 5, 20, 10}}, {100, 15, 60, 10}},
        {"no line free up or down: half its width aside, its point still under it",
         {100, 100, 60, 10}, {{85, 0, 10, 200}}, {129, 100, 60, 10}},
        {"a mark over its point: further aside, beside it", {100, 100, 60, 10}, {{100, 0, 20, 200}}, {158, 100, 60, 10}},
        {"aside to the right out of the room: to the left", {370, 100, 60, 10}, {{385, 0, 10, 200}}, {341, 100, 60, 10}},
    };
    for (const row& c : cases) {
        std::vector<label_box> labels{c.asked};
        spread_labels(labels, c.marks, 4, room);
        EXPECT_EQ(labels[0].x, c.expected.x) << c.what;
        EXPECT_EQ(labels[0].y, c.expected.y) << c.what;
    }
}

TEST(LabelSpread, ALabelWithNoRoomClearOfTheMarksStaysClearOfTheOtherLabels) {
    // A mark covers the whole room: the second label cannot be clear of it, but it is never
    // written over the first.
    std::vector<label_box> labels{{200, 100, 60, 10}, {200, 100, 60, 10}};
    spread_labels(labels, {{200, 0, 400, 200}}, 2, label_room{0, 400, 0, 200});
    EXPECT_FALSE(overlap(labels[0], labels[1]));
}

}  // namespace
