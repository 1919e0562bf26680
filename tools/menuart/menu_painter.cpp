/** @file menu_painter.cpp The title and menu pictures: a dusk battlefield painted in colour, the texts set with the game's fonts, then matched to one palette. */
#include "tools/menuart/menu_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/graphics/text_draw.h"

namespace menuart {
namespace {

constexpr int W = 800, H = 600;
/// The screen colours the pictures may use: from 227 on the menu shows others (227-234 turn
/// in a cycle of the battle's colours, 236-245 hold fixed ones).
constexpr size_t USABLE_COLOURS = 227 - 10;

struct colour {
    float r, g, b;
};

colour mix(colour a, colour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The picture's own colours (entries 10-226): ramps for the sky, hills, panel, gold, the
// flag's red, the side's accent, cream and greys.
std::vector<colour> make_palette(int side) {
    std::vector<colour> p;
    auto ramp = [&p](colour a, colour b, int n) {
        for (int i = 0; i < n; ++i) p.push_back(mix(a, b, n == 1 ? 0.0f : float(i) / float(n - 1)));
    };
    ramp({14, 18, 44}, {70, 64, 110}, 24);       // night to dusk blue
    ramp({80, 66, 112}, {232, 160, 92}, 40);     // dusk to the horizon's amber
    ramp({20, 22, 30}, {96, 90, 110}, 16);       // far hills
    ramp({8, 12, 8}, {60, 72, 40}, 16);          // near hills and trees
    ramp({12, 9, 6}, {96, 72, 48}, 32);          // panel browns
    ramp({110, 78, 24}, {255, 232, 150}, 32);    // gold
    ramp({70, 12, 16}, {210, 56, 60}, 8);        // the flag's red
    if (side == 0)
        ramp({18, 28, 80}, {110, 140, 220}, 16);  // Union blue
    else
        ramp({60, 60, 66}, {190, 190, 196}, 16);  // Confederate grey
    ramp({190, 170, 130}, {252, 244, 222}, 16);  // cream
    ramp({0, 0, 0}, {255, 255, 255}, 17);        // greys
    p.resize(236, colour{0, 0, 0});
    return p;
}

struct canvas {
    std::vector<colour> px = std::vector<colour>(size_t(W) * H);
    colour& at(int x, int y) { return px[size_t(y) * W + size_t(x)]; }
};

float hill(float x, float base, float a1, float f1, float a2, float f2, float phase) {
    return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + 2.1f * phase);
}

void paint_landscape(canvas& c, int side) {
    const float sun_x = side == 0 ? 650.0f : 150.0f, sun_y = 395.0f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float t = float(y) / 420.0f;
            colour sky = t < 0.45f ? mix({14, 18, 44}, {70, 64, 110}, t / 0.45f)
                                   : mix({80, 66, 112}, {232, 160, 92}, (t - 0.45f) / 0.55f);
            const float d = std::hypot(float(x) - sun_x, (float(y) - sun_y) * 1.6f);
            sky = mix(sky, {255, 214, 140}, std::max(0.0f, 1.0f - d / 260.0f) * 0.55f);
            if (d < 34) sky = mix({255, 236, 180}, sky, d / 40.0f);
            c.at(x, y) = sky;
        }
    for (int x = 0; x < W; ++x) {
        const float fx = float(x);
        const int far_top = int(hill(fx, 392, 18, 0.011f, 9, 0.037f, 0.7f + side));
        const int near_top = int(hill(fx, 452, 26, 0.007f, 12, 0.023f, 2.3f + side));
        for (int y = std::max(0, far_top); y < H; ++y)
            c.at(x, y) = mix({96, 90, 110}, {30, 30, 42}, float(y - far_top) / 60.0f);
        for (int y = std::max(0, near_top); y < H; ++y)
            c.at(x, y) = mix({52, 62, 36}, {8, 12, 8}, float(y - near_top) / 120.0f);
        // A row of trees along the near ridge, and tents of a camp in the valley.
        const int tree = int(14 * std::fabs(std::sin(fx * 0.21f)) * std::fabs(std::sin(fx * 0.047f + side)));
        for (int y = near_top - tree; y < near_top; ++y)
            if (y >= 0) c.at(x, y) = {14, 20, 12};
    }
    for (int k = 0; k < 9; ++k) {
        const int cx = (side == 0 ? 560 : 40) + k * 24 + (k % 3) * 5, base = 488 + (k % 2) * 8;
        for (int dy = 0; dy < 14; ++dy)
            for (int dx = -dy / 2 - 4; dx <= dy / 2 + 4; ++dx) {
                const int x = cx + dx, y = base - 14 + dy;
                if (x >= 0 && x < W && y < H) c.at(x, y) = mix({230, 214, 180}, {120, 104, 84}, float(dx + 12) / 24.0f);
            }
    }
}

/// A text set with a font into a mask (1 = ink), drawn in `ink` with a soft shadow.
void set_text(canvas& c, vorlak::font& f, const char* text, int x, int y, colour ink, colour shadow, bool centred) {
    vorlak::surface mask;
    if (mask.create(W, H) != vorlak::OK) return;
    mask.clear(0);
    vorlak::set_fonts(mask, &f, nullptr, nullptr);
    vorlak::set_plain_style(mask, 1, -1, 0, 0);
    if (centred)
        vorlak::draw_text_centered_on(mask, text, x, y, 1 << 20);
    else
        vorlak::draw_text(mask, text, x, y, 1 << 20);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            if (mask.get_pixel(px, py) != 1) continue;
            for (int s = 1; s <= 3; ++s)
                if (px + s < W && py + s < H && mask.get_pixel(px + s, py + s) != 1)
                    c.at(px + s, py + s) = mix(c.at(px + s, py + s), shadow, 0.8f - 0.2f * float(s));
        }
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px)
            if (mask.get_pixel(px, py) == 1) c.at(px, py) = mix(ink, {255, 255, 255}, float(y + 40 - py) / 200.0f);
}

