/** @file art_stuff.cpp "stuff.pcx": the battle palette's own picture, with side markers, level chevrons and small battlefield objects. */
#include <cmath>

#include "art_palette.h"
#include "art_sheets.h"

namespace datagen {

namespace {

void disc(canvas& c, double cx, double cy, double r, int colour) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) c.set(x, y, colour);
}

/// Surrounds every drawn pixel inside the rectangle with the outline colour.
void outline(canvas& c, int x0, int y0, int w, int h) {
    canvas copy = c;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (copy.get(x, y) != art::KEY_COLOUR) continue;
            bool near = false;
            for (int k = 0; k < 4 && !near; ++k) {
                const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                near = nx >= x0 && ny >= y0 && nx < x0 + w && ny < y0 + h && copy.get(nx, ny) != art::KEY_COLOUR;
            }
            if (near) c.set(x, y, art::OUTLINE);
        }
}

/// A white flag on a staff, with a band in the side's colour: a commander whose men give way.
void side_marker(canvas& c, int ox, int oy, int side) {
    c.fill(ox + 12, oy + 6, 2, 38, art::ROAD.first + 6);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 22; ++x) {
            const int sag = static_cast<int>(2.0 * std::sin(x * 0.35));
            c.set(ox + 14 + x, oy + 7 + y + sag, ramp_colour(art::CREAM, 0.9 - x * 0.015));
        }
    const art::ramp band = side == 0 ? art::BLUE : art::GREY;
    for (int x = 0; x < 22; ++x) {
        const int sag = static_cast<int>(2.0 * std::sin(x * 0.35));
        c.fill(ox + 14 + x, oy + 19 + sag, 1, 3, ramp_colour(band, 0.5));
    }
    outline(c, ox, oy, 47, 48);
}

/// A gold chevron pointing along one of four screen directions: one per level of a unit.
void level_marker(canvas& c, int ox, int oy, int dir) {
    const double angle = dir * M_PI / 4.0;
    const double ux = std::sin(angle), uy = -std::cos(angle) * 0.5;
    const double cx = ox + 39.5, cy = oy + 19.5;
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 79; ++x) {
            const double px = ox + x + 0.5 - cx, py = (oy + y + 0.5 - cy) * 2.0;
            const double along = px * ux + py * uy * 2.0;
            const double across = -px * uy * 2.0 + py * ux;
            if (std::fabs(across) < 10 && std::fabs(along - (6 - std::fabs(across) * 0.8)) < 2.6)
                c.set(ox + x, oy + y, ramp_colour(art::BRASS, 0.5 + along * 0.04));
        }
    outline(c, ox, oy, 79, 39);
}

/// A dismounted gun barrel lying in the grass: a gun that is lost.
void lost_gun(canvas& c, int ox, int oy) {
    for (int i = 0; i < 26; ++i) c.fill(ox + 6 + i, oy + 18 + i / 5, 1, 4 - i / 10, ramp_colour(art::BRASS, 0.25 + i * 0.01));
    disc(c, ox + 10, oy + 28, 5, art::ROAD.first + 5);
    disc(c, ox + 10, oy + 28, 2, art::ROAD.first + 10);
    outline(c, ox, oy, 39, 39);
}

}  // namespace

void draw_stuff(canvas& c, int) {
    // The palette strip along the top: every game colour once, so the sheet shows what it carries.
    for (int i = 10; i <= 245; ++i) c.fill(2 * (i - 10), 0, 2, 16, i);
    for (int side = 0; side < 2; ++side) side_marker(c, 1 + 48 * side, 40, side);
    // Frames 2-7: a cannon ball pile, a spent cartridge box, a drum, a dropped musket, a
    // wrecked wheel and a campfire.
    disc(c, 1 + 48 * 2 + 23, 70, 5, art::GREY.first + 2);
    disc(c, 1 + 48 * 2 + 17, 74, 5, art::GREY.first + 3);
    disc(c, 1 + 48 * 2 + 29, 74, 5, art::GREY.first + 2);
    c.fill(1 + 48 * 3 + 12, 62, 22, 14, art::ROAD.first + 6);
    c.fill(1 + 48 * 3 + 12, 62, 22, 3, art::ROAD.first + 10);
    disc(c, 1 + 48 * 4 + 23, 68, 10, art::BLUE.first + 3);
    c.fill(1 + 48 * 4 + 13, 62, 21, 3, art::CREAM.first + 4);
    c.line(1 + 48 * 5 + 6, 76, 1 + 48 * 5 + 40, 62, art::ROAD.first + 4);
    disc(c, 1 + 48 * 6 + 23, 70, 11, art::ROAD.first + 4);
    disc(c, 1 + 48 * 6 + 23, 70, 8, art::KEY_COLOUR);
    for (int i = 0; i < 5; ++i) disc(c, 1 + 48 * 7 + 18 + 2 * i, 72 - (i % 2) * 4, 3, art::FIRE.first + i);
    for (int i = 2; i < 8; ++i) outline(c, 1 + 48 * i, 40, 47, 48);
    for (int d = 0; d < 4; ++d) level_marker(c, 80 * d, 120, d);
    for (int i = 0; i < 8; ++i) {
        const int ox = 40 * i, oy = 160;
        if (i == 4) {
            lost_gun(c, ox, oy);
        } else {
            disc(c, ox + 19.5, oy + 19.5, 6 + i % 3, ramp_colour(i % 2 ? art::GREY : art::GROUND, 0.45));
            outline(c, ox, oy, 39, 39);
        }
    }
}

}  // namespace datagen
