/** @file influence_maps.cpp The influence maps' storage and the heading lookups the commanders ask of them.
 */
#include "game/model/influence_maps.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/geometry.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

// Storage and heading lookups for the commanders' choice of direction. Two lookups search grids:
// ai_best_heading_at climbs from a cell to a higher value in the fine attack_map, and
// ai_best_heading compares coarse blocks of target_map. ai_command_heading instead hands out a
// heading already stored per command. The maps and the stored headings must be filled before a
// lookup means anything, and ai_command_value is shared, so a caller reads it before the next
// lookup overwrites it.
uint8_t attack_map[TERRAIN_CELLS];
uint8_t defence_map[TERRAIN_CELLS];
uint8_t spread_buffer[TERRAIN_CELLS];
uint8_t enemy_fire_map[TERRAIN_CELLS];
uint8_t enemy_strength_map[TERRAIN_CELLS];
uint8_t own_strength_map[TERRAIN_CELLS];

int32_t target_map[COARSE_BLOCKS];
int32_t enemy_defence_map[COARSE_BLOCKS];
int32_t coarse_buffer[COARSE_BLOCKS];

const cell_offset neighbour_table[24] = {
    {0, -1}, {1, -1}, {1, 0},  {1, 1},  {0, 1},  {-1, 1},  {-1, 0},  {-1, -1},
    {0, -2}, {1, -2}, {2, -2}, {2, -1}, {2, 0},  {2, 1},   {2, 2},   {1, 2},
    {0, 2},  {-1, 2}, {-2, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2},
};

namespace {

/// neighbour_table as steps of the fine cell index, for cells whose neighbours all exist.
struct neighbour_steps {
    int32_t step[24];
    neighbour_steps() {
        // The fine grid runs column by column, so one cell east is a whole column of 98 entries:
        // (1, -1) becomes 98 - 1 = 97.
        for (int32_t k = 0; k < 24; ++k) step[k] = neighbour_table[k].dx * TERRAIN_ROWS + neighbour_table[k].dy;
    }
};
const neighbour_steps neighbour_step;

}  // namespace

influence_point enemy_centre = {0, 0};
uint32_t enemy_front_heading = 0;
int32_t attraction_max = 0;
int32_t command_heading[COMMANDS_PER_SIDE];
int32_t command_heading_value[COMMANDS_PER_SIDE];
int32_t ai_command_value = 0;

int32_t ai_best_heading_at(int32_t x, int32_t y, int32_t near) {
    const int32_t cell = fine_cell_index(x, y);
    if (cell < 0) {
        ai_command_value = 255;
        return -1;
    }
    const int32_t cx = x >> 9;
    const int32_t cy = y >> 9;
    // The search starts from the cell's own value and takes only strictly greater ones. A cell no
    // neighbour beats gives no heading, and among equals the earlier table entry wins, so the near
    // ring comes before the far one.
    int32_t best = attack_map[cell];
    int32_t chosen = -1;
    const int32_t count = near != 0 ? 8 : 24;
    // The table reaches two cells out. Nearer the edge a bare index step could land in the next
    // column instead of off the map, so the other branch checks each neighbour.
    if (cx >= 2 && cx < TERRAIN_COLUMNS - 2 && cy >= 2 && cy < TERRAIN_ROWS - 2) {
        // Two cells or more from the edge every neighbour exists.
        for (int32_t k = 0; k < count; ++k) {
            const int32_t v = attack_map[cell + neighbour_step.step[k]];
            if (v > best) {
                best = v;
                chosen = k;
            }
        }
    } else {
        for (int32_t k = 0; k < count; ++k) {
            const int32_t n = fine_cell_at(cx + neighbour_table[k].dx, cy + neighbour_table[k].dy);
            if (n < 0) continue;
            if (attack_map[n] > best) {
                best = attack_map[n];
                chosen = k;
            }
        }
    }
    // Under fire a commander will take any way out; the value says so.
    if (enemy_fire_map[cell] != 0) best = 256;
    ai_command_value = best;
    // The style bits shift only the reported value, not the choice: 256 under fire becomes 272
    // with 0x4, 224 with 0x8 and 240 with both.
    if (opponent_style & 0x4) ai_command_value += 16;
    if (opponent_style & 0x8) ai_command_value -= 32;
    // Map bytes end at 255, so 256 can only mean fire. The wide search then gives no heading, nor
    // does it in the last 15 minutes; the near search ignores both conditions.
    if (chosen >= 0 && (near != 0 || (best != 256 && minutes_to_end >= 15))) {
        return static_cast<int32_t>(
            direction_angle(neighbour_table[chosen].dx * 64, neighbour_table[chosen].dy * 64));
    }
    ai_command_value = 255;
    return -1;
}

// A refused reference returns -1 and leaves ai_command_value as the previous lookup set it.
int32_t ai_command_heading(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return -1;
    const unit_record& u = unit_table[side][slot];
    if (u.kind != UNIT_COMMANDER || u.command_index < 0 || u.command_index >= COMMANDS_PER_SIDE) return -1;
    ai_command_value = command_heading_value[u.command_index];
    return command_heading[u.command_index];
}

int32_t ai_best_heading(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return -1;
    const unit_record& u = unit_table[side][slot];
    int32_t px = u.x;
    int32_t py = u.y;
    if (u.dest_x != -1) offset_by_bearing(u.x, u.y, u.heading, 960, px, py);
    // A look-ahead point beyond the north or west edge lies in a block off the map (the
    // shift rounds down), whose neighbours on the map are still worth looking at.
    const int32_t bx = px >> COARSE_SHIFT;
    const int32_t by = py >> COARSE_SHIFT;
    // Starting at 0 means a block without positive worth is never chosen. The middle block itself
    // is not compared.
    int32_t best = 0;
    int32_t result = -1;
    for (int32_t k = 0; k < 8; ++k) {
        const int32_t nx = bx + neighbour_table[k].dx;
        const int32_t ny = by + neighbour_table[k].dy;
        if (nx < 0 || nx >= COARSE_COLUMNS || ny < 0 || ny >= COARSE_ROWS) continue;
        const int32_t v = target_map[nx * COARSE_ROWS + ny];
        if (v > best) {
            best = v;
            // Half a block of 4096 leads to its centre: nx = 3 gives 12288 + 2048 = 14336. The
            // bearing runs from the unit itself, even when the search was centred on the point
            // ahead.
            const int32_t cx = (nx << COARSE_SHIFT) + 2048;
            const int32_t cy = (ny << COARSE_SHIFT) + 2048;
            result = static_cast<int32_t>(direction_angle(cx - u.x, cy - u.y));
        }
    }
    return result;
}
