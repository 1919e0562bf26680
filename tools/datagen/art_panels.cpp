/** @file art_panels.cpp The interface sheets: command bar buttons, eye, bar backgrounds and terrain strips, compass, hourglass, status icons and panels. */
#include "art_draw2d.h"
#include "art_sheets.h"

namespace datagen {

namespace {

// Draws the interface sheets as palette indices, mostly by layering: a plate first, then a frame
// or picture over it, so the order of calls decides what stays visible. arrow() and
// symbol_picture() supply the shared pictures, scaled to the rectangle they are given, and the
// command bars, eye buttons, status icons, badges and scenario icons all reuse them. The command
// bars, scenario icons and boards take their rectangles from the art layout, while the other
// sheets place their cells by fixed coordinates. Side 0 uses the blue ramp and side 1 the grey one
// in this table.
const art::ramp SIDE_RAMP[2] = {art::BLUE, art::GREY};

// Draws an arrow centred on (cx, cy). Angle 0 points up and grows clockwise, since y runs
// downward: M_PI / 2 points right and M_PI down. The head is 3 * half deep and 4 * half wide, and
// the shaft stops 2 * half short of the tip, inside the head, so no gap shows between them. With
// len 34 and half 5 the tip is 17 from the centre and the head 15 by 20.
void arrow(canvas& c, double cx, double cy, double len, double angle, double half, int colour) {
    const double dx = std::sin(angle), dy = -std::cos(angle);
    const double tx = cx + dx * len / 2, ty = cy + dy * len / 2;
    stroke(c, cx - dx * len / 2, cy - dy * len / 2, tx - dx * half * 2, ty - dy * half * 2, half * 0.6, colour);
    polygon(c, {{tx, ty}, {tx - dx * half * 3 - dy * half * 2, ty - dy * half * 3 + dx * half * 2},
                {tx - dx * half * 3 + dy * half * 2, ty - dy * half * 3 - dx * half * 2}}, colour);
}

/// The picture of command bar symbol f inside the rectangle.
void symbol_picture(canvas& c, int f, int x, int y, int w, int h, int ink) {
    // s is the picture's reach from the centre: half the shorter side less a margin of 4. A 76 x
    // 58 rectangle gives 29 - 4 = 25. Nearly every shape below is a multiple of s, so it scales
    // with the rectangle.
    const double cx = x + w / 2.0, cy = y + h / 2.0, s = std::min(w, h) / 2.0 - 4;
    // Spreads n dots evenly from -s to +s. The division by n - 1 needs at least two dots.
    auto dots_row = [&](int n, double dy) {
        for (int i = 0; i < n; ++i) disc(c, cx - s + 2 * s * i / (n - 1), cy + dy, s * 0.14, ink);
    };
    auto dots_col = [&](int n, double dx) {
        for (int i = 0; i < n; ++i) disc(c, cx + dx, cy - s + 2 * s * i / (n - 1), s * 0.14, ink);
    };
    switch (f) {
    // With five dots the spacing is 2 * s / 4 = s / 2, the same step the strokes use, so one
    // stroke stands above each dot.
    case 0: dots_row(5, s * 0.3); for (int i = 0; i < 5; ++i) stroke(c, cx - s + s * i / 2, cy, cx - s + s * i / 2, cy - s * 0.6, 1, art::FIRE.first + 3); break;
    case 1: case 26: for (int i = 0; i < 6; ++i) disc(c, cx - s + s * 0.4 * i, cy + ((i % 2) ? s * 0.4 : -s * 0.2), s * 0.14, ink); break;
    case 2: case 23: arrow(c, cx, cy + s * 0.25, s * 1.2, 0, s * 0.2, ink); arrow(c, cx, cy - s * 0.35, s * 1.0, 0, s * 0.2, ink); break;
    case 3: case 19: c.fill(static_cast<int>(cx - s * 0.6), static_cast<int>(cy - s * 0.5), static_cast<int>(s * 1.2), static_cast<int>(s), ink); break;
    case 4: case 16: case 45:
        // A quarter circle of overlapping dots, from straight up to just short of the right; its
        // centre is shifted down and left so that the curve stays near the middle of the picture.
        for (int i = 0; i < 20; ++i) { const double a = -M_PI / 2 + i * M_PI / 40; disc(c, cx - s * 0.6 + std::cos(a) * s, cy + s * 0.6 + std::sin(a) * s, s * 0.1, ink); }
        arrow(c, cx + s * 0.3, cy + s * 0.1, s * 0.6, M_PI / 2, s * 0.18, ink); break;
    case 5: arrow(c, cx, cy, s * 1.8, 0, s * 0.22, ink); break;
    case 6: arrow(c, cx, cy, s * 1.9, 0, s * 0.3, ink); stroke(c, cx, cy - s, cx, cy - s * 1.2, 1, art::CREAM.first + 5); break;
    case 7: arrow(c, cx, cy, s * 1.8, M_PI, s * 0.22, ink); break;
    case 8: case 20: arrow(c, cx - s * 0.35, cy, s * 1.6, M_PI, s * 0.2, ink); arrow(c, cx + s * 0.35, cy, s * 1.6, M_PI, s * 0.2, ink); break;
    case 9: case 22: dots_row(6, 0); dots_row(6, s * 0.4); break;
    case 10: case 24: case 25: dots_col(5, -s * 0.2); dots_col(5, s * 0.2); break;
    case 11: case 12:
        stroke(c, cx - s * 0.8, cy, cx + s * 0.8, cy - s * 0.3, s * 0.16, ink);
        disc(c, cx - s * 0.2, cy + s * 0.3, s * 0.4, ink);
        // Writes the key colour over the middle of the disc, leaving a ring whose hole belongs to
        // the sheet's transparent ground instead of showing the plate.
        disc(c, cx - s * 0.2, cy + s * 0.3, s * 0.2, art::KEY_COLOUR);
        if (f == 12) arrow(c, cx + s * 0.6, cy + s * 0.6, s * 0.8, M_PI / 2, s * 0.15, ink);
        break;
    case 13: case 14: case 15:
        // The thick circle is built from thin ones 0.7 apart, less than a pixel, so that no empty
        // ring is left between them. Symbols 13 to 15 share it and the cross lines; 14 and 15 add
        // their own mark on top.
        for (double r = s * 0.8; r > s * 0.6; r -= 0.7)
            for (int i = 0; i < 64; ++i) c.set(static_cast<int>(cx + std::cos(i * M_PI / 32) * r), static_cast<int>(cy + std::sin(i * M_PI / 32) * r), ink);
        stroke(c, cx - s, cy, cx + s, cy, 1, ink);
        stroke(c, cx, cy - s, cx, cy + s, 1, ink);
        if (f == 14) disc(c, cx, cy, s * 0.25, art::FIRE.first + 2);
        if (f == 15) { stroke(c, cx - s * 0.4, cy - s * 0.4, cx + s * 0.4, cy + s * 0.4, 1.2, art::BRICK.first + 6); stroke(c, cx - s * 0.4, cy + s * 0.4, cx + s * 0.4, cy - s * 0.4, 1.2, art::BRICK.first + 6); }
        break;
    // An octagon with corners at 0.4 * s and s from the centre. It has its own fixed colour and
    // ignores ink, so it looks the same on lit and unlit buttons.
    case 17: case 28: polygon(c, {{cx - s * 0.4, cy - s}, {cx + s * 0.4, cy - s}, {cx + s, cy - s * 0.4}, {cx + s, cy + s * 0.4}, {cx + s * 0.4, cy + s}, {cx - s * 0.4, cy + s}, {cx - s, cy + s * 0.4}, {cx - s, cy - s * 0.4}}, art::BRICK.first + 5); break;
    case 18: case 33:
        // Two mirrored parabolas form the lids of an eye: the height (1 - t * t) * s / 2 is zero
        // at both corners and greatest in the middle.
        for (int j = -1; j <= 1; j += 2) for (int i = 0; i <= 40; ++i) { const double t = -1 + i / 20.0; disc(c, cx + t * s, cy + j * (1 - t * t) * s * 0.5, 1.0, ink); }
        disc(c, cx, cy, s * 0.35, art::BLUE.first + 4);
        disc(c, cx, cy, s * 0.15, art::OUTLINE);
        break;
    case 27: {
        std::vector<std::pair<double, double>> star;
        // Ten corners 36 degrees apart, alternating between radius s and 0.4 * s and starting
        // straight up, make a five-pointed star.
        for (int i = 0; i < 10; ++i) { const double a = i * M_PI / 5, r = i % 2 ? s * 0.4 : s; star.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r}); }
        polygon(c, star, art::BRASS.first + 3);
        break;
    }
    case 29: case 31:
        for (int k = -1; k <= 1; k += 2) {
            for (int i = 0; i < 48; ++i) { const double a = i * M_PI / 24; disc(c, cx + k * s * 0.35 + std::cos(a) * s * 0.45, cy + std::sin(a) * s * 0.3, 1.0, ink); }
        }
        if (f == 31) stroke(c, cx - 2, cy - s, cx + 2, cy + s, 1.2, art::BRICK.first + 6);
        break;
    case 30: stroke(c, cx - s * 0.5, cy - s, cx - s * 0.5, cy + s, 1, ink); polygon(c, {{cx - s * 0.5, cy - s}, {cx + s, cy - s * 0.6}, {cx - s * 0.5, cy - s * 0.1}}, art::BRICK.first + 5); break;
    case 32: c.fill(static_cast<int>(cx - s * 0.3), static_cast<int>(cy - s * 0.3), static_cast<int>(s * 0.6), static_cast<int>(s * 0.6), ink); break;
    default: break;  // 21: the blank place of the artillery bar
    }
}