const char* const g_rows[3][6] = {
    {"Single Battle", "Campaign", "Tutorial", "Multiplayer", "Load a Game", "Quit"},
    {"Bataille isol\xE9" "e", "Campagne", "Didacticiel", "Multijoueur", "Charger une partie", "Quitter"},
    {"Einzelschlacht", "Feldzug", "\xDC" "bungsschlacht", "Mehrspieler", "Spiel laden", "Beenden"},
};

void paint_menu(canvas& c, int side, int language, bool highlighted, vorlak::font& row_font, vorlak::font& key_font) {
    const int col_x = side ? 310 : 0, col_w = side ? 490 : 496, top = side ? 125 : 16;
    const int left = col_x + 36, right = col_x + col_w - 36;
    const colour accent = side == 0 ? colour{60, 86, 170} : colour{150, 150, 156};
    // The panel darkens what lies behind it and carries a thin gold rule.
    for (int y = top - 6; y < top + 6 * 75 + 6; ++y)
        for (int x = left; x < right; ++x) {
            colour& p = c.at(x, y);
            p = mix(p, {12, 9, 6}, 0.72f);
            if (x == left || x == right - 1 || y == top - 6 || y == top + 6 * 75 + 5) p = {200, 160, 70};
        }
    for (int row = 0; row < 6; ++row) {
        const int y0 = top + 75 * row;
        if (highlighted)
            for (int y = y0 + 8; y < y0 + 67; ++y)
                for (int x = left + 6; x < right - 6; ++x) {
                    const float edge = std::min(float(y - y0 - 8), float(y0 + 66 - y)) / 6.0f;
                    c.at(x, y) = mix(c.at(x, y), mix({150, 106, 34}, {250, 214, 120}, float(y - y0) / 75.0f),
                                     std::min(1.0f, edge) * 0.85f);
                }
        else if (row > 0)
            for (int x = left + 40; x < right - 40; ++x) c.at(x, y0) = mix(c.at(x, y0), {200, 160, 70}, 0.5f);
        // The key that chooses the row, in a box of the side's colour.
        const int bx = left + 18, by = y0 + 20;
        for (int y = by; y < by + 34; ++y)
            for (int x = bx; x < bx + 34; ++x)
                c.at(x, y) = (x == bx || y == by || x == bx + 33 || y == by + 33) ? colour{220, 190, 110} : accent;
        char key[2] = {char('1' + row), 0};
        set_text(c, key_font, key, bx + 17, by + 5, {250, 244, 222}, {0, 0, 0}, true);
        const colour ink = highlighted ? colour{40, 24, 10} : colour{236, 222, 186};
        const colour shade = highlighted ? colour{255, 236, 170} : colour{0, 0, 0};
        set_text(c, row_font, g_rows[language][row], bx + 56, y0 + 18, ink, shade, false);
    }
}

