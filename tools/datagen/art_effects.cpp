/** @file art_effects.cpp Unit flags (whole to shredded, and their highlighted copies), muzzle flashes, bursts and smoke. */
#include "art_draw2d.h"
#include "art_sheets.h"
#include "flag_stars.h"

namespace datagen {

namespace {

constexpr int RED = art::BRICK.first + 5;
constexpr int WHITE = art::CREAM.first + 5;
constexpr int NAVY = art::BLUE.first + 2;
/// The national colours' canton holds the 7 x 5 stars a pixel apart, so the cloth is larger
/// than the other flags'.
constexpr int UNION_CANTON_W = 15, UNION_CANTON_H = 11;
constexpr int UNION_FLAG_W = 30, UNION_FLAG_H = 19;

/// The cloth of a flag, `w` x `h` at (x, y); `design` picks the pattern.
int cloth_colour(int design, int u, int v, int w, int h) {
    switch (design) {
    case 0: {  // stripes with the 35 stars of 1863 in five rows of seven, one pixel each
        if (u < UNION_CANTON_W && v < UNION_CANTON_H) return on_union_star_dot(u, v) ? WHITE : NAVY;
        return (v * 7 / h) % 2 ? WHITE : RED;
    }
    case 1: {  // red with a starred blue saltire edged white
        const double a = std::fabs(static_cast<double>(u) / w - static_cast<double>(v) / h);
        const double b = std::fabs(static_cast<double>(u) / w - 1.0 + static_cast<double>(v) / h);
        const double d = std::min(a, b);
        if (d < 0.08) return (u + v) % 4 == 0 ? WHITE : NAVY;
        if (d < 0.12) return WHITE;
        return RED;
    }
    case 2: return (v * 3 / h) == 1 ? WHITE : RED;               // red-white-red bars
    case 3: {                                                   // red with crossed gun barrels
        const int du = u - w / 2, dv = (v - h / 2) * w / h;
        return (std::abs(du - dv) < 2 || std::abs(du + dv) < 2) ? art::BRASS.first + 3 : RED;
    }
    case 4: return (u - w / 2) * (u - w / 2) + (v - h / 2) * (v - h / 2) * 2 < 10 ? WHITE : NAVY;  // star on blue
    case 5: return (std::abs(u - w / 2) < 2 || std::abs(v - h / 2) < 2) ? RED : art::GREY.first + 6; // red cross on grey
    case 6: return WHITE;
    case 7: return art::GREY.first + 4;
    case 8: return art::UI.first + 9;  // green
    case 10: {  // the small national colours of a battery: stripes, a blue canton with dots for stars
        if (u < w * 2 / 5 && v < h * 7 / 13) return (u % 2 == 1 && v % 2 == 1) ? WHITE : NAVY;
        return (v * 7 / h) % 2 ? WHITE : RED;
    }
    default: return art::UI.first + 5; // yellow
    }
}

/// One flag in its cell: staff, waving cloth, torn to level `k` (0 whole .. 7 in shreds).
void flag(canvas& c, int ox, int oy, int design, int k, bool swallow, int staff_x, int top, int w, int h, uint64_t seed) {
    for (int y = top - 3; y < top + 40; ++y) c.fill(ox + staff_x - 1, oy + y, 2, 1, art::ROAD.first + 4);
    disc(c, ox + staff_x, oy + top - 3, 1.6, art::BRASS.first + 3);
    const double tear = k * 2.2;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const double wave = 2.0 * std::sin(u * 0.35 + k);
            const double torn_end = w - tear * (0.5 + 0.5 * lattice_value(seed, v / 2, k));
            if (u > torn_end) continue;
            if (swallow && u > w * 0.65 && std::abs(v - h / 2) < (u - w * 0.65) * 0.9) continue;
            if (lattice_value(seed + 3, u, v) < k * 0.035) continue;  // shot through
            const int col = cloth_colour(design, u, v, w, h);
            c.set(ox + staff_x + 1 + u, oy + top + v + static_cast<int>(wave), col);
        }
}

void flags_sheet(canvas& c, bool glow) {
    // A battery of the Union flies the national colours, not a red flag that reads as the enemy's.
    const int designs[3][2] = {{0, 1}, {0, 2}, {10, 1}};
    for (int g = 0; g < 3; ++g)
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 8; ++k) {
                const int i = 16 * g + 8 * side + k;
                const int design = designs[g][side];
                const int w = design == 0 ? UNION_FLAG_W : g == 2 ? 18 : 24, h = design == 0 ? UNION_FLAG_H : g == 2 ? 12 : 15;
                flag(c, 50 * (i % 16), 55 * (i / 16), design, k, g == 1, 18, 8, w, h, static_cast<uint64_t>(i));
            }
    // Row 3: marks and commanders' flags.
    struct mark {
        int design, staff_x, top, w, h;
        bool swallow;
    };
    const mark marks[16] = {{4, 18, 14, 12, 8, true}, {5, 18, 14, 12, 8, true}, {7, 18, 14, 12, 8, true},
                            {8, 18, 14, 12, 8, true}, {9, 18, 14, 12, 8, true}, {6, 18, 8, 22, 14, false},
                            {4, 8, 14, 24, 15, false}, {5, 8, 14, 24, 15, false}, {4, 8, 14, 26, 15, true},
                            {5, 8, 14, 26, 15, true}, {0, 18, 8, UNION_FLAG_W, UNION_FLAG_H, false}, {1, 18, 10, 16, 10, false},
                            {2, 18, 10, 16, 10, true}, {3, 18, 10, 16, 10, false}, {6, 18, 12, 12, 8, true},
                            {7, 18, 12, 12, 8, false}};
    for (int j = 0; j < 16; ++j) {
        const mark& m = marks[j];
        flag(c, 50 * j, 165, m.design, 0, m.swallow, m.staff_x, m.top, m.w, m.h, 100 + static_cast<uint64_t>(j));
    }
    for (int i = 0; i < 64; ++i) {
        const int ox = 50 * (i % 16), oy = 55 * (i / 16);
        if (glow) {
            ring(c, ox, oy, 50, 55, art::FIRE.first + 4);
            ring(c, ox, oy, 50, 55, art::FIRE.first + 3);
        } else {
            ring(c, ox, oy, 50, 55, art::OUTLINE);
        }
    }
}

}  // namespace

