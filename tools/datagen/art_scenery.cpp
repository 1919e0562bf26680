/** @file art_scenery.cpp Trees, houses, town rows, bridges, landmark buildings and ground objects. */
#include <cmath>

#include "art_model.h"
#include "art_sheets.h"
#include "rng.h"

namespace datagen {

namespace {

// Builds trees, houses, bridges, landmarks and ground objects as models and renders them into
// fixed cells of sprite sheets. Builder functions return a model standing on z = 0; the draw
// functions choose sizes, cell positions and views. All drawing goes through render_at(), so this
// one elevation holds for every sheet here. Most landmarks start from house() and add parts placed
// by its dimensions, so a change to its roof or its order of parts reaches them too. Trees and
// ground objects take their scatter from generators with fixed seeds, where the order of draws
// matters.
constexpr double ELEVATION = 0.5236;

// (ax, ay) is the point inside the cell where the model is anchored. `facing` counts eighths of a
// turn, which is why callers showing four quarters pass 2 * q.
void render_at(canvas& c, const model& m, int cell_x, int cell_y, int w, int h, int ax, int ay, int facing,
               double scale = 1.0) {
    view_setup v;
    v.facing = facing;
    v.elevation = ELEVATION;
    v.scale = scale;
    render_model(c, m, cell_x, cell_y, w, h, ax, ay, v);
}

/// A broadleaf tree: a trunk and a crown of overlapping leaf clusters.
model tree(uint64_t seed, double height, double spread, bool blossom) {
    // The seed alone decides the scatter, so each tree keeps its shape as long as the draws below
    // keep their number and order.
    rng r(seed);
    model m;
    const material bark{art::ROAD, 0.0, 0.3};
    const material leaves{art::GRASS, 0.02, 0.55};
    // Trunk thickness follows height: 1.6 for a tree of 40, 0.8 for one of 20. The top, at 45% of
    // the height, ends inside the crown, whose clusters are centred from 40% up.
    m.add_capsule({0, 0, 0}, {0.5, 0.3, height * 0.45}, 1.6 * height / 40, bark);
    const int clusters = 14;
    for (int i = 0; i < clusters; ++i) {
        const double a = r.unit() * 2 * M_PI, d = r.unit() * spread * 0.6;
        const double z = height * (0.4 + 0.45 * r.unit());
        // With a centre up to 0.6 of `spread` from the trunk and a radius up to 0.6, a cluster can
        // reach 1.2 times `spread`; allow for that when fitting a tree to its cell.
        const double rad = spread * (0.4 + 0.2 * r.unit());
        m.add_ellipsoid({std::cos(a) * d, std::sin(a) * d, z}, {rad, rad, rad * 0.85}, leaves);
    }
    // Blossom draws come after those for the leaves, so switching it on leaves the crown itself
    // unchanged.
    if (blossom)
        for (int i = 0; i < 7; ++i) {
            const double a = r.unit() * 2 * M_PI;
            m.add_ellipsoid({std::cos(a) * spread * 0.6, std::sin(a) * spread * 0.6, height * (0.6 + 0.3 * r.unit())},
                            {1.6, 1.6, 1.6}, {art::BRICK, 0.4, 0.9});
        }
    m.shadow_rx = spread * 0.8;
    m.shadow_ry = spread * 0.6;
    return m;
}

/// A house: walls, a gable roof, a chimney, door and windows. `style` 0 white clapboard,
/// 1 brick, 2 log, 3 stone; `w`, `d`, `h` half width, half depth and wall height.
model house(int style, double w, double d, double h) {
    material wall;
    switch (style) {
    case 0: wall = {art::CREAM, 0.2, 1.0}; break;
    case 1: wall = {art::BRICK, 0.15, 0.85}; break;
    case 2: wall = {art::ROAD, 0.05, 0.5}; break;
    default: wall = {art::GREY, 0.15, 0.9}; break;
    }
    const material roof = style == 1 ? material{art::DARK_RAMP, 0.1, 0.9} : material{art::GROUND, 0.1, 0.55};
    const material dark{art::DARK_RAMP, 0.0, 0.4};
    model m;
    m.add_box({0, 0, h / 2}, {w, d, h / 2}, wall);
    // Gable roof: two planes meeting over the long axis, with a little overhang.
    const double pitch = 0.6;
    // Each roof plane runs from eave to ridge along the slope. For w = 8 the overhang makes the
    // run 9, the slope length 10.9 and the rise 6.2. add_box() takes half sizes, hence half_span /
    // 2, and the opposite tilts make the planes meet over x = 0.
    const double half_span = (w + 1.0) / std::cos(pitch);
    const double rise = (w + 1.0) * std::tan(pitch);
    for (int s = -1; s <= 1; s += 2)
        m.add_box({s * (w + 1.0) / 2, 0, h + rise / 2}, {half_span / 2, d + 1.0, 0.5}, roof, 0, -s * pitch);
    // Gable ends fill.
    for (double z = 0; z < rise; z += 0.5) {
        const double half = (w) * (1 - z / rise);
        m.add_box({0, 0, h + z}, {half, d - 0.2, 0.3}, wall);
    }
    // The chimney starts below the roof surface, so no gap shows on the slope, and ends above the
    // ridge by 1 plus 0.3 of the rise. A brick house reuses its wall material.
    m.add_box({w * 0.5, d * 0.3, h + rise * 0.8}, {0.9, 0.9, rise * 0.5 + 1.0}, style == 1 ? wall : material{art::BRICK, 0.1, 0.7});
    // Door and windows on the front (+y) and back.
    for (int s = -1; s <= 1; s += 2) {
        // Doors and windows are thin boxes centred just outside the wall, so they stand 0.3 proud
        // of it and are not hidden inside.
        m.add_box({0, s * (d + 0.1), 2.5}, {1.2, 0.2, 2.5}, dark);
        for (int k = -1; k <= 1; k += 2) m.add_box({k * w * 0.55, s * (d + 0.1), h * 0.55}, {1.0, 0.2, 1.2}, {art::BLUE, 0.0, 0.4});
    }
    m.shadow_rx = w + 3;
    m.shadow_ry = d + 3;
    return m;
}

/// A bridge of stone arches carrying the road over water, its span along y.
model bridge() {
    const material stone{art::GREY, 0.2, 0.95};
    model m;
    m.add_box({0, 0, 5.5}, {5.5, 24, 1.0}, stone);
    for (int s = -1; s <= 1; s += 2) m.add_box({s * 5.0, 0, 7.2}, {0.7, 24, 0.9}, stone);
    // Three piers, at y -16, 0 and 16, leave two openings of 11 between them. Their tops at 4.8
    // reach into the deck, which begins at 4.5. The cast is needed because braces reject an int
    // variable narrowed to double.
    for (int y = -16; y <= 16; y += 16) m.add_box({0, static_cast<double>(y), 2.4}, {5.0, 2.5, 2.4}, stone);
    // The road strip's top is at 6.65, just above the deck's 6.5, so that it shows.
    m.add_box({0, 0, 6.55}, {4.2, 24, 0.1}, {art::ROAD, 0.3, 0.6});
    return m;
}

}  // namespace

void draw_trees(canvas& c, int) {
    struct kind {
        double height, spread;
        bool blossom;
        // Height of the anchor within the 94-high cell; taller trees need a larger value to leave
        // room above.
        int ay;
    };
    // 0-1 woods trees, 2-3 orchard trees, 4-5 tall old trees, 6-7 young trees.
    const kind kinds[8] = {{40, 17, false, 76}, {36, 16, false, 76}, {24, 13, true, 60}, {22, 12, false, 60},
                           {56, 22, false, 76}, {52, 21, false, 76}, {20, 10, false, 56}, {18, 9, false, 56}};
    // Cells are 94 wide at steps of 95, leaving a one-pixel gap. Tree 5 goes to (96, 121) with
    // seed 105; the seed follows the index, so reordering the table changes the shapes.
    for (int i = 0; i < 8; ++i)
        render_at(c, tree(100 + static_cast<uint64_t>(i), kinds[i].height, kinds[i].spread, kinds[i].blossom),
                  1 + 95 * (i % 4), 1 + 120 * (i / 4), 94, 94, 40, kinds[i].ay, 0, 1.0);
}

namespace {

/// Frame = view quarter + 4 * style, seen from the four quarters.
void house_sheet(canvas& c, const model (&styles)[4], int ay = 80) {
    // Style 2 seen from quarter 3 lands at (300, 200) with facing 6, as frame 11.
    for (int s = 0; s < 4; ++s)
        for (int q = 0; q < 4; ++q) render_at(c, styles[s], 100 * q, 100 * s, 99, 99, 40, ay, 2 * q);
}

}  // namespace

void draw_houses(canvas& c, int) {
    const model styles[4] = {house(0, 8, 11, 10), house(1, 9, 12, 12), house(2, 7, 9, 8), house(3, 8, 10, 10)};
    house_sheet(c, styles);
}

void draw_houses2(canvas& c, int) {
    // Town rows: two houses side by side; the back row lower; then a row of shops; then the bridge.
    model front, back, shops;
    // Half width 7 plus the roof's overhang of 1 equals the offset of 8, so the two roofs just
    // meet at x = 0. Widening a house means moving it too.
    front.append(house(1, 7, 9, 14), {-8, 0, 0}, 0);
    front.append(house(0, 7, 9, 12), {8, 0, 0}, 0);
    back.append(house(3, 7, 8, 10), {-8, 0, 0}, 0);
    back.append(house(1, 7, 8, 11), {8, 0, 0}, 0);
    shops.append(house(0, 15, 8, 9), {0, 0, 0}, 0);
    // One shadow covers the whole row: 15 to the outer wall plus the margin of 3 that house()
    // uses.
    front.shadow_rx = back.shadow_rx = shops.shadow_rx = 18;
    front.shadow_ry = back.shadow_ry = shops.shadow_ry = 11;
    for (int q = 0; q < 4; ++q) {
        render_at(c, front, 100 * q, 0, 99, 99, 40, 80, 2 * q);
        render_at(c, back, 100 * q, 100, 99, 99, 40, 80, 2 * q);
        render_at(c, shops, 100 * q, 200, 99, 99, 40, 80, 2 * q);
        // Frame 12 + k: the road's direction turned against the view.
        render_at(c, bridge(), 100 * q, 300, 99, 99, 40, 50, 2 * q + 2);
    }
}

void draw_houses3(canvas& c, int) {
    const model styles[4] = {house(2, 6, 8, 7), house(0, 9, 9, 9), house(3, 7, 12, 9), house(1, 8, 8, 13)};
    house_sheet(c, styles);
}

namespace {

// The tower stands at y 20 across the front wall at 18 and swallows the front door, while the back
// door stays visible. Tower, belfry and spire stack at 0, 22 and 28, so a new height for one moves
// those above it.
model church() {
    model m = house(0, 10, 18, 14);
    const material white{art::CREAM, 0.25, 1.0};
    m.add_box({0, 20, 11}, {4.5, 4.5, 11}, white);
    m.add_box({0, 20, 25}, {3.2, 3.2, 3}, white);
    for (double z = 0; z < 14; z += 0.6) m.add_box({0, 20, 28 + z}, {3.0 * (1 - z / 14), 3.0 * (1 - z / 14), 0.3}, {art::DARK_RAMP, 0.1, 0.8});
    return m;
}

model seminary() {
    model m = house(1, 12, 26, 20);
    const material white{art::CREAM, 0.3, 1.0};
    // With w = 12 and h = 20 the ridge is at about 28.9, so a cupola starting at 28 is rooted in
    // the roof. The columns stand 1 outside the +x wall.
    m.add_capsule({0, 0, 28}, {0, 0, 34}, 3.0, white);
    m.add_ellipsoid({0, 0, 36}, {3.2, 3.2, 2.4}, {art::GREY, 0.2, 0.9});
    for (int k = -1; k <= 1; ++k) m.add_capsule({13.0, k * 6.0, 0}, {13.0, k * 6.0, 8}, 0.8, white);
    return m;
}

model barn() {
    model m = house(2, 12, 18, 12);
    // Relies on house() adding the wall box first; putting any part ahead of it there would
    // recolour the wrong one.
    m.parts[0].m = {art::BRICK, 0.1, 0.6};
    m.add_box({12.2, 0, 5}, {0.2, 4, 5}, {art::CREAM, 0.3, 0.9});
    m.append(house(3, 3, 3, 16), {-18, 10, 0}, 0);  // a stone silo
    return m;
}

model mill() {
    model m = house(3, 9, 10, 16);
    // The wheel is centred at its own radius, so it touches the ground, and clears the wall at x =
    // 9 by 0.3.
    m.add_ellipsoid({10.5, 0, 8}, {1.2, 8, 8}, {art::ROAD, 0.0, 0.45});
    return m;
}

model courthouse() {
    model m = house(1, 14, 14, 16);
    // The ridge lies near 26.3, so this box from 24 to 32 straddles it and appears to rise out of
    // the roof.
    m.add_box({0, 0, 28}, {3.5, 3.5, 4}, {art::CREAM, 0.3, 1.0});
    m.add_box({0, 0, 33}, {2.5, 2.5, 1.5}, {art::DARK_RAMP, 0.1, 0.8});
    return m;
}

model tavern() {
    model m = house(0, 10, 16, 14);
    m.add_box({11.5, 0, 4}, {1.5, 15, 0.4}, {art::ROAD, 0.1, 0.5});
    // Posts at x = 13 line the outer edge of the porch roof and end inside its thickness, at 4.2
    // between 3.6 and 4.4.
    for (int k = -2; k <= 2; ++k) m.add_capsule({13.0, k * 7.0, 0}, {13.0, k * 7.0, 4.2}, 0.5, {art::CREAM, 0.3, 1.0});
    return m;
}

model farmstead() {
    model m = house(3, 9, 13, 12);
    m.append(house(2, 6, 9, 9), {-22, -6, 0}, 0.3);
    return m;
}

model monument() {
    model m;
    const material stone{art::GREY, 0.2, 1.0};
    m.add_box({0, 0, 1}, {9, 9, 1}, stone);
    m.add_box({0, 0, 4}, {5, 5, 2}, stone);
    m.add_box({0, 0, 15}, {2, 2, 10}, stone);
    m.add_capsule({0, 0, 25}, {0, 0, 29}, 1.5, {art::BRASS, 0.0, 0.8});
    for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6;
        // Twelve stones stand 30 degrees apart on a circle of radius 18, each turned by its own
        // angle so its long side points to the centre.
        m.add_box({std::cos(a) * 18, std::sin(a) * 18, 2}, {1.2, 0.5, 2}, stone, a);
    }
    m.shadow_rx = 12;
    m.shadow_ry = 12;
    return m;
}

void landmark_row(canvas& c, const model& m, int row, int ay) {
    for (int q = 0; q < 4; ++q) render_at(c, m, 150 * q, 150 * row, 149, 149, 75, ay, 2 * q, 1.5);
}

}  // namespace

