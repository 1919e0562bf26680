/** @file list_pictures.cpp Draws the scenario picker's list picture and its battle markers. */
#include "list_pictures.h"

#include <algorithm>
#include <cmath>

#include "art_canvas.h"
#include "art_draw2d.h"
#include "art_noise.h"
#include "art_palette.h"

namespace datagen {

namespace {

constexpr int SCREEN_W = 800;
constexpr int SCREEN_H = 600;
constexpr int MAP_LEFT = 355;  // the overview map's left edge moved onto the list picture
constexpr int MAP_W = 425;     // 67 cells at the overview's scale
constexpr int PANEL_W = 355;
constexpr int LIST_SHEET_RIGHT = 351;  // the sheet's inner rule, just right of the list box
constexpr double PI = 3.14159265358979323846;

int parchment(int x, int y, double base) {
    const double n = tiled_noise(71, x / 23.0, y / 23.0, 64) * 0.6 + tiled_noise(72, x / 5.0, y / 5.0, 256) * 0.4;
    return ramp_colour(art::FIELD, base + 0.18 * (n - 0.5));
}

void bevel_box(canvas& c, int x, int y, int w, int h, int light, int dark, int width) {
    for (int k = 0; k < width; ++k) {
        c.fill(x + k, y + k, w - 2 * k, 1, light);
        c.fill(x + k, y + k, 1, h - 2 * k, light);
        c.fill(x + k, y + h - 1 - k, w - 2 * k, 1, dark);
        c.fill(x + w - 1 - k, y + k, 1, h - 2 * k, dark);
    }
}

void draw_panel(canvas& c) {
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < PANEL_W; ++x) c.set(x, y, parchment(x, y, 0.78));
    // The heading's band and the list's sheet, a little lighter, with ruled edges. The sheet
    // holds the whole list box (x 39, 312 wide: its last column is x 350), selection bar and all.
    for (int y = 11; y < 35; ++y)
        for (int x = 17; x < 351; ++x) c.set(x, y, parchment(x, y, 0.9));
    c.frame(17, 11, 335, 24, art::ROAD.first + 6);
    for (int y = 36; y < 492; ++y)
        for (int x = 35; x < 351; ++x) c.set(x, y, parchment(x, y, 0.92));
    c.frame(34, 35, LIST_SHEET_RIGHT - 34 + 1, 458, art::ROAD.first + 6);
    c.frame(32, 33, LIST_SHEET_RIGHT - 32 + 2, 462, art::ROAD.first + 12);
    // The two buttons: raised plates of the panel colours.
    for (int b = 0; b < 2; ++b) {
        const int bx = b == 0 ? 28 : 233, by = 513;
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 109; ++x)
                c.set(bx + x, by + y, ramp_colour(art::ROAD, 0.3 + 0.25 * (1.0 - double(y) / 56)));
        bevel_box(c, bx, by, 109, 56, ramp_colour(art::ROAD, 0.85), ramp_colour(art::ROAD, 0.05), 3);
        c.frame(bx - 1, by - 1, 111, 58, art::OUTLINE);
    }
    // A dark seam between the panel and the map.
    c.fill(LIST_SHEET_RIGHT + 2, 0, MAP_LEFT - LIST_SHEET_RIGHT - 2, SCREEN_H, art::ROAD.first + 4);
}

int ground_colour(const battlefield& f, int cx, int cy, double fx, double fy) {
    const cell& k = f.at(cx, cy);
    const int left = f.h(std::max(cx - 1, 0), cy), right = f.h(std::min(cx + 1, MAP_COLUMNS - 1), cy);
    const int up = f.h(cx, std::max(cy - 1, 0)), down = f.h(cx, std::min(cy + 1, MAP_ROWS - 1));
    // Light from the north-west: slopes that face it are brighter.
    const double shade = 0.12 * ((left - right) + (up - down));
    const double height = double(f.h(cx, cy)) / MAX_HEIGHT;
    const double grain = tiled_noise(91, (cx + fx) * 1.7, (cy + fy) * 1.7, 256) - 0.5;
    double t = 0.35 + 0.45 * height + shade + 0.08 * grain;
    if (k.feature & FEATURE_WATER || k.type == TYPE_CREEK) return ramp_colour(art::WATER, 0.5);
    if (k.type & TYPE_HOUSES) return ramp_colour(art::BRICK, 0.45 + 0.3 * grain);
    if (k.type & TYPE_WOODS) return ramp_colour(art::GRASS, 0.08 + 0.25 * t);
    if (k.type & TYPE_ROCKS) return ramp_colour(art::GREY, 0.3 + 0.5 * t);
    if (k.type & TYPE_ORCHARD) return ramp_colour(art::GRASS, 0.25 + 0.3 * t);
    if (k.type & TYPE_FIELD) return ramp_colour(art::FIELD, 0.25 + 0.6 * t);
    return ramp_colour(art::GRASS, 0.3 + 0.6 * t);
}

double cell_px(int cx) { return MAP_LEFT + cx * double(MAP_W) / MAP_COLUMNS; }
double cell_py(int cy) { return cy * 412.0 / MAP_COLUMNS; }