/// One command bar sheet (s 0 regiment, 1 artillery, 2 brigade); `grey` draws the single
/// greyed row.
void command_sheet(canvas& c, int s, bool grey) {
    // Symbol numbers run on across the sheets: 0 to 10 regiment, 11 to 21 artillery, 22 to 32
    // brigade. They must agree with the cases in symbol_picture().
    for (int f = 11 * s; f < 11 * s + 11; ++f)
        for (int row = 0; row < (grey ? 1 : 4); ++row) {
            const art::cut k = art::unit_symbol_cut(f, row);
            // The four rows are blue plain, blue lit, grey plain and grey lit. The greyed sheet
            // has row 0 only, so both values are 0 there.
            const int side = row / 2, lit = row % 2;
            if (k.w < 8) {  // the blank symbol still covers its narrow place
                c.fill(k.x, k.y, k.w, k.h, art::UI.first + 1);
                continue;
            }
            const art::ramp base = grey ? art::DARK_RAMP : SIDE_RAMP[side];
            plate(c, k.x + 1, k.y + 2, k.w - 2, k.h - 4, base, grey ? 0.5 : (lit ? 0.5 : 0.1), grey ? 0.9 : (lit ? 1.0 : 0.7));
            // Drawn after the plate, on the same rectangle, because the plate would otherwise
            // cover it.
            if (lit) c.frame(k.x + 1, k.y + 2, k.w - 2, k.h - 4, art::UI.first + 5);
            symbol_picture(c, f, k.x + 4, k.y + 5, k.w - 8, k.h - 10, grey ? art::GREY.first + 3 : art::CREAM.first + (lit ? 5 : 4));
        }
}

}  // namespace