void draw_bldg(canvas& c, int) {
    landmark_row(c, church(), 0, 120);
    landmark_row(c, seminary(), 1, 120);
    landmark_row(c, courthouse(), 2, 120);
    landmark_row(c, mill(), 3, 120);
}

void draw_bldg2(canvas& c, int) {
    landmark_row(c, barn(), 0, 80);
    landmark_row(c, tavern(), 1, 80);
    landmark_row(c, farmstead(), 2, 80);
    landmark_row(c, monument(), 3, 80);
}

void draw_stuff2(canvas& c, int) {
    // Eight ground objects, 158 x 78, anchored at (80, 40).
    auto cell = [](int i) { return std::pair<int, int>{1 + 159 * (i % 4), i < 4 ? 201 : 280}; };
    // One generator feeds the ledges, reeds, brush, shocks and rocks in turn, so an extra draw in
    // one changes all those after it.
    rng r(555);
    model ledges, pond, brush, shocks, hay, rocks, fence, wall;
    for (int i = 0; i < 5; ++i)
        ledges.add_box({r.unit() * 30 - 15, r.unit() * 20 - 10, 1.0}, {6 + r.unit() * 5, 3 + r.unit() * 3, 1.2 + r.unit()},
                       {art::GREY, 0.1, 0.8}, r.unit() * 3);
    pond.add_ellipsoid({0, 0, 0}, {14, 9, 0.4}, {art::WATER, 0.0, 1.0});
    // Foot and tip take separate x draws, so every reed leans differently along the pond's +y
    // edge.
    for (int i = 0; i < 6; ++i) pond.add_capsule({r.unit() * 26 - 13, 8.5, 0}, {r.unit() * 26 - 13, 9, 4}, 0.3, {art::GRASS, 0.1, 0.5});
    for (int i = 0; i < 6; ++i)
        brush.add_ellipsoid({r.unit() * 36 - 18, r.unit() * 16 - 8, 2.5}, {3.5, 3.5, 3}, {art::GRASS, 0.05, 0.45});
    for (int i = 0; i < 5; ++i) {
        const vec3 at{r.unit() * 40 - 20, r.unit() * 16 - 8, 0};
        shocks.add_capsule(at, at + vec3{0, 0, 4.5}, 1.6, {art::FIELD, 0.4, 1.0});
    }
    hay.add_ellipsoid({0, 0, 3}, {7, 7, 7}, {art::FIELD, 0.3, 0.95});
    hay.add_capsule({0, 0, 8}, {0, 0, 12}, 0.3, {art::ROAD, 0.0, 0.4});
    for (int i = 0; i < 6; ++i)
        rocks.add_ellipsoid({r.unit() * 30 - 15, r.unit() * 16 - 8, 1.5}, {2 + r.unit() * 3, 2 + r.unit() * 2, 1.5 + r.unit() * 2},
                            {art::GREY, 0.1, 0.85});
    for (int k = -3; k <= 3; ++k) {
        fence.add_box({k * 6.0, 0, 2.5}, {0.3, 0.3, 2.5}, {art::ROAD, 0.1, 0.5});
        // Stones 7.6 long at steps of 6 overlap into an unbroken wall. The fence rails likewise
        // run 0.5 past the end posts at 18.
        wall.add_ellipsoid({k * 6.0, 0, 1.5}, {3.8, 2.2, 1.8}, {art::GREY, 0.1, 0.85});
    }
    fence.add_box({0, 0, 3.5}, {18.5, 0.2, 0.3}, {art::ROAD, 0.1, 0.5});
    fence.add_box({0, 0, 1.8}, {18.5, 0.2, 0.3}, {art::ROAD, 0.1, 0.5});
    // The position in this list decides the cell, so reordering it moves objects on the sheet.
    const model* all[8] = {&ledges, &pond, &brush, &shocks, &hay, &rocks, &fence, &wall};
    for (int i = 0; i < 8; ++i) {
        const auto [x, y] = cell(i);
        render_at(c, *all[i], x, y, 158, 78, 80, 40, 1, 1.8);
    }
}

}  // namespace datagen
