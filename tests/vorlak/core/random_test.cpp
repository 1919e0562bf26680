/** @file random_test.cpp The generator's sequence and the fixed-point sine. */
#include <gtest/gtest.h>

#include <cmath>

#include "vorlak/core/random.h"
#include "vorlak/core/sine.h"

using namespace vorlak;

// A new generator has state 0, and seed() returns the state it replaces. One step from 0 leaves
// just the increment, 1013904223, whose low 16 bits are 62303; 65535 * 62303 >> 16 gives 62302.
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
    // Braced initialisers are evaluated left to right, so these draws happen in the order in which
    // step() replays them below.
    const int32_t expected[] = {g.range(0, 100), g.range(0, 100), g.range(-50, 50), g.range(10, 3), g.range(0, 1 << 20)};
    random_generator h;
    h.seed(12345);
    uint32_t s = 12345;
    // The product wraps at 32 bits before the shift, so a draw lies at most 65535 above lo, even
    // for the span 1 << 20. Seed 12345 steps to 87628868, whose low 16 bits are 7236; 100 * 7236
    // >> 16 is 11, the first literal below.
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
        // Swapped bounds give a span of 7, and 7 * 65535 >> 16 is 6, so the highest draw is 9: the
        // larger bound is excluded.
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
    // The full circle is 2^32, so this is a quarter turn. The peak stays just under the radius: a
    // factor of 65535/65536 makes 999.98 of 1000, cut to 999.
    EXPECT_EQ(fixed_sin(0x40000000u, 1000), 999);
    EXPECT_EQ(fixed_sin(0x3FFFFFFFu, 1000), 999);
    EXPECT_EQ(fixed_cos(0, 1000), 999);
}

TEST(sine, follows_double_sine_over_circle_and_radii) {
    const int32_t radii[] = {1, 100, 1000, 30000, 50000, 60000, -60000};
    for (int32_t r : radii) {
        // The angle is counted in 64 bits because a 32-bit counter would wrap before reaching 2^32
        // and the loop would not end.
        for (uint64_t a = 0; a < (1ull << 32); a += 0x00FFFFF1ull) {
            const double exact = r * std::sin(static_cast<double>(a) * 2.0 * M_PI / 4294967296.0);
            const int32_t got = fixed_sin(static_cast<uint32_t>(a), r);
            ASSERT_NEAR(got, exact, 2.0 + std::abs(r) * 0.005) << "angle " << a << " r " << r;
            // Near a zero crossing rounding may give 0 or the other sign, so the sign is compared
            // only where the exact value is clearly away from zero.
            if (std::abs(exact) > 3.0) {
                ASSERT_EQ(got > 0, exact > 0) << "sign at angle " << a << " r " << r;
            }
        }
    }
}

// The tolerance of 1 allows for rounding down, which takes 999.98 to 999 but -999.98 to -1000.
TEST(sine, second_half_turn_negates) {
    for (uint32_t a = 0; a < 0x80000000u; a += 0x01234567u)
        EXPECT_NEAR(fixed_sin(0x80000000u + a, 5000), -fixed_sin(a, 5000), 1);
}

TEST(random, long_golden_sequence_of_the_global_generator) {
    // Literal draws from seed 0x5EED, bounds reversed, empty, wider than 16 bits and over the
    // whole 32-bit range included: battle codes replay exactly these numbers.
    const uint32_t before = random_seed(0x5EED);
    const struct {
        int32_t lo, hi;
    } draws[] = {{0, 6},         {0, 100},        {-50, 50},         {100, 0},
                 {0, 65536},     {0, 200000},     {-1000000, 1000000}, {7, 7},
                 {INT32_MIN, INT32_MAX}, {1, 2},  {0, 32},           {512, 34304}};
    // The whole-range draw has a span of 0xFFFFFFFF, so the wrapped product keeps 65535 in its
    // upper half and the result is INT32_MIN + 65535 = -2147418113. The empty span {7, 7} still
    // steps the state, so skipping that step would shift the later numbers.
    const int32_t expected[] = {1,  99, -3, 94, 18716, 32828, -943444, 7, -2147418113, 1, 30, 21661,
                                4,  41, -6, 50, 25016, 45089, -981739, 7, -2147418113, 1, 2,  7081};
    int k = 0;
    for (int round = 0; round < 2; ++round)
        for (const auto& d : draws) {
            EXPECT_EQ(random_range(d.lo, d.hi), expected[k]) << "draw " << k;
            ++k;
        }
    EXPECT_EQ(random_state(), 3683856837u);
    EXPECT_EQ(global_random().random_state(), 3683856837u);
    // Puts back the state the global generator had before the test, and checks that seeding
    // returns the state being replaced.
    EXPECT_EQ(random_seed(before), 3683856837u);
}

