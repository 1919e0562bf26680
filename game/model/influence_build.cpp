/** @file influence_build.cpp Drawing the influence maps from the surveys of an assessment. */
#include <algorithm>
#include <cstring>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/influence_maps.h"
#include "game/model/posture.h"
#include "game/model/small_division.h"

namespace {

// Sums of the own and enemy means while the surveys run.
int64_t own_sum_x = 0;
int64_t own_sum_y = 0;
int32_t own_count = 0;
int64_t enemy_sum_x = 0;
int64_t enemy_sum_y = 0;
int32_t enemy_count = 0;

constexpr int32_t MAX_COARSE_VALUE = 0x3FFFFFFF;

void add_capped(uint8_t& cell, int32_t amount) {
    cell = static_cast<uint8_t>(std::min(255, cell + std::max(0, amount)));
}

/// Marks and fire of a stationary enemy foot or horse unit around its cell.
void mark_around(const unit_record& u, int32_t s, bool in_reserve, bool cover) {
    const int32_t cx = u.x >> 9;
    const int32_t cy = u.y >> 9;
    const int32_t o = heading_octant(u.heading);
    const int32_t e0 = ground_elevation(u.x, u.y);
    const uint8_t open_mark = cover ? 0 : MARK_OPEN;
    for (int32_t k = -4; k <= 3; ++k) {
        const int32_t dir = (o + k) & 7;
        const int32_t dx = neighbour_table[dir].dx;
        const int32_t dy = neighbour_table[dir].dy;
        int32_t n = fine_cell_at(cx + dx, cy + dy);
        if (k >= -1 && k <= 1) {
            if (u.formation == 1) {
                if (n >= 0) add_capped(enemy_fire_map[n], s / 16);
                // Straight ahead a line's fire carries a second cell, whose mark it takes.
                if ((dir & 1) == 0) {
                    const int32_t far = fine_cell_at(cx + 2 * dx, cy + 2 * dy);
                    if (far >= 0) add_capped(enemy_fire_map[far], s / 16);
                    n = far;
                }
            }
            if (in_reserve || n < 0) continue;
            uint8_t marks = MARK_FRONT | open_mark;
            const int32_t step_x = (cx + dx) * 512 + 256;
            const int32_t step_y = (cy + dy) * 512 + 256;
            if (e0 + 8 < ground_elevation(step_x, step_y)) marks |= MARK_ABOVE;
            attack_map[n] |= marks;
        } else if (k != -4) {
            if (in_reserve || n < 0) continue;
            attack_map[n] |= static_cast<uint8_t>(MARK_FLANK | open_mark);
        }
    }
}

/// Each inner block's enemy defence is halved or doubled by how many of its neighbours
/// defend more strongly than a third of the block's own enemy men.
void coarse_neighbour_rule() {
    std::memcpy(coarse_buffer, enemy_defence_map, sizeof coarse_buffer);
    for (int32_t bx = 1; bx <= COARSE_COLUMNS - 2; ++bx) {
        for (int32_t by = 1; by <= COARSE_ROWS - 2; ++by) {
            const int32_t i = bx * COARSE_ROWS + by;
            const int32_t v = target_map[i] / 3;
            int32_t count = 0;
            for (int32_t k = 0; k < 8; ++k) {
                const int32_t n = (bx + neighbour_table[k].dx) * COARSE_ROWS + by + neighbour_table[k].dy;
                if (coarse_buffer[n] > v) ++count;
                if (count < 2) enemy_defence_map[i] /= 2;
                if (count > 2) enemy_defence_map[i] = std::min(MAX_COARSE_VALUE, enemy_defence_map[i] * 2);
            }
        }
    }
}

void add_places(int32_t side, int32_t max_value) {
    for (const place_record& p : place_table) {
        if (p.x == -1 || p.value == 0 || p.owner == side) continue;
        const int32_t block = coarse_block_index(p.x, p.y);
        if (block < 0) continue;
        const int32_t w = p.value == max_value ? 300 : (minutes_to_end > 45 ? 200 : 50);
        target_map[block] = std::min(MAX_COARSE_VALUE, target_map[block] + p.value * w);
    }
}

/// The farthest two blocks can be apart by approx_distance.
constexpr int32_t MAX_BLOCK_DISTANCE = (COARSE_ROWS - 1) + (COARSE_COLUMNS - 1) / 2;

void worth_and_spread() {
    for (int32_t i = 0; i < COARSE_BLOCKS; ++i) {
        const int32_t low = enemy_defence_map[i] != 0 ? 1 : 0;
        const int64_t worth = int64_t{target_map[i]} * 150 / (int64_t{enemy_defence_map[i]} + 16);
        target_map[i] = clamp(static_cast<int32_t>(std::min<int64_t>(worth, 255)), low, 255);
    }
    // Blocks without worth draw it from the blocks that have some, by their distance.
    struct worth_block {
        int32_t bx, by, pull;
        int32_t pull_at[MAX_BLOCK_DISTANCE + 1];
    };
    worth_block worth[COARSE_BLOCKS];
    int32_t worth_blocks = 0;
    for (int32_t bx = 0; bx < COARSE_COLUMNS; ++bx) {
        for (int32_t by = 0; by < COARSE_ROWS; ++by) {
            const int32_t w = target_map[bx * COARSE_ROWS + by];
            if (w == 0) continue;
            worth_block& o = worth[worth_blocks++];
            o.bx = bx;
            o.by = by;
            o.pull = 4 * w - 256;
        }
    }
    // Where a block pulls more blocks than there are distances, its pull at each distance
    // is worked out once.
    const bool tabled = COARSE_BLOCKS - worth_blocks > MAX_BLOCK_DISTANCE + 1;
    if (tabled) {
        for (int32_t k = 0; k < worth_blocks; ++k) {
            worth_block& o = worth[k];
            for (int32_t d = 0; d <= MAX_BLOCK_DISTANCE; ++d) o.pull_at[d] = o.pull / (d + 4);
        }
    }
    attraction_max = 0;
    for (int32_t bx = 0; bx < COARSE_COLUMNS; ++bx) {
        for (int32_t by = 0; by < COARSE_ROWS; ++by) {
            const int32_t i = bx * COARSE_ROWS + by;
            int32_t v = target_map[i];
            if (v == 0) {
                int32_t sum = 0;
                for (int32_t k = 0; k < worth_blocks; ++k) {
                    const worth_block& o = worth[k];
                    const int32_t d = approx_distance(o.bx - bx, o.by - by);
                    sum += tabled ? o.pull_at[d] : o.pull / (d + 4);
                }
                v = 64 + (64 + sum) / (1 + worth_blocks);
            }
            coarse_buffer[i] = v;
            attraction_max = std::max(attraction_max, v);
        }
    }
    std::memcpy(target_map, coarse_buffer, sizeof target_map);
}

struct cell_box {
    int32_t x0 = TERRAIN_COLUMNS, y0 = TERRAIN_ROWS, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
};

/// Whether any inner cell of a column has marks or fire.
bool column_marked(int32_t cx) {
    const uint8_t* marks = attack_map + cx * TERRAIN_ROWS;
    const uint8_t* fire = enemy_fire_map + cx * TERRAIN_ROWS;
    uint8_t any = 0;
    for (int32_t cy = 1; cy <= TERRAIN_ROWS - 2; ++cy) any |= static_cast<uint8_t>(marks[cy] | fire[cy]);
    return any != 0;
}

cell_box attack_values() {
    cell_box box;
    // A cell without marks and fire has the value 0 it already holds: most of the map is
    // passed over a column, then a cell, at a time.
    for (int32_t cx = 1; cx <= TERRAIN_COLUMNS - 2; ++cx) {
        if (!column_marked(cx)) continue;
        for (int32_t cy = 1; cy <= TERRAIN_ROWS - 2; ++cy) {
            const int32_t i = cx * TERRAIN_ROWS + cy;
            uint8_t marks = attack_map[i];
            const int32_t fire = enemy_fire_map[i];
            if ((marks | fire) == 0) continue;
            const int32_t f = (marks & MARK_ABOVE) ? fire / 2 : fire;
            if (fire != 0) marks &= static_cast<uint8_t>(~MARK_FLANK);
            int32_t value;
            const uint8_t kind = marks & (MARK_FRONT | MARK_FLANK);
            if (kind == MARK_FRONT)
                value = clamp(64 - f, 0, 255);
            else if (kind == MARK_FLANK)
                value = clamp(255 - f, 0, 255);
            else if (kind == (MARK_FRONT | MARK_FLANK))
                value = clamp(192 - f, 0, 255);
            else
                value = marks;
            if (enemy_strength_map[i] != 0) value = 0;
            if (!(marks & MARK_OPEN)) value = 2 * value / 3;
            attack_map[i] = static_cast<uint8_t>(value);
            if (value != 0) {
                box.x0 = std::min(box.x0, cx);
                box.x1 = std::max(box.x1, cx);
                box.y0 = std::min(box.y0, cy);
                box.y1 = std::max(box.y1, cy);
            }
        }
    }
    return box;
}

/// Ten passes that let the attack values flow outward, weaker at each step and halved
/// where enemy fire falls.
///
/// Each pass reads the values the previous one left. The pass works column by column in
/// place and keeps the previous column's old values aside: the next column on is still
/// untouched. The box never reaches the map's edge cells, so every neighbour exists. The
/// inner loop has no branch, so the compiler can work on many cells at once; it runs over
/// whole runs of 16 cells, a few of them computed only to be thrown away, so that no cell
/// is left to a slow one-by-one tail.
void spread_attack(cell_box& box) {
    constexpr int32_t RUN = 16;
    uint8_t left_old[TERRAIN_ROWS];
    uint8_t here_old[TERRAIN_ROWS];
    uint8_t spread[TERRAIN_ROWS];
    for (int32_t pass = 0; pass < 10; ++pass) {
        if (box.x0 - 1 >= 1) --box.x0;
        if (box.y0 - 1 >= 1) --box.y0;
        if (box.x1 + 1 <= TERRAIN_COLUMNS - 1) ++box.x1;
        if (box.y1 + 1 <= TERRAIN_ROWS - 1) ++box.y1;
        const int32_t rows = box.y1 - box.y0;
        if (rows <= 0) continue;
        // The window of whole runs covers the box's rows and stays within rows 1 to
        // TERRAIN_ROWS - 2, so that every neighbour it reads exists.
        const int32_t width = (rows + RUN - 1) / RUN * RUN;
        const int32_t y0 = std::max(1, box.y1 - width);
        std::memcpy(left_old, attack_map + (box.x0 - 1) * TERRAIN_ROWS, TERRAIN_ROWS);
        for (int32_t cx = box.x0; cx < box.x1; ++cx) {
            uint8_t* here = attack_map + cx * TERRAIN_ROWS;
            std::memcpy(here_old, here, TERRAIN_ROWS);
            const uint8_t* right = here + TERRAIN_ROWS;
            const uint8_t* strength = enemy_strength_map + cx * TERRAIN_ROWS;
            const uint8_t* fire = enemy_fire_map + cx * TERRAIN_ROWS;
            for (int32_t run = 0; run < width; run += RUN) {
                for (int32_t k = 0; k < RUN; ++k) {
                    const int32_t j = run + k;
                    const int32_t cy = y0 + j;
                    const uint8_t up = here_old[cy - 1], down = here_old[cy + 1];
                    const uint8_t west = left_old[cy], east = right[cy];
                    const uint8_t north_west = left_old[cy - 1], south_west = left_old[cy + 1];
                    const uint8_t north_east = right[cy - 1], south_east = right[cy + 1];
                    // The maxima stay bytes, sixteen to a register; only the two scalings
                    // need the room of 16 bits.
                    const uint16_t straight = std::max(std::max(up, down), std::max(west, east));
                    const uint16_t diagonal = std::max(std::max(north_west, south_west), std::max(north_east, south_east));
                    // Straight neighbours keep six sevenths, diagonal ones four fifths: for bytes
                    // these high halves of the products are exactly v * 6 / 7 and v * 4 / 5.
                    const uint8_t m = static_cast<uint8_t>(std::max(static_cast<uint16_t>((uint32_t{straight} * 56174u) >> 16),
                                                                    static_cast<uint16_t>((uint32_t{diagonal} * 52429u) >> 16)));
                    // Halved under enemy fire; no value where enemies stand.
                    const uint8_t fired = static_cast<uint8_t>(0u - static_cast<uint8_t>(fire[cy] != 0));
                    const uint8_t kept = static_cast<uint8_t>((m & ~fired) | ((m >> 1) & fired));
                    const uint8_t v = std::max(here_old[cy], kept);
                    const uint8_t open = static_cast<uint8_t>(0u - static_cast<uint8_t>(strength[cy] == 0));
                    spread[j] = static_cast<uint8_t>(v & open);
                }
            }
            std::memcpy(here + box.y0, spread + (box.y0 - y0), static_cast<size_t>(rows));
            std::memcpy(left_old, here_old, TERRAIN_ROWS);
        }
    }
}

void coarse_weighting(const cell_box& box) {
    const int32_t top = attraction_max > 0 ? attraction_max : 1;
    const int32_t half = attraction_max / 2;
    // Worths stay far below this; the plain division keeps any other case exact.
    const bool small = half >= 0 && half < small_divider::LIMIT / (3 * 255) && top < small_divider::LIMIT;
    const small_divider by_top(top);
    for (int32_t cx = box.x0; cx <= box.x1; ++cx) {
        uint8_t* column = attack_map + cx * TERRAIN_ROWS;
        int32_t cy = box.y0;
        while (cy <= box.y1) {
            // Eight cells of a column share one block.
            const int32_t block = coarse_block_index(cx * 512, cy * 512);
            const int32_t last = std::min(box.y1, cy | 7);
            const int32_t c = block >= 0 ? clamp(target_map[block], 0, half) : 0;
            if (small) {
                const uint64_t m = by_top.scaled(3 * c);
                for (; cy <= last; ++cy) {
                    column[cy] = static_cast<uint8_t>(std::min(255, small_divider::divide_scaled(column[cy], m)));
                }
            } else {
                for (; cy <= last; ++cy) {
                    column[cy] = static_cast<uint8_t>(clamp(c * column[cy] * 3 / top, 0, 255));
                }
            }
        }
    }
}

/// Chooses, strongest command first, the most promising heading next to each head, and
/// spoils the ground a chosen head looks at so that the next ones look elsewhere.
void choose_command_headings(int32_t side) {
    // The commands with a head to choose for, in command order; choosing changes none of
    // their heads or strengths. A head's heading and value are looked up once and kept
    // until a spoiled patch comes near enough to change a cell the look-up reads (two
    // cells round either head).
    struct open_command {
        int32_t index;
        int32_t x, y;
        int32_t strength;
        bool known;
        int32_t heading, value;
    };
    open_command open[COMMANDS_PER_SIDE];
    int32_t open_count = 0;
    for (int32_t i = 0; i < COMMANDS_PER_SIDE; ++i) {
        command_heading[i] = -1;
        command_heading_value[i] = -1;
        const command_record& c = command_table[side][i];
        if (c.head_slot < 0 || c.head_slot >= UNITS_PER_SIDE) continue;
        const unit_record& head = unit_table[side][c.head_slot];
        if (!head.is_used() || unit_is_broken(head)) continue;
        open[open_count++] = {i, head.x, head.y, c.strength, false, -1, 0};
    }
    for (;;) {
        int32_t best = -1;
        int64_t best_score = 0;
        for (int32_t n = 0; n < open_count; ++n) {
            open_command& o = open[n];
            if (!o.known) {
                o.heading = ai_best_heading_at(o.x, o.y, 0);
                o.value = ai_command_value;
                o.known = true;
            }
            ai_command_value = o.value;
            const int64_t score = int64_t{o.strength} * o.value;
            if (score < 0) continue;
            if (best == -1 || score > best_score) {
                best = n;
                best_score = score;
            }
        }
        if (best == -1) return;
        const open_command chosen = open[best];
        // Later choices keep the command order.
        for (int32_t n = best; n + 1 < open_count; ++n) open[n] = open[n + 1];
        --open_count;
        command_heading[chosen.index] = chosen.heading;
        command_heading_value[chosen.index] = chosen.value;
        const command_record& c = command_table[side][chosen.index];
        const uint32_t turn = static_cast<uint32_t>(chosen.heading) - static_cast<uint32_t>(c.enemy_bearing);
        const int32_t diff = static_cast<int32_t>(turn);
        const bool off_enemy = diff > 0x15555555 || diff < -0x15555555;
        if (chosen.value < 255 && off_enemy) {
            const int32_t cx = chosen.x >> 9;
            const int32_t cy = chosen.y >> 9;
            const int32_t own = fine_cell_index(chosen.x, chosen.y);
            if (own >= 0) attack_map[own] = 0;
            for (int32_t k = 0; k < 24; ++k) {
                const int32_t n = fine_cell_at(cx + neighbour_table[k].dx, cy + neighbour_table[k].dy);
                if (n < 0) continue;
                attack_map[n] = static_cast<uint8_t>(attack_map[n] / (k < 8 ? 3 : 2));
            }
            for (int32_t n = 0; n < open_count; ++n) {
                open_command& o = open[n];
                const int32_t dx = (o.x >> 9) - cx;
                const int32_t dy = (o.y >> 9) - cy;
                if (dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4) o.known = false;
            }
        }
    }
}

}  // namespace

