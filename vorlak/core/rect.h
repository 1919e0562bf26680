/** @file rect.h A rectangle of 32-bit signed edges and its small operations. */
#pragma once
#include <cstdint>

namespace vorlak {

/// Left and top inside, right and bottom just outside.
struct rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Results that would leave the 32-bit range stop at its ends.

/// Moves every edge outwards by dx (left, right) and dy (top, bottom); negative values shrink.
void inflate_rect(rect& r, int32_t dx, int32_t dy);
/// Moves the rectangle by (dx, dy).
void offset_rect(rect& r, int32_t dx, int32_t dy);
/// right - left.
int32_t rect_width(const rect& r);
/// bottom - top.
int32_t rect_height(const rect& r);
/// r = (x, y, x + w, y + h).
void set_rect_xywh(rect& r, int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace vorlak
