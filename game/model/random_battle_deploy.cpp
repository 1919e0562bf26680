/** @file random_battle_deploy.cpp Deployment points, brigade facings, batteries behind the line and balancing
 * lines of a random battle. */
#include <cstdlib>
#include <vector>

#include "game/model/geometry.h"
#include "game/model/position_search.h"
#include "game/model/random_battle_detail.h"
#include "game/model/terrain.h"
#include "vorlak/core/random.h"

namespace random_battle_detail {

namespace {

/// Cell offsets a late line looks at for a road, nearest ring first.
constexpr int8_t ROAD_SEARCH[25][2] = {
    {0, -1}, {1, -1}, {1, 0},  {1, 1},   {0, 1},   {-1, 1},  {-1, 0}, {-1, -1}, {0, -2},
    {1, -2}, {2, -2}, {2, -1}, {2, 0},   {2, 1},   {2, 2},   {1, 2},  {0, 2},   {-1, 2},
    {-2, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {-1, 0},
};

// The upper limits are excluded, so a coordinate equal to the map's width or height already counts
// as off the map. The road search relies on this before it reads terrain at a shifted cell.
bool on_map(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < TERRAIN_COLUMNS * TERRAIN_CELL_UNITS &&
           y < TERRAIN_ROWS * TERRAIN_CELL_UNITS;
}

// Adding half a sixteenth before the shift rounds to the nearest direction: 0x17FFFFFF gives 1 and
// 0x18000000 gives 2. From 0xF8000000 up the sum wraps round to direction 0. Facings made with a
// plain shift by 28 round down instead.
int32_t sixteenth_nearest(uint32_t angle) {
    return static_cast<int32_t>(((angle + 0x08000000u) >> 28) & 15);
}

}  // namespace

// Reads the line's flags in mode 0 and its reserve in mode 1, so the caller must set both first.
// Only position, facing, formation and the refuse flag may change; the destination is left to the
// caller.
void choose_deploy_point(const battle_plan&, int32_t x, int32_t y, uint32_t angle, int32_t mode,
                         int32_t entry) {
    scenario_unit_entry& line = scenario_unit_list[entry];
    int32_t px = x;
    int32_t py = y;
    if (mode == 0) {
        find_high_ground(x, y, (line.flags & LINE_RELEASED) ? 1920 : 960, px, py, 3);
        offset_by_bearing(px, py, angle, 480, px, py);
        line.facing = static_cast<uint8_t>(angle >> 28);
        // Look down the gentlest slope ahead: the lowest ground 960 out wins.
        int32_t best = 1000;
        // Straight ahead is the default, and it stands if none of the three points lies below
        // 1000. The comparison is strict, so on equal ground the first direction tested wins.
        int32_t chosen = 1;
        for (int32_t k = 0; k < 3; ++k) {
            // The step is a sixteenth of a circle, so the three looks go 22.5 degrees to one side,
            // straight ahead and 22.5 degrees to the other. Unsigned arithmetic lets the angle
            // wrap past zero.
            const uint32_t a = angle + static_cast<uint32_t>(k - 1) * 0x10000000u;
            int32_t gx = 0;
            int32_t gy = 0;
            offset_by_bearing(px, py, a, 960, gx, gy);
            const int32_t ground = ground_elevation(gx, gy);
            if (ground < best) {
                best = ground;
                chosen = k;
            }
        }
        const uint32_t facing = angle + static_cast<uint32_t>(chosen - 1) * 0x10000000u;
        line.facing = static_cast<uint8_t>(facing >> 28);
        if (chosen != 1)
            line.flags |= LINE_REFUSE_WINGS;
        else
            line.flags &= ~LINE_REFUSE_WINGS;
    } else if (mode == 1) {
        if (line.reserve != 0)
            find_low_ground(x, y, 640, px, py, 2);
        else
            find_high_ground(x, y, 960, px, py, 2);
    } else {
        const int32_t octant = static_cast<int32_t>(angle >> 29);
        int32_t best = 0;
        int32_t best_k = -1;
        bool any_road = false;
        for (int32_t k = 0; k < 25; ++k) {
            const int32_t cx = x + 512 * ROAD_SEARCH[k][0];
            const int32_t cy = y + 512 * ROAD_SEARCH[k][1];
            if (!on_map(cx, cy)) continue;
            // Height, rough ground and roads share one score. A road cell at height 100 scores 612
            // if its road bit matches the octant of the angle, 356 if not, and rough ground takes
            // 256 off either.
            int32_t score = ground_elevation(cx, cy);
            if (terrain_type_at(cx, cy) & TERRAIN_ROUGH) score -= 256;
            const uint8_t roads = road_bits_at(cx, cy);
            if (roads != 0) {
                any_road = true;
                score += (roads & (1u << octant)) ? 512 : 256;
            }
            // The first cell on the map is accepted whatever its score, so a negative score can
            // still win. Later cells must be strictly better, which leaves ties with the earlier
            // offset.
            if (best_k == -1 || score > best) {
                best = score;
                best_k = k;
            }
        }
        if (best_k >= 0) {
            const int32_t cx = x + 512 * ROAD_SEARCH[best_k][0];
            const int32_t cy = y + 512 * ROAD_SEARCH[best_k][1];
            // Snaps to the middle of the 512-unit cell: 1300 becomes 1024 + 256 = 1280.
            px = (cx & ~511) + 256;
            py = (cy & ~511) + 256;
        }
        // One road in any cell looked at is enough for formation 4, even if the chosen cell has
        // none. place_line tests for 4 afterwards when it charges for rough ground.
        line.formation = any_road ? 4 : 5;
    }
    line.x = px;
    line.y = py;
}

// Works on finished positions, so the side's brigades must all be placed before it runs. Brigades
// are turned first because the second loop copies their facing and uses it to find the ground
// behind them.
void settle_side(battle_plan& plan, int32_t side) {
    const int32_t f = sixteenth_nearest(side_direction(plan, side));
    std::vector<int32_t> brigades;
    for (int32_t e = plan.first_entry; e < plan.next_entry; ++e) {
        if (scenario_unit_list[e].side == side && plan.kinds[e] == LINE_BRIGADE) brigades.push_back(e);
    }
    for (int32_t e : brigades) {
        scenario_unit_entry& line = scenario_unit_list[e];
        if (line.formation == 6 || line.formation == 1) {
            int32_t distance[16];
            // 5120 stands for a free direction. Only a nearer brigade lowers the entry, so
            // neighbours at 5120 or beyond do not count.
            for (int32_t& d : distance) d = 5120;
            for (int32_t o : brigades) {
                if (o == e) continue;
                const scenario_unit_entry& other = scenario_unit_list[o];
                const int32_t dir = sixteenth_nearest(direction_angle(other.x - line.x, other.y - line.y));
                const int32_t d = approx_distance(other.x - line.x, other.y - line.y);
                if (d < distance[dir]) distance[dir] = d;
            }
            // The widest free run of directions past the side's front decides the facing.
            enum { BEFORE, AFTER_OCCUPIED, ARMED } state = BEFORE;
            int32_t run = 0;
            int32_t edge = 0;
            // Two turns of the circle let a free run cross direction 0. The scan must meet an
            // occupied direction, then pass the front, and ends at the next occupied one. With no
            // neighbour in reach it never ends that way, and facing and formation stay as they
            // were.
            for (int32_t u = 0; u < 32; ++u) {
                const int32_t dir = u & 15;
                if (dir == f && state == AFTER_OCCUPIED) state = ARMED;
                if (distance[dir] >= 5120) {
                    ++run;
                    continue;
                }
                if (state == ARMED) {
                    // Steps back half the run from the occupied direction that closed it. With
                    // neighbours at 12 and 4 and the front at 0, the run is 7 and closes at u =
                    // 20, so m = (20 - 3) & 15 = 1.
                    int32_t m = (u - run / 2) & 15;
                    // Limits how far a brigade turns from the side's front. With f = 0, a middle
                    // of 5 is pulled back to 2 and one of 11 to 14.
                    const int32_t off = (m - f) & 15;
                    if (off >= 3 && off <= 7)
                        m = (f + 2) & 15;
                    else if (off >= 9 && off <= 13)
                        m = (f - 2) & 15;
                    line.facing = static_cast<uint8_t>(m);
                    // A neighbour within 1280 at the start of the run or in the new facing, or a
                    // run under 7, gives formation 1. A run of 13 or more overrides all three.
                    if ((edge < 1281 || distance[m] < 1281 || run < 7) && run < 13) {
                        line.formation = 1;
                        line.flags &= ~LINE_REFUSE_WINGS;
                    } else {
                        line.formation = 6;
                        if (run >= 11)
                            line.flags |= LINE_REFUSE_WINGS;
                        else
                            line.flags &= ~LINE_REFUSE_WINGS;
                    }
                    break;
                }
                run = 0;
                edge = distance[dir];
                state = AFTER_OCCUPIED;
            }
        }
        if (line.flags & LINE_RELEASED) {
            line.formation = 6;
            line.flags &= ~LINE_REFUSE_WINGS;
        }
    }

    // Guns and higher commanders stand behind a brigade of the line.
    for (int32_t e = plan.first_entry; e < plan.next_entry; ++e) {
        scenario_unit_entry& line = scenario_unit_list[e];
        // Late arrivals are passed over, so they keep the entry point chosen for them.
        if (line.side != side || line.arrival_minute != plan.start) continue;
        const bool battery = plan.kinds[e] == LINE_BATTERY && line.formation == 1;
        if (!battery && plan.kinds[e] != LINE_HIGH_COMMAND) continue;
        // Without this check the draw below would index an empty list.
        if (brigades.empty()) continue;
        // Unsuitable brigades are drawn again rather than filtered out. After 100 failures the
        // line simply stays where it was.
        for (int32_t draw = 0; draw < 100; ++draw) {
            const scenario_unit_entry& b =
                scenario_unit_list[brigades[rr(0, static_cast<int32_t>(brigades.size()))]];
            if ((b.formation != 6 && b.formation != 1) || (b.flags & LINE_RELEASED)) continue;
            const uint32_t facing = static_cast<uint32_t>(b.facing) << 28;
            int32_t x = 0;
            int32_t y = 0;
            offset_by_bearing(b.x, b.y, facing, -960, x, y);
            find_high_ground(x, y, 640, x, y, -2);
            // Shifts sideways by entry number, so that lines behind the same brigade spread out: e
            // % 4 gives -320, -107, 106 and 320.
            offset_by_bearing(x, y, facing + 0x40000000u, (e % 4) * 640 / 3 - 320, x, y);
            line.x = line.dest_x = clamp(x, 2304, 32512);
            line.y = line.dest_y = clamp(y, 2304, 48384);
            line.facing = b.facing;
            break;
        }
    }
}

// Needs the strengths of both sides, so it belongs after both builds. It appends to the same list
// and moves next_entry on.
void add_balancing_lines(battle_plan& plan) {
    const int32_t divisor = plan.balance > 0 ? plan.balance : 1;
    // A balance of 8 compares the strengths as they are. With 20000 against 12000 the difference
    // is 8000, n is 2 and side 1 is helped; the loop includes n, so up to three lines are added.
    const int32_t x = plan.strength[0] * 8 / divisor - plan.strength[1];
    const int32_t n = clamp(std::abs(x) / 3000, 0, 4);
    if (n <= 0) return;
    const int32_t side = x >= 0 ? 1 : 0;
    const bool defending = (side == 1 && plan.kind == 1) || (side == 0 && plan.kind == 0);
    const uint32_t facing = (side_direction(plan, side) >> 28) << 28;
    const place_record& key = place_table[plan.key[side]];
    uint32_t angle = 0;
    int32_t range = 0;
    for (int32_t k = 0; k <= n; ++k) {
        const int32_t e = plan.next_entry;
        if (e >= SCENARIO_ENTRY_COUNT) break;  // the list is full: the help that fits is enough
        int32_t id = 0;
        if (!defending)
            id = 0xAC11 + plan.seed % 3 + 0x1000 * k;
        else if (side == 1)
            id = 0xF01 + k;
        else
            id = 0xE11 + k + 16 * (plan.seed % 2);
        // When the helped side is not defending, its second line reuses the first one's angle and
        // range, and so its point, and draws no random numbers.
        if (!(k == 1 && !defending)) {
            const bool minus = rr(0, 2) == 0;
            // The offset lies between 60 and 90 degrees to either side of the facing, at a range
            // of 2304, 2816 or 3328.
            const uint32_t amount = 0x2AAAAAAAu + static_cast<uint32_t>(rr(0, 0x15555555));
            angle = facing + (minus ? 0u - amount : amount);
            range = 2304 + 512 * rr(0, 3);
        }
        scenario_unit_entry& line = scenario_unit_list[e];
        ++plan.next_entry;
        // This kind keeps settle_side from treating the line as a brigade, battery or commander
        // and moving it.
        plan.kinds[e] = LINE_NONE;
        line.side = line.initial_side = static_cast<uint8_t>(side);
        line.id = id;
        line.flags = 0;
        line.x = clamp(key.x + scaled_sin(angle, range) + 256, 1280, 33024);
        line.y = clamp(key.y - scaled_cos(angle, range) + 256, 1280, 48896);
        line.variant_mask = 15;
        line.reserve = line.initial_reserve = 0;
        line.arrival_minute = plan.start;
        line.formation = defending ? 1 : 2;
        line.facing = static_cast<uint8_t>(facing >> 28);
        line.strength = 100;
        line.arrival_spread = 0;
        line.order = 255;
        line.slot = -1;
        line.dest_x = line.x;
        line.dest_y = line.y;
    }
}

}  // namespace random_battle_detail
