/** @file sine.cpp Quarter-wave table sine with linear interpolation. */
#include "vorlak/core/sine.h"

#include <cmath>
#include <cstdlib>

namespace vorlak {
namespace {

uint32_t g_table[257];
bool g_table_ready = false;

}  // namespace

void init_sine_table() {
    for (int i = 0; i < 256; ++i)
        g_table[i] = static_cast<uint32_t>(std::sin(i * 1.570796327 / 255.0) * 65535.0);
    g_table[256] = 65535;  // the peak, so the last interval interpolates to it
    g_table_ready = true;
}

sine_factor sine_of(uint32_t angle) {
    if (!g_table_ready) init_sine_table();
    uint32_t x = angle & 0x3FFFFFFFu;
    if (angle & 0x40000000u) x = 0x3FFFFFFFu - x;
    const uint32_t i = x >> 22;
    const int64_t f = x & 0x3FFFFFu;
    const int64_t a = g_table[i];
    sine_factor out;
    out.s = a + (((static_cast<int64_t>(g_table[i + 1]) - a) * f) >> 22);
    out.negative = (angle & 0x80000000u) != 0;
    return out;
}

int32_t fixed_sin(uint32_t angle, int32_t r) { return sine_of(angle).times(r); }

int32_t fixed_cos(uint32_t angle, int32_t r) { return fixed_sin(angle + 0x3FFFFFFFu, r); }

}  // namespace vorlak