void draw_regiment(canvas& c, int) { command_sheet(c, 0, false); }
void draw_artillry(canvas& c, int) { command_sheet(c, 1, false); }
void draw_brigade(canvas& c, int) { command_sheet(c, 2, false); }
// The greyed sheets use the same symbol numbers and the same row 0 cuts as the coloured ones, so
// each greyed button matches its coloured counterpart in place and picture.
void draw_greyregt(canvas& c, int) { command_sheet(c, 0, true); }
void draw_greyart(canvas& c, int) { command_sheet(c, 1, true); }
void draw_greybrig(canvas& c, int) { command_sheet(c, 2, true); }

void draw_eyeball(canvas& c, int) {
    for (int i = 0; i < 3; ++i) {
        // The button stands 70 rows above the bar's bottom: the plate keeps inside them, so
        // that the rows below stay clear for the unit panel's title line.
        plate(c, 89 * i + 2, 2, 84, 66, art::UI, 0.1, 0.4);
        // The picture area is 4 pixels inside the plate on every side.
        symbol_picture(c, 33, 89 * i + 6, 6, 76, 58, art::CREAM.first + 5);
    }
}

void draw_terrbig(canvas& c, int) {
    // The two bar backgrounds: a dark plank with a side-coloured rule on top.
    for (int side = 0; side < 2; ++side) {
        // Each background fills 47 rows of a 48-row step; the second ends at row 94, ahead of the
        // first strip at row 97.
        const int y = 48 * side;
        // Dividing x by 6 but not j gives short horizontal runs that change from row to row, which
        // reads as wood grain. The comparison counts as 1 on every sixth row and lightens it.
        for (int j = 0; j < 47; ++j)
            for (int x = 0; x < 800; ++x) c.set(x, y + j, ramp_colour(art::ROAD, 0.1 + 0.15 * lattice_value(9, x / 6, j) + 0.05 * (j % 6 == 0)));
        c.fill(0, y, 800, 3, ramp_colour(SIDE_RAMP[side], 0.6));
        c.fill(0, y + 46, 800, 1, art::OUTLINE);
    }
    // Ten terrain strips: open, field, pasture, woods, orchard, town, rocks, creek, road, bridge.
    const art::ramp ramps[10] = {art::GRASS, art::FIELD, art::GRASS, art::GRASS, art::GRASS, art::GROUND, art::GREY, art::GRASS, art::ROAD, art::GREY};
    // Base light of each strip, indexed by k together with ramps; the noise is added on top, so
    // the two arrays must keep the same order.
    const double lo[10] = {0.5, 0.4, 0.55, 0.25, 0.4, 0.4, 0.3, 0.45, 0.4, 0.4};
    for (int k = 0; k < 10; ++k) {
        const int y = 97 + 26 * k;
        for (int j = 0; j < 25; ++j)
            for (int x = 0; x < 696; ++x) c.set(x, y + j, ramp_colour(ramps[k], lo[k] + 0.2 * lattice_value(20 + static_cast<uint64_t>(k), x / 3, j / 2)));
        // A generator per strip, seeded from k, so that changing how many numbers one strip draws
        // leaves the others as they were.
        rng r(40 + static_cast<uint64_t>(k));
        for (int i = 0; i < 24; ++i) {
            const double x = 15 + i * 29 + r.unit() * 8;
            // Keeps marks from running past the strip's right end at 696. The last place starts at
            // 15 + 23 * 29 = 682 even before the jitter, beyond the limit of 680, so 23 places are
            // used.
            if (x + 16 > 696) break;
            switch (k) {
            case 1: stroke(c, x, y + 22, x + 3, y + 6, 1, ramp_colour(art::FIELD, 0.9)); break;
            case 3: disc(c, x, y + 10, 7, ramp_colour(art::GRASS, 0.15 + 0.1 * r.unit())); break;
            case 4: disc(c, x, y + 10, 5, ramp_colour(art::GRASS, 0.3)); disc(c, x + 1, y + 8, 1, art::BRICK.first + 6); break;
            case 5: if (i % 3 == 0) { c.fill(static_cast<int>(x), y + 6, 18, 16, art::BRICK.first + 4); c.fill(static_cast<int>(x) - 1, y + 3, 20, 4, art::DARK_FIRST + 2); } break;
            case 6: disc(c, x, y + 16, 4 + 3 * r.unit(), ramp_colour(art::GREY, 0.4 + 0.3 * r.unit())); break;
            // Consecutive pieces step through the eight water entries, so turning those entries in
            // the palette moves the light along the creek.
            case 7: c.fill(static_cast<int>(x) - 14, y + 10, 29, 6, art::WATER.first + i % 8); break;
            case 8: c.fill(static_cast<int>(x) - 14, y + 9, 29, 8, ramp_colour(art::ROAD, 0.6)); break;
            case 9: c.fill(static_cast<int>(x) - 14, y + 8, 29, 9, ramp_colour(art::GREY, 0.7)); c.fill(static_cast<int>(x) - 14, y + 18, 29, 4, art::WATER.first + i % 8); break;
            default: if (r.unit() > 0.6) disc(c, x, y + 20, 1.5, ramp_colour(art::GRASS, 0.8)); break;
            }
        }
        // The outline comes last so that marks touching the edge cannot break it.
        c.frame(0, y, 696, 25, art::OUTLINE);
    }
}

