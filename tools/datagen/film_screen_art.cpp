/** @file film_screen_art.cpp The film screen's backdrops: a small theatre whose dark screen the films fill, and the plain black around the logo. */
#include "film_screen_art.h"

#include <cmath>
#include <cstdio>

#include "front_kit.h"

namespace datagen {

namespace {

const colour VELVET{118, 20, 26}, VELVET_DARK{52, 8, 12}, GILT{190, 146, 62}, GILT_DARK{104, 74, 28}, WALL{26, 18, 16};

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
        for (int x = 68; x < 732; ++x) c.at(x, y) = mix({70, 44, 24}, {38, 22, 12}, float((x / 40) % 2) * 0.3f + float(y - 552) / 96.0f);
    return c;
}

bool save(const paint_canvas& c, const std::string& dir, const char* name, const std::string& preview) {
    const std::string path = dir + "/" + name + ".pcx";
    if (!write_front_pcx(c, path)) {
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
