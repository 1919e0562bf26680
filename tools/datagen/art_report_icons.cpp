/** @file art_report_icons.cpp "icons.pcx": the battle report's arm icons, its lost-unit icons and the victor's level medals. */
#include "art_draw2d.h"
#include "art_sheets.h"

namespace datagen {

namespace {

/// The report's side colours: Union blue, Confederate grey.
const art::ramp ICON_RAMP[2] = {art::BLUE, art::GREY};

/// The mark of an arm in a square of side `s` at (x, y): crossed muskets for the foot, a gun
/// on its wheel for the artillery, a horseshoe for the horse, a star for a commander.
void arm_mark(canvas& c, int kind, double x, double y, double s, int ink) {
    const double cx = x + s / 2, cy = y + s / 2, r = s * 0.38, w = std::max(0.6, s * 0.05);
    switch (kind) {
    case 1:  // infantry
        stroke(c, cx - r, cy + r, cx + r, cy - r, w, ink);
        stroke(c, cx + r, cy + r, cx - r, cy - r, w, ink);
        disc(c, cx - r * 0.8, cy + r * 0.8, w * 1.6, ink);  // the butts
        disc(c, cx + r * 0.8, cy + r * 0.8, w * 1.6, ink);
        break;
    case 2:  // artillery
        stroke(c, cx - r, cy - r * 0.1, cx + r, cy - r * 0.55, w * 1.8, ink);
        disc(c, cx - r * 0.2, cy + r * 0.35, r * 0.5, ink);
        disc(c, cx - r * 0.2, cy + r * 0.35, r * 0.22, art::KEY_COLOUR);
        break;
    case 3:  // cavalry: a horseshoe, open at the top, with its nail holes
        for (int i = 0; i <= 40; ++i) {
            const double a = M_PI * (0.28 + 1.44 * i / 40.0);
            disc(c, cx + std::sin(a) * r * 0.75, cy + r * 0.1 - std::cos(a) * r * 0.75, w * 2.2, ink);
        }
        for (int i = 0; i < 6; ++i) {
            const double a = M_PI * (0.4 + 1.2 * i / 5.0);
            c.set(static_cast<int>(cx + std::sin(a) * r * 0.75), static_cast<int>(cy + r * 0.1 - std::cos(a) * r * 0.75), art::OUTLINE);
        }
        break;
    default: {  // commander
        std::vector<std::pair<double, double>> star;
        for (int i = 0; i < 10; ++i) {
            const double a = i * M_PI / 5, rr = i % 2 ? r * 0.42 : r * 1.05;
            star.push_back({cx + std::sin(a) * rr, cy - std::cos(a) * rr});
        }
        polygon(c, star, ink);
    }
    }
}

/// A victor's medal: a gold star on a disc of the side's colour with a ribbon above.
void level_medal(canvas& c, int x, int y, int side) {
    const double cx = x + 22, cy = y + 26;
    c.fill(x + 14, y + 1, 16, 12, ramp_colour(ICON_RAMP[side], 0.55));
    c.fill(x + 20, y + 1, 4, 12, ramp_colour(art::BRICK, 0.6));
    disc(c, cx, cy, 17, art::OUTLINE);
    disc(c, cx, cy, 16, ramp_colour(art::BRASS, 0.45));
    disc(c, cx, cy, 13, ramp_colour(ICON_RAMP[side], 0.35));
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < 10; ++i) {
        const double a = i * M_PI / 5, rr = i % 2 ? 4.6 : 11.0;
        star.push_back({cx + std::sin(a) * rr, cy - std::cos(a) * rr});
    }
    polygon(c, star, ramp_colour(art::BRASS, 0.9));
}

}  // namespace

void draw_icons(canvas& c, int) {
    plate(c, 1, 160, 126, 20, art::UI, 0.1, 0.5);
    for (int i = 0; i < 5; ++i) disc(c, 14 + 24 * i, 170, 5, art::BRASS.first + (i % 4));
    // Arm icons, four a side in the report's row order: infantry, artillery, cavalry, then
    // the commanders.
    for (int i = 0; i < 8; ++i) {
        const int side = i / 4, kind = i % 4 == 3 ? 0 : i % 4 + 1;
        plate(c, 1 + 25 * i, 180, 24, 24, ICON_RAMP[side], 0.2, 0.65);
        arm_mark(c, kind, 2 + 25 * i, 181, 22, art::CREAM.first + 5);
    }
    // Lost-unit icons, eight a side by unit kind (commander, infantry, artillery, cavalry),
    // the arm's mark struck through; the last four of a row are the same, darker.
    for (int i = 0; i < 16; ++i) {
        const int side = i / 8, kind = i % 4, ox = 1 + 16 * (i % 8), oy = 204 + 16 * (i / 8);
        plate(c, ox, oy, 15, 15, ICON_RAMP[side], i % 8 < 4 ? 0.25 : 0.1, i % 8 < 4 ? 0.75 : 0.45);
        arm_mark(c, kind, ox, oy, 15, art::CREAM.first + 5);
        stroke(c, ox + 2, oy + 12, ox + 12, oy + 2, 0.9, art::BRICK.first + 6);
    }
    // The victor's medals, three a side (one per level), Union above, Confederacy below.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) level_medal(c, 1 + 45 * k, 1 + 50 * side, side);
}

}  // namespace datagen
