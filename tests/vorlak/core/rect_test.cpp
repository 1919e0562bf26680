/** @file rect_test.cpp Rectangle operations, including results at the ends of the 32-bit range. */
#include "vorlak/core/rect.h"

#include <gtest/gtest.h>

using namespace vorlak;

namespace {

// Edges are given as left, top, right, bottom. EXPECT does not stop at a failure, so one call
// reports each wrong edge.
void expect_rect(const vorlak::rect& r, int32_t l, int32_t t, int32_t rt, int32_t b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

}  // namespace

TEST(rect, operations) {
    vorlak::rect r;
    set_rect_xywh(r, 10, 20, 30, 40);
    expect_rect(r, 10, 20, 40, 60);
    EXPECT_EQ(rect_width(r), 30);
    EXPECT_EQ(rect_height(r), 40);
    inflate_rect(r, 2, -3);
    expect_rect(r, 8, 23, 42, 57);
    offset_rect(r, -8, 100);
    expect_rect(r, 0, 123, 34, 157);
    EXPECT_EQ(rect_width(r), 34);
    // Width and height are plain differences, so an inverted rectangle gives negative sizes: 1 - 5
    // is -4.
    vorlak::rect inverted{5, 5, 1, 2};
    EXPECT_EQ(rect_width(inverted), -4);
    EXPECT_EQ(rect_height(inverted), -3);
}

TEST(rect, results_stop_at_the_ends_of_the_range) {
    vorlak::rect r;
    set_rect_xywh(r, INT32_MAX - 5, INT32_MIN + 5, 100, -100);
    expect_rect(r, INT32_MAX - 5, INT32_MIN + 5, INT32_MAX, INT32_MIN);
    vorlak::rect wide{INT32_MIN, 0, INT32_MAX, 1};
    EXPECT_EQ(rect_width(wide), INT32_MAX);
    inflate_rect(wide, 10, 0);
    expect_rect(wide, INT32_MIN, 0, INT32_MAX, 1);
    // Each edge stops at the limit on its own: top reaches INT32_MAX exactly and bottom, one past
    // it, is held there, so the height shrinks from 1 to 0.
    offset_rect(wide, 0, INT32_MAX);
    EXPECT_EQ(wide.bottom, INT32_MAX);
    EXPECT_EQ(wide.top, INT32_MAX);
}