void draw_north(canvas& c, int) {
    // A compass per view direction: the needle points to north as the viewer turns.
    auto rose = [&](int ox, int oy, int side, int d, bool dim) {
        const double cx = ox + 23.5, cy = oy + 24;
        disc(c, cx, cy, 20, dim ? art::DARK_FIRST + 1 : ramp_colour(SIDE_RAMP[side], 0.35));
        disc(c, cx, cy, 17, dim ? art::DARK_FIRST + 3 : art::CREAM.first + 3);
        // The needle turns against the viewer: at d = 2 the angle is -90 degrees and north points
        // left.
        const double a = -d * M_PI / 4;
        const double nx = std::sin(a), ny = -std::cos(a);
        polygon(c, {{cx + nx * 15, cy + ny * 15}, {cx - ny * 4, cy + nx * 4}, {cx + ny * 4, cy - nx * 4}}, art::BRICK.first + 5);
        // The dark half shares its 8-pixel base with the red half, so together they form one
        // needle 30 long; the hub drawn next covers the joint.
        polygon(c, {{cx - nx * 15, cy - ny * 15}, {cx - ny * 4, cy + nx * 4}, {cx + ny * 4, cy - nx * 4}}, art::DARK_FIRST + 2);
        disc(c, cx, cy, 2, art::BRASS.first + 3);
        ring(c, ox, oy, 47, 48, art::OUTLINE);
    };
    // Frame 1 is the highlighted state: a thicker arrow, a lighter side colour and a bright ring.
    auto marker = [&](int ox, int oy, int side, int frame) {
        const double cx = ox + 23.5, cy = oy + 24;
        arrow(c, cx, cy, 34, 0, 5 + frame, ramp_colour(SIDE_RAMP[side], frame ? 1.0 : 0.6));
        ring(c, ox, oy, 47, 48, frame ? art::UI.first + 5 : art::OUTLINE);
    };
    for (int side = 0; side < 2; ++side) {
        for (int d = 0; d < 8; ++d) rose(47 * d, 48 * side, side, d, false);
        // Marker pairs fill the columns to the right of the eight roses, which end at 8 * 47 =
        // 376. Each pair is two 47-pixel cells, and the place at (470, 0) is left empty for both
        // sides.
        for (int mx : {376, 470})
            for (int my : {0, 96})
                if (!(mx == 470 && my == 0))
                    for (int k = 0; k < 2; ++k) marker(mx + 47 * k, my + 48 * side, side, k);
        // The dimmed roses repeat the set 96 rows lower. They keep the needle's direction but lose
        // the side's colour.
        for (int d = 0; d < 8; ++d) rose(47 * d, 96 + 48 * side, side, d, true);
    }
}

