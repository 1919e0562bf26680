/** @file defence_positions.cpp The defensive planning: threats around the objectives, the defence map and the
 * arcs of positions. */
#include "game/model/defence_positions.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "game/model/command_helpers.h"
#include "game/model/defence_detail.h"
#include "game/model/geometry.h"
#include "game/model/influence_maps.h"
#include "game/model/position_search.h"
#include "game/model/posture.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

// Works out where a side should stand on the defensive. plan_defensive_positions collects the
// places worth holding, measures threat and support around each in eight octants, picks a
// direction to face, scores the map cells and lays arcs of positions on the best ones. Later steps
// read what earlier ones left in the shared objective array, the defence map and the position
// list, so the order is fixed. The finished list then goes through valuing, thinning and dealing.
// Only the chosen directions outlast a planning, so that the next one tends to keep its front.
defence_objective defence_objectives[MAX_DEFENCE_OBJECTIVES];
int32_t defence_objective_count = 0;
defence_position defence_positions[MAX_DEFENCE_POSITIONS];
int32_t defence_position_count = 0;

namespace {

/// Directions chosen by earlier plannings, per side and place; -1 none.
int32_t remembered_direction[SIDE_COUNT][PLACE_COUNT];
// While false, the remembered directions are not usable; ensure_memory then sets them all to -1.
bool memory_ready = false;

void ensure_memory() {
    if (memory_ready) return;
    for (auto& side : remembered_direction) std::fill(std::begin(side), std::end(side), -1);
    memory_ready = true;
}

int32_t octant_toward(int32_t dx, int32_t dy) {
    return heading_octant(direction_angle(dx, dy));
}

void gather_objectives(int32_t side) {
    int32_t max_value = 0;
    for (const place_record& p : place_table) {
        if (p.x != -1 && p.value > max_value) max_value = p.value;
    }
    defence_objective_count = 0;
    for (int32_t i = 0; i < PLACE_COUNT && defence_objective_count < MAX_DEFENCE_OBJECTIVES; ++i) {
        const place_record& p = place_table[i];
        // Places of little value and those the enemy owns are passed over; unowned ones are
        // defended too.
        if (p.x == -1 || p.value < 3 || p.owner == 1 - side) continue;
        defence_objective& o = defence_objectives[defence_objective_count++];
        o.x = p.x;
        o.y = p.y;
        o.place = i;
        o.nearest_threat = NO_NEAREST_THREAT;
        std::fill(std::begin(o.threat), std::end(o.threat), NO_THREAT);
        std::fill(std::begin(o.support), std::end(o.support), 0);
        o.direction = remembered_direction[side][i];
        // The most valuable place on the map counts half as much again, 10 becoming 15. The
        // maximum also covers enemy places, so it can happen that no objective gets this.
        o.value = p.value == max_value ? p.value + p.value / 2 : p.value;
        o.nearest_unit = -1;
    }
}

bool side_sees(const unit_record& enemy) {
    // From difficulty 2 on, having seen the enemy once is enough; below that it must be visible
    // now.
    return (enemy.flags & (difficulty >= 2 ? AI_SEEN_ONCE : AI_VISIBLE)) != 0;
}

void measure_threats(int32_t side) {
    for (int32_t j = 0; j < defence_objective_count; ++j) {
        defence_objective& o = defence_objectives[j];
        for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& e = unit_table[1 - side][slot];
            if (e.kind != UNIT_INFANTRY || unit_is_broken(e) || (e.flags & AI_RELEASED)) continue;
            int32_t d = approx_distance(e.x - o.x, e.y - o.y);
            if (elapsed_minutes > 30) {
                // After half an hour an unseen enemy counts as half as far again, so 2000 becomes
                // 3000 and seen troops weigh more.
                if (!side_sees(e)) d = 3 * d / 2;
            } else if (d >= NO_THREAT) {
                // Early on, far troops still hint where the enemy will come from.
                d = clamp(d / 16 + 4160, 0, NO_THREAT - 1);
            }
            const int32_t oc = octant_toward(e.x - o.x, e.y - o.y);
            // An enemy threatens its own octant and both neighbours at full strength, and the next
            // ones out as if 2560 farther away. The mask wraps octant -1 to 7.
            for (int32_t k = -1; k <= 1; ++k) o.threat[(oc + k) & 7] = std::min(o.threat[(oc + k) & 7], d);
            o.threat[(oc + 2) & 7] = std::min(o.threat[(oc + 2) & 7], d + 2560);
            o.threat[(oc - 2) & 7] = std::min(o.threat[(oc - 2) & 7], d + 2560);
            // Keeps the weighted distance together with the slot, from which send_mobile_command
            // later looks up the enemy unit.
            if (d < o.nearest_threat) {
                o.nearest_threat = d;
                o.nearest_unit = slot;
            }
        }
        for (const unit_record& f : unit_table[side]) {
            if (f.kind != UNIT_INFANTRY || unit_is_broken(f) || (f.flags & AI_ANY_RESERVE)) continue;
            const int32_t d = approx_distance(f.x - o.x, f.y - o.y);
            const int32_t oc = octant_toward(f.x - o.x, f.y - o.y);
            // Support is the farthest own infantry in the octant, which shows how far out the side
            // already stands.
            o.support[oc] = std::max(o.support[oc], d);
        }
    }
}

