/** @file surface_internal.h Rectangle helpers shared by the surface's own files. */
#pragma once
#include <algorithm>
#include <cstdint>

#include "vorlak/core/rect.h"

namespace vorlak::detail {

inline bool is_empty(const rect& r) { return r.right <= r.left || r.bottom <= r.top; }

inline rect intersection(const rect& a, const rect& b) {
    rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (is_empty(r)) return rect{0, 0, 0, 0};
    return r;
}

inline int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

/// (x, y, x + width, y + height) with the far edges kept inside the 32-bit range.
inline rect xywh(int32_t x, int32_t y, int32_t width, int32_t height) {
    return rect{x, y, clamp32(int64_t{x} + width), clamp32(int64_t{y} + height)};
}

}  // namespace vorlak::detail
