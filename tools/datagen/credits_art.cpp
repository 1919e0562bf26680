/** @file credits_art.cpp The credits as three printed bills on aged paper: ornamented rules, mixed type, an engraved gun and a laurel wreath. */
#include "credits_art.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "front_kit.h"
#include "rng.h"

namespace datagen {

namespace {

const colour INK{34, 24, 16}, RED_INK{138, 28, 24}, BLUE_INK{30, 42, 96}, PAPER{232, 214, 172}, FADED{160, 130, 90};
const colour LEAF{70, 88, 40}, GOLD{196, 150, 60};

/// Old paper: a warm ground mottled by noise, brown foxing spots and edges browned with age.
paint_canvas aged_paper(uint64_t seed) {
    paint_canvas c(800, 600, PAPER);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const float n = soft_noise(seed, float(x), float(y), 80) * 0.55f + soft_noise(seed + 1, float(x), float(y), 7) * 0.2f;
            const float edge = std::min(std::min(x, 799 - x), std::min(y, 599 - y)) / 70.0f;
            const float age = n * 0.35f + (edge < 1 ? (1 - edge) * (1 - edge) * 0.55f : 0.0f);
            c.at(x, y) = mix(PAPER, FADED, age);
        }
    rng r(seed + 7);
    for (int i = 0; i < 26; ++i) {
        const float x = float(r.unit() * 800), y = float(r.unit() * 600), rad = float(2 + r.unit() * 7);
        c.disc(x, y, rad, {150, 110, 70}, 0.18f);
    }
    return c;
}

/// A printer's border: a heavy rule with a fine one inside, and a small diamond in each corner.
void bill_border(paint_canvas& c) {
    c.frame(18, 18, 764, 564, 5, INK);
    c.frame(30, 30, 740, 540, 1, INK);
    const int corners[4][2] = {{24, 24}, {776, 24}, {24, 576}, {776, 576}};
    for (const auto& k : corners) {
        const float x = float(k[0]), y = float(k[1]);
        c.polygon({{x, y - 13}, {x + 13, y}, {x, y + 13}, {x - 13, y}}, INK);
        c.polygon({{x, y - 6}, {x + 6, y}, {x, y + 6}, {x - 6, y}}, PAPER);
    }
}

/// A five-pointed star.
void star(paint_canvas& c, float cx, float cy, float r, colour ink) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = float(-M_PI / 2 + i * M_PI / 5), d = i % 2 ? r * 0.42f : r;
        pts.emplace_back(cx + std::cos(a) * d, cy + std::sin(a) * d);
    }
    c.polygon(pts, ink);
}

/// A rule that thins to points at both ends, with a star at its middle.
void ornament_rule(paint_canvas& c, int cx, int y, int half_width, colour ink) {
    for (int x = -half_width; x <= half_width; ++x) {
        const float t = 1.0f - std::fabs(float(x)) / half_width;
        const int thick = static_cast<int>(std::round(t * 3.0f));
        for (int j = -thick / 2; j <= thick / 2; ++j)
            if (std::abs(x) > 16) c.set(cx + x, y + j, ink);
    }
    star(c, float(cx), float(y), 10, ink);
}

