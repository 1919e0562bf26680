/** @file view_lattice.cpp The ground of the battlefield: a lattice of diamond cells, textured, slope-shaded and edged, with the sight tint and the haze off the map. */
#include <algorithm>
#include <vector>

#include "game/battle/raster_texture.h"
#include "game/battle/view_art.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/battle/view_terrain_detail.h"
#include "game/model/battle_tables.h"
#include "game/model/fire.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/graphics/surface.h"

vorlak::corner quad_points[4];
int32_t quad_shades[4];
vorlak::corner overlay_quad_points[4];
int32_t overlay_quad_shades[4];

const int32_t edge_piece_table[16] = {0, 1, 1, 2, 1, 0, 2, 3, 1, 2, 0, 3, 2, 3, 3, 0};
const int32_t edge_rotation_table[16] = {0, 0, 1, 0, 2, 0, 1, 3, 3, 3, 0, 2, 2, 1, 0, 0};

int32_t offmap_distance_of(int32_t x, int32_t y) {
    int32_t d = 0;
    if (x < 0) d += (-x >> 7) + 2;
    if (x > 34304) d += (x >> 7) - 266;
    if (y < 0) d += (-y >> 7) + 2;
    if (y > 50176) d += (y >> 7) - 390;
    return d;
}

namespace {

/// One lattice vertex, projected once per redraw.
struct vertex {
    bool done = false;
    projection_result where = PROJECTED_BEHIND;
    vorlak::corner point{0, 0};
    int32_t shade = 0;
};

/// Vertices by half-column (X in steps of p / 2) and row (one more above and below the
/// lattice), sized from the lattice itself.
struct vertex_cache {
    std::vector<vertex> cells;
    int32_t half_columns = 0, rows = 0;
    void reset(int32_t hc, int32_t r) {
        half_columns = hc;
        rows = r;
        cells.assign(static_cast<size_t>(hc) * static_cast<size_t>(r), vertex{});
    }
    vertex& at(int32_t hc, int32_t r) { return cells[static_cast<size_t>(hc) * rows + r]; }
};

vertex_cache g_vertices;

/// Projects a vertex and measures the slope across the view: how much higher a point 8
/// steps to the viewer's right shows on the screen.
void project_vertex(vertex& v, int32_t x, int32_t y, int32_t scale) {
    v.done = true;
    offmap_distance = offmap_distance_of(x, y);
    int32_t sx = 0, sy = 0;
    v.where = project_point(x, y, sx, sy);
    if (v.where == PROJECTED_BEHIND) {
        offmap_distance = 0;
        return;
    }
    v.point = {scale_from_640(sx), scale_from_640(sy)};
    const int32_t side = (view_facing() + 2) & 7;
    int32_t dx = 0, dy = 0;
    int32_t shade = 0;
    if (project_point(x + 8 * scale * compass_dx[side], y + 8 * scale * compass_dy[side], dx, dy) != PROJECTED_BEHIND) {
        shade = sy - dy;
        if (interface_prefs & 8) shade = shade * 2 / 3;
    }
    v.shade = clamp(shade, -7, 7);
    offmap_distance = 0;
}

/// What the selected unit can see, for the sight tint.
struct sight {
    bool active = false;
    int side = 0, slot = 0;
    int32_t x = 0, y = 0, range = 0;
    bool artillery = false;
};

sight sight_of_selected() {
    sight s;
    if (line_of_sight_request != 1) return s;
    if (!valid_unit_ref(player_side, selected_unit)) return s;
    const unit_record& u = unit_table[player_side][selected_unit];
    if (!u.is_used()) return s;
    s.active = true;
    s.side = player_side;
    s.slot = selected_unit;
    s.x = u.x;
    s.y = u.y;
    s.range = 1280;
    if (u.formation == 2 || u.kind == UNIT_CAVALRY) s.range = 2560;
    if (u.kind == UNIT_ARTILLERY) s.range = 5120;
    if (u.kind == UNIT_COMMANDER && !(u.flags & 0x40000)) s.range = ground_elevation(u.x, u.y) * 10 + 5120;
    if (difficulty == 3) s.range -= s.range / 4;
    s.artillery = u.kind == UNIT_ARTILLERY;
    return s;
}

struct cell_sight {
    bool visible = true;
    bool blocked_by_friends = false;
};

cell_sight look_at(const sight& s, int32_t mx, int32_t my) {
    cell_sight c;
    if (!s.active) return c;
    c.visible = s.range >= approx_distance(s.x - mx, s.y - my) && line_of_sight(s.x, s.y, mx, my);
    if (c.visible && s.artillery && !line_of_fire_clear(s.side, s.slot, mx, my)) {
        c.visible = false;
        c.blocked_by_friends = true;
    }
    return c;
}

texture* ground_tile(int32_t index) {
    return view_art.ground_tiles != nullptr ? &view_art.ground_tiles[index] : nullptr;
}

/// One diamond cell of column c, row r.
void draw_cell(const lattice_bounds& b, int32_t c, int32_t r, const sight& seer, int32_t scale) {
    const int32_t half = b.p / 2;
    const int32_t X = b.xmin + c * b.p + ((r & 1) ? half : 0);
    const int32_t Y = b.ymin + r * b.l;
    const int32_t hc = 2 * c + (r & 1);
    // left, top, right, bottom: half-columns hc, hc + 1, hc + 2, hc + 1; rows r, r - 1, r, r + 1
    // (one row of margin above).
    const int32_t vh[4] = {hc, hc + 1, hc + 2, hc + 1};
    const int32_t vr[4] = {r + 1, r, r + 1, r + 2};
    const int32_t vx[4] = {X, X + half, X + b.p, X + half};
    const int32_t vy[4] = {Y, Y - b.l, Y, Y + b.l};
    bool any_on = false;
    int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    for (int i = 0; i < 4; ++i) {
        vertex& v = g_vertices.at(vh[i], vr[i]);
        if (!v.done) project_vertex(v, vx[i], vy[i], scale);
        if (v.where == PROJECTED_BEHIND) return;
        any_on |= v.where == PROJECTED_ON;
        quad_points[i] = v.point;
        quad_shades[i] = v.shade;
        left = std::min(left, v.point.x);
        right = std::max(right, v.point.x);
        top = std::min(top, v.point.y);
        bottom = std::max(bottom, v.point.y);
    }
    // A cell shows when a corner is on the screen, or when its body crosses the screen
    // without one (at the screen's edges, and close up where a cell outgrows the view).
    if (!any_on && (right < 0 || left >= 800 || bottom < 0 || top >= 600)) return;

    const int32_t mx = X + half, my = Y;
    uint8_t type = terrain_type_at(mx, my);
    uint8_t feature = terrain_feature_at(mx, my);
    const int32_t distance = offmap_distance_of(X, Y);
    const cell_sight seen = look_at(seer, mx, my);

    const int32_t px[4] = {X + b.p / 4, X + 3 * b.p / 4, X + 3 * b.p / 4, X + b.p / 4};
    const int32_t py[4] = {Y - b.l / 2, Y - b.l / 2, Y + b.l / 2, Y + b.l / 2};
    std::copy(quad_points, quad_points + 4, overlay_quad_points);
    std::copy(quad_shades, quad_shades + 4, overlay_quad_shades);
    int32_t row = 0, piece = 0, overlay = -1;
    int32_t town_mask = 0;
    for (int i = 0; i < 4; ++i)
        if (terrain_feature_at(px[i], py[i]) & 1) town_mask |= 1 << i;
    if (town_mask != 0) {
        row = 2;
        piece = edge_piece_table[town_mask];
        for (int k = 0; k < edge_rotation_table[town_mask]; ++k) rotate_quad(quad_points, quad_shades);
    } else {
        int32_t cover_mask = 0, field_mask = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t t = terrain_type_at(px[i], py[i]) & 0x1c;
            if (t == 0) continue;
            cover_mask |= 1 << i;
            type |= t;
            if (terrain_feature_at(px[i], py[i]) & 4)
                feature |= 4;
            else if (t & 4)
                field_mask |= 1 << i;
        }
        if (edge_piece_table[cover_mask] != 0) {
            overlay = edge_piece_table[cover_mask];
            for (int k = 0; k < edge_rotation_table[cover_mask]; ++k) rotate_quad(overlay_quad_points, overlay_quad_shades);
        } else if (field_mask != 0 && edge_piece_table[field_mask] != 0) {
            overlay = edge_piece_table[field_mask];
            for (int k = 0; k < edge_rotation_table[field_mask]; ++k) rotate_quad(overlay_quad_points, overlay_quad_shades);
            type = 4;
            row = 0;
            feature &= static_cast<uint8_t>(~4);
        }
    }
    // The ground's own texture: fields, woods floor, open ground in three variants chosen
    // by the cell's place so that the ground stays put while the view scrolls.
    if ((type & 0x18) && row != 2) row = 1;
    if (row == 0) {
        vorlak::random_generator g = cell_random(X, Y);
        piece = ((interface_prefs & (1 << 5)) || line_of_sight_request) ? 0 : g.range(0, 2) + 1;
    }
    if ((type & 4) && row == 0) piece = (feature & 4) ? 3 : 4;
    if (!seen.visible) {
        row = 2;
        piece = 4;
    }
    if (distance > 0) {
        row = 0;
        piece = 0;
        overlay = -1;
        if (distance <= 8) piece = cell_random(X, Y).range(0, 2) + 1;
        for (int32_t& s : quad_shades) s = clamp(s - distance, -14, 7);
    }
    if (row == 2 || piece == 3 || piece == 4)
        for (int32_t& s : quad_shades) s = clamp(s, row == 2 ? -4 : -5, 6);
    // Ground a friendly unit hides from the guns moves into its own ramp: after the clamp,
    // or the clamp would take it away again.
    if (seen.blocked_by_friends)
        for (int32_t& s : quad_shades) s += 48;