void influence_begin(int32_t side, const unit_record& commander) {
    std::memset(attack_map, 0, sizeof attack_map);
    std::memset(enemy_fire_map, 0, sizeof enemy_fire_map);
    std::memset(enemy_strength_map, 0, sizeof enemy_strength_map);
    std::memset(own_strength_map, 0, sizeof own_strength_map);
    std::memset(target_map, 0, sizeof target_map);
    std::memset(enemy_defence_map, 0, sizeof enemy_defence_map);
    own_sum_x = commander.x;
    own_sum_y = commander.y;
    own_count = 1;
    // The enemy mean starts from whatever stands in the enemy's first slot.
    const unit_record& first = unit_table[1 - (side & 1)][0];
    enemy_sum_x = first.x;
    enemy_sum_y = first.y;
    enemy_count = 1;
}

void influence_add_own(const unit_record& u, int32_t str) {
    const int32_t cell = fine_cell_index(u.x, u.y);
    if (cell >= 0) add_capped(own_strength_map[cell], str / 8);
    own_sum_x += u.x;
    own_sum_y += u.y;
    ++own_count;
}

void influence_add_enemy(const unit_record& u, int32_t s, bool in_reserve) {
    enemy_sum_x += u.x;
    enemy_sum_y += u.y;
    ++enemy_count;

    const int32_t cell = fine_cell_index(u.x, u.y);
    const int32_t block = coarse_block_index(u.x, u.y);
    if (cell < 0 || block < 0) return;  // off the map: nothing to mark
    add_capped(enemy_strength_map[cell], s / 8);
    if (!in_reserve) {
        target_map[block] = std::min(MAX_COARSE_VALUE, target_map[block] + std::max<int32_t>(0, u.men));
        enemy_defence_map[block] = std::min(MAX_COARSE_VALUE, enemy_defence_map[block] + s);
    } else {
        enemy_defence_map[block] = std::min(MAX_COARSE_VALUE, enemy_defence_map[block] + 3 * s);
    }
    if (!is_foot_or_horse(u) || u.dest_x != -1) return;
    const bool cover = (terrain_type_at(u.x, u.y) & TERRAIN_COVER_MASK) != 0;
    if (cover) enemy_defence_map[block] = std::min(MAX_COARSE_VALUE, enemy_defence_map[block] + s / 2);
    mark_around(u, s, in_reserve, cover);
}

void influence_finish(int32_t side, int32_t max_value) {
    coarse_neighbour_rule();
    add_places(side, max_value);
    worth_and_spread();
    cell_box box = attack_values();
    if (!box.empty()) {
        spread_attack(box);
        coarse_weighting(box);
    }
    const int32_t ox = static_cast<int32_t>(own_sum_x / own_count);
    const int32_t oy = static_cast<int32_t>(own_sum_y / own_count);
    enemy_centre.x = static_cast<int32_t>(enemy_sum_x / enemy_count);
    enemy_centre.y = static_cast<int32_t>(enemy_sum_y / enemy_count);
    enemy_front_heading = direction_angle(enemy_centre.x - ox, enemy_centre.y - oy);
    choose_command_headings(side);
}
