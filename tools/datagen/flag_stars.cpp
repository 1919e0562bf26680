/** @file flag_stars.cpp The Union's 35 stars: a point test for large cloths and the one-pixel pattern of small ones. */
#include "flag_stars.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

/// Inside a five-pointed star of outer radius `r` pointing up, around the origin.
bool in_star(double x, double y, double r) {
    const double inner = r * 0.382;
    // The star's ten corners, then an even-odd crossing count.
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const double a = i * M_PI / 5.0;
        const double rr = i % 2 ? inner : r;
        px[i] = std::sin(a) * rr;
        py[i] = -std::cos(a) * rr;
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) inside = !inside;
    return inside;
}

}  // namespace

bool on_union_star(double u, double v, double width, double height) {
    if (u < 0 || v < 0 || u >= width || v >= height) return false;
    const double cw = width / UNION_STAR_COLUMNS, ch = height / UNION_STAR_ROWS;
    const int column = static_cast<int>(u / cw), row = static_cast<int>(v / ch);
    const double cx = (column + 0.5) * cw, cy = (row + 0.5) * ch;
    return in_star(u - cx, v - cy, std::min(cw, ch) * 0.4);
}

bool on_union_star_dot(int u, int v) {
    return u % 2 == 1 && v % 2 == 1 && u < 2 * UNION_STAR_COLUMNS && v < 2 * UNION_STAR_ROWS;
}

}  // namespace datagen
