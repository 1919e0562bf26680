/** @file region.h A set of pixels as non-overlapping rectangles (visible and invalid areas). */
#pragma once
#include <vector>

#include "plat/types.h"

namespace plat::detail {

// Holds a pixel set as a flat list of non-empty rectangles. Adding stores just the parts not yet
// covered, so the list stays free of overlaps; area can then sum sizes and contains can stop at
// the first hit.
class region {
public:
    region() = default;
    explicit region(const rect& r) {
        if (!r.empty()) rects_.push_back(r);
    }
    bool empty() const { return rects_.empty(); }
    const std::vector<rect>& rects() const { return rects_; }
    rect bounds() const;
    bool contains(int32_t x, int32_t y) const;
    long long area() const;

    void clear() { rects_.clear(); }
    void add(const rect& r);
    void add(const region& other);
    void subtract(const rect& r);
    void subtract(const region& other);
    void intersect(const rect& r);
    void intersect(const region& other);
    void offset(int32_t dx, int32_t dy);

private:
    std::vector<rect> rects_;
};

}  // namespace plat::detail
