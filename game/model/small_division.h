/** @file small_division.h Division of small non-negative numbers by one divisor many times over. */
#pragma once
#include <cstdint>

/// n / d for 0 <= n < 2^20 and 1 <= d < 2^20 by one multiplication: m = 2^40 / d rounded
/// down, plus one, overshoots 2^40 / d by at most 1, so n * m / 2^40 overshoots n / d by at
/// most n / 2^40 < 1 / d, too little to reach the next whole number.
class small_divider {
public:
    static constexpr int32_t LIMIT = 1 << 20;

    explicit small_divider(int32_t d) : m_((uint64_t{1} << 40) / static_cast<uint64_t>(d) + 1) {}

    int32_t divide(int32_t n) const {
        return static_cast<int32_t>((static_cast<uint64_t>(n) * m_) >> 40);
    }
    /// The multiplier that divides n * factor by d in one step (factor * n < LIMIT).
    uint64_t scaled(int32_t factor) const { return m_ * static_cast<uint64_t>(factor); }

    static int32_t divide_scaled(int32_t n, uint64_t scaled_m) {
        return static_cast<int32_t>((static_cast<uint64_t>(n) * scaled_m) >> 40);
    }

private:
    uint64_t m_;
};
