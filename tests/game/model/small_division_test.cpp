/** @file small_division_test.cpp The one-multiplication division against the plain one. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/model/small_division.h"

namespace {

constexpr int32_t LIMIT = small_divider::LIMIT;

TEST(SmallDivider, AgreesWithDivisionAtTheEdges) {
    const std::vector<int32_t> divisors = {1, 2, 3, 5, 7, 255, 256, 257, 319, 641, 4095, 4096,
                                           65535, 65536, 99991, LIMIT / 2, LIMIT - 3, LIMIT - 1};
    for (const int32_t d : divisors) {
        const small_divider by(d);
        std::vector<int32_t> numerators = {0, 1, d - 1, d, d + 1, LIMIT - 1, LIMIT - 2, LIMIT - d};
        // Just below, at and above every multiple: where a rounding fault would show first.
        for (int64_t k = 1; k * d < LIMIT; k += 1 + k / 8) {
            for (int64_t n = k * d - 1; n <= k * d + 1; ++n) {
                if (n >= 0 && n < LIMIT) numerators.push_back(static_cast<int32_t>(n));
            }
        }
        for (const int32_t n : numerators) {
            if (n < 0 || n >= LIMIT) continue;
            ASSERT_EQ(by.divide(n), n / d) << n << " / " << d;
        }
    }
}

TEST(SmallDivider, AgreesWithDivisionOverASweep) {
    for (int32_t d = 1; d <= 2048; ++d) {
        const small_divider by(d);
        for (int32_t n = 0; n < LIMIT; n += 997) ASSERT_EQ(by.divide(n), n / d) << n << " / " << d;
        ASSERT_EQ(by.divide(LIMIT - 1), (LIMIT - 1) / d) << d;
    }
}

// The weighting's use: a byte times a block's factor, divided by the largest worth.
TEST(SmallDivider, ScaledMultiplierDividesTheProduct) {
    for (const int32_t d : {1, 2, 64, 191, 255, 319, 320, 1000, 2741}) {
        const small_divider by(d);
        for (int32_t factor = 0; factor * 255 < LIMIT; factor += 1 + factor / 16) {
            const uint64_t m = by.scaled(factor);
            for (int32_t a = 0; a <= 255; ++a) {
                ASSERT_EQ(small_divider::divide_scaled(a, m), factor * a / d) << factor << " * " << a << " / " << d;
            }
        }
    }
}

}  // namespace