    if (distance > 8) {
        battle_screen->fill_polygon(quad_points, 4, clamp(202 - distance, 186, 999));
        return;
    }
    texture* tile = ground_tile(row * 5 + piece);
    if (tile != nullptr)
        draw_ground_quad_shaded(tile, battle_screen, quad_points, quad_shades);
    else
        battle_screen->fill_polygon(quad_points, 4, 190 + row * 4 + piece);
    if (overlay > 0 && !line_of_sight_request) {
        texture* edge = ground_tile(5 + overlay);
        if (edge != nullptr) draw_textured_polygon_shaded(edge, battle_screen, overlay_quad_points, overlay_quad_shades, 0);
    }
}

}  // namespace

void draw_ground_lattice(const lattice_bounds& b) {
    const int32_t columns = (b.xmax - b.xmin) / b.p;
    const int32_t rows = (b.ymax - b.ymin) / b.l;
    if (columns <= 0 || rows <= 0) return;
    g_vertices.reset(2 * columns + 3, rows + 3);
    const sight seer = sight_of_selected();
    const int32_t scale = view_scale();
    // Far cells first, so that a near hill covers the ground behind it.
    struct cell_ref {
        int32_t depth, c, r;
    };
    std::vector<cell_ref> order;
    order.reserve(static_cast<size_t>(columns) * rows);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t X = b.xmin + c * b.p + ((r & 1) ? b.p / 2 : 0) + b.p / 2;
            order.push_back({view_depth(X, b.ymin + r * b.l), c, r});
        }
    std::stable_sort(order.begin(), order.end(), [](const cell_ref& a, const cell_ref& z) { return a.depth < z.depth; });
    for (const cell_ref& cell : order) draw_cell(b, cell.c, cell.r, seer, scale);
}
