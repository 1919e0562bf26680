/** @file front_session_art.cpp The session browser's pictures: its background ("multback.pcx": the roll of battles, three button plates, the portrait wall) and the eight framed profile silhouettes ("silhouet.pcx"). */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "front_art.h"
#include "front_kit.h"

namespace datagen {

namespace {

const colour INK{34, 24, 16}, PAPER{232, 216, 176}, PAPER_DARK{196, 172, 124};
const colour BRASS{206, 164, 72}, BRASS_DARK{120, 86, 34}, BRASS_LIGHT{244, 214, 132};
const colour WALL{44, 58, 46}, WALL_DARK{22, 30, 24}, WOOD{86, 54, 30}, WOOD_DARK{40, 24, 14};
const colour SHADOW_INK{18, 16, 14};

// Where the screen puts things (the program's layout of this screen).
constexpr int BUTTON_Y = 522, BUTTON_W = 97, BUTTON_H = 49;
constexpr int BUTTON_X[3] = {20, 121, 220};
constexpr int PANEL_X = 329, PANEL_Y = 7, PANEL_W = 464, PANEL_H = 579;
constexpr int LIST_X = 42, LIST_W = 267, LIST_TOP = 40, LIST_BOTTOM = 510;

// One silhouette cell; the program cuts them at x 0, 147, 294, 441 and y 0, 155.
constexpr int CELL_W = 146, CELL_H = 154, CELL_STEP_X = 147, CELL_STEP_Y = 155;
// The name plate the program writes on: 139 x 21 at (3, 129) of the cell.
constexpr int PLATE_X = 3, PLATE_Y = 129, PLATE_W = 139, PLATE_H = 21;
/// Screen colour 7 marks the cut-outs of the silhouette sheet.
constexpr int SILHOUETTE_KEY = 7;

bool save(const paint_canvas& c, const std::string& path, const std::string& preview, int key = FRONT_KEY) {
    if (!write_front_pcx(c, path, true, key)) {
        std::fprintf(stderr, "datagen: could not write %s\n", path.c_str());
        return false;
    }
    if (!preview.empty()) write_front_png(c, preview);
    return true;
}

/// A raised plate: light upper-left edge, dark lower-right edge, `body` inside.
void bevel(paint_canvas& c, int x, int y, int w, int h, int width, colour light, colour dark, colour body) {
    c.fill(x, y, w, h, body);
    for (int k = 0; k < width; ++k) {
        c.fill(x + k, y + k, w - 2 * k, 1, light);
        c.fill(x + k, y + k, 1, h - 2 * k, light);
        c.fill(x + k, y + h - 1 - k, w - 2 * k, 1, dark);
        c.fill(x + w - 1 - k, y + k, 1, h - 2 * k, dark);
    }
}

/// Old paper with soft stains.
void parchment(paint_canvas& c, int x0, int y0, int w, int h, uint64_t seed) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const float n = soft_noise(seed, float(x), float(y), 70) * 0.6f + soft_noise(seed + 1, float(x), float(y), 11) * 0.4f;
            const float ex = std::min(x - x0, x0 + w - 1 - x) / 18.0f, ey = std::min(y - y0, y0 + h - 1 - y) / 18.0f;
            const float edge = 1.0f - std::clamp(std::min(ex, ey), 0.0f, 1.0f);
            c.set(x, y, mix(PAPER, PAPER_DARK, 0.25f + 0.5f * n + 0.45f * edge));
        }
}

/// The wall the portraits hang on: dark green cloth with a faint diamond pattern, lit from above.
void portrait_wall(paint_canvas& c) {
    for (int y = PANEL_Y; y < PANEL_Y + PANEL_H; ++y)
        for (int x = PANEL_X; x < PANEL_X + PANEL_W; ++x) {
            const int u = (x - PANEL_X + 1000) % 40, v = (y - PANEL_Y + 1000) % 40;
            const float diamond = std::fabs(u - 20.0f) + std::fabs(v - 20.0f) < 7.0f ? 0.12f : 0.0f;
            const float light = 0.55f + 0.45f * (1.0f - std::fabs(x - (PANEL_X + PANEL_W / 2.0f)) / (PANEL_W * 0.7f)) -
                                0.35f * (y - PANEL_Y) / float(PANEL_H);
            const colour cloth = mix(WALL_DARK, WALL, std::clamp(light + diamond + 0.1f * soft_noise(31, float(x), float(y), 6), 0.0f, 1.0f));
            c.set(x, y, cloth);
        }
    // A picture rail along the top and a wainscot along the bottom.
    bevel(c, PANEL_X, PANEL_Y, PANEL_W, 22, 2, {150, 104, 60}, WOOD_DARK, WOOD);
    bevel(c, PANEL_X, PANEL_Y + PANEL_H - 40, PANEL_W, 40, 2, {150, 104, 60}, WOOD_DARK, WOOD);
    c.frame(PANEL_X - 3, PANEL_Y - 3, PANEL_W + 6, PANEL_H + 6, 3, BRASS_DARK);
}

