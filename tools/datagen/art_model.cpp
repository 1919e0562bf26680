/** @file art_model.cpp Point-splat rendering of the primitive models with a depth buffer, flat light and outlines. */
#include "art_model.h"

#include <cmath>
#include <algorithm>
#include <limits>

namespace datagen {

// Turns models made of ellipsoids, capsules and boxes into palette pixels by covering their
// surfaces with closely spaced points. A model is first assembled, with append copying another
// model's parts in turned and shifted, clockwise seen from above. render_model then hands every
// part to its splat function, which feeds points and normals to one splatter. That projects and
// lights them into a frame_buffer private to the cell, where the nearest point wins, so parts may
// come in any order. Outline and shadow follow once the silhouette is complete, and only then is
// the cell copied to the canvas.
void model::append(const model& other, vec3 offset, double yaw) {
    const double cs = std::cos(yaw), sn = std::sin(yaw);
    auto turn = [&](vec3 p) { return vec3{p.x * cs + p.y * sn, -p.x * sn + p.y * cs, p.z} + offset; };
    // Walks `other` while this list grows, so a model must not be appended to itself.
    for (part p : other.parts) {
        if (p.kind == part::capsule) {
            p.a = turn(p.a);
            p.b = turn(p.b);
        } else {
            // An ellipsoid has no yaw of its own, so a turn is approximated by swapping its x and
            // y radii when it is nearer a quarter turn: yaw 1.2 (sine 0.93) swaps, 0.6 (sine 0.56)
            // does not.
            p.a = turn(p.a);
            if (p.kind == part::box) p.yaw += yaw;
            else if (std::fabs(std::sin(yaw)) > 0.7) std::swap(p.b.x, p.b.y);
        }
        parts.push_back(p);
    }
}

namespace {

// Infinite depth lets the first point on a pixel win; KEY_COLOUR marks pixels no part has covered,
// which the outline and shadow steps rely on.
struct frame_buffer {
    int w, h;
    std::vector<double> depth;
    std::vector<int> colour;
    frame_buffer(int w_, int h_)
        : w(w_), h(h_), depth(static_cast<size_t>(w_) * h_, std::numeric_limits<double>::infinity()),
          colour(static_cast<size_t>(w_) * h_, art::KEY_COLOUR) {}
};

vec3 normalise(vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? v * (1.0 / l) : vec3{0, 0, 1};
}

double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

class splatter {
public:
    splatter(frame_buffer& fb, const view_setup& v, double ax, double ay) : fb_(fb), ax_(ax), ay_(ay), scale_(v.scale) {
        // Facing f turns the figure clockwise seen from above: f 2 faces screen right.
        yaw_ = v.facing * M_PI / 4.0;
        ce_ = std::cos(v.elevation);
        se_ = std::sin(v.elevation);
        // Fixed relative to the viewer, so a figure is lit from the same side in every facing.
        light_ = normalise({-0.55, -0.45, 0.75});  // from the upper left, a little toward the viewer
    }

    /// A model-space point and normal: turned to the facing, projected, lit, kept if nearest.
    void put(vec3 p, vec3 n, const material& m) {
        const double cs = std::cos(yaw_), sn = std::sin(yaw_);
        // Model forward (y) at facing 0 points away from the viewer (world +Y).
        const vec3 w{p.x * cs + p.y * sn, -p.x * sn + p.y * cs, p.z};
        const vec3 wn{n.x * cs + n.y * sn, -n.x * sn + n.y * cs, n.z};
        const vec3 view{0, ce_, -se_};  // looking into the scene
        // The small margin keeps surfaces seen edge-on, so the silhouette has no gaps.
        if (dot(wn, view) > 0.05) return;  // facing away from the camera
        const double sx = ax_ + w.x * scale_;
        const double sy = ay_ + (-w.z * ce_ - w.y * se_) * scale_;
        // Distance along the view direction: smaller is nearer. On a tie the point drawn first
        // stays.
        const double depth = w.y * ce_ - w.z * se_;
        // floor, not a plain cast: a cast would pull -0.5 to 0 and smear points from outside into
        // the cell's first column or row.
        const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
        if (ix < 0 || iy < 0 || ix >= fb_.w || iy >= fb_.h) return;
        const size_t at = static_cast<size_t>(iy) * fb_.w + ix;
        if (depth >= fb_.depth[at]) return;
        fb_.depth[at] = depth;
        double light = 0.25 + 0.75 * std::max(0.0, dot(wn, light_));
        light = m.lo + (m.hi - m.lo) * light;
        // The 0.999 cap keeps full light inside the ramp: with 8 colours it gives index 7, not 8.
        fb_.colour[at] = m.ramp.first + static_cast<int>(std::min(0.999, std::max(0.0, light)) * m.ramp.count);
    }

