/** @file grid_util.h Small helpers of the graphics tests: pixel grids as text, recording owners. */
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "vorlak/graphics/surface.h"

namespace gfx_test {

/// The surface's pixels as rows of characters: '.' for colour 0, '1'..'9' for 1..9, 'a'.. above.
inline std::string grid(const vorlak::surface& s) {
    std::string out;
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            int v = s.get_pixel(x, y);
            out += v == 0 ? '.' : v < 10 ? static_cast<char>('0' + v) : static_cast<char>('a' + (v - 10) % 26);
        }
        out += '\n';
    }
    return out;
}

/// Joins rows into the grid text form.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

/// Records what a surface asks its owner to present.
struct recording_owner : vorlak::surface_owner {
    std::vector<vorlak::rect> areas;  // a null area is recorded as (-1, -1, -1, -1)
    void present_area(const vorlak::rect* area) override {
        areas.push_back(area ? *area : vorlak::rect{-1, -1, -1, -1});
    }
};

inline bool same_rect(const vorlak::rect& a, const vorlak::rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace gfx_test
