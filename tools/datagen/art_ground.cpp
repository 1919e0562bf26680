/** @file art_ground.cpp The ground tiles ("gtex3.pcx"), the road strips ("texture.pcx") and the stream and hedge strips ("rtex3.pcx"). */
#include <cmath>
#include <functional>

#include "art_noise.h"
#include "art_palette.h"
#include "art_sheets.h"

namespace datagen {

namespace {

using art::ramp;

/// A colour of ramp r at offset lo + t * (hi - lo), t in [0, 1].
int ramp_at(const ramp& r, int lo, int hi, double t) {
    if (t < 0) t = 0;
    if (t > 0.999) t = 0.999;
    return r.first + lo + static_cast<int>(t * (hi - lo + 1));
}

constexpr int TILE = 32;

/// Whether texel (u, v) of an edge piece shows the neighbouring ground: piece 1 a band along
/// the tile's top edge, piece 2 the half above the diagonal through the top-right corner
/// (the top and right edges), piece 3 all but a band along the top (right, bottom and left).
/// Piece 0 is the whole tile. The view turns the tile so that these edges meet the
/// neighbours that have the ground.
bool in_edge_piece(int piece, int u, int v, uint64_t seed) {
    const double wobble = (tiled_fbm(seed, u, v, TILE, 4, 2) - 0.5) * 6.0;
    switch (piece) {
    case 1: return v < 12 + wobble;
    case 2: return v - u < wobble * 1.5;
    case 3: return v > 9 + wobble;
    default: return true;
    }
}

int meadow(int u, int v, uint64_t seed, int lo, int hi) {
    const double n = tiled_fbm(seed, u, v, TILE, 4, 3);
    const double speck = lattice_value(seed + 99, u, v);
    double t = n;
    if (speck > 0.93) t += 0.25;  // small lighter flecks: grass heads and flowers
    return ramp_at(art::GRASS, lo, hi, t);
}

int woods_floor(int u, int v, uint64_t seed) {
    const double n = tiled_fbm(seed, u, v, TILE, 8, 2);
    return ramp_at(art::GRASS, 9, 15, n);
}

int yard(int u, int v, uint64_t seed) {
    // Packed earth with lighter stones and darker wheel marks.
    const double n = tiled_fbm(seed, u, v, TILE, 8, 2);
    const double speck = lattice_value(seed + 7, u, v);
    double t = n * 0.7 + 0.15;
    if (speck > 0.9) t = 0.95;
    if ((u + v / 3) % 11 == 0) t *= 0.6;
    return ramp_at(art::GROUND, 8, 16, t);
}

void draw_tile(canvas& c, int tile, const std::function<int(int, int)>& texel) {
    const int ox = 32 * (tile % 5), oy = 40 * (tile / 5);
    for (int v = 0; v < TILE; ++v)
        for (int u = 0; u < TILE; ++u) c.set(ox + u, oy + v, texel(u, v));
}

}  // namespace

void draw_gtex3(canvas& c, int) {
    // Row 0: open ground (three variants), pasture, a crop field.
    draw_tile(c, 0, [](int u, int v) { return meadow(u, v, 11, 15, 20); });
    draw_tile(c, 1, [](int u, int v) { return meadow(u, v, 12, 15, 21); });
    draw_tile(c, 2, [](int u, int v) { return meadow(u, v, 13, 14, 20); });
    draw_tile(c, 3, [](int u, int v) {
        const double tuft = lattice_value(21, u / 2, v / 2);
        return meadow(u, v, 14, 17, 22) - (tuft > 0.85 ? 3 : 0);
    });
    draw_tile(c, 4, [](int u, int v) {
        // Furrows run across the tile: light crop rows with dark earth between them.
        const double n = tiled_fbm(15, u, v, TILE, 8, 2);
        const bool furrow = (u + v) % 4 == 0;
        return ramp_at(art::FIELD, 8, 14, furrow ? n * 0.4 : 0.4 + n * 0.6);
    });
    // Row 1: woods floor, the keyed edge overlays (pieces 1-3), an orchard floor.
    draw_tile(c, 5, [](int u, int v) { return woods_floor(u, v, 31); });
    for (int piece = 1; piece <= 3; ++piece)
        draw_tile(c, 5 + piece, [piece](int u, int v) {
            return in_edge_piece(piece, u, v, 40) ? woods_floor(u, v, 32) : art::KEY_COLOUR;
        });
    draw_tile(c, 9, [](int u, int v) { return ramp_at(art::GRASS, 11, 17, tiled_fbm(34, u, v, TILE, 4, 3)); });
    // Row 2: town blocks (whole, then pieces 1-3 over meadow) and the ground no one sees.
    for (int piece = 0; piece <= 3; ++piece)
        draw_tile(c, 10 + piece, [piece](int u, int v) {
            return in_edge_piece(piece, u, v, 50) ? yard(u, v, 51) : meadow(u, v, 11, 15, 20);
        });
    draw_tile(c, art::TINTED_TILE, [](int u, int v) {
        return ramp_at(art::GROUND, 4, 7, tiled_fbm(61, u, v, TILE, 4, 2));
    });
}

namespace {

constexpr int STRIP = 160;

/// Distance from texel (u, v) to the segment a-b, and how far along it the nearest point is.
double segment_distance(double u, double v, double ax, double ay, double bx, double by, double* along) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    if (along) *along = t * std::sqrt(dx * dx + dy * dy);
    const double ex = ax + t * dx - u, ey = ay + t * dy - v;
    return std::sqrt(ex * ex + ey * ey);
}

/// The strip of compass direction d (2 east .. 5 south-west) runs from the cell's centre
/// to the next cell's: in the strip's square those are these texels.
void strip_ends(int d, double& ax, double& ay, double& bx, double& by) {
    switch (d) {
    case 2: ax = 16; ay = 16; bx = 144; by = 16; break;
    case 3: ax = 16; ay = 16; bx = 144; by = 144; break;
    case 4: ax = 16; ay = 16; bx = 16; by = 144; break;
    default: ax = 144; ay = 16; bx = 16; by = 144; break;
    }
}

/// Draws the four direction strips of one row of a strip sheet; `texel` gets the distance
/// from the centre line, the distance along it and the texel, and returns a colour or key.
void draw_strip_row(canvas& c, int row, const std::function<int(double, double, int, int)>& texel) {
    for (int d = 2; d <= 5; ++d) {
        double ax, ay, bx, by;
        strip_ends(d, ax, ay, bx, by);
        const int ox = STRIP * (d - 2), oy = STRIP * row;
        for (int v = 0; v < STRIP; ++v)
            for (int u = 0; u < STRIP; ++u) {
                double along = 0;
                const double dist = segment_distance(u, v, ax, ay, bx, by, &along);
                c.set(ox + u, oy + v, texel(dist, along, u, v));
            }
    }
}

}  // namespace