    // Point spacing in model units, equal to 0.3 pixel at any scale, so surfaces show no holes; at
    // scale 1.2 it is 0.25.
    double step() const { return 0.3 / scale_; }

private:
    frame_buffer& fb_;
    double ax_, ay_, scale_, yaw_, ce_, se_;
    vec3 light_;
};

void splat_ellipsoid(splatter& s, const part& p) {
    const double rmax = std::max({p.b.x, p.b.y, p.b.z});
    const int rings = std::max(6, static_cast<int>(M_PI * rmax / s.step()));
    for (int i = 0; i <= rings; ++i) {
        const double th = M_PI * i / rings;
        // Fewer points near the poles, where the ring shrinks with sin(th).
        const int around = std::max(6, static_cast<int>(2 * M_PI * rmax * std::sin(th) / s.step()) + 1);
        for (int j = 0; j < around; ++j) {
            const double ph = 2 * M_PI * j / around;
            const vec3 u{std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
            const vec3 pt = p.a + vec3{u.x * p.b.x, u.y * p.b.y, u.z * p.b.z};
            // The normal of an ellipsoid divides by the radii instead of multiplying, so all three
            // must be above zero.
            const vec3 n = normalise({u.x / p.b.x, u.y / p.b.y, u.z / p.b.z});
            s.put(pt, n, p.m);
        }
    }
}

void splat_capsule(splatter& s, const part& p) {
    const vec3 axis = p.b - p.a;
    const double len = std::sqrt(dot(axis, axis));
    const vec3 d = len > 0 ? axis * (1.0 / len) : vec3{0, 0, 1};
    // The helper axis must not be nearly parallel to d, or the cross product would shrink towards
    // zero; steep capsules therefore use x instead of z.
    vec3 e1 = std::fabs(d.z) < 0.9 ? cross(d, {0, 0, 1}) : cross(d, {1, 0, 0});
    e1 = normalise(e1);
    const vec3 e2 = cross(d, e1);
    const int around = std::max(8, static_cast<int>(2 * M_PI * p.r / s.step()) + 1);
    const int along = std::max(1, static_cast<int>(len / s.step()) + 1);
    for (int i = 0; i <= along; ++i) {
        const vec3 c = p.a + d * (len * i / along);
        for (int j = 0; j < around; ++j) {
            const double ph = 2 * M_PI * j / around;
            const vec3 n = e1 * std::cos(ph) + e2 * std::sin(ph);
            s.put(c + n * p.r, n, p.m);
        }
    }
    // Round ends.
    for (const vec3& end : {p.a, p.b}) {
        // Whole balls are drawn at both ends; the halves inside the tube are hidden by its nearer
        // surface. A capsule of zero length becomes a ball.
        part cap{part::ellipsoid, end, {p.r, p.r, p.r}, 0, p.m};
        splat_ellipsoid(s, cap);
    }
}

// Draws six faces from half extents p.b, tilting about the box's y axis first and then turning by
// yaw; the same turn serves points and normals, as neither step shifts or scales.
void splat_box(splatter& s, const part& p) {
    const double cs = std::cos(p.yaw), sn = std::sin(p.yaw);
    const double ct = std::cos(p.tilt), st_ = std::sin(p.tilt);
    auto turn = [&](vec3 v) {
        v = {v.x * ct - v.z * st_, v.y, v.x * st_ + v.z * ct};
        return vec3{v.x * cs + v.y * sn, -v.x * sn + v.y * cs, v.z};
    };
    const double st = s.step();
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            vec3 n{0, 0, 0};
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
            const double hu = axis == 0 ? p.b.y : p.b.x;
            const double hv = axis == 2 ? p.b.y : p.b.z;
            for (double u = -hu; u <= hu; u += st)
                for (double v = -hv; v <= hv; v += st) {
                    vec3 q;
                    if (axis == 0) q = {sign * p.b.x, u, v};
                    else if (axis == 1) q = {u, sign * p.b.y, v};
                    else q = {u, v, sign * p.b.z};
                    s.put(p.a + turn(q), turn(n), p.m);
                }
        }
}

}  // namespace

// (cx, cy) is the cell's top-left corner on the canvas, and (ax, ay) the pixel inside the cell
// where the model's origin falls. Whatever leaves the w x h cell is cut off.
void render_model(canvas& c, const model& m, int cx, int cy, int w, int h, int ax, int ay, const view_setup& v) {
    frame_buffer fb(w, h);
    splatter s(fb, v, ax, ay);
    for (const part& p : m.parts) {
        if (p.kind == part::ellipsoid) splat_ellipsoid(s, p);
        else if (p.kind == part::capsule) splat_capsule(s, p);
        else splat_box(s, p);
    }
    // Dark outline around the silhouette, then the ground shadow on what is left.
    std::vector<int> out = fb.colour;
    if (v.outline)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Tests fb.colour but writes to `out`, so fresh outline pixels do not count as
                // drawn and the line stays one pixel wide.
                if (fb.colour[static_cast<size_t>(y) * w + x] != art::KEY_COLOUR) continue;
                bool near = false;
                for (int k = 0; k < 4 && !near; ++k) {
                    const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h && fb.colour[static_cast<size_t>(ny) * w + nx] != art::KEY_COLOUR;
                }
                if (near) out[static_cast<size_t>(y) * w + x] = art::OUTLINE;
            }
    if (m.shadow_rx > 0) {
        // Holds the sine: at 30 degrees up it is 0.5, so a round shadow of radius 10 becomes 10
        // wide and 5 high in radius. A model with shadow_rx 0, such as a gun crew, gets none.
        const double ce = std::sin(v.elevation);  // the ground is seen foreshortened
        const double rx = m.shadow_rx * v.scale, ry = m.shadow_ry * v.scale * ce;
        const double sx = ax + 2.0 * v.scale, sy = ay + 1.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = (x + 0.5 - sx) / rx, dy = (y + 0.5 - sy) / ry;
                if (dx * dx + dy * dy <= 1.0 && out[static_cast<size_t>(y) * w + x] == art::KEY_COLOUR)
                    out[static_cast<size_t>(y) * w + x] = art::SHADOW;
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int col = out[static_cast<size_t>(y) * w + x];
            // Skipping the key colour leaves earlier drawing on the canvas visible around the
            // figure.
            if (col != art::KEY_COLOUR) c.set(cx + x, cy + y, col);
        }
}

}  // namespace datagen
