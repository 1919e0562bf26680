/** @file raster_fill.cpp The scan-converting textured polygon fillers: edge walking, clipping and texel stepping. */
#include <algorithm>

#include "game/battle/raster_texture.h"
#include "vorlak/graphics/surface.h"

namespace {

__extension__ typedef __int128 wide;

enum class pixel_rule { opaque, keyed, keyed_shaded, shaded };

/// One side of the polygon, walking from the top point to the bottom point through the
/// point list in one direction (-1 the left side, +1 the right side).
struct edge_walker {
    const vorlak::corner* points;
    const texel_point* coords;
    const int32_t* shades;
    int32_t count;
    int32_t direction;
    int32_t bottom;

    int64_t rows_left = 0;
    int32_t end = 0;
    int64_t x = 0, whole_step = 0, error = 0, error_add = 0, error_sub = 0;
    int32_t extra = 0;
    int64_t u = 0, v = 0, s = 0;        // 16.16
    int64_t du = 0, dv = 0, ds = 0;     // 16.16 per row

    /// Takes the edge that leaves point i, passing horizontal edges; false when the walker
    /// is at the bottom point or the outline turns upward.
    bool start(int32_t i) {
        for (int32_t guard = 0; guard <= count; ++guard) {
            if (i == bottom) return false;
            int32_t j = i + direction;
            if (j < 0) j = count - 1;
            if (j >= count) j = 0;
            const int64_t dy = int64_t{points[j].y} - points[i].y;
            if (dy == 0) {
                i = j;
                continue;
            }
            if (dy < 0) return false;
            const int64_t dx = int64_t{points[j].x} - points[i].x;
            rows_left = dy;
            end = j;
            x = points[i].x;
            whole_step = dx / dy;
            // Edges going left start their error one row short so that both sides round
            // the same way (toward the right).
            extra = dx < 0 ? -1 : 1;
            error = dx < 0 ? 1 - dy : 0;
            error_add = (dx < 0 ? -dx : dx) % dy;
            error_sub = dy;
            u = int64_t{coords[i].u} * 65536;
            v = int64_t{coords[i].v} * 65536;
            du = (int64_t{coords[j].u} - coords[i].u) * 65536 / dy;
            dv = (int64_t{coords[j].v} - coords[i].v) * 65536 / dy;
            if (shades != nullptr) {
                s = int64_t{shades[i]} * 65536;
                ds = (int64_t{shades[j]} - shades[i]) * 65536 / dy;
            }
            return true;
        }
        return false;
    }

    /// One row down; false when the walker can go no further.
    bool step() {
        x += whole_step;
        error += error_add;
        if (error > 0) {
            x += extra;
            error -= error_sub;
        }
        u += du;
        v += dv;
        s += ds;
        if (--rows_left == 0) return start(end);
        return true;
    }