void draw_road_strips(canvas& c, int) {
    // Dirt road: a light crown, two darker wheel ruts, soft shoulders.
    draw_strip_row(c, 0, [](double dist, double along, int u, int v) {
        if (dist > 6.5) return int{art::KEY_COLOUR};
        const double n = lattice_value(71, u, v);
        if (dist > 5.2) return ramp_at(art::ROAD, 5, 8, n);
        if (std::fabs(dist - 3.0) < 0.7 && static_cast<int>(along) % 7 != 0) return ramp_at(art::ROAD, 7, 9, n);
        return ramp_at(art::ROAD, 11, 15, n);
    });
    // Pike: a wider metalled road in pale grey stone with kerbs.
    draw_strip_row(c, 1, [](double dist, double, int u, int v) {
        if (dist > 7.5) return int{art::KEY_COLOUR};
        const double n = lattice_value(72, u, v);
        if (dist > 6.3) return ramp_at(art::GROUND, 7, 9, n);
        return ramp_at(art::GROUND, 13, 17, n);
    });
    // Railway bed: gravel, dark sleepers across it and two light rails.
    draw_strip_row(c, 2, [](double dist, double along, int u, int v) {
        if (dist > 7.0) return int{art::KEY_COLOUR};
        const double n = lattice_value(73, u, v);
        if (std::fabs(dist - 2.6) < 0.6) return art::GROUND.first + 19;
        if (dist < 4.8 && static_cast<int>(along) % 4 == 0) return ramp_at(art::ROAD, 4, 6, n);
        return ramp_at(art::GROUND, 8, 12, n);
    });
}

void draw_detail_strips(canvas& c, int) {
    // Running water: banks of dark earth, then water whose colours run along the stream so
    // that the colour cycle makes it flow.
    draw_strip_row(c, 0, [](double dist, double along, int u, int v) {
        const double wobble = tiled_fbm(81, u, v, STRIP, 8, 2) * 2.0;
        if (dist > 7.5 + wobble) return int{art::KEY_COLOUR};
        if (dist > 5.0 + wobble) return ramp_at(art::GRASS, 5, 9, lattice_value(82, u, v));
        const int wave = static_cast<int>(along / 3.0 + dist * 0.6) & 7;
        return art::WATER.first + wave;
    });
    // Hedgerows: a bumpy dark green line with a darker underside.
    draw_strip_row(c, 1, [](double dist, double, int u, int v) {
        const double bump = tiled_fbm(83, u, v, STRIP, 16, 2) * 3.0;
        if (dist > 3.5 + bump) return int{art::KEY_COLOUR};
        return ramp_at(art::GRASS, 3, 10, lattice_value(84, u / 2, v / 2) * 0.6 + (1.0 - dist / 7.0) * 0.4);
    });
    // Footpaths: a narrow worn track.
    draw_strip_row(c, 2, [](double dist, double, int u, int v) {
        if (dist > 2.5) return int{art::KEY_COLOUR};
        return ramp_at(art::ROAD, 9, 13, lattice_value(85, u, v));
    });
}

}  // namespace datagen
