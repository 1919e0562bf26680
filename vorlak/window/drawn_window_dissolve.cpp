/** @file drawn_window_dissolve.cpp The scattered row order of the dissolve transition. */
#include "vorlak/window/drawn_window_dissolve.h"

#include <cstddef>

namespace vorlak {

// The classic table has 0 for one bit, which locks a one-row surface in an endless 0 -> 0
// loop; 1 gives the sequence 1, 0 and back, which is all a two-value register can do.
const uint32_t dissolve_masks[33] = {
    0,          0x1,        0x3,        0x6,        0xC,        0x14,       0x30,
    0x60,       0xB8,       0x110,      0x240,      0x500,      0xCA0,      0x1B00,
    0x3500,     0x6000,     0xB400,     0x12000,    0x20400,    0x72000,    0x90000,
    0x140000,   0x300000,   0x400000,   0xDA0000,   0x1200000,  0x3880000,  0x7200000,
    0x9000000,  0x14000000, 0x32800000, 0x48000000, 0xA3000000,
};

int32_t dissolve_bit_count(int32_t h) {
    int32_t b = 0;
    for (uint32_t v = h > 0 ? static_cast<uint32_t>(h) : 0; v != 0; v >>= 1) ++b;
    return b;
}

std::vector<int32_t> dissolve_row_order(int32_t height) {
    std::vector<int32_t> order;
    if (height <= 0) return order;
    order.reserve(static_cast<size_t>(height));
    const int32_t b = dissolve_bit_count(height);
    const uint32_t mask = dissolve_masks[b];
    const uint32_t h = static_cast<uint32_t>(height);
    // The register of b bits runs through 2^b - 1 values before it is back at 1. Which value
    // it misses depends on the mask and may well be a row (row 896 of a 1023-row surface), so
    // the rows are ticked off as they go and any left over follow; the step limit ends the
    // loop even for a mask that would not bring the register back.
    std::vector<bool> copied(static_cast<size_t>(height), false);
    const uint64_t step_limit = uint64_t{1} << b;
    uint32_t r = 1;
    for (uint64_t step = 0; step < step_limit; ++step) {
        if (r < h && !copied[r]) {
            copied[r] = true;
            order.push_back(static_cast<int32_t>(r));
        }
        const bool even = (r & 1) == 0;
        r >>= 1;
        if (even) r ^= mask;
        if (r == 1) break;
    }
    for (int32_t row = 0; row < height; ++row)
        if (!copied[static_cast<size_t>(row)]) order.push_back(row);
    return order;
}

}  // namespace vorlak
