/** @file heights.cpp Builds the height map from the plan and writes "newelevs.txt". */
#include "heights.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "design.h"
#include "rng.h"

namespace datagen {

namespace {

/// Smoothly interpolated lattice noise in [0, 1) with the given lattice spacing in cells.
double value_noise(uint64_t seed, double x, double y, double spacing) {
    const double fx = x / spacing;
    const double fy = y / spacing;
    // Floor rather than a plain cast keeps the fraction between 0 and 1 for negative coordinates
    // as well.
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix;
    double ty = fy - iy;
    // This easing has zero slope at 0 and 1, so neighbouring lattice squares meet without a
    // crease; halfway, 0.5 stays 0.5.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = lattice_value(seed, ix, iy);
    const double b = lattice_value(seed, ix + 1, iy);
    const double c = lattice_value(seed, ix, iy + 1);
    const double d = lattice_value(seed, ix + 1, iy + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// Finds the nearest point on each segment of the spine and fades the crest height there by
// distance. Taking the largest result, not the sum, keeps joints from rising twice. Needs one
// crest value for each spine point, and neighbouring points that differ, since the squared length
// is a divisor.
double ridge_lift(const ridge_feature& r, pt p, double width_scale) {
    double best = 0;
    for (size_t i = 1; i < r.spine.size(); ++i) {
        const pt a = r.spine[i - 1];
        const pt b = r.spine[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // Clamping holds the nearest point on the segment, so beyond its ends the distance is
        // measured from the end point.
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
        const double qx = a.x + t * dx - p.x;
        const double qy = a.y + t * dy - p.y;
        const double dist = std::sqrt(qx * qx + qy * qy);
        const double crest = r.crest[i - 1] + t * (r.crest[i] - r.crest[i - 1]);
        best = std::max(best, crest * fall_off(dist / (r.half_width * width_scale)));
    }
    return best;
}

// Scaling each axis by its own radius turns the ellipse into a unit circle, so a distance of 1 is
// the scaled rim in every direction.
double hill_lift(const hill_feature& h, pt p, double width_scale) {
    const double dx = (p.x - h.top.x) / (h.rx * width_scale);
    const double dy = (p.y - h.top.y) / (h.ry * width_scale);
    return h.crest * fall_off(std::sqrt(dx * dx + dy * dy));
}

} // namespace

// Out-of-range steps are clamped first, so 12 gives 'c' and -3 gives '0'. MAX_HEIGHT must not
// exceed 35, or the letters run past 'z'.
char height_char(int step) {
    step = std::clamp(step, 0, MAX_HEIGHT);
    return step < 10 ? static_cast<char>('0' + step) : static_cast<char>('a' + step - 10);
}

void build_heights(battlefield& field) {
    const design& plan = battlefield_design();
    for (int x = 0; x < MAP_COLUMNS; ++x) {
        for (int y = 0; y < MAP_ROWS; ++y) {
            const pt p{static_cast<double>(x), static_cast<double>(y)};
            // Rolling farmland between the named heights.
            const double broad = value_noise(MAP_SEED, p.x, p.y, 11.0);
            const double fine = value_noise(MAP_SEED + 1, p.x, p.y, 4.5);
            // With both noises in [0, 1) the plain starts between 4.6 and 9.1 steps.
            double raw = 4.6 + 3.2 * broad + 1.3 * fine;

            // Ranges from 0.85 to 1.15 and follows the fine noise, which makes the outlines of
            // ridges and hills irregular.
            const double width_scale = 0.85 + 0.3 * fine;
            double top = 0;
            double sum = 0;
            for (const ridge_feature& r : plan.ridges) {
                const double lift = ridge_lift(r, p, width_scale);
                top = std::max(top, lift);
                sum += lift;
            }
            for (const hill_feature& h : plan.hills) {
                const double lift = hill_lift(h, p, width_scale);
                top = std::max(top, lift);
                sum += lift;
            }
            // The highest lift counts in full and the others at 0.3, so overlapping heights do not
            // pile up: lifts of 10 and 5 add 11.5, not 15.
            raw += top + 0.3 * (sum - top);

            // The town stands on a low, even swell.
            const double tdx = (p.x - plan.town.centre.x) / 6.5;
            const double tdy = (p.y - plan.town.centre.y) / 7.0;
            const double town = fall_off(std::sqrt(tdx * tdx + tdy * tdy));
            // Pulls the ground up or down toward 7.6, by at most 70 percent where the fall-off is
            // 1: there a height of 10 becomes 8.32.
            raw += (7.6 - raw) * 0.7 * town;

            // Valleys: the ground falls toward the streams.
            for (const stream_feature& s : plan.streams) {
                const double d = distance_to_course(p, s.course);
                const double v = fall_off(d / 6.0);
                const double floor_level = s.level + 1.0;
                // Only lowers ground, and never below one step above the stream. With level 3 and
                // a fall-off of 1, a height of 9 drops to 5. Later streams work on the height
                // already lowered.
                if (raw > floor_level) raw -= (raw - floor_level) * 0.8 * v;
            }
            field.height[static_cast<size_t>(x)][static_cast<size_t>(y)] =
                std::clamp(static_cast<int>(std::floor(raw + 0.5)), 0, MAX_HEIGHT);
        }
    }
    // The stream beds themselves lie at their own level, below the banks.
    for (const stream_feature& s : plan.streams) {
        // Runs after the whole map is filled, since the loop above would overwrite the beds. The
        // minimum keeps the lower level where two courses share a cell. No clamp follows, so
        // stream levels must not be negative.
        for (auto [x, y] : trace_course(s.course, true)) {
            int& hh = field.height[static_cast<size_t>(x)][static_cast<size_t>(y)];
            hh = std::min(hh, s.level);
        }
    }
}

bool write_heights(const battlefield& field, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "* Marrowdale battlefield: height of every cell, one row per line from north to south,\r\n"
           "* one character per column from west to east ('0'..'9' then 'a'..'z').\r\n";
    // The map is stored column first, so rows are gathered across x here. Binary mode writes the
    // CR LF endings unchanged on every platform.
    for (int y = 0; y < MAP_ROWS; ++y) {
        std::string row;
        for (int x = 0; x < MAP_COLUMNS; ++x) row += height_char(field.h(x, y));
        out << row << "\r\n";
    }
    return static_cast<bool>(out);
}

} // namespace datagen
