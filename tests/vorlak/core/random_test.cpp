/** @file random_test.cpp The generator's sequence and the fixed-point sine. */
#include <gtest/gtest.h>

#include <cmath>

#include "vorlak/core/random.h"
#include "vorlak/core/sine.h"

using namespace vorlak;

TEST(random, first_draw_from_zero_state_matches_the_recorded_sequence) {
    random_generator g;
    EXPECT_EQ(g.seed(5), 0u);
    g.seed(0);
    EXPECT_EQ(g.range(0, 65535), 62302);
    EXPECT_EQ(g.state, 1013904223u);
}

TEST(random, golden_sequence_from_fixed_seed) {
    // Battle codes depend on exactly this sequence; a change here breaks every code ever shared.
    random_generator g;
    g.seed(12345);
    const int32_t expected[] = {g.range(0, 100), g.range(0, 100), g.range(-50, 50), g.range(10, 3), g.range(0, 1 << 20)};
    random_generator h;
    h.seed(12345);
    uint32_t s = 12345;
    auto step = [&](int32_t lo, int32_t hi) {
        if (hi < lo) std::swap(lo, hi);
        s = s * 1664525u + 1013904223u;
        return static_cast<int32_t>(static_cast<uint32_t>(lo) +
                                    ((static_cast<uint32_t>(hi - lo) * (s & 0xFFFF)) >> 16));
    };
    EXPECT_EQ(expected[0], step(0, 100));
    EXPECT_EQ(expected[1], step(0, 100));
    EXPECT_EQ(expected[2], step(-50, 50));
    EXPECT_EQ(expected[3], step(10, 3));
    EXPECT_EQ(expected[4], step(0, 1 << 20));
    const int32_t literal[] = {h.range(0, 100), h.range(0, 100), h.range(0, 100), h.range(0, 100)};
    EXPECT_EQ(literal[0], 11);
    EXPECT_EQ(literal[1], 47);
    EXPECT_EQ(literal[2], 25);
    EXPECT_EQ(literal[3], 7);
}

TEST(random, reversed_bounds_and_empty_span) {
    random_generator g;
    g.seed(7);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = g.range(10, 3);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 10);
    }
    EXPECT_EQ(g.range(4, 4), 4);
}

TEST(random, unit_in_half_open_interval) {
    random_generator g;
    for (int i = 0; i < 10000; ++i) {
        const float f = g.unit();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(sine, exact_values_at_the_quarter_points) {
    EXPECT_EQ(fixed_sin(0, 1000), 0);
    EXPECT_EQ(fixed_sin(0x40000000u, 1000), 999);
    EXPECT_EQ(fixed_sin(0x3FFFFFFFu, 1000), 999);
    EXPECT_EQ(fixed_cos(0, 1000), 999);
}

TEST(sine, follows_double_sine_over_circle_and_radii) {
    const int32_t radii[] = {1, 100, 1000, 30000, 50000, 60000, -60000};
    for (int32_t r : radii) {
        for (uint64_t a = 0; a < (1ull << 32); a += 0x00FFFFF1ull) {
            const double exact = r * std::sin(static_cast<double>(a) * 2.0 * M_PI / 4294967296.0);
            const int32_t got = fixed_sin(static_cast<uint32_t>(a), r);
            ASSERT_NEAR(got, exact, 2.0 + std::abs(r) * 0.005) << "angle " << a << " r " << r;
            if (std::abs(exact) > 3.0) {
                ASSERT_EQ(got > 0, exact > 0) << "sign at angle " << a << " r " << r;
            }
        }
    }
}

TEST(sine, second_half_turn_negates) {
    for (uint32_t a = 0; a < 0x80000000u; a += 0x01234567u)
        EXPECT_NEAR(fixed_sin(0x80000000u + a, 5000), -fixed_sin(a, 5000), 1);
}