/// An engraved field gun: shading by lines, as the illustrated papers printed it.
void engraved_gun(paint_canvas& c, float cx, float base) {
    // Ground line hatched below the gun.
    for (int i = 0; i < 34; ++i) c.stroke(cx - 170 + i * 10, base + 6, cx - 178 + i * 10, base + 14, 0.6f, INK);
    c.stroke(cx - 190, base + 2, cx + 190, base + 2, 1.2f, INK);
    // The trail, slanting to the ground behind.
    c.polygon({{cx - 20, base - 62}, {cx + 8, base - 70}, {cx + 150, base - 2}, {cx + 126, base + 2}}, INK);
    // The barrel, a tapered tube pointing up and left, lit along its top by hatching gaps.
    const float ax = cx + 30, ay = base - 74, bx = cx - 150, by = base - 120;
    const float nx = -(by - ay), ny = bx - ax, len = std::hypot(nx, ny);
    const float ux = nx / len, uy = ny / len;
    c.polygon({{ax + ux * 15, ay + uy * 15}, {bx + ux * 9, by + uy * 9}, {bx - ux * 9, by - uy * 9}, {ax - ux * 15, ay - uy * 15}}, INK);
    // The light along the barrel's top, in the engraver's broken line.
    for (int k = 1; k < 18; k += 2) {
        const float t0 = k / 20.0f, t1 = (k + 1.4f) / 20.0f;
        const float w0 = (15 - 6 * t0) * 0.5f, w1 = (15 - 6 * t1) * 0.5f;
        c.stroke(ax + (bx - ax) * t0 - ux * w0, ay + (by - ay) * t0 - uy * w0, ax + (bx - ax) * t1 - ux * w1,
                 ay + (by - ay) * t1 - uy * w1, 1.0f, mix(PAPER, INK, 0.35f));
    }
    c.disc(bx, by, 11, INK);
    c.disc(bx, by, 5, {10, 8, 6});
    c.disc(ax + 4, ay + 2, 13, INK);
    // The wheel: rim, hub and twelve spokes.
    const float wx = cx + 20, wy = base - 52, wr = 54;
    for (int a = 0; a < 720; ++a) {
        const float t = float(a * M_PI / 360);
        c.stroke(wx + std::cos(t) * wr, wy + std::sin(t) * wr, wx + std::cos(t) * (wr - 7), wy + std::sin(t) * (wr - 7), 1.0f, INK);
    }
    for (int s = 0; s < 12; ++s) {
        const float t = float(s * M_PI / 6);
        c.stroke(wx, wy, wx + std::cos(t) * (wr - 5), wy + std::sin(t) * (wr - 5), 2.0f, INK);
    }
    c.disc(wx, wy, 10, INK);
    c.disc(wx, wy, 4, GOLD);
    // A stack of balls beside it.
    const float balls[6][2] = {{-150, -9}, {-130, -9}, {-110, -9}, {-140, -26}, {-120, -26}, {-130, -43}};
    for (const auto& b : balls) {
        c.disc(cx + b[0], base + b[1], 9.5f, INK);
        c.disc(cx + b[0] - 3, base + b[1] - 3, 2.5f, PAPER);
    }
}

/// One laurel leaf: a pointed oval from (x, y) along the unit direction (dx, dy), with its rib.
void leaf(paint_canvas& c, float x, float y, float dx, float dy, float length, float width, colour col) {
    std::vector<std::pair<float, float>> pts;
    const float nx = -dy, ny = dx;
    for (int i = 0; i <= 8; ++i) {
        const float t = i / 8.0f, w = width * float(std::sin(M_PI * t));
        pts.emplace_back(x + dx * length * t + nx * w, y + dy * length * t + ny * w);
    }
    for (int i = 7; i >= 1; --i) {
        const float t = i / 8.0f, w = width * float(std::sin(M_PI * t));
        pts.emplace_back(x + dx * length * t - nx * w, y + dy * length * t - ny * w);
    }
    c.polygon(pts, col);
    c.stroke(x, y, x + dx * length * 0.8f, y + dy * length * 0.8f, 0.5f, mix(col, {10, 14, 4}, 0.5f));
}

/// A laurel wreath: two branches rising from a bow at the foot, leaves in pairs along them.
void laurel(paint_canvas& c, float cx, float cy, float r) {
    for (int side = -1; side <= 1; side += 2) {
        for (int a = 0; a <= 1560; ++a) {
            const float t = float((90 + side * a / 10.0) * M_PI / 180);
            c.disc(cx + std::cos(t) * r, cy + std::sin(t) * r, 1.6f, {60, 50, 24});
        }
        for (int k = 0; k < 14; ++k) {
            const float deg = 16 + k * 10.0f, t = float((90 + side * deg) * M_PI / 180);
            const float px = cx + std::cos(t) * r, py = cy + std::sin(t) * r;
            // Leaves point onward along the branch, one outward and one inward.
            const float rx = std::cos(t), ry = std::sin(t), tx = -side * std::sin(t), ty = side * std::cos(t);
            for (int out = -1; out <= 1; out += 2) {
                float dx = rx * 0.55f * out + tx * 0.85f, dy = ry * 0.55f * out + ty * 0.85f;
                const float n = std::hypot(dx, dy);
                dx /= n;
                dy /= n;
                const colour col = out > 0 ? LEAF : mix(LEAF, {120, 140, 70}, 0.45f);
                leaf(c, px, py, dx, dy, 26 - k * 0.7f, 6.5f - k * 0.15f, col);
            }
            if (k % 3 == 1) c.disc(px - rx * 4, py - ry * 4, 3, {110, 40, 60});
        }
    }
    c.ellipse(cx - 14, cy + r + 2, 14, 8, RED_INK);
    c.ellipse(cx + 14, cy + r + 2, 14, 8, RED_INK);
    c.polygon({{cx - 6, cy + r + 4}, {cx - 22, cy + r + 36}, {cx - 10, cy + r + 32}}, RED_INK);
    c.polygon({{cx + 6, cy + r + 4}, {cx + 22, cy + r + 36}, {cx + 10, cy + r + 32}}, RED_INK);
    c.disc(cx, cy + r + 2, 6, {100, 20, 18});
}