void draw_flags2(canvas& c, int) { flags_sheet(c, false); }
void draw_flagglow(canvas& c, int) { flags_sheet(c, true); }

void draw_explode(canvas& c, int) {
    // Frames 0-7 (row at y 94): the flash of a shot and its smoke drifting away.
    for (int e = 0; e < 8; ++e) {
        const int ox = 47 * e, oy = 94;
        const double grow = 5 + e * 2.2;
        smoke(c, ox + 23, oy + 26 - e, grow, e * 0.1, 200 + static_cast<uint64_t>(e), art::CREAM, ox, oy, 46, 46);
        if (e < 2) {
            disc(c, ox + 23, oy + 26, 6 - 2 * e, art::FIRE.first + 2);
            disc(c, ox + 23, oy + 26, 3 - e, art::FIRE.first + 4);
        }
    }
    // Frames 8-15 (row at y 47): a shell bursting, then its dark smoke and dust.
    for (int e = 0; e < 8; ++e) {
        const int ox = 47 * e, oy = 47;
        const double grow = 8 + e * 1.8;
        smoke(c, ox + 23, oy + 25 - e, grow, e * 0.09, 300 + static_cast<uint64_t>(e), e < 4 ? art::GREY : art::GROUND,
              ox, oy, 46, 46);
        if (e < 3) {
            for (int s = 0; s < 8; ++s) {
                const double a = s * M_PI / 4 + e;
                stroke(c, ox + 23, oy + 25, ox + 23 + std::cos(a) * (10 + 4 * e), oy + 25 + std::sin(a) * (8 + 3 * e), 1.0,
                       art::FIRE.first + 1);
            }
            disc(c, ox + 23, oy + 25, 9 - 2 * e, art::FIRE.first + 2 + (e == 0));
            disc(c, ox + 23, oy + 25, 4 - e, art::FIRE.first + 4);
        }
    }
}

}  // namespace datagen
