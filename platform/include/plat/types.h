/** @file types.h Small value types shared by every service of the platform layer. */
#pragma once
#include <cstdint>

namespace plat {

/// A window handle: slot index in the low 16 bits, the slot's generation above it.
/// 0 is no window; a handle of a destroyed window never becomes valid again by accident.
using hwnd = uint32_t;

/// Left, top, right, bottom; right and bottom are exclusive.
struct rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const rect&, const rect&) = default;
};

struct point {
    int32_t x = 0, y = 0;
    friend bool operator==(const point&, const point&) = default;
};

/// The intersection of two rectangles (empty rectangles come back as all zero).
rect intersect(const rect& a, const rect& b);
/// The smallest rectangle holding both (an empty one counts as nothing).
rect bounding(const rect& a, const rect& b);
inline rect offset(const rect& r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace plat
