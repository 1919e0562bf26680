/** @file drawn_window_dissolve.h The scattered row order of the dissolve transition of drawn windows. */
#pragma once
#include <cstdint>
#include <vector>

namespace vorlak {

/// Feedback masks of the row sequence, indexed 1 to 32 by the bit count of the height
/// (index 0 unused).
extern const uint32_t dissolve_masks[33];

/// The number of times h can be halved before it reaches 0 (0 for h <= 0).
int32_t dissolve_bit_count(int32_t h);

/**
 * The rows of a surface `height` rows high in the order the dissolve copies them: a shift
 * register sequence that starts 1, 0, mask, ... and skips the values at or beyond the height;
 * the one value the sequence never reaches comes last when it is a row. Every row appears
 * exactly once, for every height; an empty or negative height gives no rows.
 */
std::vector<int32_t> dissolve_row_order(int32_t height);

}  // namespace vorlak