void draw_map(canvas& c, const battlefield& f) {
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = PANEL_W; x < SCREEN_W; ++x) c.set(x, y, ramp_colour(art::ROAD, 0.25));
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = MAP_LEFT; x < MAP_LEFT + MAP_W; ++x) {
            const double gx = (x - MAP_LEFT) * double(MAP_COLUMNS) / MAP_W;
            const double gy = y * double(MAP_COLUMNS) / 412.0;
            const int cx = std::min(int(gx), MAP_COLUMNS - 1), cy = std::min(int(gy), MAP_ROWS - 1);
            c.set(x, y, ground_colour(f, cx, cy, gx - cx, gy - cy));
        }
    // Roads and creeks as lines between the centres of the cells they join.
    for (int cx = 0; cx < MAP_COLUMNS; ++cx)
        for (int cy = 0; cy < MAP_ROWS; ++cy) {
            const cell& k = f.at(cx, cy);
            const double ax = cell_px(cx) + 3.2, ay = cell_py(cy) + 3.1;
            for (int o = 0; o < 8; ++o) {
                const int nx = cx + COMPASS_DX[o], ny = cy + COMPASS_DY[o];
                if (!battlefield::on_map(nx, ny)) continue;
                const double bx = cell_px(nx) + 3.2, by = cell_py(ny) + 3.1;
                if ((k.feature & FEATURE_WATER) && (k.detail & (1 << o)))
                    stroke(c, ax, ay, bx, by, 1.2, ramp_colour(art::WATER, 0.3));
                if (k.road & (1 << o)) {
                    const int colour = (k.feature & FEATURE_PIKE) ? ramp_colour(art::CREAM, 0.6)
                                                                  : ramp_colour(art::ROAD, 0.55);
                    stroke(c, ax, ay, bx, by, (k.feature & FEATURE_PIKE) ? 1.1 : 0.8, colour);
                }
            }
        }
    c.frame(MAP_LEFT - 1, 0, MAP_W + 2, SCREEN_H, art::OUTLINE);
}

/// An arrow toward the icon's centre from direction `octant` (0 north, clockwise).
void arrow(canvas& c, int ox, int oy, int octant, const art::ramp& r) {
    const double cx = ox + 62.5, cy = oy + 63.5;
    const double a = octant * PI / 4;
    const double dx = std::sin(a), dy = -std::cos(a);
    // The tail with its outline stays inside the icon's 125-pixel cell: the sheet is cut
    // cell by cell, and a tail past the edge shows as a stray piece of the next icon.
    const double tail = 50, head = 20, tip = 8;
    const double bx = cx + dx * tail, by = cy + dy * tail;  // tail end
    const double hx = cx + dx * (tip + head), hy = cy + dy * (tip + head);
    const double px = -dy, py = dx;
    const auto body = [&](double grow, int colour) {
        stroke(c, bx, by, hx, hy, 8 + grow, colour);
        polygon(c, {{cx + dx * (tip - grow), cy + dy * (tip - grow)},
                    {hx + px * (20 + grow), hy + py * (20 + grow)},
                    {hx - px * (20 + grow), hy - py * (20 + grow)}}, colour);
    };
    body(2, art::OUTLINE);
    body(0, ramp_colour(r, 0.55));
    stroke(c, bx + px * 2, by + py * 2, hx + px * 2, hy + py * 2, 1.5, ramp_colour(r, 0.95));
}

/// A round line of width 2 x half about (cx, cy).
void circle(canvas& c, double cx, double cy, double r, double half, int colour) {
    for (int y = int(cy - r - half - 1); y <= int(cy + r + half + 1); ++y)
        for (int x = int(cx - r - half - 1); x <= int(cx + r + half + 1); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (std::fabs(d - r) <= half) c.set(x, y, colour);
        }
}

/// A burst of smoke and fire: the small and the large one alternate on the map.
void burst(canvas& c, int ox, int oy, bool large, bool union_side) {
    const double cx = ox + 62.5, cy = oy + 63.5;
    const double r = large ? 40 : 26;
    const art::ramp& side = union_side ? art::BLUE : art::GREY;
    std::vector<std::pair<double, double>> star;
    for (int k = 0; k < 16; ++k) {
        const double a = k * PI / 8;
        const double rr = (k % 2 ? 0.55 : 1.0) * r;
        star.push_back({cx + std::sin(a) * rr, cy - std::cos(a) * rr});
    }
    polygon(c, star, art::OUTLINE);
    for (auto& p : star) p = {cx + (p.first - cx) * 0.88, cy + (p.second - cy) * 0.88};
    polygon(c, star, ramp_colour(art::FIRE, 0.5));
    disc(c, cx, cy, r * 0.35, ramp_colour(art::FIRE, 1.0));
    circle(c, cx, cy, r + 10, 3.5, art::OUTLINE);
    circle(c, cx, cy, r + 10, 2.0, ramp_colour(side, 0.7));
}

}  // namespace

bool write_list_map(const battlefield& field, const std::string& path) {
    canvas c(SCREEN_W, SCREEN_H, art::OUTLINE);
    draw_panel(c);
    draw_map(c, field);
    return write_bytes(path, encode_pcx(c));
}

bool write_list_icons(const std::string& path) {
    canvas c(SCREEN_W, SCREEN_H, art::KEY_COLOUR);
    for (int n = 0; n < 24; ++n) {
        const int ox = 25 + (n % 6) * 125, oy = 42 + (n / 6) * 127;
        if (n < 8)
            arrow(c, ox, oy, n, art::BLUE);
        else if (n < 16)
            burst(c, ox, oy, (n & 4) != 0, n % 2 == 0);
        else
            arrow(c, ox, oy, n - 16, art::GREY);
    }
    return write_bytes(path, encode_pcx(c));
}

}  // namespace datagen
