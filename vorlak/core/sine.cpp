/** @file sine.cpp Quarter-wave table sine with linear interpolation. */
#include "vorlak/core/sine.h"

#include <cmath>
#include <cstdlib>

namespace vorlak {

uint32_t sine_table[257];
bool sine_table_ready = false;

void init_sine_table() {
    for (int i = 0; i < 256; ++i)
        sine_table[i] = static_cast<uint32_t>(std::sin(i * 1.570796327 / 255.0) * 65535.0);
    sine_table[256] = 65535;  // the peak, so the last interval interpolates to it
    sine_table_ready = true;
}

int32_t fixed_sin(uint32_t angle, int32_t r) { return sine_of(angle).times(r); }

int32_t fixed_cos(uint32_t angle, int32_t r) { return fixed_sin(angle + 0x3FFFFFFFu, r); }

}  // namespace vorlak
