/** @file front_briefing_art.cpp The briefing pictures: the headquarters tent, each scenario's scene, portraits, pointing hands, map markers and the two overview maps. */
#include "front_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "films_art.h"
#include "front_kit.h"
#include "front_people.h"
#include "rng.h"

namespace datagen {

namespace {

/// Every scenario with a briefing script has its scene: the first campaign's five and the
/// Cobble Knob campaign's three. The program writes each one's title on its plate in the
/// player's language.
constexpr int SCENES = 8;
/// Start minute of each scenario: the light of its scene.
const int SCENE_MINUTES[SCENES] = {9 * 60, 14 * 60, 13 * 60, 8 * 60, 11 * 60, 9 * 60, 9 * 60, 9 * 60};

bool save(const paint_canvas& c, const std::string& path, const std::string& preview, bool dither = true) {
    if (!write_front_pcx(c, path, dither)) {
        std::fprintf(stderr, "datagen: could not write %s\n", path.c_str());
        return false;
    }
    if (!preview.empty()) write_front_png(c, preview);
    return true;
}

/// The inside of the headquarters tent at lamp light, in the side's colours.
paint_canvas tent(int side) {
    paint_canvas c(800, 600);
    const colour canvas_light{214, 196, 150}, canvas_dark{120, 100, 70};
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const float glow = std::max(0.0f, 1.0f - std::hypot(x - 400.0f, (y - 200.0f) * 1.3f) / 620.0f);
            const float seam = (x % 160 < 3) ? 0.25f : 0.0f;
            const float fold = 0.08f * std::sin(x * 0.05f) + 0.1f * soft_noise(11, float(x), float(y), 40) + seam;
            c.at(x, y) = mix(canvas_dark, canvas_light, glow * 0.9f - fold);
        }
    // Tent pole and ridge, a table edge, and bunting of the side.
    c.fill(392, 0, 16, 600, {86, 60, 36});
    c.fill(0, 0, 800, 14, {70, 50, 30});
    for (int y = 500; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.at(x, y) = mix({104, 70, 40}, {54, 34, 20}, (y - 500) / 100.0f);
    c.fill(0, 498, 800, 4, {160, 120, 70});
    const colour stripe[3] = {side == 0 ? colour{30, 50, 130} : colour{150, 30, 36}, {236, 232, 220}, {180, 36, 40}};
    for (int k = 0; k < 10; ++k) {
        const float x = 40.0f + k * 80;
        c.polygon({{x - 36, 16}, {x + 36, 16}, {x, 58}}, stripe[k % 3]);
    }
    // A lantern's warm light on the left.
    c.stroke(90, 60, 90, 120, 2, {40, 30, 20});
    c.disc(90, 140, 22, {255, 220, 140});
    c.disc(90, 140, 12, {255, 250, 220});
    return c;
}

/// The scene: a framed painting of the battle's ground in its light, the title plate beneath.
paint_canvas scene(const battlefield& field, int side, int number) {
    paint_canvas c(800, 600);
    c.clear_to_key();
    const int fx = 140, fy = 80, fw = 520, fh = 330;
    const int minute = SCENE_MINUTES[number % SCENES];
    const float day = minute < 7 * 60 || minute > 19 * 60 ? 0.15f : minute < 9 * 60 ? 0.7f : 1.0f;
    const colour sky_top = mix({12, 16, 40}, {90, 130, 200}, day), sky_low = mix({60, 40, 60}, {220, 200, 160}, day);
    rng r(900 + number * 7 + side);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const float t = float(y) / (fh * 0.55f);
            colour col = mix(sky_top, sky_low, t);
            const float cloud = soft_noise(31 + number, float(x), float(y) * 2.5f, 60);
            if (cloud > 0.62f) col = mix(col, mix({80, 80, 96}, {250, 246, 236}, day), (cloud - 0.62f) * 2.2f);
            c.set(fx + x, fy + y, col);
        }
    // Hills in three layers, the nearer darker and greener; the ground's own heights shape
    // the far ridge line.
    for (int layer = 0; layer < 3; ++layer) {
        const float base = fh * (0.45f + 0.16f * layer);
        const colour near = mix(mix({70, 90, 110}, {60, 110, 50}, layer / 2.0f), {10, 14, 20}, 1.0f - day * 0.9f);
        for (int x = 0; x < fw; ++x) {
            const int cell_x = std::clamp(x * MAP_COLUMNS / fw, 0, MAP_COLUMNS - 1);
            const int cell_y = std::clamp(30 + layer * 20 + number * 3, 0, MAP_ROWS - 1);
            const float h = field.h(cell_x, cell_y) * 0.35f + 18 * std::sin(x * 0.013f + layer * 2 + number);
            const int top = static_cast<int>(base - h);
            for (int y = std::max(0, top); y < fh; ++y)
                c.set(fx + x, fy + y, mix(near, {0, 0, 0}, (y - top) / float(fh) * 0.5f));
        }
    }
    // A town's roofs and a church spire in the middle distance.
    for (int k = 0; k < 9; ++k) {
        const float x = fx + 200.0f + k * 16, y = fy + fh * 0.62f;
        c.fill(static_cast<int>(x), static_cast<int>(y), 12, 10, mix({200, 190, 170}, {40, 36, 40}, 1 - day));
        c.polygon({{x - 2, y}, {x + 14, y}, {x + 6, y - 8}}, mix({150, 60, 48}, {30, 20, 20}, 1 - day));
    }
    c.polygon({{fx + 268.0f, fy + fh * 0.62f}, {fx + 276.0f, fy + fh * 0.62f}, {fx + 272.0f, fy + fh * 0.62f - 34}}, {90, 80, 80});
    // Columns of both sides on the near slopes.
    for (int s = 0; s < 2; ++s) {
        const colour uniform = s == 0 ? colour{40, 56, 140} : colour{150, 146, 136};
        const int start = s == side ? 60 : 360;
        for (int col = 0; col < 3; ++col)
            for (int k = 0; k < 14; ++k) {
                const int x = fx + start + col * 34 + (k % 7) * 4, y = fy + fh - 60 + col * 12 + (k / 7) * 6;
                c.fill(x, y, 2, 5, uniform);
                c.set(x, y - 1, {226, 182, 146});
            }
        c.stroke(fx + start + 2.0f, fy + fh - 60.0f, fx + start + 2.0f, fy + fh - 86.0f, 1, {90, 60, 40});
        c.fill(fx + start + 3, fy + fh - 86, 14, 9, s == 0 ? colour{30, 44, 140} : colour{170, 30, 36});
    }
    // A gilt frame and the title plate.
    c.frame(fx - 18, fy - 18, fw + 36, fh + 36, 18, {176, 132, 50});
    c.frame(fx - 18, fy - 18, fw + 36, fh + 36, 3, {110, 76, 30});
    c.frame(fx - 4, fy - 4, fw + 8, fh + 8, 4, {236, 200, 110});
    c.fill(250, 436, 300, 44, {40, 30, 20});
    c.frame(250, 436, 300, 44, 3, {200, 160, 70});
    return c;
}

/// The portrait sheet: speakers 0, 1 and 2 at (0, 400), (620, 400) and (180, 400).
paint_canvas portraits(int side, int number) {
    paint_canvas c(800, 600);
    c.clear_to_key();
    const int xs[3] = {0, 620, 180};
    for (int k = 0; k < 3; ++k) paint_portrait(c, xs[k], 400, 180, side, static_cast<uint64_t>(side * 100 + k * 7 + (k == 1 ? number : 0)));
    return c;
}

/// 40 map markers of 40 x 40: the player's side's set first row pair, then the other's.
paint_canvas markers() {
    paint_canvas c(400, 160);
    c.clear_to_key();
    for (int set = 0; set < 2; ++set)
        for (int icon = 0; icon < 20; ++icon) {
            const int i = set * 20 + icon;
            const float x = (i % 10) * 40 + 20.0f, y = (i / 10) * 40 + 20.0f;
            const int own = set, enemy = 1 - set;
            const colour side_col[2] = {{40, 60, 170}, {160, 156, 146}};
            const colour ring{20, 16, 12};
            switch (icon % 10) {
            case 0:  // own troops, case 1: enemy troops (a block with a flag)
            case 1: {
                const int s = icon % 10 == 0 ? own : enemy;
                c.fill(static_cast<int>(x) - 14, static_cast<int>(y) - 2, 28, 12, ring);
                c.fill(static_cast<int>(x) - 12, static_cast<int>(y), 24, 8, side_col[s]);
                c.stroke(x - 12, y - 2, x - 12, y - 18, 1, {90, 60, 30});
                c.fill(static_cast<int>(x) - 11, static_cast<int>(y) - 18, 14, 8, s == 0 ? colour{40, 50, 160} : colour{190, 36, 40});
                break;
            }
            case 2:  // a hill
                c.polygon({{x - 16, y + 12}, {x + 16, y + 12}, {x, y - 12}}, ring);
                c.polygon({{x - 13, y + 10}, {x + 13, y + 10}, {x, y - 8}}, {130, 110, 60});
                break;
            case 3:  // the objective star
            case 4: {
                std::vector<std::pair<float, float>> pts;
                for (int k = 0; k < 10; ++k) {
                    const float a = -1.5708f + k * 0.6283f, rr = (k & 1) ? 7.0f : 16.0f;
                    pts.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
                }
                c.polygon(pts, icon % 10 == 3 ? colour{250, 210, 60} : colour{230, 120, 40});
                break;
            }
            case 5:  // a small flag
                c.stroke(x - 6, y + 14, x - 6, y - 14, 1.2f, {60, 40, 20});
                c.polygon({{x - 5, y - 14}, {x + 12, y - 9}, {x - 5, y - 3}}, {200, 40, 40});
                break;
            case 6:  // crossed swords: a fight
                c.stroke(x - 12, y - 12, x + 12, y + 12, 2, {220, 220, 230});
                c.stroke(x + 12, y - 12, x - 12, y + 12, 2, {220, 220, 230});
                break;
            case 7:  // an arrow
                c.stroke(x - 14, y, x + 8, y, 3, {200, 30, 30});
                c.polygon({{x + 4, y - 8}, {x + 16, y}, {x + 4, y + 8}}, {200, 30, 30});
                break;
            case 8:  // a town
                for (int k = -1; k <= 1; ++k) {
                    c.fill(static_cast<int>(x) + k * 10 - 4, static_cast<int>(y) - 2, 8, 10, {200, 190, 170});
                    c.polygon({{x + k * 10 - 6, y - 2}, {x + k * 10 + 6, y - 2}, {x + k * 10, y - 9}}, {150, 50, 40});
                }
                break;
            default:  // water: waves
                for (int k = -1; k <= 1; ++k)
                    for (int j = -12; j <= 12; ++j) c.set(static_cast<int>(x) + j, static_cast<int>(y + k * 7 + 2 * std::sin(j * 0.5f)), {40, 90, 200});
                break;
            }
        }
    return c;
}

/// The overview map: the ground on an old paper sheet, framed, with a compass.
paint_canvas overview(const battlefield& field, int side) {
    paint_canvas c(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const float n = soft_noise(77, float(x), float(y), 90) * 0.6f + soft_noise(78, float(x), float(y), 12) * 0.4f;
            c.at(x, y) = mix({236, 220, 180}, {180, 150, 104}, n * 0.7f + std::hypot(x - 400.0f, y - 300.0f) / 1200.0f);
        }
    const canvas map = draw_map(field);
    const film_palette pal = make_film_palette(0, 0);
    // x = cell * 425 / 67 + 175, y = cell * 412 / 67.
    for (int y = 0; y < 600; ++y)
        for (int x = 175; x < 600; ++x) {
            const double cx = (x - 175) * 67.0 / 425.0, cy = y * 67.0 / 412.0;
            if (cx >= MAP_COLUMNS || cy >= MAP_ROWS) continue;
            const int mx = std::clamp(static_cast<int>(cx * MAP_SCALE), 0, map.width() - 1);
            const int my = std::clamp(static_cast<int>(cy * MAP_SCALE), 0, map.height() - 1);
            const uint8_t* rgbv = pal.rgb[map.get(mx, my)];
            const colour ground{float(rgbv[0]), float(rgbv[1]), float(rgbv[2])};
            // Toned towards the paper, like a printed map.
            c.at(x, y) = mix(ground, c.at(x, y), 0.35f);
        }
    const colour ink{50, 36, 24}, accent = side == 0 ? colour{40, 56, 130} : colour{120, 40, 40};
    c.frame(171, 0, 433, 600, 2, ink);
    c.frame(8, 8, 784, 584, 4, accent);
    c.frame(16, 16, 768, 568, 1, ink);
    // Compass rose on the left, the title cartouche under it.
    const float rx = 90, ry = 110;
    c.disc(rx, ry, 46, {220, 200, 160});
    c.polygon({{rx, ry - 44}, {rx + 8, ry}, {rx, ry + 44}, {rx - 8, ry}}, ink);
    c.polygon({{rx - 44, ry}, {rx, ry - 6}, {rx + 44, ry}, {rx, ry + 6}}, mix(ink, {220, 200, 160}, 0.4f));
    paint_text(c, "N", static_cast<int>(rx), static_cast<int>(ry) - 72, 22, ink, true, false);
    paint_text(c, "Marrowdale", 90, 200, 24, ink, true, false);
    paint_text(c, "1858", 90, 230, 20, ink, true, false);
    paint_text(c, side == 0 ? "U.S." : "C.S.", 700, 40, 26, accent, true, false);
    return c;
}

}  // namespace

