/** @file art_draw2d.h Flat drawing helpers for the battle sheets: discs, polygons, outlines, glows and smoke. */
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "art_canvas.h"
#include "art_palette.h"
#include "rng.h"

namespace datagen {

inline void disc(canvas& c, double cx, double cy, double r, int colour) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) c.set(x, y, colour);
}

/// The pixels of a polygon (even-odd rule, pixel centres), each given to plot(x, y). Real is
/// the type of the corner coordinates and of the arithmetic, so that a picture drawn in float
/// keeps its float rounding.
template <class Real, class Plot>
void scan_polygon(const std::vector<std::pair<Real, Real>>& pts, Plot&& plot) {
    if (pts.size() < 3) return;
    Real top = pts[0].second, bottom = pts[0].second;
    for (const auto& p : pts) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
    }
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
        const Real py = y + Real(0.5);
        std::vector<Real> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % pts.size()];
            if ((a.second <= py) != (b.second <= py)) xs.push_back(a.first + (py - a.second) * (b.first - a.first) / (b.second - a.second));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(xs[i] - Real(0.5))); x < static_cast<int>(std::ceil(xs[i + 1] - Real(0.5))); ++x) plot(x, y);
    }
}

/// The pixels of a thick line, each given to plot(x, y): every pixel whose centre is within
/// `half` of the segment (round ends). Real as for scan_polygon.
template <class Real, class Plot>
void scan_stroke(Real ax, Real ay, Real bx, Real by, Real half, Plot&& plot) {
    const Real dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    for (int y = static_cast<int>(std::min(ay, by) - half - 1); y <= static_cast<int>(std::max(ay, by) + half + 1); ++y)
        for (int x = static_cast<int>(std::min(ax, bx) - half - 1); x <= static_cast<int>(std::max(ax, bx) + half + 1); ++x) {
            const Real px = x + Real(0.5), py = y + Real(0.5);
            Real t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
            t = std::clamp(t, Real(0), Real(1));
            const Real ex = ax + t * dx - px, ey = ay + t * dy - py;
            if (ex * ex + ey * ey <= half * half) plot(x, y);
        }
}

/// Fills a polygon (even-odd rule, pixel centres).
inline void polygon(canvas& c, const std::vector<std::pair<double, double>>& pts, int colour) {
    scan_polygon(pts, [&](int x, int y) { c.set(x, y, colour); });
}

/// A thick line: every pixel whose centre is within `half` of the segment.
inline void stroke(canvas& c, double ax, double ay, double bx, double by, double half, int colour) {
    scan_stroke(ax, ay, bx, by, half, [&](int x, int y) { c.set(x, y, colour); });
}

/// A bevelled plate: light top-left edge, dark bottom-right, a face shaded top to bottom.
inline void plate(canvas& c, int x, int y, int w, int h, const art::ramp& r, double lo, double hi) {
    for (int j = 0; j < h; ++j) c.fill(x, y + j, w, 1, ramp_colour(r, hi - (hi - lo) * j / std::max(1, h - 1)));
    c.fill(x, y, w, 1, ramp_colour(r, 1.0));
    c.fill(x, y, 1, h, ramp_colour(r, 1.0));
    c.fill(x, y + h - 1, w, 1, art::OUTLINE);
    c.fill(x + w - 1, y, 1, h, art::OUTLINE);
}

/// Rings every drawn pixel of the rectangle with `colour` (`width` pixels, 4-neighbourhood).
inline void ring(canvas& c, int x0, int y0, int w, int h, int colour, int width = 1) {
    for (int pass = 0; pass < width; ++pass) {
        const canvas copy = c;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                if (copy.get(x, y) != art::KEY_COLOUR) continue;
                for (int k = 0; k < 4; ++k) {
                    const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                    if (nx >= x0 && ny >= y0 && nx < x0 + w && ny < y0 + h && copy.get(nx, ny) != art::KEY_COLOUR) {
                        c.set(x, y, colour);
                        break;
                    }
                }
            }
    }
}

/// A soft cloud of smoke: lit discs, thinning out (more holes) as `fade` goes from 0 to 1.
inline void smoke(canvas& c, double cx, double cy, double radius, double fade, uint64_t seed, const art::ramp& r,
                  int x0, int y0, int w, int h) {
    rng g(seed);
    for (int i = 0; i < 7; ++i) {
        const double a = g.unit() * 2 * M_PI, d = g.unit() * radius * 0.5;
        const double px = cx + std::cos(a) * d, py = cy + std::sin(a) * d * 0.8;
        const double pr = radius * (0.45 + 0.3 * g.unit());
        for (int y = static_cast<int>(py - pr); y <= static_cast<int>(py + pr); ++y)
            for (int x = static_cast<int>(px - pr); x <= static_cast<int>(px + pr); ++x) {
                if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) continue;
                const double ex = (x + 0.5 - px) / pr, ey = (y + 0.5 - py) / pr;
                const double e = ex * ex + ey * ey;
                if (e > 1) continue;
                if (lattice_value(seed + 5, x, y) < fade * (0.6 + 0.4 * e)) continue;
                const double light = 0.9 - 0.5 * (ey + 1) / 2 - 0.2 * ex;
                c.set(x, y, ramp_colour(r, light));
            }
    }
}

}  // namespace datagen