void draw_hglass(canvas& c, int) {
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) {
            const int ox = 48 * k, oy = 84 * side;
            const int frame = ramp_colour(side == 0 ? art::BLUE : art::BRASS, 0.6);
            c.fill(ox + 4, oy + 2, 39, 6, frame);
            c.fill(ox + 4, oy + 74, 39, 6, frame);
            for (int x : {6, 39}) c.fill(ox + x, oy + 8, 2, 66, art::ROAD.first + 6);
            // The three pictures run from full (0) through half (0.5) to empty (1).
            const double sand = k / 2.0;  // how much has run down
            for (int y = 8; y < 74; ++y) {
                const double t = (y - 8) / 65.0;
                // The glass is 16 to each side of the middle at top and bottom and narrows to
                // about 3 at the neck.
                const double half = 3 + 13 * std::fabs(t - 0.5) * 2;
                const int x0 = static_cast<int>(ox + 23.5 - half), x1 = static_cast<int>(ox + 23.5 + half);
                const bool upper = t < 0.5;
                // Sand lies below a level in each bulb. At k = 1 the upper bulb is filled from t =
                // 0.3 to the neck and the lower from 0.775 down; at k = 0 the lower bulb is empty,
                // at k = 2 the upper one.
                const bool filled = upper ? t > 0.1 + 0.4 * sand : t > 1.0 - 0.45 * sand;
                c.fill(x0, oy + y, x1 - x0, 1, filled ? art::FIELD.first + 18 : art::CREAM.first + 1);
                c.set(x0, oy + y, art::OUTLINE);
                c.set(x1, oy + y, art::OUTLINE);
            }
            if (k < 2) c.fill(ox + 23, oy + 41, 1, 32, art::FIELD.first + 18);  // the falling thread
            ring(c, ox, oy, 47, 82, art::OUTLINE);
        }
}

