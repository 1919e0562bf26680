/** @file position_search.cpp High ground, low ground, the best cell of the threat grid, and setting a unit down. */
#include "game/model/position_search.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "game/model/terrain.h"
#include "game/model/threat_grid.h"
#include "game/model/units.h"

using movement_detail::map_delta;

namespace {

constexpr uint32_t IDLE = 0x4;
constexpr uint32_t UNDER_SMALL_ARMS = 0x20;
constexpr uint32_t ORDER_BITS = 0x1 | 0x2;
constexpr uint32_t AT_THE_DOUBLE = 0x200000;

constexpr int32_t MAP_WIDTH = TERRAIN_COLUMNS * TERRAIN_CELL_UNITS;
constexpr int32_t MAP_HEIGHT = TERRAIN_ROWS * TERRAIN_CELL_UNITS;

bool on_map(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < MAP_WIDTH && y < MAP_HEIGHT;
}

int32_t point_score(int32_t x, int32_t y, int32_t w) {
    int32_t s = ground_elevation(x, y);
    if (terrain_type_at(x, y) & TERRAIN_COVER_MASK) s += 50 * w;
    return s;
}

// One search: `probes` probes around the current point (the first 8 at the step, the next
// 8 at half of it), a probe replacing the best when it is strictly better in the wanted
// direction. The step halves when nothing wins and the search stops at 80 or less. Every
// move improves the score strictly, so the search ends.
int32_t search(int32_t x, int32_t y, int32_t reach, int32_t r, int32_t& out_x, int32_t& out_y,
               int32_t w, int probes, bool higher) {
    int32_t t = r / 4;
    int32_t qx = x;
    int32_t qy = y;
    int32_t best = point_score(qx, qy, w);
    for (;;) {
        int32_t bx = qx;
        int32_t by = qy;
        bool won = false;
        for (int k = 0; k < probes; ++k) {
            int32_t dx = 0;
            int32_t dy = 0;
            octant_cell_step(k & 7, dx, dy);
            const int32_t step = k < 8 ? t : t / 2;
            const int32_t px = qx + dx * step;
            const int32_t py = qy + dy * step;
            if (approx_distance(map_delta(px, x), map_delta(py, y)) > reach) continue;
            if (!on_map(px, py)) continue;
            const int32_t s = point_score(px, py, w);
            if (higher ? s > best : s < best) {
                best = s;
                bx = px;
                by = py;
                won = true;
            }
        }
        if (won) {
            qx = bx;
            qy = by;
            continue;
        }
        if (t <= 80) break;
        t /= 2;
    }
    out_x = qx;
    out_y = qy;
    return best;
}

}  // namespace

int32_t find_high_ground(int32_t x, int32_t y, int32_t r, int32_t& out_x, int32_t& out_y, int32_t w) {
    return search(x, y, r, r, out_x, out_y, w, 16, true);
}

int32_t find_low_ground(int32_t x, int32_t y, int32_t r, int32_t& out_x, int32_t& out_y, int32_t w) {
    return search(x, y, 2 * r, r, out_x, out_y, w, 8, false);
}

void rate_positions(int32_t side, int32_t slot, const uint8_t* grid, int32_t force,
                    int32_t enemy_distance, uint32_t enemy_bearing) {
    if (grid == nullptr || !valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_NONE) return;

    int32_t best = 0;
    int32_t best_i = 0;
    int32_t best_j = 0;
    int32_t best_u = 0;
    for (int32_t i = 1; i <= 14; ++i) {
        for (int32_t j = 1; j <= 14; ++j) {
            const uint8_t m = grid[i * THREAT_GRID_SIZE + j];
            // Only cells the enemy's fire reaches and that nobody stands in are worth a move.
            if ((m & (GRID_ENEMY | GRID_FRIEND)) || !(m & GRID_ENEMY_FIRE)) continue;
            int32_t v = (m & GRID_ENEMY_FRONT) ? 160 : (m & GRID_ENEMY_FLANK) ? 300 : 200;
            if (m & GRID_FRIEND_TARGET) v /= 2;
            if (m & GRID_FRIEND_FLANK) v += 40;
            if (m & GRID_FRIEND_DEST) v /= 2;
            const int32_t cells = approx_distance(i - THREAT_GRID_CENTRE, j - THREAT_GRID_CENTRE);
            const int32_t score = 5 * v / (cells + 5);
            if (score > best) {
                best = score;
                best_i = i;
                best_j = j;
                best_u = cells;
            }
        }
    }
    if (best <= 0) return;

    u.dest_x = (u.x & ~511) + 512 * best_i - 3840;
    u.dest_y = (u.y & ~511) + 512 * best_j - 3840;
    if (approx_distance(map_delta(u.dest_x, u.x), map_delta(u.dest_y, u.y)) <= 80) {
        // Already standing in the best cell: step out toward the enemy instead.
        offset_by_bearing(u.x, u.y, enemy_bearing, 640, u.dest_x, u.dest_y);
    }
    u.flags |= IDLE;
    if (best_u > 4) {
        if (25 * u.quality - 15 > u.stress && !(u.flags & UNDER_SMALL_ARMS)) {
            u.formation = 0;
        } else if (enemy_distance < 960) {
            u.dest_x = -1;
        }
    }
    u.flags &= ~ORDER_BITS;
    const uint8_t m = grid[best_i * THREAT_GRID_SIZE + best_j];
    const bool rush = force != 0 || ((m & 7) == GRID_ENEMY_FLANK && best_u < 2);
    if (rush && u.morale / 4 > u.stress && difficulty != 0 && u.dest_x != -1) {
        u.flags |= AT_THE_DOUBLE;
    } else {
        u.flags &= ~AT_THE_DOUBLE;
    }
}

void place_unit(int32_t side, int32_t slot, int32_t x, int32_t y, uint32_t heading, int32_t formation) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_NONE) return;
    u.x = x;
    u.y = y;
    u.heading = heading;
    u.formation = static_cast<uint8_t>(formation);
    // A commander's and a battery's spare figure words hold other data: only real figures move.
    const int n = unit_figure_count(u);
    for (int i = 0; i < n; ++i) {
        figure_offset(x, y, formation, heading, i, u.figure_x[i], u.figure_y[i], side, slot);
    }
}
