/** @file colour_match.cpp Nearest-colour searches of a palette, in RGB and in HSV. */
#include <cmath>

#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/palette_state.h"

namespace vorlak {

namespace {

constexpr double DEGREES_TO_RADIANS = 3.1415926535 / 180.0;

struct cylinder_point {
    double x, y, z;
};

// Places hue as an angle in degrees and saturation as the radius, so hues 359 and 1 come out close
// together, and at saturation 0 the hue has no effect: greys differ by value alone.
cylinder_point to_cylinder(const hsv_colour& c) {
    const double angle = c.hue * DEGREES_TO_RADIANS;
    return {c.saturation * std::cos(angle), c.saturation * std::sin(angle), c.value};
}

}  // namespace

// An index qualifies when it lies in the free range, both ends included, and no cycle in use
// covers it.
bool palette::is_candidate(int index) const {
    if (index < FIRST_FREE_COLOUR || index > LAST_FREE_COLOUR) return false;
    for (const palette_cycle& c : cycles_) {
        if (c.id == -1) continue;
        // The range is half-open: first 20 with count 4 rules out 20 to 23 and leaves 24 usable.
        if (index >= c.first && index < c.first + c.count) return false;
    }
    return true;
}

int palette::nearest_colour(uint8_t red, uint8_t green, uint8_t blue, bool skip_reserved) const {
    if (!palette_state().exists) return NOT_INITED;
    // When every candidate is excluded (the whole free range cycling), the search falls back
    // to all entries rather than answer an index it never looked at.
    for (int pass = skip_reserved ? 0 : 1; pass < 2; ++pass) {
        int best = -1;
        // With channels of 0 to 255 the largest squared distance is 3 * 255 * 255 = 195075, so the
        // first entry examined always beats this start, and best stays -1 only when every entry
        // was skipped.
        int32_t best_distance = 200000;
        for (int i = 0; i < 256; ++i) {
            if (pass == 0 && !is_candidate(i)) continue;
            palette_entry e = resolve_entry(entries_[i]);
            const int32_t dr = e.red - red, dg = e.green - green, db = e.blue - blue;
            const int32_t distance = dr * dr + dg * dg + db * db;
            // Strictly less, so among equally near entries the lowest index wins.
            if (distance < best_distance) {
                best_distance = distance;
                best = i;
            }
        }
        if (best >= 0) return best;
    }
    return 0;
}

// A given table must hold 256 colours in palette order, since is_candidate tests the same index
// against this palette's cycles.
int palette::nearest_hsv(const hsv_colour& target, const hsv_colour* table,
                         bool skip_reserved) const {
    if (!palette_state().exists) return NOT_INITED;
    hsv_colour own[256];
    if (!table) {
        // Without a table, all 256 entries are converted again on every call.
        for (int i = 0; i < 256; ++i) {
            palette_entry e = resolve_entry(entries_[i]);
            rgb_colour rgb{e.red, e.green, e.blue};
            rgb_to_hsv(&rgb, &own[i]);
        }
        table = own;
    }
    const cylinder_point t = to_cylinder(target);
    for (int pass = skip_reserved ? 0 : 1; pass < 2; ++pass) {
        int best = -1;
        double best_distance = 200000.0;
        for (int i = 0; i < 256; ++i) {
            if (pass == 0 && !is_candidate(i)) continue;
            const cylinder_point p = to_cylinder(table[i]);
            const double dx = p.x - t.x, dy = p.y - t.y, dz = p.z - t.z;
            const double distance = dx * dx + dy * dy + dz * dz;
            if (distance < best_distance) {
                best_distance = distance;
                best = i;
            }
        }
        if (best >= 0) return best;
    }
    // Reached only when no entry's squared distance is below 200000.
    return 0;
}

}  // namespace vorlak
