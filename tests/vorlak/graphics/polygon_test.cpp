/** @file polygon_test.cpp Convex polygon and shaded quad fills: coverage, clipping, corner order. */
#include "vorlak/graphics/polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "grid_util.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;
using gfx_test::grid;
using gfx_test::rows;

namespace {

int count_colour(const surface& s, int colour) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += s.get_pixel(x, y) == colour;
    return n;
}

/// A random convex polygon: points on an ellipse at sorted random angles.
std::vector<corner> random_convex(std::mt19937& rng, int cx, int cy) {
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_int_distribution<int> radius(3, 40), corners(3, 8);
    const int n = corners(rng);
    const double rx = radius(rng), ry = radius(rng);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    std::vector<corner> out;
    for (double a : angles) {
        corner c{cx + static_cast<int32_t>(std::lround(rx * std::cos(a))),
                 cy + static_cast<int32_t>(std::lround(ry * std::sin(a)))};
        if (out.empty() || c.x != out.back().x || c.y != out.back().y) out.push_back(c);
    }
    return out;
}

}  // namespace

TEST(Polygon, SquareCoversTopLeftInclusiveBottomRightExclusive) {
    surface s;
    ASSERT_EQ(s.create(12, 12), OK);
    const corner square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ASSERT_EQ(s.fill_polygon(square, 4, 1), OK);
    EXPECT_EQ(count_colour(s, 1), 100);
    EXPECT_EQ(s.get_pixel(9, 9), 1);
    EXPECT_EQ(s.get_pixel(10, 9), 0);
    EXPECT_EQ(s.get_pixel(9, 10), 0);
}

TEST(Polygon, SmallShapesAsGrids) {
    surface s;
    ASSERT_EQ(s.create(7, 5), OK);
    // A triangle whose lower corners share the bottom y stops on the row above it; its apex
    // row has no width yet.
    const corner triangle[] = {{3, 0}, {6, 4}, {0, 4}};
    ASSERT_EQ(s.fill_polygon(triangle, 3, 1), OK);
    EXPECT_EQ(grid(s), rows({".......", "...1...", "..111..", ".11111.", "......."}));
    // All corners on one row: nothing.
    s.clear(0);
    const corner flat[] = {{0, 2}, {5, 2}, {3, 2}};
    ASSERT_EQ(s.fill_polygon(flat, 3, 1), OK);
    EXPECT_EQ(count_colour(s, 1), 0);
}

TEST(Polygon, ArgumentsAndDegenerateInput) {
    surface s;
    const corner tri[] = {{0, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(fill_polygon(nullptr, tri, 3, 1), NULL_ARGUMENT);
    EXPECT_EQ(s.fill_polygon(nullptr, 3, 1), NULL_ARGUMENT);
    EXPECT_EQ(s.fill_polygon(tri, 3, 1), OK) << "no pixels: nothing, success";
    ASSERT_EQ(s.create(4, 4), OK);
    EXPECT_EQ(s.fill_polygon(tri, 0, 1), OK);
    // Corners at the far ends of the coordinate range are handled, not looped over.
    const corner huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000},
                           {2000000000, 2000000000}, {-2000000000, 2000000000}};
    EXPECT_EQ(s.fill_polygon(huge, 4, 5), OK);
    EXPECT_EQ(count_colour(s, 5), 16);
    const corner at_limit[] = {{0, 40000}, {3, 40000}, {3, 40002}};
    EXPECT_EQ(s.fill_polygon(at_limit, 3, 6), OK);
    EXPECT_EQ(count_colour(s, 6), 0);
}

TEST(Polygon, CornerOrderDoesNotChangeThePixels) {
    std::mt19937 rng(77);
    for (int round = 0; round < 200; ++round) {
        std::vector<corner> poly = random_convex(rng, 50, 50);
        if (poly.size() < 3) continue;
        surface reference;
        ASSERT_EQ(reference.create(100, 100), OK);
        ASSERT_EQ(reference.fill_polygon(poly.data(), static_cast<int32_t>(poly.size()), 1), OK);
        for (size_t shift = 0; shift < poly.size(); ++shift) {
            for (bool reversed : {false, true}) {
                std::vector<corner> order = poly;
                std::rotate(order.begin(), order.begin() + static_cast<long>(shift), order.end());
                if (reversed) std::reverse(order.begin(), order.end());
                surface s;
                ASSERT_EQ(s.create(100, 100), OK);
                ASSERT_EQ(s.fill_polygon(order.data(), static_cast<int32_t>(order.size()), 1), OK);
                ASSERT_EQ(std::memcmp(s.bits(), reference.bits(), static_cast<size_t>(s.pitch()) * 100), 0)
                    << "round " << round << " shift " << shift << " reversed " << reversed << "\n"
                    << grid(s) << "\n" << grid(reference);
            }
        }
    }
}

