/** @file order_line.cpp Order lines between map points and the units' ground outlines. */
#include "game/battle/unit_overlay.h"

#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "vorlak/graphics/polygon.h"
#include "vorlak/graphics/surface.h"

namespace {

// Order lines and unit footprints are worked out in map coordinates, projected to the 640 grid
// and, for polygons, scaled to surface pixels. A line is cut into pieces that are tested for
// visibility and coloured one by one; a footprint is a quad built from the unit's bearing, with
// colours from footprint_colours_of, where -1 means that part is not painted.
bool on_screen(int32_t x, int32_t y, int32_t& sx, int32_t& sy) { return project_point(x, y, sx, sy) == PROJECTED_ON; }

/// The 640-grid point turned into pixels of the 800 x 600 surface.
vorlak::corner pixel(int32_t sx, int32_t sy) { return {scale_from_640(sx), scale_from_640(sy)}; }

// The top four bits give a sector of 22.5 degrees; adding one and halving rounds to the nearest of
// eight directions. Sectors 1 and 2 both give 1, and sector 15 gives 8, which the mask wraps to 0.
int screen_octant_of(int32_t dx, int32_t dy) {
    return static_cast<int>(((direction_angle(dx, dy) >> 28) + 1) >> 1) & 7;
}

}  // namespace

void draw_order_line(vorlak::surface* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour,
                     int alt_colour, int segments) {
    if (target == nullptr) return;
    if (segments < 1) segments = order_line_segments(colour);
    bool drawn = false;
    int last_colour = colour;
    for (int s = 0; s < segments; ++s) {
        // Both ends are computed from the whole line, so neighbouring pieces meet exactly and
        // rounding does not add up: a length of 100 in three pieces breaks at 0, 33, 66 and 100.
        const int32_t px = x1 + (x2 - x1) * s / segments, py = y1 + (y2 - y1) * s / segments;
        const int32_t qx = x1 + (x2 - x1) * (s + 1) / segments, qy = y1 + (y2 - y1) * (s + 1) / segments;
        int32_t psx, psy, qsx, qsy;
        bool p_ok = on_screen(px, py, psx, psy);
        // A line of one piece would vanish with an end off screen, so that end moves inward in
        // eighths until it shows. Longer lines just skip the piece.
        if (!p_ok && segments == 1)
            for (int k = 1; k < 8 && !p_ok; ++k) p_ok = on_screen(px + (qx - px) * k / 8, py + (qy - py) * k / 8, psx, psy);
        if (!p_ok) continue;
        bool q_ok = on_screen(qx, qy, qsx, qsy);
        if (!q_ok && segments == 1)
            for (int k = 7; k > 0 && !q_ok; --k) q_ok = on_screen(px + (qx - px) * k / 8, py + (qy - py) * k / 8, qsx, qsy);
        if (!q_ok) continue;
        int c = colour;
        // Sight is tested from the start of the whole line, not of this piece.
        if (alt_colour != -1 && !line_of_sight(x1, y1, qx, qy)) c = alt_colour;
        last_colour = c;
        if (view_zoom() >= ZOOM_OVERVIEW) {
            draw_line_640(target, qsx, qsy, psx, psy, c);
        } else {
            // Two octants are a quarter turn, so the wedge has its base across the line at the
            // near end and its tip at the far end.
            const int o = (screen_octant_of(qsx - psx, qsy - psy) + 2) & 7;
            const vorlak::corner wedge[3] = {pixel(qsx, qsy), pixel(psx + 2 * compass_dx[o], psy + 2 * compass_dy[o]),
                                             pixel(psx - 2 * compass_dx[o], psy - 2 * compass_dy[o])};
            target->fill_polygon(wedge, 3, c);
        }
        drawn = true;
    }
    if (drawn && segments > 1) {
        const uint32_t a = direction_angle(x2 - x1, y2 - y1);
        int32_t ax, ay, bx, by, s0x, s0y, s1x, s1y, s2x, s2y;
        // 0x60000000 is 135 degrees, so each barb lies about 75 map units behind the tip and 75 to
        // the side.
        offset_by_bearing(x2, y2, a - 0x60000000u, 106, ax, ay);
        offset_by_bearing(x2, y2, a + 0x60000000u, 106, bx, by);
        if (on_screen(x2, y2, s0x, s0y) && on_screen(ax, ay, s1x, s1y) && on_screen(bx, by, s2x, s2y)) {
            const vorlak::corner head[3] = {pixel(s0x, s0y), pixel(s1x, s1y), pixel(s2x, s2y)};
            target->fill_polygon(head, 3, last_colour);
        }
    }
}

