/** @file art_model.h Small 3D models of primitives (boxes, capsules, ellipsoids) rendered into palette ramps with one light, an outline and a ground shadow. */
#pragma once
#include <vector>

#include "art_canvas.h"

namespace datagen {

struct vec3 {
    double x = 0, y = 0, z = 0;
};
inline vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 operator*(vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

/// The colour of a part: a stretch of one ramp, lit from `lo` (in shadow) to `hi` (full light).
struct material {
    art::ramp ramp;
    double lo = 0.0;
    double hi = 1.0;
};

/// Model space: x to the figure's right, y forward (the way it faces), z up; one unit is one
/// pixel of the sheet; the origin stands on the ground.
struct part {
    enum kind_t { box, capsule, ellipsoid } kind;
    vec3 a;       ///< box: centre; capsule: one end; ellipsoid: centre
    vec3 b;       ///< box: half sizes; capsule: the other end; ellipsoid: radii
    double r = 0; ///< capsule radius
    material m;
    double yaw = 0;  ///< box only: turn about the vertical (radians)
    double tilt = 0; ///< box only: roll about its own y axis before the turn (roof planes)
};

struct model {
    std::vector<part> parts;
    double shadow_rx = 0;  ///< ground shadow half-axes (0: none)
    double shadow_ry = 0;
    void add_box(vec3 centre, vec3 half, material m, double yaw = 0, double tilt = 0) {
        parts.push_back({part::box, centre, half, 0, m, yaw, tilt});
    }
    void add_capsule(vec3 a, vec3 b, double r, material m) { parts.push_back({part::capsule, a, b, r, m}); }
    void add_ellipsoid(vec3 centre, vec3 radii, material m) { parts.push_back({part::ellipsoid, centre, radii, 0, m}); }
    void append(const model& other, vec3 offset, double yaw);
};

/// How a model is put on the sheet.
struct view_setup {
    int facing = 0;          ///< 0 away from the viewer, 2 to the right, 4 toward, 6 to the left
    double elevation = 0.6;  ///< camera tilt above the ground (radians)
    double scale = 1.0;
    bool outline = true;
};

/// Renders `m` into the cell of `c` at (cx, cy) (cell size w x h) with the model's origin at
/// (ax, ay) inside the cell. Writes only inside the cell.
void render_model(canvas& c, const model& m, int cx, int cy, int w, int h, int ax, int ay, const view_setup& v);

}  // namespace datagen