void choose_directions(int32_t side) {
    for (int32_t j = 0; j < defence_objective_count; ++j) {
        defence_objective& o = defence_objectives[j];
        int32_t best = -1;
        int32_t best_score = 0;
        for (int32_t oc = 0; oc < 8; ++oc) {
            if (o.threat[oc] >= NO_THREAT) continue;
            // One point for the previous direction only tips near ties. With threats in octants 0,
            // 1 and 2, octant 1 scores 10 and octant 0 scores 9; if 0 was chosen last time it
            // reaches 10, comes first and stays.
            int32_t score = oc == o.direction ? 1 : 0;
            for (int32_t k = -3; k <= 3; ++k) {
                if (o.threat[(oc + k) & 7] < NO_THREAT) score += 4 - std::abs(k);
            }
            if (score > best_score) {
                best = oc;
                best_score = score;
            }
        }
        if (best < 0) {
            // Nothing threatens it: keep the last direction, or face the enemy's mass.
            best = o.direction >= 0 ? o.direction : octant_toward(enemy_centre.x - o.x, enemy_centre.y - o.y);
        }
        o.direction = best;
        // Stored by place and not by objective index, which can change from one planning to the
        // next.
        remembered_direction[side][o.place] = best;
    }
    // A direction toward another objective near by is covered by it.
    for (int32_t w = 0; w < defence_objective_count; ++w) {
        defence_objective& a = defence_objectives[w];
        for (int32_t y = 0; y < defence_objective_count; ++y) {
            if (y == w) continue;
            const defence_objective& b = defence_objectives[y];
            const int32_t d = approx_distance(b.x - a.x, b.y - a.y);
            if (d >= NO_THREAT) continue;
            const int32_t oc = static_cast<int32_t>(direction_angle(b.x - a.x, b.y - a.y) >> 29);
            // Done after the directions are chosen, so it changes only the map and the length of
            // the arcs, not the facing.
            if (d < a.threat[oc]) a.threat[oc] = NO_THREAT;
        }
    }
}

