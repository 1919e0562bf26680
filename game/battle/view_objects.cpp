/** @file view_objects.cpp What stands on the ground: houses, town blocks, trees and woods, water and marsh, bridges, road and detail strips, fences, landmarks. */
#include "game/battle/raster_texture.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/view_art.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/battle/view_terrain_detail.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"

// Draws what stands or lies on the ground. draw_terrain_objects walks the map cells within the
// lattice bounds, and draw_cell_objects turns each cell's type, feature, road and detail bits into
// pictures. Sprites are queued with a depth taken from their screen row, while road and detail
// strips are painted straight onto battle_screen, with quad_points and quad_shades as shared
// scratch space. One generator per cell supplies the random offsets, frames and sizes, so the
// order of the draws matters. draw_landmarks works apart from the cells, from two tables indexed
// by place - 52, where kind -1 means no picture.
const int8_t landmark_kind_table[26] = {4, 6, 3, 5, 4, 3, 3, 2, 0, 1, 4, 4, -1, -1, -1, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Runs parallel to landmark_kind_table; draw_landmarks does not read the size of a place whose
// kind is -1.
const int8_t landmark_size_table[26] = {6, 6, 4, 4, 6, 4, 4, 6, 6, 6, 6, 6, 4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

namespace {

// Holds back buildings, trees, fields, fences and bridges while an override angle is set; water,
// marsh and strips are drawn regardless.
bool no_override() { return view_angle_override == -1; }

// A missing sheet becomes a null frame, which stand() drops. The frame number is not checked, so
// callers must keep it within the sheet.
vorlak::sprite* frame_of(vorlak::sprite* sheet, int32_t frame) { return sheet != nullptr ? &sheet[frame] : nullptr; }

/// Queues a sprite standing at map point (x, y) unless the point lies behind the eye.
void stand(vorlak::sprite* picture, int32_t x, int32_t y, int32_t depth_shift, int32_t ax, int32_t ay, int32_t size) {
    if (picture == nullptr) return;
    int32_t sx = 0, sy = 0;
    // A point that is merely off the screen is still queued, since a tall picture can reach into
    // view from a foot outside it.
    if (project_point(x, y, sx, sy) == PROJECTED_BEHIND) return;
    queue_sprite(sx, sy, sy + depth_shift, ax, ay, picture, size);
}

uint8_t feature_of_cell(int32_t column, int32_t row) {
    // Off the map reads as 0, so callers may ask for neighbours of border cells. The grid is
    // stored column by column, hence column * TERRAIN_ROWS + row.
    if (column < 0 || column >= TERRAIN_COLUMNS || row < 0 || row >= TERRAIN_ROWS) return 0;
    return terrain_feature_grid[column * TERRAIN_ROWS + row];
}

uint8_t type_of_cell(int32_t column, int32_t row) {
    if (column < 0 || column >= TERRAIN_COLUMNS || row < 0 || row >= TERRAIN_ROWS) return 0;
    return terrain_type_grid[column * TERRAIN_ROWS + row];
}

/// Fields inside a town count as town.
uint8_t fence_type(uint8_t t) { return (t & 2) ? static_cast<uint8_t>(t & ~4) : t; }

/// The slope shade of a point as the lattice measures it, halved for strips.
bool strip_corner(int32_t x, int32_t y, vorlak::corner& point, int32_t& shade, bool& visible) {
    int32_t sx = 0, sy = 0;
    // offmap_distance is shared state: it is set before the projections and put back to 0 on both
    // ways out, which any new exit must do too.
    offmap_distance = offmap_distance_of(x, y);
    const projection_result where = project_point(x, y, sx, sy);
    if (where == PROJECTED_BEHIND) {
        offmap_distance = 0;
        return false;
    }
    visible = where == PROJECTED_ON;
    point = {scale_from_640(sx), scale_from_640(sy)};
    // Two eighths of a turn to the right of the facing, wrapped: facing 7 gives side 1.
    const int32_t side = (view_facing() + 2) & 7;
    const int32_t scale = view_scale();
    int32_t dx = 0, dy = 0;
    int32_t s = 0;
    if (project_point(x + 8 * scale * compass_dx[side], y + 8 * scale * compass_dy[side], dx, dy) != PROJECTED_BEHIND) {
        s = sy - dy;
        if (interface_prefs & 8) s = s * 2 / 3;
    }
    // Division truncates toward zero, so the result lies in -3..3: 7 gives 3 and -1 gives 0. If
    // the second point is behind the eye, the shade stays 0.
    shade = clamp(s, -7, 7) / 2;
    offmap_distance = 0;
    return true;
}

/// Road and detail strips toward east, south-east, south and south-west.
void draw_strips(int32_t column, int32_t row, int32_t X, int32_t Y, uint8_t feature) {
    const int32_t index = column * TERRAIN_ROWS + row;
    const uint8_t roads = road_grid[index];
    const uint8_t details = terrain_detail_grid[index];
    // A neighbour in direction 6 has this cell in its direction 2, so looking only at 2 to 5 meets
    // each pair of neighbours from one side and does not paint a strip twice.
    for (int32_t d = 2; d <= 5; ++d) {
        const uint8_t bit = static_cast<uint8_t>(1 << d);
        if (!((roads | details) & bit)) continue;
        // The square runs from 64 units before this centre to 64 past the neighbour's: with X =
        // 256 it spans 192 to 832, the next centre being 768. South-west mirrors it to the left.
        const int32_t xa = d == 5 ? X - 576 : X - 64;
        const int32_t xb = d == 5 ? X + 64 : X + 576;
        const int32_t xs[4] = {xa, xb, xb, xa};
        const int32_t ys[4] = {Y - 64, Y - 64, Y + 576, Y + 576};
        bool visible[4] = {};
        bool placed = true;
        for (int i = 0; i < 4 && placed; ++i)
            placed = strip_corner(xs[i], ys[i], quad_points[i], quad_shades[i], visible[i]);
        // Only two opposite corners, 0 and 2, decide whether the strip shows; one corner behind
        // the eye drops it altogether.
        if (!placed || !(visible[0] || visible[2])) continue;
        if (roads & bit) {
            const uint8_t f2 = feature_of_cell(column + compass_dx[d], row + compass_dy[d]);
            // e has bit 0 set when this cell carries both 0x60 bits and bit 1 when the neighbour
            // does. With both set no strip is drawn; with one, the road must also leave this cell
            // on the opposite side. Either way the detail strip for this direction is passed over
            // too.
            const int32_t e = ((feature & 0x60) == 0x60) + 2 * ((f2 & 0x60) == 0x60);
            if (e == 3) continue;
            if ((e == 1 || e == 2) && !(roads & (1 << ((d + 4) & 7)))) continue;
            int32_t tile_row = 0;
            if (e == 0 && ((feature | f2) & 0x20))
                tile_row = 2;
            else if ((feature & 0x40) && (f2 & 0x40))
                tile_row = 1;
            // Only row 0 takes the slope with its sign reversed. Nothing needs undoing, as
            // strip_corner fills the shades again for the next strip.
            if (tile_row == 0)
                for (int32_t& s : quad_shades) s = -s;
            if (view_art.road_tiles != nullptr)
                draw_textured_polygon_shaded(&view_art.road_tiles[tile_row * 4 + (d - 2)], battle_screen, quad_points,
                                             quad_shades, 0);
        } else if (view_art.detail_tiles != nullptr) {
            draw_textured_polygon(&view_art.detail_tiles[((feature & 0x80) ? 0 : 4) + (d - 2)], battle_screen, quad_points, 0);
        }
    }
}

// Handles the north and east edges only; the south and west ones are the north and east edges of
// the neighbours.
void draw_fences_of(int32_t column, int32_t row, int32_t X, int32_t Y, uint8_t type, uint8_t feature) {
    const uint8_t t = fence_type(type);
    const uint8_t tn = fence_type(type_of_cell(column, row - 1));
    const uint8_t fn = feature_of_cell(column, row - 1);
    // A fence goes where exactly one side is field and neither has bit 8, as with types 4 and 0.
    // Two fields are also parted when their feature bit 4 differs.
    if ((((t ^ tn) & 4) && !((t | tn) & 8)) || (((feature ^ fn) & 4) && ((feature & 4) || ((t | tn) & 4))))
        draw_fence(X - 256, Y - 256, X + 256, Y - 256);
    const uint8_t te = fence_type(type_of_cell(column + 1, row));
    const uint8_t fe = feature_of_cell(column + 1, row);
    // Differs from the north edge: feature bit 4 counts only beside a field, and feature bit 2 on
    // this side alone also calls for a fence unless the cell has type 0x10.
    if ((((t ^ te) & 4) && !((t | te) & 8)) || (((feature ^ fe) & 2) && (feature & 2) && !(t & 0x10)) ||
        (((feature ^ fe) & 4) && ((t | te) & 4)))
        draw_fence(X + 256, Y - 256, X + 256, Y + 256);
}

void draw_cell_objects(int32_t column, int32_t row, vorlak::random_generator& g) {
    const int32_t X = column * 512 + 256, Y = row * 512 + 256;
    uint8_t type = terrain_type_at(X, Y);
    const uint8_t feature = terrain_feature_at(X, Y);
    const uint8_t roads = road_grid[column * TERRAIN_ROWS + row];
    const uint8_t details = terrain_detail_grid[column * TERRAIN_ROWS + row];
    const int32_t dir = view_facing();
    const int32_t scale = view_scale();
    const int32_t zoom = view_zoom();
    int32_t sx = 0, sy = 0;
    const bool visible = map_to_screen(X, Y, sx, sy) == 1;
    auto r = [&g](int32_t n) { return g.range(0, n); };
    const battle_view_art& art = view_art;

    if ((type & 2) && visible && no_override()) {
        // Adding dir turns the picture with the view. Column 3, row 2, dir 1: 5 is rounded down to
        // 4, plus 1 is 5, and & 3 leaves 1.
        const int32_t turn = ((((column + row) & ~1) + dir) & 3);
        if (feature & 1) {
            // Town blocks.
            const int32_t frame = turn + 4 * ((column + row) % 3);
            if (interface_prefs & (1 << 4)) {
                stand(frame_of(art.houses2, frame), X, Y, 0, 40, 80, 4);
            } else {
                stand(frame_of(art.houses2, frame), X + 256, Y + 256, 0, 40, 80, 6);
                stand(frame_of(art.houses2, frame), X - 256, Y + 256, 0, 40, 80, 6);
                // The upper corners are shared with the diagonal neighbours, and a town cell there
                // already puts a house on the same point as one of its lower corners.
                if (!(feature_of_cell(column - 1, row - 1) & 1)) stand(frame_of(art.houses2, 4 + turn), X - 256, Y - 256, 0, 40, 80, 6);
                if (!(feature_of_cell(column + 1, row - 1) & 1)) stand(frame_of(art.houses2, 4 + turn), X + 256, Y - 256, 0, 40, 80, 6);
            }
        } else {
            // Farms: one house, or two along the road.
            const int32_t size = (interface_prefs & (1 << 4)) ? 3 : 4;
            // Row and facing choose the quarter, column the style: column 6, row 3, dir 2 gives 1
            // + 4 * 2 = 9.
            const int32_t frame = ((dir + row) & 3) + 4 * (column & 3);
            if ((row & 2) == 0 && roads == 0) {
                stand(frame_of(art.houses, frame), X, Y, 0, 40, 80, size);
            } else {
                // The two houses stand on opposite sides of the centre, along a compass direction
                // taken from the column.
                const int32_t k = column & 7;
                stand(frame_of(art.houses, frame), X - 128 * compass_dx[k], Y - 128 * compass_dy[k], 0, 40, 80, size);
                stand(frame_of(art.houses3, 4 + ((dir + row) & 3) + 4 * (row % 3)), X + 128 * compass_dx[k],
                      Y + 128 * compass_dy[k], 0, 40, 80, size);
            }
        }
    }
    if ((type & 0x10) && no_override()) {
        if (!(interface_prefs & (1 << 10)) && visible) queue_sprite(sx, sy, sy - scale, 80, 40, frame_of(art.stuff2, 2), 4);
        const int32_t dense = (feature & 2) ? 4 : 0;
        auto tree = [&](int32_t x, int32_t y) {
            // Both draws are made before stand() can reject the point, so a tree behind the eye
            // leaves the rest of the cell's sequence unchanged.
            const int32_t frame = r(2) + dense;
            const int32_t size = r(2) + ((feature & 2) ? 4 : 3);
            stand(frame_of(art.trees, frame), x, y, 0, 40, 76, size);
        };
        if (feature & 4) {
            const int32_t dx = r(256) - 128, dy = r(256) - 128;
            tree(X + dx, Y + dy);
        } else {
            // The draws go into named values first because C++ leaves the evaluation order of
            // function arguments open, and a swapped order would move the trees.
            const int32_t ax = r(256), ay = r(256);
            tree(X + ax, Y + ay);
            const int32_t bx = r(256), by = r(256);
            tree(X - bx, Y - by);
            if (zoom <= 6) {
                const int32_t frame = 6 + r(2);
                const int32_t cx = r(256), cy = r(256);
                stand(frame_of(art.trees, frame), X - cx + 128, Y - cy + 128, 0, 40, 56, 0);
            }
        }
    }
    if ((type & 8) && !(feature & 2) && no_override()) {
        // Orchards: four trees in a square.
        const int32_t corners[4][2] = {{128, 128}, {-128, -128}, {-128, 128}, {128, -128}};
        // Offsets of 128 keep the trees 256 apart across cell borders too: 128 here and 512 - 128
        // = 384 in the next cell.
        for (const auto& c : corners) stand(frame_of(art.trees, 2 + r(2)), X + c[0], Y + c[1], 0, 40, 60, 0);
    }
    if (type & 0x20) {
        if (feature & 8) {
            const int32_t reach = (dir & 1) ? 128 : 192;
            // The step is at least 2, so at most four patches ring the centre, and a larger draw
            // leaves gaps.
            for (int32_t i = 1; i < 8; i += r(3) + 2)
                stand(frame_of(art.stuff2, 5), X + compass_dx[i] * reach, Y + compass_dy[i] * reach, 0, 80, 40, r(2) + 3);
            // These draws happen only for a visible cell, but so does everything that uses the
            // generator after them, so a visible cell keeps its sequence.
            if (visible) {
                const int32_t dx = r(128) - 64, dy = r(128) - 64;
                stand(frame_of(art.stuff2, 0), X + dx, Y + dy, 0, 80, 40, r(2) + 3);
            }
        } else {
            const int32_t dx = r(128) - 64, dy = r(128) - 64;
            stand(frame_of(art.stuff2, 5), X + dx, Y + dy, 0, 80, 40, r(2) + 3);
        }
    }
    if ((type & 1) && visible) {
        queue_sprite(sx, sy, sy - 2 * scale, 80, 40, frame_of(art.stuff2, 1), r(2) + 3);
        // Patches halfway to marshy neighbours join the cells up; directions 4 to 7 are left to
        // those neighbours.
        for (int32_t i = 0; i < 4; ++i)
            if (type_of_cell(column + compass_dx[i], row + compass_dy[i]) & 1)
                stand(frame_of(art.stuff2, 1), X + 256 * compass_dx[i], Y + 256 * compass_dy[i], -2 * scale, 80, 40, r(2) + 3);
    }
    if ((roads | details) & 0x3c) draw_strips(column, row, X, Y, feature);
    // The test of roads & 0x0f also guarantees that the search below stops: roads 0x05 ends at b =
    // 2. With dir 6 the frame is then 12 + (-4 & 3) = 12.
    if (roads && details && (feature & 0x80) && !(feature & 0x20) && (roads & 0x0f) && no_override()) {
        // A bridge, turned along the highest of its road bits 0..3.
        int32_t b = 3;
        while (!(roads & (1 << b))) --b;
        int32_t bx = 0, by = 0;
        if (project_point(X, Y, bx, by) != PROJECTED_BEHIND && art.houses2 != nullptr)
            queue_sprite(bx, by, by - 32, 40, 50, &art.houses2[12 + ((b - dir) & 3)], 3);
    }
    if (visible && (feature & 0x10) && no_override()) {
        const int32_t reach = (dir & 1) ? 96 : 128;
        for (int32_t i = 1; i < 8; i += 2)
            stand(frame_of(art.stuff2, 4), X + compass_dx[i] * reach, Y + compass_dy[i] * reach, -scale, 80, 40, 3);
    }
    if (visible && no_override()) {
        if (type & 2) type = static_cast<uint8_t>(type & ~4);
        if (type & 4) {
            const int32_t reach = (dir & 1) ? 96 : 128;
            for (int32_t i = 1; i < 8; i += 2)
                stand(frame_of(art.stuff2, (feature & 4) ? 2 : 3), X + compass_dx[i] * reach, Y + compass_dy[i] * reach,
                      -scale, 80, 40, 2);
        }
        // The type is read afresh because the local copy may have lost its field bit;
        // draw_fences_of makes that adjustment itself.
        draw_fences_of(column, row, X, Y, terrain_type_at(X, Y), feature);
    }
}

}  // namespace

void draw_terrain_objects(const lattice_bounds& b) {
    for (int32_t column = 0; column < TERRAIN_COLUMNS; ++column) {
        const int32_t X = column * 512 + 256;
        // The centre alone decides, so a cell is handled whole or not at all.
        if (X < b.xmin || X > b.xmax) continue;
        for (int32_t row = 0; row < TERRAIN_ROWS; ++row) {
            const int32_t Y = row * 512 + 256;
            if (Y < b.ymin || Y > b.ymax) continue;
            // Each cell jitters its trees and colours its fences from its own generator, so
            // that a redraw of the same ground looks the same.
            vorlak::random_generator g = cell_random(column, row);
            // fence_random points at a local that ends with this pass of the loop, so it must go
            // back to view_random before then.
            fence_random = &g;
            draw_cell_objects(column, row, g);
            fence_random = &view_random;
        }
    }
}

void draw_landmarks() {
    if (view_art.landmarks == nullptr) return;
    for (int32_t place = 52; place <= 77; ++place) {
        const int32_t kind = landmark_kind_table[place - 52];
        if (kind < 0) continue;
        int32_t sx = 0, sy = 0;
        // Any nonzero answer will do here, whereas the cells ask for exactly 1.
        if (!map_to_screen(place_table[place].x, place_table[place].y, sx, sy)) continue;
        int32_t size = landmark_size_table[place - 52];
        // Integer arithmetic turns size 6 into 4 and size 4 into 2.
        if (interface_prefs & (1 << 4)) size = size * 2 / 3;
        // Four quarter views per kind: kind 5 at facing 6 is frame 20 + 2 = 22. Kinds from 4 up
        // come from the second sheet and take 80 in place of 120.
        queue_sprite(sx, sy, sy, 75, kind >= 4 ? 80 : 120, &view_art.landmarks[4 * kind + (view_facing() & 3)], size);
    }
}