void draw_unit_footprint(int side, int slot, int32_t x, int32_t y, uint32_t h) {
    if (!valid_unit_ref(side, slot) || battle_screen == nullptr) return;
    const unit_record& u = unit_table[side][slot];
    const bool replay = overlay_input.replay_running != 0;
    int32_t sx, sy;
    if (u.kind == UNIT_COMMANDER) {
        // A commander's footprint is drawn only outside a replay, while he is off screen himself
        // and has somewhere else to go.
        if (replay || on_screen(u.x, u.y, sx, sy)) return;
        if (u.dest_x == u.x && u.dest_y == u.y) return;
    }
    int32_t w, d;
    footprint_size(side, slot, w, d);
    int32_t corner_map[4][2];
    // The given point is the middle of the front edge. With w = 6 and d = 4 the front corners lie
    // 60 units to either side and the rear ones 40 behind; the corners run round the outline in
    // order.
    offset_by_bearing(x, y, h + 0x40000000u, w * 20 / 2, corner_map[0][0], corner_map[0][1]);
    offset_by_bearing(x, y, h - 0x40000000u, w * 20 / 2, corner_map[1][0], corner_map[1][1]);
    offset_by_bearing(corner_map[1][0], corner_map[1][1], h + 0x80000000u, d * 20 / 2, corner_map[2][0], corner_map[2][1]);
    offset_by_bearing(corner_map[0][0], corner_map[0][1], h + 0x80000000u, d * 20 / 2, corner_map[3][0], corner_map[3][1]);
    vorlak::corner quad[4];
    for (int i = 0; i < 4; ++i) {
        if (!on_screen(corner_map[i][0], corner_map[i][1], sx, sy) && i == 0) return;
        quad[i] = pixel(sx, sy);
    }
    const footprint_colours c = footprint_colours_of(side, u, replay);
    if (u.kind == UNIT_ARTILLERY) {
        vorlak::corner mid[4];
        // Joining the midpoints of the edges turns the quad into a diamond.
        for (int i = 0; i < 4; ++i)
            mid[i] = {(quad[i].x + quad[(i + 1) & 3].x) / 2, (quad[i].y + quad[(i + 1) & 3].y) / 2};
        if (c.fill >= 0) battle_screen->fill_polygon(mid, 4, c.fill);
        if (u.formation != 3 && c.front >= 0) battle_screen->fill_polygon(mid, 4, c.front);
        return;
    }
    const int fill = c.fill;
    if (fill >= 0) battle_screen->fill_polygon(quad, 4, fill);
    if (u.formation == 3 && u.kind != UNIT_COMMANDER) {
        // A broken unit scatters: five more copies around its place.
        for (int i = 1; i < 6; ++i) {
            int32_t tx, ty, tsx, tsy;
            // Steps of a sixth of a turn, starting at 60 degrees, leave out the bearing straight
            // ahead.
            offset_by_bearing(x, y, h + static_cast<uint32_t>(i) * 0x2AAAAAAAu, w * 20, tx, ty);
            if (!on_screen(tx, ty, tsx, tsy)) continue;
            const vorlak::corner t = pixel(tsx, tsy);
            vorlak::corner copy[4];
            for (int k = 0; k < 4; ++k) copy[k] = {quad[k].x + t.x - quad[3].x, quad[k].y + t.y - quad[3].y};
            if (fill >= 0) battle_screen->fill_polygon(copy, 4, fill);
        }
        return;
    }
    // Three corners cover the half that holds the whole front edge, which shows the facing.
    if (c.front >= 0) battle_screen->fill_polygon(quad, 3, c.front);
}

footprint_colours footprint_colours_of(int side, const unit_record& u, bool replay) {
    if (!replay) return {(u.flags & 0x10) && u.kind != UNIT_ARTILLERY ? 248 : (side ? 116 : 145), side ? 120 : 132};
    // A replayed unit's flags are the ones its history word kept: taken guns (0x2000000),
    // holding (0x1000000), attacking (0x40) and at the double (0x200000).
    footprint_colours c;
    const int side_colour = side ? 1 : 6;
    c.fill = (u.flags & 0x2000000) ? 255 : (u.flags & 0x1000000) ? side_colour : (side ? 249 : 254);
    // This overrides every fill chosen above. A unit that is holding but not attacking gets -1 for
    // both colours and is not painted at all.
    if (!(u.flags & 0x40)) c.fill = -1;
    c.front = (u.flags & 0x1000000) ? -1 : (u.flags & 0x200000) ? 253 : side_colour;
    return c;
}