/// Value of every cell as a defensive position of its nearest objective.
void draw_defence_map() {
    std::fill(std::begin(defence_map), std::end(defence_map), 0);
    if (defence_objective_count == 0) return;
    for (int32_t cx = 0; cx < TERRAIN_COLUMNS; ++cx) {
        for (int32_t cy = 0; cy < TERRAIN_ROWS; ++cy) {
            const int32_t x = cx * 512 + 256;
            const int32_t y = cy * 512 + 256;
            int32_t nearest = 0;
            int32_t d_o = 0;
            for (int32_t j = 0; j < defence_objective_count; ++j) {
                const int32_t d = approx_distance(x - defence_objectives[j].x, y - defence_objectives[j].y);
                if (j == 0 || d < d_o) {
                    nearest = j;
                    d_o = d;
                }
            }
            const defence_objective& o = defence_objectives[nearest];
            const uint32_t b = direction_angle(x - o.x, y - o.y);
            int32_t px = 0;
            int32_t py = 0;
            // A point 640 farther out from the objective, where an attacker would come from;
            // height and cover are compared with it.
            offset_by_bearing(x, y, b, 640, px, py);
            const int32_t oc = heading_octant(b);
            const int32_t t = o.threat[oc];
            const int32_t s = o.support[oc];
            // Best is ground above its foreground and 1280 from the objective. A cell 10 higher at
            // 2560 gets 20 + 128 - 32 = 116. The cap of 207 leaves room for the 48 for cover, so
            // the sum still fits a byte.
            int32_t value = clamp(2 * (ground_elevation(x, y) - ground_elevation(px, py)) + 128 -
                                      std::abs(d_o - 1280) * 32 / 1280,
                                  0, 207);
            const bool cover_here = (terrain_type_at(x, y) & TERRAIN_COVER_MASK) != 0;
            const bool cover_there = (terrain_type_at(px, py) & TERRAIN_COVER_MASK) != 0;
            if (cover_here && !cover_there) value += 48;
            // m is how far out a position may lie: midway between support and threat, but at least
            // 1280 short of the threat and at least 1920. Support at 1000 and threat at 5000 give
            // 3000, raised to 3720. Cells beyond it keep a quarter of their value.
            int32_t m = s + (t - s) / 2;
            m = std::max(m, t - 1280);
            m = std::max(m, 1920);
            if (d_o > 960 && (t >= NO_THREAT || m < d_o)) value /= 4;
            defence_map[cx * TERRAIN_ROWS + cy] = static_cast<uint8_t>(value);
        }
    }
}

/// The ground by the objectives stays open; ground the enemy holds or shoots into is no
/// position unless own troops stand there.
void clear_contested_cells() {
    for (int32_t j = 0; j < defence_objective_count; ++j) {
        const defence_objective& o = defence_objectives[j];
        const int32_t r = o.value >= 10 ? 2 : 1;
        const int32_t cx = o.x >> 9;
        const int32_t cy = o.y >> 9;
        for (int32_t dx = -r; dx <= r; ++dx) {
            for (int32_t dy = -r; dy <= r; ++dy) {
                const int32_t n = fine_cell_at(cx + dx, cy + dy);
                // Only the fire is wiped, in the shared map itself; cells where enemy troops stand
                // are still struck out below.
                if (n >= 0) enemy_fire_map[n] = 0;
            }
        }
    }
    for (int32_t i = 0; i < TERRAIN_CELLS; ++i) {
        if (own_strength_map[i] == 0 && (enemy_strength_map[i] != 0 || enemy_fire_map[i] != 0))
            defence_map[i] = 0;
    }
}

int32_t defence_value_at(int32_t x, int32_t y) {
    const int32_t i = fine_cell_index(x, y);
    return i >= 0 ? defence_map[i] : 0;
}

/// Bearing from the objective to its best near cell toward its direction.
uint32_t best_near_bearing(const defence_objective& o) {
    const uint32_t toward = static_cast<uint32_t>(o.direction) << 29;
    const int32_t cx = o.x >> 9;
    const int32_t cy = o.y >> 9;
    int32_t best = 0;
    uint32_t bearing = toward;
    for (int32_t dx = -5; dx <= 5; ++dx) {
        for (int32_t dy = -5; dy <= 5; ++dy) {
            // The objective's own cell has no bearing, so it is left out.
            if ((dx == 0 && dy == 0) || approx_distance(dx, dy) > 5) continue;
            const int32_t n = fine_cell_at(cx + dx, cy + dy);
            if (n < 0) continue;
            const uint32_t b = direction_angle(dx * 512, dy * 512);
            const int32_t off = angle_difference(b, toward);
            // Only cells within 45 degrees of the direction count; if none has a value, the plain
            // direction is returned.
            if (off > 0x20000000 || off < -0x20000000) continue;
            if (defence_map[n] > best) {
                best = defence_map[n];
                bearing = b;
            }
        }
    }
    return bearing;
}