paint_canvas background() {
    paint_canvas c(800, 600);
    // Desk leather behind everything.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            c.at(x, y) = mix({70, 34, 22}, {30, 14, 10}, 0.3f + 0.5f * soft_noise(41, float(x), float(y), 90) + 0.2f * soft_noise(42, float(x), float(y), 4));
    // The roll of battles: a parchment sheet with a ruled, inked list area.
    parchment(c, 12, 6, 310, 584, 43);
    c.frame(LIST_X - 6, LIST_TOP - 6, LIST_W + 12, LIST_BOTTOM - LIST_TOP + 12, 2, INK);
    c.frame(LIST_X - 2, LIST_TOP - 2, LIST_W + 4, LIST_BOTTOM - LIST_TOP + 4, 1, {120, 90, 60});
    for (int x = 30; x < 300; x += 6) c.disc(float(x) + 3, 20.0f, 1.0f, {150, 110, 70});  // a dotted rule under the heading
    // Three brass-framed plates; the program writes the words on them.
    for (int b = 0; b < 3; ++b) {
        const int x = BUTTON_X[b];
        c.fill(x + 3, BUTTON_Y + 3, BUTTON_W, BUTTON_H, {60, 40, 24});
        bevel(c, x, BUTTON_Y, BUTTON_W, BUTTON_H, 3, BRASS_LIGHT, BRASS_DARK, BRASS);
        bevel(c, x + 5, BUTTON_Y + 5, BUTTON_W - 10, BUTTON_H - 10, 2, {60, 20, 16}, {190, 90, 70}, {128, 36, 28});
        for (int k = 0; k < 4; ++k) c.disc(float(x + (k % 2 ? BUTTON_W - 3 : 3)), float(BUTTON_Y + (k / 2 ? BUTTON_H - 3 : 3)), 1.6f, BRASS_DARK);
    }
    portrait_wall(c);
    return c;
}

/// One framed profile: an oval of cream paper in a gilt frame, a black bust facing `left`
/// or right with a hat of kind `hat` and a beard when `beard`, a brass plate below.
void silhouette(paint_canvas& c, int x0, int y0, int hat, bool beard, bool facing_left, bool epaulettes) {
    const float cx = x0 + CELL_W / 2.0f, cy = y0 + 68.0f, rx = 56.0f, ry = 54.0f;
    // Cord and nail it hangs by.
    c.stroke(cx, float(y0 + 1), cx - 18, cy - ry + 4, 1.0f, {140, 110, 60});
    c.stroke(cx, float(y0 + 1), cx + 18, cy - ry + 4, 1.0f, {140, 110, 60});
    c.disc(cx, float(y0 + 2), 2.0f, BRASS_LIGHT);
    c.ellipse(cx + 3, cy + 3, rx + 7, ry + 7, SHADOW_INK, 0.6f);
    c.ellipse(cx, cy, rx + 7, ry + 7, BRASS_DARK);
    c.ellipse(cx - 1, cy - 1, rx + 5, ry + 5, BRASS);
    c.ellipse(cx, cy, rx + 2, ry + 2, BRASS_DARK);
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
        for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            const float d = dx * dx + dy * dy;
            if (d <= 1.0f) c.set(x, y, mix({244, 234, 208}, {200, 184, 150}, d * 0.8f));
        }
    // The bust, drawn facing right and mirrored when it faces left.
    const float f = facing_left ? -1.0f : 1.0f;
    auto P = [&](float u, float v) { return std::pair<float, float>{cx + f * u, cy + v}; };
    const colour k = SHADOW_INK;
    // Shoulders and chest (cut off by the oval).
    for (int y = static_cast<int>(cy + 18); y <= static_cast<int>(cy + ry); ++y)
        for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (dx * dx + dy * dy > 1.0f) continue;
            const float u = (x - cx) * f + 4, v = y - (cy + 40);
            if ((u * u) / (44.0f * 44.0f) + (v * v) / (24.0f * 24.0f) <= 1.0f || v > 0) {
                if (std::fabs(u) < 46) c.set(x, y, k);
            }
        }
    if (epaulettes) {
        c.ellipse(cx - f * 34, cy + 24, 12, 5, k);
        c.ellipse(cx + f * 30, cy + 24, 12, 5, k);
        for (int t = -3; t <= 3; ++t) c.stroke(cx + f * (30 + t * 3.0f), cy + 26, cx + f * (30 + t * 3.6f), cy + 34, 0.8f, k);
    }
    // Neck, head and the profile line: brow, nose, lips, chin.
    c.polygon({P(-8, 4), P(9, 4), P(11, 26), P(-12, 28)}, k);
    c.ellipse(cx - f * 4, cy - 12, 17, 21, k);
    c.polygon({P(4, -32), P(12, -27), P(15, -19), P(14, -14), P(16, -11), P(24, -1), P(23, 1), P(17, 2), P(18, 5), P(16, 7),
               P(17, 10), P(15, 15), P(8, 18), P(0, 14), P(-4, -10)},
              k);
    if (beard) c.polygon({P(17, 6), P(16, 14), P(10, 24), P(0, 27), P(-8, 20), P(-6, 6), P(6, 8)}, k);
    // Hats: 0 kepi, 1 slouch hat, 2 plumed cavalry hat, 3 forage cap with a drummer's cord, 4 shako.
    switch (hat) {
        case 0:
            c.polygon({P(-20, -26), P(16, -30), P(14, -52), P(-22, -44)}, k);
            c.polygon({P(12, -30), P(30, -27), P(14, -24)}, k);
            break;
        case 1:
            c.ellipse(cx + f * 2, cy - 32, 38, 7, k);
            c.ellipse(cx - f * 2, cy - 40, 20, 14, k);
            break;
        case 2:
            c.ellipse(cx + f * 2, cy - 32, 34, 6, k);
            c.ellipse(cx - f * 2, cy - 40, 19, 13, k);
            for (int t = 0; t < 9; ++t) c.stroke(cx - f * 12, cy - 44, cx - f * (30 + t * 2.0f), cy - 40 + t * 3.0f, 1.4f, k);
            break;
        case 3:
            c.polygon({P(-20, -26), P(16, -30), P(22, -44), P(-18, -46)}, k);
            c.polygon({P(14, -30), P(28, -28), P(14, -25)}, k);
            c.stroke(cx - f * 18, cy - 20, cx - f * 30, cy + 2, 1.2f, k);
            break;
        default:
            // A tall shako with a pompom and a visor.
            c.polygon({P(-19, -26), P(15, -29), P(12, -48), P(-15, -46)}, k);
            c.polygon({P(13, -29), P(28, -25), P(13, -23)}, k);
            c.disc(cx - f * 2, cy - 49, 4.5f, k);
            break;
    }
    // The brass name plate, blank: the program writes the player's name on it.
    bevel(c, x0 + PLATE_X - 2, y0 + PLATE_Y - 2, PLATE_W + 4, PLATE_H + 4, 2, BRASS_LIGHT, BRASS_DARK, BRASS);
    c.fill(x0 + PLATE_X + 2, y0 + PLATE_Y + 2, PLATE_W - 4, PLATE_H - 4, {226, 194, 110});
}

