/** @file design.h The hand-drawn plan of the battlefield around Marrowdale: streams, ridges, hills, roads, woods and the town. */
#pragma once
#include <utility>
#include <vector>

namespace datagen {

constexpr unsigned long long MAP_SEED = 0x4D4152524F574Dull; ///< the one seed of the landscape

struct pt {
    double x;
    double y;
};

struct stream_feature {
    const char* name;
    std::vector<pt> course; ///< source to mouth, in cells
    int level;              ///< height step of its bed
};

struct ridge_feature {
    const char* name;
    std::vector<pt> spine;
    std::vector<double> crest; ///< height above the plain at each spine point
    double half_width;         ///< cells from the crest to the foot
};

struct hill_feature {
    const char* name;
    pt top;
    double crest; ///< height above the plain at the top
    double rx;    ///< cells from the top to the foot, west-east
    double ry;    ///< same, north-south
};

enum class road_kind { lane, pike, rail };

struct road_feature {
    const char* name;
    road_kind kind;
    std::vector<pt> course;
};

struct woods_feature {
    const char* name;
    pt centre;
    double rx;
    double ry;
    bool old_growth;
};

struct town_plan {
    pt centre;
    double block_rx, block_ry; ///< the built-up core
    double edge_rx, edge_ry;   ///< scattered houses around it
};

struct design {
    std::vector<stream_feature> streams;
    std::vector<ridge_feature> ridges;
    std::vector<hill_feature> hills;
    std::vector<road_feature> roads;
    std::vector<woods_feature> woods;
    town_plan town;
};

/// The plan; built once.
const design& battlefield_design();

/// Distance from p to the polyline; `along` (optional) receives the position along it, 0..1.
double distance_to_course(pt p, const std::vector<pt>& course, double* along = nullptr);

/// The cells a course passes through, in order, each a neighbour of the one before:
/// 8-connected, or 4-connected (no diagonal steps) when `four_connected`.
std::vector<std::pair<int, int>> trace_course(const std::vector<pt>& course, bool four_connected);

/// Smooth fall from 1 at t = 0 to 0 at t >= 1.
double fall_off(double t);

} // namespace datagen
