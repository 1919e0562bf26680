/** @file design.cpp The plan of the battlefield: where the water runs, where the ground rises, where the roads go. */
#include "design.h"

#include <algorithm>
#include <cmath>

#include "battlefield.h"

namespace datagen {

namespace {

// Holds the plan of the battlefield as literal data, together with the geometry that turns its
// polylines into distances and map cells. battlefield_design runs make_design on its first call
// and hands out that one object afterwards. distance_to_course measures how far a point lies from
// a course, fall_off gives a smooth weight for such a distance, and trace_course lists the cells a
// course crosses, whose steps octant_of_step turns into compass directions. Apart from the one
// stored plan the functions keep no state.
design make_design() {
    // Coordinates are in cells, x for the column and y for the row. Courses may start or end just
    // off the map, as Marrow Run does at rows -1 and 98, because trace_course clamps them to the
    // border rows 0 and 97.
    design d;
    // Marrow Run comes down from the northern hills, bends around the west of the town and
    // leaves the field to the south-east; Brindle Run joins it from the west.
    d.streams = {
        {"Marrow Run",
         {{19, -1}, {20, 10}, {23, 20}, {24, 30}, {27, 38}, {28.4, 46}, {28.2, 54}, {27.4, 61},
          {30, 70}, {33, 80}, {36, 90}, {38, 98}},
         3},
        {"Brindle Run", {{-1, 67}, {8, 64.6}, {16, 62.4}, {22, 63.4}, {27.4, 61.4}}, 3},
    };
    // Two long ridges face each other across the valley; a third closes the east.
    d.ridges = {
        {"Tallow Ridge", {{44, 27}, {45, 36}, {46, 44}, {46.5, 52}, {47, 60}, {48.5, 66}},
         {7, 9, 10, 10, 9, 11}, 5.5},
        {"Thistle Ridge", {{11, 23}, {12, 34}, {13, 44}, {13, 54}, {12, 64}, {11, 73}},
         {5, 7, 8, 7, 7, 5}, 5.0},
        {"Gallow Ridge", {{60, 55}, {61, 66}, {62, 76}, {61, 87}}, {6, 8, 8, 5}, 4.5},
        {"Vessen Heights", {{23, 9}, {30, 11}, {37, 12}}, {7, 9, 8}, 5.0},
    };
    // Each entry gives name, top, height, then the reach west-east and north-south. Cobble Knob
    // thus rises 21 above the plain at column 49, row 72, and meets it 5.5 columns or 6 rows away.
    d.hills = {
        {"Cobble Knob", {49, 72}, 21, 5.5, 6.0},
        {"Little Cobble", {44, 80}, 12, 3.5, 3.5},
        {"Harrick's Hill", {51, 16}, 12, 5.5, 4.5},
        {"Kettle Hill", {58, 42}, 9, 4.0, 4.0},
        {"Lantern Hill", {6, 12}, 10, 5.0, 5.0},
        {"Saddle Knoll", {20, 84}, 7, 4.0, 3.5},
        {"Heron Knoll", {8, 91}, 6, 4.0, 4.0},
        {"Quarry Hill", {47, 90}, 8, 4.0, 3.5},
        {"Sorrel Hill", {20, 50}, 5, 3.0, 3.5},
        {"Fenwick Rise", {38, 30}, 5, 4.5, 3.5},
        {"Stonecutter Hill", {60, 24}, 10, 4.0, 4.0},
        {"Wickham Heights", {23, 93}, 6, 4.5, 3.5},
        {"Gorse Hill", {57, 91}, 7, 4.0, 3.5},
        {"Mossback Hill", {15, 8}, 6, 3.5, 3.0},
        {"Juniper Rise", {63, 8}, 7, 3.5, 4.0},
    };
    // Two metalled pikes cross in the town square; lanes fan out to the farms and villages.
    d.roads = {
        {"Ormsby Pike", road_kind::pike,
         {{37, 0}, {36, 12}, {36, 24}, {35, 36}, {35, 46}, {36, 56}, {38, 68}, {39, 80}, {40, 97}}},
        {"Vessen Pike", road_kind::pike,
         {{0, 42}, {8, 43}, {14, 44}, {22, 45}, {28, 46}, {35, 46}, {42, 47}, {50, 50}, {58, 52}, {66, 54}}},
        {"Lantern Road", road_kind::lane,
         {{33, 43}, {26, 34}, {18, 24}, {10, 16}, {4, 6}, {3, 0}}},
        {"Harrick Road", road_kind::lane,
         {{37, 43}, {42, 36}, {48, 26}, {54, 18}, {60, 10}, {66, 6}}},
        {"Cobble Road", road_kind::lane,
         {{37, 50}, {41, 58}, {49, 63}, {57, 69}, {66, 73}}},
        {"Saddle Road", road_kind::lane,
         {{33, 50}, {30, 58}, {26, 68}, {21, 78}, {16, 88}, {12, 97}}},
        {"Ridge Lane", road_kind::lane,
         {{8, 0}, {8, 10}, {7, 20}, {7, 40}, {7, 60}, {9, 80}, {6, 97}}},
        {"Gallow Lane", road_kind::lane,
         {{66, 30}, {58, 34}, {55, 44}, {56, 56}, {54, 66}, {52, 80}, {50, 97}}},
        {"Quarry Lane", road_kind::lane, {{39, 80}, {44, 86}, {47, 90}}},
        {"Mill Lane", road_kind::lane, {{36, 24}, {30, 22}, {23, 20}}},
        {"Church Street", road_kind::lane, {{32, 43}, {32, 49}}},
        {"Market Street", road_kind::lane, {{38, 43}, {38, 49}}},
        {"North Street", road_kind::lane, {{32, 43}, {38, 43}}},
        {"South Street", road_kind::lane, {{32, 49}, {38, 49}}},
        {"Unfinished Railway", road_kind::rail,
         {{0, 28}, {12, 30}, {24, 34}, {32, 39}, {40, 40}, {50, 40}, {60, 38}, {66, 37}}},
    };
    // Each entry gives the centre, the radius west-east, the radius north-south, and whether the
    // growth is old.
    d.woods = {
        {"Dunmere Woods", {53, 73}, 5.0, 7.0, true},
        {"Pellow Woods", {51, 38}, 2.5, 5.0, false},
        {"Thistle Woods", {8, 52}, 3.0, 8.0, true},
        {"Lantern Woods", {4, 16}, 4.5, 5.0, true},
        {"Vessen Woods", {29, 7}, 5.0, 2.8, false},
        {"Bramble Wood", {41, 82}, 2.5, 2.5, false},
        {"Gallow Woods", {64, 70}, 2.8, 7.0, true},
        {"Heron Woods", {11, 87}, 3.5, 3.5, false},
        {"Creekside Thicket", {22, 26}, 2.0, 4.0, false},
        {"Blackthorn Wood", {19, 37}, 3.0, 2.5, false},
        {"Kettle Woods", {61, 46}, 3.0, 3.0, false},
        {"Harrick Woods", {55, 12}, 3.0, 3.0, true},
        {"Gorse Woods", {60, 93}, 3.5, 2.5, false},
    };
    // The centre is also a point of both pikes, and the four streets form a box three cells out
    // from it (columns 32 to 38, rows 43 to 49), so moving the town means moving those courses
    // too. The town's numbers have no defaults and are indeterminate until this assignment.
    d.town = {{35, 46}, 2.8, 3.3, 5.0, 5.6};
    return d;
}

} // namespace

// The object lives until the program ends, so references into it stay valid.
const design& battlefield_design() {
    static const design d = make_design();
    return d;
}

// One minus the smoothstep curve, flat at both ends so that slopes join without a crease. At t =
// 0.25 it gives 1 - 0.0625 * 2.5, about 0.84, and at 0.5 exactly 0.5.
double fall_off(double t) {
    if (t <= 0) return 1.0;
    if (t >= 1) return 0.0;
    return 1.0 - t * t * (3.0 - 2.0 * t);
}

// Projects p onto each segment and keeps the nearest hit. A course of fewer than two points has no
// segments and yields 1e30 with `along` at 0.
double distance_to_course(pt p, const std::vector<pt>& course, double* along) {
    double best = 1e30;
    double best_along = 0;
    double total = 0;
    std::vector<double> lengths;
    // The lengths come first because `along` is a share of the whole course, which must be known
    // before any hit can be scaled.
    for (size_t i = 1; i < course.size(); ++i) {
        const double dx = course[i].x - course[i - 1].x;
        const double dy = course[i].y - course[i - 1].y;
        lengths.push_back(std::sqrt(dx * dx + dy * dy));
        total += lengths.back();
    }
    double start = 0;
    for (size_t i = 1; i < course.size(); ++i) {
        const pt a = course[i - 1];
        const pt b = course[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // The share of the segment at which p projects; repeated points give a zero length and
        // must not divide.
        double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
        // Beyond either end the nearest point is the end itself.
        t = std::clamp(t, 0.0, 1.0);
        const double qx = a.x + t * dx - p.x;
        const double qy = a.y + t * dy - p.y;
        const double dist = std::sqrt(qx * qx + qy * qy);
        // On a tie the earlier segment wins.
        if (dist < best) {
            best = dist;
            best_along = total > 0 ? (start + t * lengths[i - 1]) / total : 0;
        }
        start += lengths[i - 1];
    }
    if (along) *along = best_along;
    return best;
}

std::vector<std::pair<int, int>> trace_course(const std::vector<pt>& course, bool four_connected) {
    std::vector<std::pair<int, int>> cells;
    auto to_cell = [](double v, int count) {
        return std::clamp(static_cast<int>(std::floor(v + 0.5)), 0, count - 1);
    };
    auto add = [&](int x, int y) {
        if (!cells.empty()) {
            // A copy, since the walk below changes it and emplace_back may move the cells.
            auto [lx, ly] = cells.back();
            if (lx == x && ly == y) return;
            // Fill any gap so that each cell is a neighbour of the last.
            while (std::abs(x - lx) > 1 || std::abs(y - ly) > 1 ||
                   (four_connected && x != lx && y != ly)) {
                const int sx = (x > lx) - (x < lx);
                const int sy = (y > ly) - (y < ly);
                // From (3, 5) to (4, 6) the distances tie, so x moves first and (4, 5) is inserted
                // between them.
                if (four_connected && sx != 0 && sy != 0) {
                    // Step along the axis with the larger remaining distance first.
                    if (std::abs(x - lx) >= std::abs(y - ly)) lx += sx; else ly += sy;
                } else {
                    lx += sx;
                    ly += sy;
                }
                if (lx == x && ly == y) break;
                cells.emplace_back(lx, ly);
            }
        }
        cells.emplace_back(x, y);
    };
    for (size_t i = 1; i < course.size(); ++i) {
        const pt a = course[i - 1];
        const pt b = course[i];
        const double len = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        // Eight samples per cell along the longer axis keep successive samples within one cell of
        // each other.
        const int steps = std::max(1, static_cast<int>(len * 8));
        // Later segments skip their first sample, which the segment before has already added.
        for (int s = (i == 1 ? 0 : 1); s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            add(to_cell(a.x + t * (b.x - a.x), MAP_COLUMNS), to_cell(a.y + t * (b.y - a.y), MAP_ROWS));
        }
    }
    return cells;
}

int octant_of_step(int dx, int dy) {
    // A step of (1, -1) gives 1, north-east; (0, 0) matches no octant and gives -1.
    for (int o = 0; o < 8; ++o) {
        if (COMPASS_DX[static_cast<size_t>(o)] == dx && COMPASS_DY[static_cast<size_t>(o)] == dy) return o;
    }
    return -1;
}

} // namespace datagen