void draw_icons2(canvas& c, int) {
    // 12 status icons per side: quality stars, condition bars, ammunition, fatigue, cover...
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 12; ++i) {
            // The second row starts at 289 + 22 = 311, directly under the first one's plates.
            const int ox = 25 * i, oy = side ? 311 : 289;
            plate(c, ox, oy, 24, 22, SIDE_RAMP[side], 0.15, 0.55);
            // The Union's gauge track: the panel turns this colour past the unit's morale and
            // over its stress.
            if (side == 0) c.fill(ox + 1, oy + 18, 22, 3, art::UNION_INK);
            // Icons 0 to 4 show one to five dots, 5 to 8 a bar and 9 to 11 a picture.
            if (i < 5) {
                for (int s = 0; s <= i; ++s) disc(c, ox + 4 + s * 4, oy + 11, 1.8, art::BRASS.first + 3);
            } else if (i < 9) {
                c.fill(ox + 4, oy + 7, 16, 8, art::DARK_FIRST);
                // The bar grows by 4 pixels per icon, from 4 to the full 16; the two shorter ones
                // are green and the two longer ones red.
                c.fill(ox + 4, oy + 7, 4 * (i - 4), 8, i < 7 ? art::UI.first + 9 : art::BRICK.first + 5);
            } else {
                symbol_picture(c, i == 9 ? 3 : (i == 10 ? 18 : 27), ox + 2, oy + 2, 20, 18, art::CREAM.first + 5);
            }
        }
    // The 64 x 64 clock face and the 640 x 16 scale strip beneath it.
    for (int x = 0; x < 640; ++x) c.fill(x, 17, 1, 16, ramp_colour(art::UI, 0.25 + (x % 40 == 0 ? 0.5 : 0.0)));
    // Must follow the scale strip, which crosses rows 17 to 32 from x = 0 and would otherwise cut
    // through the clock face.
    disc(c, 32, 32, 30, art::BRASS.first + 1);
    disc(c, 32, 32, 27, art::CREAM.first + 5);
    // Hour marks go clockwise from the top: h = 0 is straight up and h = 3 is to the right.
    for (int h = 0; h < 12; ++h) disc(c, 32 + std::sin(h * M_PI / 6) * 23, 32 - std::cos(h * M_PI / 6) * 23, 1.3, art::OUTLINE);
    stroke(c, 32, 32, 32, 16, 1.2, art::OUTLINE);
    stroke(c, 32, 32, 43, 36, 1.5, art::OUTLINE);
    // Sixteen pairs of 40 x 40 badges (plain, lit), then two more pairs.
    auto badge = [&](int ox, int oy, int i, bool lit) {
        plate(c, ox, oy, 40, 40, i % 2 ? art::GREY : art::BLUE, lit ? 0.4 : 0.1, lit ? 1.0 : 0.6);
        // Multiplying by 7 mixes the pictures, and as 7 and 33 share no factor, the 18 badges get
        // 18 different numbers. Badge 5, for example, gets 35 % 33 = 2.
        symbol_picture(c, (i * 7) % 33, ox + 4, oy + 4, 32, 32, art::CREAM.first + (lit ? 5 : 3));
    };
    // Eight pairs to a row, each 80 wide with the plain badge on the left and the lit one on the
    // right; the rows start at 100 and 145.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 2; ++k) badge(80 * (i % 8) + 40 * k, 100 + 45 * (i / 8), i, k == 1);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) badge(160 + 40 * k, 200 + 45 * j, 16 + j, k == 1);
}

