/** @file geometry.cpp Rectangle helpers. */
#include <algorithm>

#include "plat/types.h"

namespace plat {

// Computes the overlap and the common bounds of two rectangles.
rect intersect(const rect& a, const rect& b) {
    rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give the zero rectangle, not one with crossed edges.
    if (r.empty()) return {};
    return r;
}

rect bounding(const rect& a, const rect& b) {
    // Empty rectangles are left out, wherever they lie.
    if (a.empty()) return b.empty() ? rect{} : b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace plat
