/** @file film_screen_art.cpp The film screen's backdrops: a small theatre whose dark screen the films fill, and the plain black around the logo. */
#include "film_screen_art.h"

#include <cmath>
#include <cstdio>

#include "art_canvas.h"
#include "art_palette.h"
#include "front_kit.h"
#include "pcx_writer.h"

namespace datagen {

namespace {

const colour VELVET{128, 0, 0}, VELVET_DARK{40, 0, 0}, GILT{220, 200, 40}, GILT_DARK{110, 100, 10}, WALL{20, 10, 10};

/// A curtain falling in folds between x0 and x1: light on the crest of each fold, dark in
/// its trough, darker towards the floor.
void curtain(paint_canvas& c, int x0, int x1) {
    for (int y = 0; y < 600; ++y)
        for (int x = x0; x < x1; ++x) {
            const float fold = 0.5f + 0.5f * std::sin(float(x) * 0.22f + std::sin(float(y) * 0.011f) * 1.4f);
            const float foot = float(y) / 600.0f;
            c.at(x, y) = mix(VELVET_DARK, VELVET, fold * (1.0f - foot * 0.45f));
        }
}

/// A gilt rule with a dark edge, framing the screen area.
void gilt_frame(paint_canvas& c, int x, int y, int w, int h) {
    c.frame(x - 12, y - 12, w + 24, h + 24, 12, GILT_DARK);
    c.frame(x - 10, y - 10, w + 20, h + 20, 6, GILT);
    c.frame(x - 4, y - 4, w + 8, h + 8, 2, GILT_DARK);
}

paint_canvas theatre() {
    paint_canvas c(800, 600, WALL);
    curtain(c, 0, 68);
    curtain(c, 732, 800);
    // A valance of the same velvet along the top, scalloped at its hem.
    for (int x = 0; x < 800; ++x) {
        const int hem = 40 + static_cast<int>(6 * std::fabs(std::sin(float(x) * M_PI / 50.0f)));
        for (int y = 0; y < hem; ++y) c.at(x, y) = mix(VELVET_DARK, VELVET, 0.55f + 0.35f * std::sin(float(x) * 0.3f));
        c.fill(x, hem - 3, 1, 3, GILT_DARK);
    }
    gilt_frame(c, 80, 60, 640, 480);
    // The screen itself stays black: the film fills it.
    c.fill(80, 60, 640, 480, {0, 0, 0});
    // The boards of the stage below it.
    for (int y = 552; y < 600; ++y)
        for (int x = 68; x < 732; ++x) c.at(x, y) = mix({100, 60, 0}, {50, 30, 0}, float((x / 40) % 2) * 0.3f + float(y - 552) / 96.0f);
    return c;
}

/// The picture in the twenty fixed colours of every palette (0-9 and 246-255), ordered-
/// dithered: a film brings its own colours for the rest, and the backdrop around it must
/// look the same under them as under the game's.
std::vector<uint8_t> in_fixed_colours(const paint_canvas& c) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const palette_table& screen = battle_palette();
    std::vector<uint8_t> out(static_cast<size_t>(c.width()) * c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float nudge = (bayer[y & 3][x & 3] - 7.5f) * 5.0f;
            const colour& p = c.at(x, y);
            int best = 0;
            float best_d = 1e9f;
            for (int i = 0; i < 256; ++i) {
                if (i >= 10 && i < 246) continue;
                const float dr = p.r + nudge - screen[static_cast<size_t>(i)].r, dg = p.g + nudge - screen[static_cast<size_t>(i)].g,
                            db = p.b + nudge - screen[static_cast<size_t>(i)].b;
                const float d = dr * dr * 0.3f + dg * dg * 0.59f + db * db * 0.11f;
                if (d < best_d) {
                    best_d = d;
                    best = i;
                }
            }
            out[static_cast<size_t>(y) * c.width() + x] = static_cast<uint8_t>(best);
        }
    return out;
}

bool save(const paint_canvas& c, const std::string& dir, const char* name, const std::string& preview) {
    const std::string path = dir + "/" + name + ".pcx";
    if (!write_bytes(path, encode_pcx_pixels(c.width(), c.height(), in_fixed_colours(c), battle_palette(), 0))) {
        std::fprintf(stderr, "datagen: could not write %s\n", path.c_str());
        return false;
    }
    if (!preview.empty()) write_front_png(c, preview + "/" + name + ".png");
    return true;
}

}  // namespace

bool write_film_screen_art(const std::string& dir, const std::string& preview) {
    return save(theatre(), dir, "movie", preview) && save(paint_canvas(800, 600, {0, 0, 0}), dir, "blank1", preview);
}

}  // namespace datagen