    /// n rows down at once, as n calls of step() would go; false as step() would be.
    bool skip(int64_t n) {
        while (n > 0) {
            if (n >= rows_left) {
                n -= rows_left;
                if (!start(end)) return false;
                continue;
            }
            const wide total = wide{error} + wide{error_add} * n;
            const wide extras = total > 0 ? (total + error_sub - 1) / error_sub : 0;
            x += static_cast<int64_t>(wide{whole_step} * n + extras * extra);
            error = static_cast<int64_t>(total - extras * error_sub);
            u += static_cast<int64_t>(wide{du} * n);
            v += static_cast<int64_t>(wide{dv} * n);
            s += static_cast<int64_t>(wide{ds} * n);
            rows_left -= n;
            return true;
        }
        return true;
    }
};

/// Writes one texel under the rule; shade is the integer palette step.
template <pixel_rule rule>
inline void put(uint8_t* d, uint8_t t, int64_t shade) {
    if constexpr (rule == pixel_rule::opaque) {
        *d = t;
    } else if constexpr (rule == pixel_rule::keyed) {
        if (t != raster_key_colour) *d = t;
    } else if constexpr (rule == pixel_rule::keyed_shaded) {
        if (t != raster_key_colour) *d = static_cast<uint8_t>(t + shade);
    } else {
        *d = static_cast<uint8_t>(t + shade);
    }
}

constexpr bool shaded_rule(pixel_rule r) { return r == pixel_rule::keyed_shaded || r == pixel_rule::shaded; }

/// One row of the span [left.x, right.x) cut to the clip.
template <pixel_rule rule>
void fill_span(const texture& tex, uint8_t* row, const vorlak::rect& clip, const edge_walker& left,
               const edge_walker& right) {
    const int64_t xl = left.x;
    const int64_t xr = right.x;
    if (xr <= xl || xr <= clip.left || xl >= clip.right) return;
    const int64_t width = xr - xl;
    const int64_t skip = clip.left > xl ? clip.left - xl : 0;
    const int64_t first = xl + skip;
    const int64_t last = std::min<int64_t>(xr, clip.right);
    // The shade runs in 8.8 along the span; its integer part is the floor, also below zero.
    int64_t shade = 0, shade_step = 0;
    if constexpr (shaded_rule(rule)) {
        shade = left.s >> 8;
        shade_step = (right.s - left.s) / (width * 256);
        shade += shade_step * skip;
    }
    if (tex.from_arena) {
        // Rows 256 apart in a 64 KB block: coordinates wrap modulo 256. The per-pixel steps
        // come from a single-precision division, truncated.
        const float span = static_cast<float>(width * 65536);
        const auto du = static_cast<int64_t>(static_cast<float>(right.u - left.u) / span * 65536.0f);
        const auto dv = static_cast<int64_t>(static_cast<float>(right.v - left.v) / span * 65536.0f);
        auto u = static_cast<uint32_t>(left.u + du * skip);
        auto v = static_cast<uint32_t>(left.v + dv * skip);
        const auto du32 = static_cast<uint32_t>(du);
        const auto dv32 = static_cast<uint32_t>(dv);
        for (int64_t px = first; px < last; ++px) {
            const uint8_t t = tex.pixels[((v >> 16) & 255u) * 256u + ((u >> 16) & 255u)];
            put<rule>(row + px, t, shade >> 8);
            u += du32;
            v += dv32;
            shade += shade_step;
        }
        return;
    }
    // Owned rows `width` apart: steps by integer division, starting half a step in. The
    // coordinates are kept inside the texture, so a step that overshoots reads the edge texel.
    const int64_t du = (right.u - left.u) / width;
    const int64_t dv = (right.v - left.v) / width;
    int64_t u = left.u + du / 2 + du * skip;
    int64_t v = left.v + dv / 2 + dv * skip;
    const int64_t max_u = tex.width - 1;
    const int64_t max_v = tex.height - 1;
    const int64_t stride = tex.width;
    if (last > first) {
        // The coordinates run in straight lines: when both ends of the span lie inside the
        // texture every texel does, and the loop needs no clamping.
        const int64_t n = last - first - 1;
        const int64_t u_end = u + du * n, v_end = v + dv * n;
        const int64_t u_low = std::min(u, u_end) >> 16, u_high = std::max(u, u_end) >> 16;
        const int64_t v_low = std::min(v, v_end) >> 16, v_high = std::max(v, v_end) >> 16;
        if (u_low >= 0 && u_high <= max_u && v_low >= 0 && v_high <= max_v) {
            uint8_t* d = row + first;
            for (int64_t k = 0; k <= n; ++k) {
                put<rule>(d + k, tex.pixels[(v >> 16) * stride + (u >> 16)], shade >> 8);
                u += du;
                v += dv;
                shade += shade_step;
            }
            return;
        }
    }
    for (int64_t px = first; px < last; ++px) {
        const int64_t tu = std::clamp<int64_t>(u >> 16, 0, max_u);
        const int64_t tv = std::clamp<int64_t>(v >> 16, 0, max_v);
        put<rule>(row + px, tex.pixels[tv * stride + tu], shade >> 8);
        u += du;
        v += dv;
        shade += shade_step;
    }
}

template <pixel_rule rule>
void fill_mapped(const texture* tex, vorlak::surface* target, const vorlak::corner* points, const int32_t* shades,
                 int32_t count, const texel_point* coords) {
    int32_t top = 0, bottom = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (points[i].y < points[top].y) top = i;
        if (points[i].y > points[bottom].y) bottom = i;
    }
    if (points[top].y >= points[bottom].y) return;
    edge_walker left{points, coords, shaded_rule(rule) ? shades : nullptr, count, -1, bottom};
    edge_walker right{points, coords, shaded_rule(rule) ? shades : nullptr, count, 1, bottom};
    if (!left.start(top) || !right.start(top)) return;
    const vorlak::rect clip = target->clip();
    int64_t y = points[top].y;
    // Rows above the clip are walked, not drawn: jump over them in one go.
    if (y < clip.top) {
        if (!left.skip(clip.top - y) || !right.skip(clip.top - y)) return;
        y = clip.top;
    }
    uint8_t* bits = target->bits();
    const int64_t pitch = target->pitch();
    while (y < clip.bottom) {
        fill_span<rule>(*tex, bits + y * pitch, clip, left, right);
        if (!left.step() || !right.step()) break;
        ++y;
    }
}

