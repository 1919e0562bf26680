/** @file defence_deal.cpp Valuing, thinning and dealing the positions of a defensive planning. */
#include <cstdint>

#include "game/model/defence_detail.h"
#include "game/model/defence_positions.h"
#include "game/model/geometry.h"
#include "game/model/high_ground_memo.h"
#include "game/model/position_search.h"
#include "game/model/posture.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"

namespace defence_detail {

namespace {

// Turns a list of candidate positions into targets for a side's commands. value_positions weighs
// each one against reserves and the enemy and shifts it to high ground, thin_positions strikes out
// crowded and poor ones, and deal_positions hands out the rest; they must run in that order. All
// work on the shared defence_positions array, where an x of -1 marks an entry as gone, so indexes
// stay valid throughout. The objectives with their nearest threats must already be filled in.
bool remaining(const defence_position& p) {
    return p.x != -1;
}

int32_t distance_to(const defence_position& p, int32_t x, int32_t y) {
    return approx_distance(p.x - x, p.y - y);
}

}  // namespace

void value_positions(int32_t side) {
    for (int32_t i = 0; i < defence_position_count; ++i) defence_positions[i].enemy_distance = NO_THREAT;
    // Ground near own reserves is covered already.
    for (const unit_record& f : unit_table[side]) {
        if (f.kind != UNIT_INFANTRY || !(f.flags & AI_ANY_RESERVE)) continue;
        for (int32_t i = 0; i < defence_position_count; ++i) {
            defence_position& p = defence_positions[i];
            const int32_t d = distance_to(p, f.x, f.y);
            // The cut is proportional and adds up over reserves: a value of 64 with one at 960
            // becomes 32, with a second at the same distance 16.
            if (d < 1920) p.value = p.value * d / 1920;
        }
    }
    int32_t nearest = NO_THREAT;
    for (const unit_record& e : unit_table[1 - side]) {
        if (e.kind != UNIT_INFANTRY || unit_is_broken(e)) continue;
        for (int32_t i = 0; i < defence_position_count; ++i) {
            defence_position& p = defence_positions[i];
            const int32_t d = distance_to(p, e.x, e.y);
            if (d < p.enemy_distance) p.enemy_distance = d;
            if (d < nearest) nearest = d;
        }
    }
    // The front line is worth more.
    for (int32_t i = 0; i < defence_position_count; ++i) {
        defence_position& p = defence_positions[i];
        // Anything within 960 of the closest enemy distance counts as front line. If no enemy
        // infantry is found, both sides stay at NO_THREAT and every position gets the extra half.
        if (p.enemy_distance < nearest + 960) p.value += p.value / 2;
    }
    check_high_ground_memo();
    for (int32_t i = 0; i < defence_position_count; ++i) {
        defence_position& p = defence_positions[i];
        // Comes last, so the enemy distances and values still belong to the spot before the move.
        remembered_high_ground(p.x, p.y, 640, p.x, p.y, 2);
    }
}

void thin_positions(int32_t k, int32_t wanted) {
    int32_t removed = 0;
    for (int32_t i = 0; i < defence_position_count; ++i) {
        defence_position& a = defence_positions[i];
        // The limit is tested once per outer position, so a single strong position may still
        // strike out several neighbours beyond it.
        if (!remaining(a) || k + removed >= wanted) continue;
        for (int32_t j = i + 1; j < defence_position_count; ++j) {
            defence_position& b = defence_positions[j];
            if (!remaining(b) || distance_to(a, b.x, b.y) >= 960) continue;
            ++removed;
            // The better of the pair survives and a tie keeps the earlier one. Once a itself is
            // gone it must not remove others, hence the break.
            if (b.value > a.value) {
                a.x = -1;
                break;
            }
            b.x = -1;
        }
    }
    // This is the number of positions left, as wanted was the length of the list. With 10
    // positions, 6 commands and 2 removed, 8 remain and the 2 cheapest are dropped; the style bit
    // leaves one to spare.
    int32_t keep = wanted - removed;
    if (opponent_style & 0x4) --keep;
    for (int32_t drop = keep - k; drop > 0; --drop) {
        int32_t worst = -1;
        for (int32_t i = 0; i < defence_position_count; ++i) {
            if (!remaining(defence_positions[i])) continue;
            if (worst == -1 || defence_positions[i].value < defence_positions[worst].value) worst = i;
        }
        if (worst == -1) break;
        defence_positions[worst].x = -1;
    }
}

namespace {

// Requiring an empty posture is what limits a command to one position, since dealing fills the
// posture in.
bool eligible_head(int32_t side, const command_record& c) {
    if (c.head_slot < 0 || c.head_slot >= UNITS_PER_SIDE || c.posture != POSTURE_NONE) return false;
    const unit_record& head = unit_table[side][c.head_slot];
    return head.is_used() && !(head.flags & AI_ANY_RESERVE) && head.formation_slot != AI_RALLYING_SLOT &&
           !unit_is_broken(head);
}

bool followed_by_cavalry(int32_t side, int32_t head_slot) {
    return head_slot + 1 < UNITS_PER_SIDE && unit_table[side][head_slot + 1].kind == UNIT_CAVALRY;
}

/// A mobile command rides out toward the most endangered objective it can reach first:
/// 1280 short of that objective's nearest threat, a little to one side.
void send_mobile_command(int32_t side, command_record& c) {
    const unit_record& head = unit_table[side][c.head_slot];
    int32_t best = -1;
    for (int32_t j = 0; j < defence_objective_count; ++j) {
        const defence_objective& o = defence_objectives[j];
        if (o.nearest_threat >= 99999 || o.nearest_unit < 0) continue;
        // The objective qualifies only if the command is nearer to it than the threat. The threat
        // distance is the weighted one from measure_threats, not always the true one.
        if (o.nearest_threat <= approx_distance(o.x - head.x, o.y - head.y)) continue;
        if (best == -1 || o.nearest_threat < defence_objectives[best].nearest_threat) best = j;
    }
    // With no objective in reach the command stays where it is, and the position just dealt to it
    // is overwritten.
    if (best == -1) {
        c.target_x = head.x;
        c.target_y = head.y;
        return;
    }
    const defence_objective& o = defence_objectives[best];
    const unit_record& enemy = unit_table[1 - side][o.nearest_unit];
    uint32_t bearing = direction_angle(o.x - enemy.x, o.y - enemy.y);
    // Tilts the bearing 15 degrees, to one side for odd slots and to the other for even ones, so
    // that mobile commands spread out.
    bearing += (c.head_slot & 1) ? 0x0AAAAAAAu : 0u - 0x0AAAAAAAu;
    offset_by_bearing(enemy.x, enemy.y, bearing, 1280, c.target_x, c.target_y);
}

}  // namespace

void deal_positions(int32_t side) {
    for (;;) {
        int32_t best_position = -1;
        int32_t best_command = -1;
        int64_t best_score = 0;
        for (int32_t i = 0; i < defence_position_count; ++i) {
            const defence_position& p = defence_positions[i];
            if (!remaining(p)) continue;
            for (int32_t ci = 0; ci < COMMANDS_PER_SIDE; ++ci) {
                const command_record& c = command_table[side][ci];
                if (!eligible_head(side, c)) continue;
                const unit_record& head = unit_table[side][c.head_slot];
                int32_t d = distance_to(p, head.x, head.y);
                const bool dug_in = head.kind == UNIT_ARTILLERY ||
                                    (head.kind == UNIT_COMMANDER && head.brigade_count(5) != 0);
                if (d < 640 && dug_in) d /= 2;
                const int32_t divisor = p.value + 1 > 0 ? p.value + 1 : 1;
                // Lowest score wins: near and valuable is best. At a distance of 1280, a value of
                // 31 scores 1920 * 16 / 32 = 960 and a value of 63 scores 480. Adding 1 avoids
                // dividing by zero.
                int64_t score = (int64_t{d} + 640) * 16 / divisor;
                // The surcharge leaves commands with cavalry behind them for late rounds, when the
                // others have mostly been served.
                if (followed_by_cavalry(side, c.head_slot)) score += 5120;
                if (best_position == -1 || score < best_score) {
                    best_position = i;
                    best_command = ci;
                    best_score = score;
                }
            }
        }
        // Each round uses up one position and one command, so the loop ends when either runs out.
        if (best_position == -1) return;

        defence_position& p = defence_positions[best_position];
        command_record& c = command_table[side][best_command];
        unit_record& head = unit_table[side][c.head_slot];
        uint8_t posture = followed_by_cavalry(side, c.head_slot) ? POSTURE_DEFEND_MOBILE : POSTURE_DEFEND;
        // Only positions laid directly on an objective carry its index; those from the arcs have
        // -1 and skip this test.
        if (p.objective >= 0 && defence_objectives[p.objective].nearest_threat > 5120)
            posture = POSTURE_DEFEND_MOBILE;
        head.formation_slot = posture;
        c.target_x = p.x;
        c.target_y = p.y;
        // The facing is an octant, and shifting it by 29 makes it a full bearing: 2 becomes 90
        // degrees.
        c.front_heading = static_cast<int32_t>(static_cast<uint32_t>(p.facing & 7) << 29);
        c.posture = head.formation_slot;
        const int32_t px = p.x;
        const int32_t py = p.y;
        p.x = -1;
        for (int32_t i = 0; i < defence_position_count; ++i) {
            defence_position& other = defence_positions[i];
            // Halving the value of positions near the one just dealt makes the next command prefer
            // a different stretch of ground.
            if (remaining(other) && distance_to(other, px, py) < 1920) other.value /= 2;
        }
        if (posture == POSTURE_DEFEND_MOBILE) send_mobile_command(side, c);
    }
}

}  // namespace defence_detail