/// The side's colours under the title, w x h at (x, y), gently waving: the title picture is
/// one for every language, so the side is told by its flag rather than in words.
void paint_side_flag(canvas& c, int side, int x, int y, int w, int h) {
    const colour red{178, 34, 42}, white{240, 236, 226}, blue{30, 44, 120};
    for (int v = -2; v < h + 2; ++v)
        for (int u = -2; u < w + 2; ++u) {
            const int py = y + v + int(3.0f * std::sin(float(u) * 0.06f)), px = x + u;
            if (px < 0 || py < 0 || px >= W || py >= H) continue;
            if (u < 0 || v < 0 || u >= w || v >= h) {  // a dark edge sets the cloth off the sky
                c.at(px, py) = mix(c.at(px, py), {0, 0, 0}, 0.6f);
                continue;
            }
            colour col;
            if (side == 0) {
                const int canton_w = w * 2 / 5, canton_h = h * 7 / 13;
                col = (v * 13 / h) % 2 ? white : red;
                if (u < canton_w && v < canton_h) {
                    const float sx = float(u) * 7 / canton_w, sy = float(v) * 5 / canton_h;
                    const float dx = sx - std::floor(sx) - 0.5f, dy = sy - std::floor(sy) - 0.5f;
                    col = dx * dx + dy * dy < 0.06f ? white : blue;
                }
            } else {
                const float fu = float(u) / w, fv = float(v) / h;
                const float d = std::min(std::fabs(fu - fv), std::fabs(fu + fv - 1)) * float(std::min(w, h));
                col = d < 6 ? blue : d < 9 ? white : red;
                if (d < 6 && (u + v) % 9 == 0) col = white;
            }
            c.at(px, py) = mix(col, {0, 0, 0}, 0.15f + 0.15f * std::sin(float(u) * 0.06f + 1.0f));
        }
}

void paint_title(canvas& c, int side, vorlak::font& big) {
    const int cx = side ? 155 : 648;
    set_text(c, big, "Tolvane's", cx, 70, {255, 220, 130}, {0, 0, 0}, true);
    set_text(c, big, "Marrowdale!", cx, 130, {255, 220, 130}, {0, 0, 0}, true);
    paint_side_flag(c, side, cx - 55, 205, 110, 66);
}

/// Matches every pixel to the nearest palette entry through a 32 x 32 x 32 lookup.
void quantise(const canvas& c, const std::vector<colour>& pal, vorlak::surface& s) {
    std::vector<int16_t> cache(32 * 32 * 32, -1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const colour& p = c.px[size_t(y) * W + size_t(x)];
            const int r = std::clamp(int(p.r), 0, 255) >> 3, g = std::clamp(int(p.g), 0, 255) >> 3,
                      b = std::clamp(int(p.b), 0, 255) >> 3;
            int16_t& hit = cache[size_t((r << 10) | (g << 5) | b)];
            if (hit < 0) {
                float best = 1e30f;
                for (size_t i = 0; i < std::min(pal.size(), USABLE_COLOURS); ++i) {
                    const float dr = pal[i].r - float(r * 8 + 4), dg = pal[i].g - float(g * 8 + 4),
                                db = pal[i].b - float(b * 8 + 4);
                    const float d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    if (d < best) {
                        best = d;
                        hit = int16_t(10 + i);
                    }
                }
            }
            s.set_pixel(x, y, hit);
        }
    vorlak::rgb_quad* table = s.colour_table();
    for (int i = 0; i < 256; ++i) table[i] = {0, 0, 0, 0};
    for (size_t i = 0; i < pal.size(); ++i)
        table[10 + i] = {uint8_t(pal[i].b), uint8_t(pal[i].g), uint8_t(pal[i].r), 0};
    table[255] = {255, 255, 255, 0};
}

}  // namespace

bool paint(vorlak::surface& s, int32_t side, int32_t language, art kind) {
    vorlak::font big, row_font, key_font;
    if (big.create("Times New Roman Bold", 52, 0) != vorlak::OK ||
        row_font.create("Times New Roman Bold", 34, 0) != vorlak::OK || key_font.create("Arial Bold", 22, 0) != vorlak::OK)
        return false;
    canvas c;
    paint_landscape(c, side);
    if (kind == art::title)
        paint_title(c, side, big);
    else
        paint_menu(c, side, language, kind == art::highlighted, row_font, key_font);
    quantise(c, make_palette(side), s);
    return true;
}

}  // namespace menuart