TEST(Polygon, ClippedFillIsTheWholeFillCutToTheClip) {
    // Polygons reaching past every side of the clip, the right and bottom clip edges included,
    // fill exactly the unclipped pixels inside the clip; rows above the clip top are walked
    // without being drawn.
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        std::vector<corner> poly = random_convex(rng, 40, 40);
        if (poly.size() < 3) continue;
        surface whole;
        ASSERT_EQ(whole.create(100, 100), OK);
        std::vector<corner> shifted = poly;
        for (corner& c : shifted) {
            c.x += 20;
            c.y += 20;
        }
        ASSERT_EQ(whole.fill_polygon(shifted.data(), static_cast<int32_t>(shifted.size()), 1), OK);
        surface cut;
        ASSERT_EQ(cut.create(80, 80), OK);
        rect clip{25, 25, 55, 55};
        ASSERT_EQ(cut.set_clip(&clip), OK);
        ASSERT_EQ(cut.fill_polygon(poly.data(), static_cast<int32_t>(poly.size()), 1), OK);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                int expected = inside ? whole.get_pixel(x + 20, y + 20) : 0;
                ASSERT_EQ(cut.get_pixel(x, y), expected) << "round " << round << " at " << x << "," << y;
            }
    }
}

TEST(Polygon, ShadedQuadRunsBetweenCornerShades) {
    surface s;
    ASSERT_EQ(s.create(8, 4), OK);
    // Corners in the order in which the lower-index walker runs down the left side.
    const corner quad[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const int32_t flat[] = {7, 7, 7, 7};
    ASSERT_EQ(fill_shaded_quad(&s, quad, flat), OK);
    EXPECT_EQ(grid(s), rows({"77777...", "77777...", "77777...", "77777..."}))
        << "both edge columns are included";

    s.clear(0);
    const int32_t ramp[] = {1, 5, 5, 1};
    ASSERT_EQ(fill_shaded_quad(&s, quad, ramp), OK);
    EXPECT_EQ(grid(s), rows({"12345...", "12345...", "12345...", "12345..."}));

    EXPECT_EQ(fill_shaded_quad(nullptr, quad, ramp), NULL_ARGUMENT);
    EXPECT_EQ(fill_shaded_quad(&s, nullptr, ramp), NULL_ARGUMENT);
    EXPECT_EQ(fill_shaded_quad(&s, quad, nullptr), NULL_ARGUMENT);
}

TEST(Polygon, ShadedQuadLeavesRowsWhoseWalkersCross) {
    surface s;
    ASSERT_EQ(s.create(8, 4), OK);
    // Given the other way round the walker with lower indices runs down the right side:
    // every row has its right end left of its left end and stays empty.
    const corner quad[] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    const int32_t shades[] = {3, 3, 3, 3};
    ASSERT_EQ(fill_shaded_quad(&s, quad, shades), OK);
    EXPECT_EQ(count_colour(s, 3), 0);
    // A quad with no width on any row divides by nothing and draws nothing.
    const corner thin[] = {{2, 0}, {2, 4}, {2, 4}, {2, 0}};
    ASSERT_EQ(fill_shaded_quad(&s, thin, shades), OK);
    EXPECT_EQ(count_colour(s, 3), 0);
}

TEST(Polygon, ShadedQuadFillsToTheClipEdgesAndShiftsShadeAtTheLeft) {
    surface s;
    ASSERT_EQ(s.create(10, 6), OK);
    rect clip{2, 1, 6, 4};
    ASSERT_EQ(s.set_clip(&clip), OK);
    const corner quad[] = {{0, 0}, {9, 0}, {9, 6}, {0, 6}};
    const int32_t ramp[] = {0, 9, 9, 0};
    ASSERT_EQ(fill_shaded_quad(&s, quad, ramp), OK);
    EXPECT_EQ(grid(s), rows({"..........", "..2345....", "..2345....", "..2345....", "..........", ".........."}));
}