/// The title bill shown first.
paint_canvas title_bill() {
    paint_canvas c = aged_paper(811);
    bill_border(c);
    paint_text(c, "NOW SHOWING UPON THE FIELD OF HONOUR", 400, 52, 22, INK, true, false);
    ornament_rule(c, 400, 92, 250, INK);
    paint_text(c, "Tolvane's", 400, 104, 58, RED_INK, true, true, false, {120, 90, 60});
    paint_text(c, "MARROWDALE!", 400, 170, 80, INK, true, true, false, {140, 110, 70});
    ornament_rule(c, 400, 278, 250, INK);
    paint_text(c, "A GRAND TACTICAL BATTLE IN REAL TIME", 400, 292, 26, BLUE_INK, true, false);
    engraved_gun(c, 400, 500);
    paint_text(c, "Blue and Grey", 140, 420, 30, INK, true, false);
    paint_text(c, "in the Valley", 140, 452, 30, INK, true, false);
    paint_text(c, "Infantry", 660, 400, 24, INK, true, false);
    paint_text(c, "Cavalry", 660, 430, 24, INK, true, false);
    paint_text(c, "Artillery", 660, 460, 24, INK, true, false);
    star(c, 600, 414, 6, RED_INK);
    star(c, 600, 444, 6, RED_INK);
    star(c, 600, 474, 6, RED_INK);
    paint_text(c, "ENGLISH  \xB7  FRAN\xC7""AIS  \xB7  DEUTSCH", 400, 530, 20, INK, true, false);
    return c;
}

/// The company: each part of the work with those who did it, as a bill lists its players.
paint_canvas company_bill() {
    paint_canvas c = aged_paper(823);
    bill_border(c);
    paint_text(c, "THE COMPANY", 400, 44, 52, RED_INK, true, true, false, {120, 90, 60});
    ornament_rule(c, 400, 112, 220, INK);
    struct line {
        const char* part;
        const char* by;
    };
    static const line lines[] = {
        {"THE PROGRAMME", "written anew in C++ for Linux"},
        {"BATTLEFIELD, FIGURES & FILMS", "drawn by our own hand, grown from a seed"},
        {"FIFES, DRUMS & BUGLE CALLS", "tunes of our own making"},
        {"THE VOICES", "eSpeak NG"},
        {"THE TYPE", "the Liberation faces"},
        {"WINDOWS, SOUND & MOVING PICTURES", "SDL  \xB7  FreeType  \xB7  FFmpeg"},
        {"THE TEXTS", "in English, French & German"},
    };
    int y = 124;
    for (const line& l : lines) {
        paint_text(c, l.part, 400, y, 17, colour{90, 66, 40}, true, false);
        paint_text(c, l.by, 400, y + 20, 26, INK, true, false);
        y += 56;
    }
    ornament_rule(c, 400, y + 4, 220, INK);
    paint_text(c, "Honour to all who take the field", 400, y + 18, 24, BLUE_INK, true, false);
    return c;
}

/// The closing card: the wreath around the last word; its foot is a dark band where the
/// program writes the version in white.
paint_canvas closing_bill() {
    paint_canvas c = aged_paper(837);
    bill_border(c);
    paint_text(c, "Tolvane's Marrowdale!", 400, 50, 40, INK, true, true, false, {140, 110, 70});
    ornament_rule(c, 400, 110, 200, INK);
    laurel(c, 400, 300, 150);
    paint_text(c, "FINIS", 400, 258, 72, RED_INK, true, true, false, {120, 90, 60});
    star(c, 330, 370, 8, BLUE_INK);
    star(c, 400, 380, 10, BLUE_INK);
    star(c, 470, 370, 8, BLUE_INK);
    for (int y = 552; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.at(x, y) = mix({48, 34, 22}, {22, 16, 10}, (y - 552) / 48.0f);
    c.fill(0, 552, 800, 2, GOLD);
    return c;
}

bool save(const paint_canvas& c, const std::string& dir, const std::string& name, const std::string& preview) {
    if (!write_front_pcx(c, dir + "/" + name + ".pcx")) {
        std::fprintf(stderr, "datagen: could not write %s/%s.pcx\n", dir.c_str(), name.c_str());
        return false;
    }
    if (!preview.empty()) write_front_png(c, preview + "/" + name + ".png");
    return true;
}

}  // namespace

bool write_credits_art(const std::string& dir, const std::string& preview) {
    return save(title_bill(), dir, "credits3", preview) && save(company_bill(), dir, "credits1", preview) &&
           save(closing_bill(), dir, "credits2", preview);
}

}  // namespace datagen
