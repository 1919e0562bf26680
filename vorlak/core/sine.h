/** @file sine.h Fixed-point sine and cosine over binary angles (a full turn is 2^32). */
#pragma once
#include <cstdint>

namespace vorlak {

/// Fills the quarter-wave table; called by library start-up, and safe to call again.
void init_sine_table();

/// The part of fixed_sin that depends on the angle alone, for callers that scale many radii by
/// one angle (a view turned the same way for a whole frame): sine_of(angle).times(r) is
/// fixed_sin(angle, r) for every r, without the table lookup and interpolation per call.
struct sine_factor {
    int64_t s = 0;  // the interpolated table value, 0 .. 65535
    bool negative = false;
    int32_t times(int32_t r) const {
        const int64_t rr = negative ? -static_cast<int64_t>(r) : r;
        // Three scalings by the radius's size, whose rounding the battle's geometry is built
        // on: small radii keep every bit of the table value, larger ones drop low bits of the
        // radius first; the products are 64-bit so that large radii never overflow.
        const int64_t mag = rr < 0 ? -rr : rr;
        int64_t result;
        if (mag < 65535) result = (s * rr) >> 16;
        else if (mag < 0xFFFFFF) result = (s * (rr >> 8)) >> 8;
        else result = s * (rr >> 16);
        return static_cast<int32_t>(result);
    }
};
/// The quarter-wave table: 0 .. 65535 from 0 to a quarter turn in 256 steps, and the peak.
extern uint32_t sine_table[257];
extern bool sine_table_ready;

/// Inline: the battle model scales by a sine for most of its positions every tick.
inline sine_factor sine_of(uint32_t angle) {
    if (!sine_table_ready) init_sine_table();
    uint32_t x = angle & 0x3FFFFFFFu;
    if (angle & 0x40000000u) x = 0x3FFFFFFFu - x;
    const uint32_t i = x >> 22;
    const int64_t f = x & 0x3FFFFFu;
    const int64_t a = sine_table[i];
    sine_factor out;
    out.s = a + (((static_cast<int64_t>(sine_table[i + 1]) - a) * f) >> 22);
    out.negative = (angle & 0x80000000u) != 0;
    return out;
}

/// r x sin(angle), integer only; the table is filled on first use when start-up has not run.
int32_t fixed_sin(uint32_t angle, int32_t r);

/// fixed_sin(angle + 0x3FFFFFFF, r): the quarter turn is one less than 0x40000000.
int32_t fixed_cos(uint32_t angle, int32_t r);

}  // namespace vorlak
