/** @file art_pages.cpp Parchment pages for the report and its companions, and the tutor who points things out in the lessons. */
#include "art_pages.h"

#include <cmath>

#include "art_canvas.h"
#include "art_noise.h"
#include "art_palette.h"
#include "rng.h"

namespace datagen {

namespace {

/// Light parchment with a mottled grain and a darker edge, so black and side-coloured text reads.
canvas parchment(uint32_t seed) {
    canvas c(800, 600, art::KEY_COLOUR);
    rng r(seed);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double edge = std::min(std::min(x, 799 - x), std::min(y, 599 - y)) / 60.0;
            const double grain = 0.08 * std::sin(x * 0.031 + y * 0.017) + 0.05 * std::sin(y * 0.11 - x * 0.007);
            double t = 0.78 + grain + (r.next() % 100) / 1600.0 - (edge < 1 ? (1 - edge) * 0.35 : 0);
            c.set(x, y, ramp_colour(art::CREAM, t));
        }
    c.frame(6, 6, 788, 588, ramp_colour(art::ROAD, 0.25));
    c.frame(9, 9, 782, 582, ramp_colour(art::ROAD, 0.45));
    return c;
}

/// A calm writing sheet for pages of text: fine mottling, browned edges and a ruled border.
canvas writing_sheet(uint32_t seed) {
    canvas c(800, 600, art::KEY_COLOUR);
    rng r(seed);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double edge = std::min(std::min(x, 799 - x), std::min(y, 599 - y)) / 50.0;
            const double mottle = tiled_fbm(seed, x, y, 800, 8, 4) - 0.5;
            double t = 0.8 + 0.22 * mottle + (r.next() % 100) / 1100.0 - (edge < 1 ? (1 - edge) * (1 - edge) * 0.4 : 0);
            c.set(x, y, ramp_colour(art::CREAM, t));
        }
    c.frame(14, 14, 772, 572, ramp_colour(art::ROAD, 0.3));
    c.frame(18, 18, 764, 564, ramp_colour(art::ROAD, 0.3));
    return c;
}

/// A band across the top in the side's colour, under the page's title.
void side_band(canvas& c, int side) {
    const art::ramp& r = side == 0 ? art::BLUE : art::GREY;
    for (int y = 0; y < 40; ++y)
        for (int x = 12; x < 788; ++x) c.set(x, y + 2, ramp_colour(r, 0.75 - y / 120.0));
    c.fill(12, 42, 776, 2, ramp_colour(art::BRASS, 0.6));
}

/// The tutor: an officer's head and shoulders in a round frame, on a transparent ground.
canvas tutor() {
    canvas c(200, 200, art::KEY_COLOUR);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const double d = std::hypot(x - 100.0, y - 100.0);
            if (d < 96) c.set(x, y, ramp_colour(art::CREAM, 0.9 - d / 400));
            if (d >= 92 && d < 98) c.set(x, y, ramp_colour(art::BRASS, 0.5 + 0.3 * std::sin(x * 0.1)));
        }
    auto ellipse = [&](int cx, int cy, int rx, int ry, int colour) {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double u = (x - cx) / double(rx), v = (y - cy) / double(ry);
                if (u * u + v * v <= 1 && std::hypot(x - 100.0, y - 100.0) < 92) c.set(x, y, colour);
            }
    };
    ellipse(100, 175, 62, 45, ramp_colour(art::BLUE, 0.35));     // coat
    ellipse(100, 150, 9, 14, ramp_colour(art::CREAM, 1.0));      // collar
    ellipse(100, 98, 30, 38, ramp_colour(art::SKIN, 0.6));       // face
    ellipse(100, 118, 22, 16, ramp_colour(art::ROAD, 0.35));     // beard
    ellipse(100, 64, 32, 14, ramp_colour(art::BLUE, 0.25));      // kepi
    c.fill(68, 72, 64, 5, ramp_colour(art::DARK_RAMP, 0.2));     // its peak
    ellipse(88, 94, 4, 3, ramp_colour(art::DARK_RAMP, 0.0));     // eyes
    ellipse(112, 94, 4, 3, ramp_colour(art::DARK_RAMP, 0.0));
    for (int i = 0; i < 3; ++i) ellipse(100, 148 + 12 * i, 3, 3, ramp_colour(art::BRASS, 0.8));  // buttons
    ellipse(58, 150, 8, 5, ramp_colour(art::BRASS, 0.7));        // shoulder straps
    ellipse(142, 150, 8, 5, ramp_colour(art::BRASS, 0.7));
    return c;
}

bool write(const std::string& path, const canvas& c) { return write_bytes(path, encode_pcx(c)); }

}  // namespace

bool write_page_art(const std::string& dir) {
    bool ok = write(dir + "/scenback.pcx", parchment(301));
    for (int side = 0; side < 2; ++side) {
        canvas courier = parchment(304 + side);
        side_band(courier, side);
        ok = ok && write(dir + (side == 0 ? "/COURIERUSA.PCX" : "/COURIERCSA.PCX"), courier);
    }
    // The help pages and the network screens write over a plain sheet in the battle's colours.
    ok = ok && write(dir + "/multi.pcx", writing_sheet(307));
    return ok && write(dir + "/tutorme.pcx", tutor());
}

}  // namespace datagen