void draw_replay(canvas& c, int) {
    // Player buttons in bar order: rewind, back, pause, stop, play, fast forward; a plain
    // row and a pressed (lit) row.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i) {
            const int ox = 1 + 69 * i, oy = row ? 37 : 1;
            plate(c, ox, oy, 67, 34, row ? art::CREAM : art::GREY, row ? 0.2 : 0.15, row ? 1.0 : 0.75);
            const double cx = ox + 33.5, cy = oy + 17;
            // The ink is the opposite of the plate: dark on the pressed cream button, cream on the
            // plain grey one.
            const int ink = row ? art::DARK_FIRST : art::CREAM.first + 5;
            switch (i) {
            case 0: polygon(c, {{cx - 12, cy}, {cx, cy - 8}, {cx, cy + 8}}, ink); polygon(c, {{cx, cy}, {cx + 12, cy - 8}, {cx + 12, cy + 8}}, ink); break;
            case 1: polygon(c, {{cx - 8, cy}, {cx + 8, cy - 8}, {cx + 8, cy + 8}}, ink); break;
            case 2: c.fill(static_cast<int>(cx - 7), static_cast<int>(cy - 8), 5, 16, ink); c.fill(static_cast<int>(cx + 2), static_cast<int>(cy - 8), 5, 16, ink); break;
            case 3: c.fill(static_cast<int>(cx - 7), static_cast<int>(cy - 7), 14, 14, ink); break;
            case 4: polygon(c, {{cx + 8, cy}, {cx - 8, cy - 8}, {cx - 8, cy + 8}}, ink); break;
            default: polygon(c, {{cx + 12, cy}, {cx, cy - 8}, {cx, cy + 8}}, ink); polygon(c, {{cx, cy}, {cx - 12, cy - 8}, {cx - 12, cy + 8}}, ink); break;
            }
        }
    // The two toggles, set (row 78) and clear (row 139): artillery (a gun) and objectives
    // (a flag on its staff).
    for (int y : {78, 139})
        for (int x : {1, 70}) {
            const bool set = y == 78;
            plate(c, x, y, 67, 58, set ? art::CREAM : art::GREY, set ? 0.2 : 0.05, set ? 1.0 : 0.5);
            const int ink = set ? art::DARK_FIRST : art::GREY.first + 6;
            const double cx = x + 33.5, cy = y + 29;
            if (x == 1) {
                polygon(c, {{cx - 18, cy - 4}, {cx + 14, cy - 10}, {cx + 16, cy - 5}, {cx - 16, cy + 2}}, ink);  // barrel
                disc(c, cx - 6, cy + 6, 8, ink);                                                                   // wheel
                // Refills the wheel's middle in a shade of the plate's ramp, so that the disc
                // reads as a ring.
                disc(c, cx - 6, cy + 6, 4, set ? art::CREAM.first + 4 : art::GREY.first + 2);
                c.fill(static_cast<int>(cx - 20), static_cast<int>(cy + 12), 28, 2, ink);
            } else {
                c.fill(static_cast<int>(cx - 12), static_cast<int>(cy - 20), 3, 40, ink);                    // staff
                polygon(c, {{cx - 9, cy - 20}, {cx + 16, cy - 13}, {cx - 9, cy - 4}}, set ? art::BRICK.first + 6 : ink);
            }
            // Drawn last so that the stroke lies over the picture.
            if (!set) c.line(x + 8, y + 50, x + 58, y + 8, art::BRICK.first + 5);  // struck through
        }
}

void draw_scenicons(canvas& c, int) {
    const auto cuts = art::sheet_cuts(art::SCENICONS);
    for (size_t i = 0; i < cuts.size(); ++i) {
        const art::cut& k = cuts[i];
        const art::ramp r = i % 3 == 0 ? art::UI : (i % 3 == 1 ? art::BLUE : art::GREY);
        plate(c, k.x, k.y, k.w, k.h, r, 0.1, 0.6);
        // Small cuts stay plain plates. At 20 pixels the picture gets 16, and symbol_picture()
        // then has 16 / 2 - 4 = 4 to draw with; much less would leave no shape.
        if (k.w >= 20 && k.h >= 20) symbol_picture(c, static_cast<int>(i * 3) % 33, k.x + 2, k.y + 2, k.w - 4, k.h - 4, art::CREAM.first + 5);
    }
}

void draw_difbox(canvas& c, int) {
    // Two parchment boards with a ruled border.
    for (const art::cut& k : art::sheet_cuts(art::DIFBOX)) {
        // The noise is sampled from the board's own corner in 3 x 3 blocks, so both boards have
        // the same grain wherever they lie on the sheet.
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                c.set(k.x + x, k.y + y, ramp_colour(art::CREAM, 0.55 + 0.35 * lattice_value(77, x / 3, y / 3)));
        c.frame(k.x + 3, k.y + 3, k.w - 6, k.h - 6, art::ROAD.first + 6);
        c.frame(k.x + 5, k.y + 5, k.w - 10, k.h - 10, art::ROAD.first + 9);
    }
}

}  // namespace datagen
