/** @file sine.h Fixed-point sine and cosine over binary angles (a full turn is 2^32). */
#pragma once
#include <cstdint>

namespace vorlak {

/// Fills the quarter-wave table; called by library start-up, and safe to call again.
void init_sine_table();

/// r x sin(angle), integer only; the table is filled on first use when start-up has not run.
int32_t fixed_sin(uint32_t angle, int32_t r);

/// fixed_sin(angle + 0x3FFFFFFF, r): the quarter turn is one less than 0x40000000.
int32_t fixed_cos(uint32_t angle, int32_t r);

}  // namespace vorlak
