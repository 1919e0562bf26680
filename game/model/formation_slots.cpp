/** @file formation_slots.cpp Where each slot of a brigade formation lies, and which regiment takes which slot. */
#include "game/model/order_slots.h"

#include <algorithm>
#include <cstdint>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/geometry.h"

namespace {

// Lateral offsets (x 240 map units, positive right of the heading) and depth offsets
// (x 120, negative behind the leader) of each slot, by order code.
constexpr int8_t SLOT_LATERAL[ORDER_CODES][FORMATION_SLOTS] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 1, -1, 1, -3, -3, 3, 3, -5, 5, -5, 5},
    {-2, 2, -6, 6, -10, 10, -14, 14, -9, 9, -11, 11},
    {-1, 1, -1, 1, 0, 0, -2, 2, -3, 3, -5, 5},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6},
    {-1, 1, -3, 3, -5, 5, -7, 7, -9, 9, -11, 11},
};
constexpr int8_t SLOT_DEPTH[ORDER_CODES][FORMATION_SLOTS] = {
    {-2, -4, -6, -8, -10, -12, -14, -16, -9, -10, -11, -12},
    {0, 0, -2, -2, 0, -2, 0, -2, 0, 0, -2, -2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, -1, -1, -1, 0, -2, -2, 0, 0, -2, -2},
    {-1, -4, -7, -10, -13, -16, -19, -22, -25, -28, -31, -34},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr uint32_t TWELFTH_TURN = 0x15555555u;

int order_row(int order) { return order >= 0 && order < ORDER_CODES ? order : 0; }
int slot_column(int slot) { return slot < FORMATION_SLOTS ? slot : FORMATION_SLOTS - 1; }

}  // namespace

int slot_lateral_units(int order, int slot) {
    if (slot < 0) return 0;
    return SLOT_LATERAL[order_row(order)][slot_column(slot)];
}

int slot_depth_units(int order, int slot) {
    if (slot < 0) return 0;
    return SLOT_DEPTH[order_row(order)][slot_column(slot)];
}

void formation_slot_position(int, int32_t x, int32_t y, uint32_t leader_flags, int order,
                             uint32_t leader_heading, int slot, int32_t& out_x, int32_t& out_y,
                             int count, int, int, int men_first, int men_second) {
    const int row = order_row(order);
    int32_t lateral = 0;
    int32_t depth = 320;
    if (slot >= 0) {
        const int s = slot_column(slot);
        lateral = SLOT_LATERAL[row][s] * 240;
        depth = SLOT_DEPTH[row][s] * 120;
        const bool odd = (count & 1) != 0;
        if (odd && row == 2) lateral += 480;
        if (odd && row == 6) lateral += 240;
        if (row == 1 || row == 2 || row == 6) {
            // Small regiments close up: the frontage follows the two largest.
            const int f = clamp((men_first + 20) / 40, 1, 6) + clamp((men_second + 20) / 40, 1, 6);
            if (f < 12) lateral = lateral * f / 12;
        }
        if (row == 1) {
            const bool has_depth = SLOT_DEPTH[row][s] != 0;
            if ((count & 2) == 0) {
                if (odd) lateral += 240;
                if (odd && has_depth) lateral -= 240;
            } else if (!(odd && !has_depth)) {
                lateral += 240;
            }
        }
        depth += 80;
    }
    uint32_t h = leader_heading;
    if (lateral > 0 && (leader_flags & 0x4000)) h += TWELFTH_TURN;
    if (lateral < 0 && (leader_flags & 0x8000)) h -= TWELFTH_TURN;
    out_x = x + scaled_sin(h, depth) + scaled_cos(h, lateral);
    out_y = y + scaled_sin(h, lateral) - scaled_cos(h, depth);
}

void assign_formation_slots(const int32_t d[FORMATION_SLOTS][FORMATION_SLOTS], int n,
                            int slots[FORMATION_SLOTS]) {
    if (n < 0) n = 0;
    if (n > FORMATION_SLOTS) n = FORMATION_SLOTS;
    for (int i = 0; i < n; ++i) slots[i] = i;
    const int m = n < PERMUTED_SLOTS ? n : PERMUTED_SLOTS;
    if (m == 0) return;
    const int first = n - m;
    int64_t best_score = INT64_MAX;
    int64_t best_sum = INT64_MAX;
    // Every assignment in the order of its number digits[0] + digits[1] * m + ... (the
    // first of equal ones wins): that is the lexicographic order of the digits read from
    // the last, so the permutations are stepped through in that order, without the
    // m^m - m! numbers that repeat a digit.
    int order[PERMUTED_SLOTS];
    for (int i = 0; i < m; ++i) order[i] = i;
    int digits[PERMUTED_SLOTS];
    do {
        for (int i = 0; i < m; ++i) digits[i] = order[m - 1 - i];
        int64_t longest = 0, sum = 0, close = 0;
        for (int i = 0; i < m; ++i) {
            const int32_t way = d[first + i][first + digits[i]];
            if (way > longest) longest = way;
            sum += way;
            if (way < 20) ++close;
        }
        const int64_t score = longest - 640 * close;
        if (score < best_score || (score == best_score && sum < best_sum)) {
            best_score = score;
            best_sum = sum;
            for (int i = 0; i < m; ++i) slots[first + i] = first + digits[i];
        }
    } while (std::next_permutation(order, order + m));
}