void add_position(int32_t x, int32_t y, int32_t value, int32_t facing, int32_t objective) {
    // A full list drops further positions silently.
    if (defence_position_count >= MAX_DEFENCE_POSITIONS) return;
    defence_positions[defence_position_count++] = {x, y, value, NO_THREAT, facing, objective};
}

void lay_arc(const defence_objective& o, uint32_t start, int32_t g, bool keep_first) {
    uint32_t bearing = start;
    int32_t p = 4;
    // Only a threat on every side keeps an arc turning; every step after the first keeps a
    // position, so the arc's share of the positions ends it.
    for (int32_t n = 0; defence_position_count < MAX_ARC_POSITIONS; ++n) {
        int32_t best_s = 1;
        int32_t best_score = 0;
        int32_t qx = o.x;
        int32_t qy = o.y;
        for (int32_t s = 1; s <= 7; ++s) {
            int32_t x = 0;
            int32_t y = 0;
            offset_by_bearing(o.x, o.y, bearing, 512 * s, x, y);
            // p is the preferred distance in cells, and straying costs the square: two cells off
            // loses 24 points, three lose 54. Points off the map have a value of 0.
            const int32_t score = defence_value_at(x, y) - 6 * (s - p) * (s - p);
            if (s == 1 || score > best_score) {
                best_s = s;
                best_score = score;
                qx = x;
                qy = y;
            }
        }
        // Two arcs that start on the same bearing would both place this first position, so one of
        // them skips it.
        if (n > 0 || keep_first) {
            const int32_t facing =
                best_s > 2 ? ((static_cast<int32_t>(bearing >> 29) - g * (n / 2)) & 7) : o.direction;
            // Value falls along the arc: for an objective worth 10 it runs 160, 106, 80.
            add_position(qx, qy, 32 * o.value / (n + 2), facing, -1);
        }
        p = n >= 1 ? 6 : std::min(best_s <= 2 ? best_s + 1 : best_s, 6);
        // The step is in 64ths of a circle and shrinks with distance to keep the spacing similar:
        // 3 cells out it is 12 units or 67.5 degrees, 7 cells out 6 units or 33.75. A negative g
        // wraps and turns the other way.
        bearing += static_cast<uint32_t>(g * (48 / (best_s + 1))) * 0x04000000u;
        if (o.threat[bearing >> 29] >= NO_THREAT) break;
    }
}

}  // namespace

void reset_defence_memory() {
    // Clearing the flag is what makes the call below refill the table.
    memory_ready = false;
    ensure_memory();
}

void plan_defensive_positions(int32_t side, int32_t k) {
    if (side < 0 || side >= SIDE_COUNT) return;
    ensure_memory();
    defence_position_count = 0;
    gather_objectives(side);
    measure_threats(side);
    choose_directions(side);
    draw_defence_map();
    clear_contested_cells();

    for (int32_t j = 0; j < defence_objective_count; ++j) {
        const defence_objective& o = defence_objectives[j];
        const uint32_t bd = best_near_bearing(o);
        // With two commands the arcs begin 45 degrees to either side, so each gets a wing;
        // otherwise both grow from the best bearing.
        if (k == 2) {
            lay_arc(o, bd - 0x20000000u, -1, true);
            lay_arc(o, bd + 0x20000000u, 1, true);
        } else {
            lay_arc(o, bd, -1, false);
            lay_arc(o, bd, 1, true);
        }
    }
    const int32_t arc_positions = defence_position_count;
    // More commands than arc positions: the rest stand on the objectives themselves.
    if (defence_objective_count > 0) {
        // Handed out in turn: with 8 commands, 5 arc positions and 2 objectives, the last three go
        // to objectives 1, 0 and 1.
        for (int32_t i = arc_positions; i < k && i < MAX_DEFENCE_POSITIONS; ++i) {
            const defence_objective& o = defence_objectives[i % defence_objective_count];
            add_position(o.x, o.y, 32 * o.value / 5, o.direction, i % defence_objective_count);
        }
    }
    const int32_t wanted = std::max(arc_positions, std::min(k, MAX_DEFENCE_POSITIONS));
    defence_detail::value_positions(side);
    defence_detail::thin_positions(k, wanted);
    defence_detail::deal_positions(side);
    side_posture[side] = POSTURE_DEFEND;
}
