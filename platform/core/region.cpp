/** @file region.cpp Region arithmetic over lists of disjoint rectangles. */
#include "region.h"

namespace plat::detail {
namespace {

// Appends the parts of `a` outside `b` (at most four).
void cut(const rect& a, const rect& b, std::vector<rect>& out) {
    const rect i = intersect(a, b);
    if (i.empty()) {
        out.push_back(a);
        return;
    }
    // The top and bottom strips take the full width and the side strips just the overlap's height,
    // so the pieces never share a pixel. Cutting {3,3,6,6} from {0,0,10,10} gives {0,0,10,3},
    // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}: 30 + 40 + 9 + 12 = 91 pixels, which is 100 less the 9
    // removed.
    if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
}

}  // namespace

rect region::bounds() const {
    rect b{};
    for (const rect& r : rects_) b = bounding(b, r);
    return b;
}

bool region::contains(int32_t x, int32_t y) const {
    for (const rect& r : rects_)
        if (r.contains(x, y)) return true;
    return false;
}

long long region::area() const {
    long long a = 0;
    // A plain sum is right because the rectangles do not overlap; widening before the
    // multiplication keeps a large product out of 32-bit arithmetic.
    for (const rect& r : rects_) a += static_cast<long long>(r.width()) * r.height();
    return a;
}

void region::add(const rect& r) {
    if (r.empty()) return;
    // What is left of r shrinks as each stored rectangle is cut from it. The remainder is inserted
    // after the loop, because growing rects_ inside it would invalidate the iteration.
    std::vector<rect> pieces{r};
    for (const rect& existing : rects_) {
        std::vector<rect> next;
        for (const rect& p : pieces) cut(p, existing, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void region::add(const region& other) {
    for (const rect& r : other.rects_) add(r);
}

void region::subtract(const rect& r) {
    if (r.empty() || rects_.empty()) return;
    std::vector<rect> next;
    for (const rect& a : rects_) cut(a, r, next);
    rects_.swap(next);
}

void region::subtract(const region& other) {
    for (const rect& r : other.rects_) subtract(r);
}

void region::intersect(const rect& r) {
    std::vector<rect> next;
    for (const rect& a : rects_) {
        const rect i = plat::intersect(a, r);
        if (!i.empty()) next.push_back(i);
    }
    rects_.swap(next);
}

void region::intersect(const region& other) {
    std::vector<rect> next;
    for (const rect& a : rects_)
        for (const rect& b : other.rects_) {
            // Two lists of disjoint rectangles give disjoint pairwise overlaps, so the results
            // need no further cutting.
            const rect i = plat::intersect(a, b);
            if (!i.empty()) next.push_back(i);
        }
    rects_.swap(next);
}

void region::offset(int32_t dx, int32_t dy) {
    for (rect& r : rects_) r = plat::offset(r, dx, dy);
}

}  // namespace plat::detail
