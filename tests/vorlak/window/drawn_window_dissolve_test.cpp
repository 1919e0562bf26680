/** @file drawn_window_dissolve_test.cpp The dissolve's row order: every row once, for every height, in scattered order. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "vorlak/window/drawn_window_dissolve.h"

namespace {

// A permutation of 0 to height-1, once sorted, holds its own index at each position, so a repeated
// or missing row shows at the first index where the two differ. A height below zero is expected to
// give an empty order.
void expect_each_row_once(int32_t height) {
    const std::vector<int32_t> order = vorlak::dissolve_row_order(height);
    ASSERT_EQ(order.size(), static_cast<size_t>(std::max(height, 0))) << "height " << height;
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < static_cast<int32_t>(sorted.size()); ++i)
        ASSERT_EQ(sorted[static_cast<size_t>(i)], i) << "height " << height << ": row missing or repeated";
}

TEST(Dissolve, NamedHeightsCopyEveryRowOnce) {
    for (int32_t h : {0, 1, 2, 3, 7, 240, 480, 600, 1023}) expect_each_row_once(h);
}

TEST(Dissolve, EveryHeightUpTo1024CopiesEveryRowOnce) {
    for (int32_t h = 0; h <= 1024; ++h) expect_each_row_once(h);
    // Surfaces can be far taller than a screen.
    expect_each_row_once(16384);
    expect_each_row_once(-5);
}

TEST(Dissolve, OrderStartsWithRowOneThenZeroThenTheMask) {
    const std::vector<int32_t> order = vorlak::dissolve_row_order(600);
    // The size check comes first because the next lines index the order directly. 0x240 is 576,
    // which is below 600 and so a real row of this surface.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[2], 0x240) << "600 rows take ten bits";
    EXPECT_EQ(vorlak::dissolve_row_order(1), std::vector<int32_t>{0});
    EXPECT_EQ(vorlak::dissolve_row_order(2), (std::vector<int32_t>{1, 0}));
}

TEST(Dissolve, OrderIsScatteredNotTopToBottom) {
    const std::vector<int32_t> order = vorlak::dissolve_row_order(480);
    // 480 rows make 479 steps. A plain top-to-bottom copy would score 479 ascending steps and no
    // long jump; the limits allow fewer than 48 of the first and demand more than 240 jumps of
    // over 48 rows.
    int32_t ascending_steps = 0, long_jumps = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        if (order[i] == order[i - 1] + 1) ++ascending_steps;
        if (std::abs(order[i] - order[i - 1]) > 48) ++long_jumps;
    }
    EXPECT_LT(ascending_steps, 48);
    EXPECT_GT(long_jumps, 240);
}

TEST(Dissolve, BitCountHalvesToZero) {
    // The count is the number of halvings until zero: 4, 2, 1, 0 is three. 1023 and 1024 sit on
    // either side of a step, and a negative height counts as zero.
    const struct {
        int32_t h, b;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {599, 10}, {600, 10}, {1023, 10}, {1024, 11}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(vorlak::dissolve_bit_count(c.h), c.b) << c.h;
}

}  // namespace
