/** @file films_art.cpp The films' palette, canvas and the shaded battlefield map. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "films_art.h"
#include "design.h"
#include "rng.h"

namespace datagen {

namespace {

/// Base colours of the terrain ramps (middle shade).
constexpr double RAMP_BASE[RAMP_COUNT][3] = {
    {96, 140, 64},   // grass
    {170, 160, 80},  // field
    {40, 84, 38},    // woods
    {56, 92, 160},   // water
    {150, 120, 84},  // road
    {150, 64, 48},   // houses
    {128, 124, 116}, // rocks
};

// The clamp comes before the cast because converting a double outside a byte's range is undefined.
// Fractions are cut off, not rounded. The index is not checked, so callers keep it within 0-255.
void put(film_palette& p, int i, double r, double g, double b) {
    p.rgb[i][0] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
    p.rgb[i][1] = static_cast<uint8_t>(std::clamp(g, 0.0, 255.0));
    p.rgb[i][2] = static_cast<uint8_t>(std::clamp(b, 0.0, 255.0));
}

}  // namespace

// Lays down the day colours first and dims them in one pass at the end, grey before dusk. The
// empty initialiser leaves index 0 and the unassigned entries black. With both arguments 0 the day
// colours stay as they are.
film_palette make_film_palette(double dusk, double grey) {
    film_palette p{};
    for (int r = 0; r < RAMP_COUNT; ++r)
        for (int s = 0; s < TERRAIN_SHADES; ++s) {
            // Runs from 0.55 at shade 0 to 1.45 at shade 11, so a base green of 140 spreads from
            // about 77 to about 203.
            const double k = 0.55 + 0.9 * s / (TERRAIN_SHADES - 1);
            put(p, terrain_colour(r, s), RAMP_BASE[r][0] * k, RAMP_BASE[r][1] * k, RAMP_BASE[r][2] * k);
        }
    const double side[2][3] = {{40, 56, 120}, {132, 128, 118}};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 3; ++k) {
            // Gives 0.6, 1.0 and 1.4, so the middle shade is the table colour itself.
            const double f = 0.6 + 0.4 * k;
            put(p, SIDE_COLOUR[s][k], side[s][0] * f, side[s][1] * f, side[s][2] * f);
        }
    put(p, FLESH, 226, 180, 140);
    put(p, LEATHER, 40, 30, 22);
    put(p, FLAG_RED, 190, 30, 36);
    put(p, FLAG_WHITE, 240, 236, 226);
    put(p, FLAG_BLUE, 30, 44, 120);
    put(p, POLE, 110, 80, 50);
    for (int k = 0; k < 4; ++k) put(p, GOLD_FIRST + k, 130 + 40 * k, 96 + 38 * k, 30 + 30 * k);
    put(p, CREAM, 236, 226, 196);
    put(p, INK, 34, 24, 16);
    put(p, BANNER, 70, 40, 26);
    put(p, BANNER_EDGE, 150, 110, 60);
    for (int k = 0; k < SKY_SHADES; ++k)
        put(p, SKY_FIRST + k, 12 + 9 * k, 14 + 7 * k, 30 + 8 * k);
    for (int k = 0; k < 8; ++k) put(p, SMOKE_FIRST + k, 90 + 20 * k, 90 + 20 * k, 94 + 20 * k);
    const double fire[4][3] = {{160, 30, 10}, {220, 80, 20}, {250, 150, 40}, {255, 230, 120}};
    for (int k = 0; k < 4; ++k) put(p, FIRE_FIRST + k, fire[k][0], fire[k][1], fire[k][2]);
    // Evening and defeat: everything but the fires and the titles darkens, cools or greys.
    for (int i = 10; i < 246; ++i) {
        // Spares 144-147 and 110-114. INK and the two banner colours (115-117) lie just past CREAM
        // and do darken.
        if ((i >= FIRE_FIRST && i < FIRE_FIRST + 4) || (i >= GOLD_FIRST && i <= CREAM)) continue;
        double r = p.rgb[i][0], g = p.rgb[i][1], b = p.rgb[i][2];
        // Weighted brightness of the colour; a `grey` of 1 moves all three channels onto it, 0.5
        // moves them halfway.
        const double y = 0.3 * r + 0.59 * g + 0.11 * b;
        r += (y - r) * grey;
        g += (y - g) * grey;
        b += (y - b) * grey;
        // Red loses most and blue least, which is what cools the picture: at a `dusk` of 1 about
        // 45% of red, 50% of green and 75% of blue remain.
        put(p, i, r * (1 - 0.55 * dusk), g * (1 - 0.5 * dusk), b * (1 - 0.25 * dusk));
    }
    put(p, WHITE, 255, 255, 255);
    return p;
}

// Rows lie one after another without padding, so (x, y) is at y * width + x. The cast makes the
// product a size_t before it can overflow an int.
canvas::canvas(int width, int height, uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void canvas::fill(int x0, int y0, int x1, int y1, uint8_t c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    // An area wholly above or below the canvas ends up with y1 < y0 and skips the loop. One wholly
    // to the side needs the x test, or the negative width would become a huge byte count.
    for (int y = y0; y <= y1; ++y)
        if (x1 >= x0) std::memset(&pixels_[static_cast<size_t>(y) * width_ + x0], c, static_cast<size_t>(x1 - x0 + 1));
}

void canvas::view_of(const canvas& source, int sx, int sy) {
    // Keeps the window inside the source: with a source 1000 wide and a canvas of 320, sx stays
    // within 0-680. A source smaller than the canvas is taken from 0.
    sx = std::clamp(sx, 0, std::max(0, source.width_ - width_));
    sy = std::clamp(sy, 0, std::max(0, source.height_ - height_));
    // Only matters for a source narrower than this canvas; the columns to its right, like rows
    // below a short source, keep their old pixels.
    const int w = std::min(width_, source.width_ - sx);
    for (int y = 0; y < height_ && sy + y < source.height_; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(y) * width_], &source.pixels_[static_cast<size_t>(sy + y) * source.width_ + sx],
                    static_cast<size_t>(w));
}

// `set` clips, so the position may lie partly or wholly off this canvas. The key is an int, so a
// negative one matches no pixel and the whole source is drawn.
void canvas::draw(const canvas& source, int x, int y, int key) {
    for (int j = 0; j < source.height_; ++j)
        for (int i = 0; i < source.width_; ++i) {
            const uint8_t c = source.get(i, j);
            if (c != key) set(x + i, y + j, c);
        }
}

// Works in two passes: the first sets the ground at each pixel, the second paints links and houses
// over it, so they cannot be swapped.
canvas draw_map(const battlefield& field) {
    const int w = MAP_COLUMNS * MAP_SCALE, h = MAP_ROWS * MAP_SCALE;
    canvas map(w, h);
    // Heights sampled between cell centres, so the relief shades smoothly.
    auto height_at = [&](double fx, double fy) {
        // Stopping at 1.001 below the count keeps x + 1 a valid column: with 12 columns the limit
        // is 10.999, so x is at most 10 and x + 1 at most 11.
        fx = std::clamp(fx, 0.0, MAP_COLUMNS - 1.001);
        fy = std::clamp(fy, 0.0, MAP_ROWS - 1.001);
        const int x = static_cast<int>(fx), y = static_cast<int>(fy);
        const double ax = fx - x, ay = fy - y;
        // Blends the four surrounding heights, first along x, then along y; at ax = 0.25 the left
        // one counts for three quarters.
        return (field.h(x, y) * (1 - ax) + field.h(x + 1, y) * ax) * (1 - ay) +
               (field.h(x, y + 1) * (1 - ax) + field.h(x + 1, y + 1) * ax) * ay;
    };
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Puts whole numbers at cell centres: with 8 pixels a cell, pixel 3 becomes -0.0625
            // and pixel 4 becomes 0.0625.
            const double fx = (px + 0.5) / MAP_SCALE - 0.5, fy = (py + 0.5) / MAP_SCALE - 0.5;
            const int cx = px / MAP_SCALE, cy = py / MAP_SCALE;
            const cell& c = field.at(cx, cy);
            // Light from the north-west.
            const double slope = (height_at(fx - 0.5, fy - 0.5) - height_at(fx + 0.5, fy + 0.5)) * 2.2;
            const double noise = lattice_value(MAP_SEED ^ 0xF11, px / 4, py / 4) - 0.5;
            int ramp = RAMP_GRASS;
            // The first matching type wins, and a cell with none of these stays grass. Sparse
            // woods keep one diagonal band in three, each band 3 pixels wide.
            if (c.type & TYPE_WOODS)
                ramp = (c.feature & FEATURE_SPARSE) && ((px + py) / 3) % 3 ? RAMP_GRASS : RAMP_WOODS;
            else if (c.type & TYPE_FIELD)
                ramp = (c.feature & FEATURE_SPARSE) ? RAMP_GRASS : RAMP_FIELD;
            else if (c.type & TYPE_ROCKS)
                ramp = RAMP_ROCK;
            else if (c.type & TYPE_ORCHARD)
                ramp = ((px / 4 + py / 4) & 1) ? RAMP_WOODS : RAMP_GRASS;
            // Starts from the middle of the 12 shades. Woods take the noise at 5 instead of 2,
            // which makes them look rougher.
            double shade = 6 + slope + noise * (ramp == RAMP_WOODS ? 5 : 2) + height_at(fx, fy) * 0.08;
            if (ramp == RAMP_FIELD && (py / 3) % 2) shade -= 1;  // furrows
            // Without the clamp a shade of 12 would land on the first colour of the next ramp.
            map.set(px, py, terrain_colour(ramp, std::clamp(static_cast<int>(shade), 0, TERRAIN_SHADES - 1)));
        }
    // Roads and streams along their cell links; houses as small blocks.
    for (int cx = 0; cx < MAP_COLUMNS; ++cx)
        for (int cy = 0; cy < MAP_ROWS; ++cy) {
            const cell& c = field.at(cx, cy);
            const int x0 = cx * MAP_SCALE + MAP_SCALE / 2, y0 = cy * MAP_SCALE + MAP_SCALE / 2;
            for (int o = 0; o < 8; ++o) {
                // Bit o stands for compass direction o. `detail` is read as stream directions only
                // when the cell has FEATURE_WATER, and water wins where both bits are set.
                const bool road = c.road & (1 << o), water = (c.feature & FEATURE_WATER) && (c.detail & (1 << o));
                if (!road && !water) continue;
                // The brush runs from -half + 1 to half - 1, so 2 paints three pixels across and 1
                // a single pixel.
                const int half = water ? 2 : ((c.feature & FEATURE_PIKE) ? 2 : 1);
                const uint8_t colour = water ? terrain_colour(RAMP_WATER, 6) : terrain_colour(RAMP_ROAD, 7);
                for (int t = 0; t <= MAP_SCALE; ++t) {
                    const int x = x0 + COMPASS_DX[static_cast<size_t>(o)] * t, y = y0 + COMPASS_DY[static_cast<size_t>(o)] * t;
                    for (int dy = -half + 1; dy < half; ++dy)
                        for (int dx = -half + 1; dx < half; ++dx) map.set(x + dx, y + dy, colour);
                    if (water) map.set(x, y, terrain_colour(RAMP_WATER, 9));
                }
            }
            if (c.type & TYPE_HOUSES) {
                const int n = (c.feature & FEATURE_TOWN_BLOCK) ? 3 : 1;
                // Seeding from the cell alone gives the same houses on each run, whatever the
                // other cells hold.
                rng r(static_cast<uint64_t>(cx * 131 + cy));
                for (int k = 0; k < n; ++k) {
                    // An offset of at most 5 in a cell of 8 lets the 3-pixel block end on the
                    // cell's last pixel.
                    const int hx = cx * MAP_SCALE + r.range(0, MAP_SCALE - 3), hy = cy * MAP_SCALE + r.range(0, MAP_SCALE - 3);
                    map.fill(hx, hy, hx + 2, hy + 2, terrain_colour(RAMP_HOUSE, 7));
                    map.fill(hx, hy, hx + 2, hy, terrain_colour(RAMP_HOUSE, 10));
                }
            }
        }
    return map;
}

}  // namespace datagen
