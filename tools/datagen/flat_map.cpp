/** @file flat_map.cpp Draws the flat map: shaded relief with contour lines, fields, woods, orchards, rocks, houses, streams and roads. */
#include "flat_map.h"

#include <algorithm>
#include <cmath>

#include "art_noise.h"
#include "art_palette.h"

namespace datagen {

namespace {

// Feeds the ground grain, the tree crowns and the house layout, so changing it changes all three.
constexpr uint64_t FLAT_MAP_SEED = 0x6D61702D666C6174ull;
constexpr int CELL = FLAT_MAP_CELL;

/// Height between cell centres, so the relief shades and the contours run smoothly.
double height_at(const battlefield& field, double fx, double fy) {
    // Holds x + 1 and y + 1 inside the grid, so callers may pass points beyond the map's edge and
    // get the edge height.
    fx = std::clamp(fx, 0.0, MAP_COLUMNS - 1.001);
    fy = std::clamp(fy, 0.0, MAP_ROWS - 1.001);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    const double ax = fx - x, ay = fy - y;
    // Weights the four neighbouring cells by closeness, first along x and then along y.
    return (field.h(x, y) * (1 - ax) + field.h(x + 1, y) * ax) * (1 - ay) +
           (field.h(x, y + 1) * (1 - ax) + field.h(x + 1, y + 1) * ax) * ay;
}

/// The ramp and light level of the ground at a pixel, before the relief's light.
void ground_of(const cell& c, int px, int py, art::ramp& ramp, double& level) {
    // The division gives each block of 3 x 3 pixels one grain value. Pixel positions count from
    // the map's corner, not the cell's, so patterns run on across cell borders.
    const double grain = lattice_value(FLAT_MAP_SEED, px / 3, py / 3) - 0.5;
    // Grass is the default for ramp and level; the branches below change only what differs. The
    // first matching type wins, so woods come before orchard, and orchard before field.
    ramp = art::GRASS;
    level = 0.55 + 0.06 * grain;
    if (c.type & TYPE_WOODS) {
        const bool lone = (c.feature & FEATURE_SPARSE) != 0;
        // Tree crowns: dark blobs on the woods floor, thinned out for a row of lone trees.
        const double crown = lattice_value(FLAT_MAP_SEED ^ 0x77, px / 2, py / 2);
        // Woods stay on the grass ramp and are only darker. A crown value of 0.8 gives 0.296, or
        // 0.216 for old trees. Among lone trees, blocks at 0.7 or less keep the plain grass level.
        if (!lone || crown > 0.7) level = (c.feature & FEATURE_OLD_TREES ? 0.12 : 0.2) + 0.12 * crown;
    } else if (c.type & TYPE_ORCHARD) {
        // One dark dot of 2 x 2 pixels in each 4 x 4 square.
        if ((px % 4) < 2 && (py % 4) < 2) level = 0.3;
    } else if (c.type & TYPE_FIELD) {
        if (c.feature & FEATURE_SPARSE) {
            level = 0.62 + 0.05 * grain;  // pasture
        } else {
            ramp = art::FIELD;
            // Rows go in pairs, the second pair of each four being darker by 0.08.
            level = 0.6 + 0.04 * grain - ((py / 2) % 2 ? 0.08 : 0);  // furrows
        }
    } else if (c.type & TYPE_ROCKS) {
        ramp = art::GREY;
        level = 0.45 + 0.2 * grain;
    } else if (c.type & TYPE_HOUSES) {
        ramp = art::GROUND;
        level = 0.55 + 0.05 * grain;
    }
}

// Paints over the finished ground, cell by cell, so where links of different colours meet the
// later cell's stroke may cover the earlier one.
void draw_links(canvas& map, const battlefield& field) {
    for (int cx = 0; cx < MAP_COLUMNS; ++cx)
        for (int cy = 0; cy < MAP_ROWS; ++cy) {
            const cell& c = field.at(cx, cy);
            const int x0 = cx * CELL + CELL / 2, y0 = cy * CELL + CELL / 2;
            for (int o = 0; o < 8; ++o) {
                // Stream directions are read from `detail` only under FEATURE_WATER. A direction
                // with both water and road is drawn as water.
                const bool water = (c.feature & FEATURE_WATER) && (c.detail & (1 << o));
                const bool road = (c.road & (1 << o)) != 0;
                if (!water && !road) continue;
                const bool pike = (c.feature & FEATURE_PIKE) != 0, rail = (c.feature & FEATURE_RAILBED) != 0;
                const int width = water ? 3 : (pike ? 3 : 2);
                const int edge = water ? art::WATER.first + 1 : art::ROAD.first + 3;
                // Water comes first, then the railbed's grey, and only then the pike's lighter
                // shade over the plain road's.
                const int inner = water ? art::WATER.first + 5 : (rail ? art::GREY.first + 2 : art::ROAD.first + (pike ? 18 : 15));
                // Half a link from each end: the two cells draw the link between them.
                for (int t = 0; t <= CELL / 2 + 1; ++t) {
                    const int x = x0 + COMPASS_DX[static_cast<size_t>(o)] * t;
                    const int y = y0 + COMPASS_DY[static_cast<size_t>(o)] * t;
                    // The square stamp reaches one pixel past width / 2 on each side: for a width
                    // of 3 it runs from -2 to 2, with -1 to 1 as the surface and the rest as rim.
                    for (int dy = -width / 2 - 1; dy <= width / 2 + 1; ++dy)
                        for (int dx = -width / 2 - 1; dx <= width / 2 + 1; ++dx) {
                            const bool rim = std::abs(dx) > width / 2 || std::abs(dy) > width / 2;
                            // Stamps overlap as t advances, so the rim must leave pixels of this
                            // link's own two colours alone; otherwise each step would cut a dark
                            // line across the surface just laid.
                            if (rim && map.get(x + dx, y + dy) != edge && map.get(x + dx, y + dy) != inner) map.set(x + dx, y + dy, edge);
                            if (!rim) map.set(x + dx, y + dy, inner);
                        }
                    if (rail && t % 3 == 0) map.set(x, y, art::DARK_FIRST + 2);  // sleepers
                }
            }
        }
}

void draw_houses(canvas& map, const battlefield& field) {
    for (int cx = 0; cx < MAP_COLUMNS; ++cx)
        for (int cy = 0; cy < MAP_ROWS; ++cy) {
            const cell& c = field.at(cx, cy);
            if (!(c.type & TYPE_HOUSES)) continue;
            // Mixes both cell coordinates into the seed, so a cell's houses do not depend on the
            // order in which cells are visited.
            rng r(static_cast<uint64_t>(cx) * 7919u + static_cast<uint64_t>(cy) * 131u + FLAT_MAP_SEED);
            const int n = (c.feature & FEATURE_TOWN_BLOCK) ? 4 : 2;
            for (int k = 0; k < n; ++k) {
                const int w = r.range(3, 5), h = r.range(3, 5);
                // The size is drawn first because it limits the offset: at most CELL - w from the
                // cell's left side leaves room for w pixels.
                const int hx = cx * CELL + r.range(1, CELL - w), hy = cy * CELL + r.range(1, CELL - h);
                map.fill(hx + 1, hy + 1, w, h, art::DARK_FIRST + 1);  // shadow
                map.fill(hx, hy, w, h, art::BRICK.first + 4);
                map.fill(hx, hy, w, 1, art::BRICK.first + 7);
            }
        }
}

}  // namespace

// The result depends only on the field and fixed seeds, so repeated calls give the same picture.
// `write_part` relies on this to make two parts that fit together.
canvas draw_flat_map(const battlefield& field) {
    const int w = MAP_COLUMNS * CELL, h = MAP_ROWS * CELL;
    canvas map(w, h, static_cast<uint8_t>(art::GRASS.first));
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Turns the pixel's centre into cell units with whole numbers at cell centres, as
            // `height_at` expects.
            const double fx = (px + 0.5) / CELL - 0.5, fy = (py + 0.5) / CELL - 0.5;
            const cell& c = field.at(px / CELL, py / CELL);
            art::ramp ramp{};
            double level = 0;
            ground_of(c, px, py, ramp, level);
            // Light from the north-west, and higher ground a little lighter.
            const double slope = height_at(field, fx - 0.5, fy - 0.5) - height_at(field, fx + 0.5, fy + 0.5);
            const double here = height_at(field, fx, fy);
            // Ground at half of MAX_HEIGHT is left unchanged by the second term; each step above
            // or below shifts the level by 0.006.
            level += 0.07 * slope + 0.006 * (here - MAX_HEIGHT / 2.0);
            // Contours every three height steps, drawn where a step boundary falls in this pixel.
            const double step = 1.0 / CELL;
            const double hx = height_at(field, fx + step, fy), hy = height_at(field, fx, fy + step);
            // Heights from 3 up to just under 6 share band 1, so neighbours at 5.9 and 6.1 fall in
            // bands 1 and 2 and mark a contour.
            const auto band = [](double v) { return static_cast<int>(std::floor(v / 3.0)); };
            const bool contour = band(here) != band(hx) || band(here) != band(hy);
            // A contour lowers the light and keeps the ramp, so it shows as a darker tone of the
            // ground it crosses.
            if (contour && !(c.type & (TYPE_HOUSES | TYPE_WOODS))) level -= 0.16;
            map.set(px, py, ramp_colour(ramp, level));
        }
    // Links must follow the ground loop, which sets each pixel, and precede the houses, which are
    // meant to stand on top of the roads.
    draw_links(map, field);
    draw_houses(map, field);
    return map;
}

namespace {

// Draws the whole map on each call and copies out one band of rows, so contours and links run on
// across the cut.
bool write_part(const battlefield& field, const std::string& path, bool upper) {
    const canvas whole = draw_flat_map(field);
    const int top = upper ? 0 : FLAT_MAP_UPPER_ROWS;
    // The upper part shrinks to fit a short map. The lower part takes what is left, so the map
    // must be taller than FLAT_MAP_UPPER_ROWS.
    const int rows = upper ? std::min(FLAT_MAP_UPPER_ROWS, whole.height()) : whole.height() - FLAT_MAP_UPPER_ROWS;
    canvas part(whole.width(), rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < whole.width(); ++x) part.set(x, y, whole.get(x, top + y));
    return write_bytes(path, encode_pcx(part));
}

}  // namespace

bool write_flat_map_upper(const battlefield& field, const std::string& path) { return write_part(field, path, true); }
// Starts at the row where the upper part stops, with no overlap; false comes from a failed
// `write_bytes`.
bool write_flat_map_lower(const battlefield& field, const std::string& path) { return write_part(field, path, false); }

}  // namespace datagen