TEST(random, unit_draws_follow_the_state) {
    random_generator g;
    g.random_seed(12345);
    // The value matches the low 23 bits of the state over 2^23: 87628868 leaves 3742788, and
    // 3742788 / 8388608 is 0.446175.
    EXPECT_FLOAT_EQ(g.random_unit(), 0.44617509841918945f);
    EXPECT_FLOAT_EQ(g.random_unit(), 0.4724982976913452f);
    EXPECT_FLOAT_EQ(g.random_unit(), 0.09576678276062012f);
    EXPECT_EQ(g.random_state(), 2332836374u);
    // The unit draws and range draws share one state.
    g.random_seed(12345);
    // A draw of either kind takes one step whatever its bounds, so this mix ends in the same state
    // as the three unit draws above.
    g.random_range(0, 10);
    g.random_unit();
    g.random_range(0, 10);
    EXPECT_EQ(g.state, 2332836374u);
}

TEST(sine, golden_values_including_radii_that_overflowed_32_bits) {
    const struct {
        uint32_t angle;
        int32_t r;
        int32_t expected;
    } cases[] = {
        {0x12345678u, 1000, 433},          {0x20000000u, 512, 363},
        {0x60000000u, -3000, -2128},       {0x9ABCDEF0u, 50000, -30608},
        {0xC0000000u, 60000, -60000},      {0x2AAAAAAAu, 65535, 56664},
        {0xDEADBEEFu, 100000, -73253},     {0x10000000u, 0x1000000, 6444032},
        {0x7FFFFFFFu, INT32_MAX, 0},       {0x40000000u, INT32_MIN, -2147450880},
        {0x0C000000u, 34000, 9906},        {0xE0000000u, -45000, 31915},
    };
    // At the quarter turn INT32_MIN * 65535 / 65536 is -2147450880, which needs a product wider
    // than 32 bits.
    for (const auto& c : cases) EXPECT_EQ(fixed_sin(c.angle, c.r), c.expected) << std::hex << c.angle << std::dec << " r " << c.r;
}

TEST(sine, every_path_keeps_the_sign_and_the_size) {
    const int32_t radii[] = {32768, 40000, 50000, 59999, 60000, 65534, 65535, 100000,
                             0xFFFFFE, 0xFFFFFF, 1 << 28, INT32_MAX};
    for (int32_t magnitude : radii) {
        for (int32_t r : {magnitude, -magnitude}) {
            for (uint64_t a = 0x1234; a < (1ull << 32); a += 0x00C0FFEEull) {
                const double exact = r * std::sin(static_cast<double>(a) * 2.0 * M_PI / 4294967296.0);
                const double tolerance = 2.0 + std::abs(static_cast<double>(r)) * 0.005;
                const int32_t got = fixed_sin(static_cast<uint32_t>(a), r);
                ASSERT_NEAR(got, exact, tolerance) << "angle " << a << " r " << r;
                if (std::abs(exact) > tolerance) {
                    ASSERT_EQ(got > 0, exact > 0) << "sign at angle " << a << " r " << r;
                }
                ASSERT_NEAR(fixed_cos(static_cast<uint32_t>(a), r),
                            r * std::cos(static_cast<double>(a) * 2.0 * M_PI / 4294967296.0), tolerance + 1);
            }
        }
    }
}