paint_canvas silhouettes() {
    paint_canvas c(CELL_STEP_X * 3 + CELL_W, CELL_STEP_Y + CELL_H);
    c.clear_to_key();
    struct look {
        int hat;
        bool beard, left, epaulettes;
    };
    const look looks[8] = {{0, true, false, true},  {1, true, true, false}, {2, false, false, false}, {3, false, true, false},
                           {4, true, false, true},  {0, false, true, false}, {1, false, false, true},  {2, true, true, false}};
    for (int i = 0; i < 8; ++i)
        silhouette(c, (i % 4) * CELL_STEP_X, (i / 4) * CELL_STEP_Y, looks[i].hat, looks[i].beard, looks[i].left, looks[i].epaulettes);
    return c;
}

/// The screen as the program shows it with `n` empty places, for looking at the art.
paint_canvas preview_screen(const paint_canvas& back, const paint_canvas& sheet) {
    paint_canvas c = back;
    static const int points[8][2] = {{336, 39}, {485, 39}, {636, 39}, {410, 209}, {560, 209}, {336, 378}, {487, 378}, {637, 378}};
    for (int i = 0; i < 8; ++i) {
        paint_canvas cell(CELL_W, CELL_H);
        cell.clear_to_key();
        for (int y = 0; y < CELL_H; ++y)
            for (int x = 0; x < CELL_W; ++x) {
                const int sx = (i % 4) * CELL_STEP_X + x, sy = (i / 4) * CELL_STEP_Y + y;
                if (!sheet.is_key(sx, sy)) cell.set(x, y, sheet.at(sx, sy));
            }
        c.draw(cell, points[i][0], points[i][1]);
    }
    return c;
}

}  // namespace

bool write_session_art(const std::string& dir, const std::string& preview) {
    const paint_canvas back = background();
    const paint_canvas sheet = silhouettes();
    if (!save(back, dir + "/multback.pcx", preview.empty() ? "" : preview + "/multback.png")) return false;
    if (!save(sheet, dir + "/silhouet.pcx", preview.empty() ? "" : preview + "/silhouet.png", SILHOUETTE_KEY)) return false;
    if (!preview.empty()) write_front_png(preview_screen(back, sheet), preview + "/multback_full.png");
    return true;
}

}  // namespace datagen