template <pixel_rule rule>
void fill_polygon_with(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                       const int32_t* shades, int32_t eight) {
    if (tex == nullptr || tex->pixels == nullptr || tex->width <= 0 || tex->height <= 0) return;
    if (target == nullptr || !target->has_pixels() || points == nullptr) return;
    if (shaded_rule(rule) && shades == nullptr) return;
    fill_mapped<rule>(tex, target, points, shades, eight ? 8 : 4, eight ? tex->outline_points : tex->corner_points);
}

/// Twice the signed area turned at point b of a -> b -> c (positive: clockwise on screen).
int64_t turn_at(const vorlak::corner& a, const vorlak::corner& b, const vorlak::corner& c) {
    return (int64_t{b.x} - a.x) * (int64_t{c.y} - b.y) - (int64_t{b.y} - a.y) * (int64_t{c.x} - b.x);
}

}  // namespace

void draw_textured_polygon_opaque(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                                  int32_t eight) {
    fill_polygon_with<pixel_rule::opaque>(tex, target, points, nullptr, eight);
}

void draw_textured_polygon(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                           int32_t eight) {
    fill_polygon_with<pixel_rule::keyed>(tex, target, points, nullptr, eight);
}

void draw_textured_polygon_shaded(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                                  const int32_t* shades, int32_t eight) {
    fill_polygon_with<pixel_rule::keyed_shaded>(tex, target, points, shades, eight);
}

void draw_ground_polygon_shaded(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                                const int32_t* shades, int32_t eight) {
    fill_polygon_with<pixel_rule::shaded>(tex, target, points, shades, eight);
}

void draw_ground_quad_shaded(const texture* tex, vorlak::surface* target, const vorlak::corner* points,
                             const int32_t* shades) {
    if (tex == nullptr || tex->pixels == nullptr || target == nullptr || !target->has_pixels() || points == nullptr ||
        shades == nullptr)
        return;
    bool convex = true;
    for (int i = 0; i < 4; ++i) convex &= turn_at(points[i], points[(i + 1) & 3], points[(i + 2) & 3]) >= 0;
    if (convex) {
        fill_mapped<pixel_rule::shaded>(tex, target, points, shades, 4, tex->corner_points);
        return;
    }
    // Folded by the relief: each half drawn as a triangle (its last point doubled). A half
    // that faces away from the viewer turns the other way round and draws nothing.
    const texel_point* c = tex->corner_points;
    const vorlak::corner first[4] = {points[0], points[1], points[2], points[2]};
    const texel_point first_coords[4] = {c[0], c[1], c[2], c[2]};
    const int32_t first_shades[4] = {shades[0], shades[1], shades[2], shades[2]};
    fill_mapped<pixel_rule::shaded>(tex, target, first, first_shades, 4, first_coords);
    const vorlak::corner second[4] = {points[0], points[2], points[3], points[3]};
    const texel_point second_coords[4] = {c[0], c[2], c[3], c[3]};
    const int32_t second_shades[4] = {shades[0], shades[2], shades[3], shades[3]};
    fill_mapped<pixel_rule::shaded>(tex, target, second, second_shades, 4, second_coords);
}