bool write_briefing_art(const battlefield& field, const std::string& dir, const std::string& preview) {
    auto pv = [&preview](const std::string& name) { return preview.empty() ? std::string() : preview + "/" + name + ".png"; };
    std::filesystem::create_directories(dir + "/dialogs");
    const std::string d = dir + "/dialogs/";
    for (int side = 0; side < 2; ++side) {
        const char s = side ? 'c' : 'u';
        if (!save(tent(side), d + s + "scenbk.pcx", pv(std::string(1, s) + "scenbk"))) return false;
        for (int n = 0; n < SCENES; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%csce%02d", s, n);
            if (!save(scene(field, side, n), d + name + ".pcx", pv(name))) return false;
            std::snprintf(name, sizeof name, "%csgn%02d", s, n);
            if (!save(portraits(side, n), d + name + ".pcx", pv(name))) return false;
        }
        // Finger tips where the program expects them on each picture.
        static const int tips[2][2][2] = {{{776, 100}, {24, 228}}, {{746, 114}, {86, 245}}};
        static const char* const names[2][2][2] = {{{"uhanl2", "uhanl"}, {"uhanr2", "uhanr"}}, {{"chanl2", "chanl"}, {"chanr", "chanr2"}}};
        for (int which = 0; which < 2; ++which)
            for (int frame = 0; frame < 2; ++frame) {
                paint_canvas hand(800, 300);
                paint_hand(hand, side, which == 0, frame == 1, tips[side][which][0], tips[side][which][1]);
                if (!save(hand, d + names[side][which][frame] + ".pcx", pv(names[side][which][frame]))) return false;
            }
        if (!save(overview(field, side), dir + (side ? "/senmpc.pcx" : "/senmpu.pcx"), pv(side ? "senmpc" : "senmpu"))) return false;
    }
    return save(markers(), d + "markers.pcx", pv("markers"), false);
}

}  // namespace datagen
