/** @file retreat.cpp Judging a unit's way against threats, choosing where to retreat, falling back. */
#include "game/model/retreat.h"

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/command_chain.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/movement_detail.h"
#include "game/model/players.h"

using namespace movement_detail;

// Decides where a threatened unit goes and writes that into its destination. check_retreat_path
// looks at the threat in the octant the unit is heading for and keeps the destination, drops it or
// asks retreat_heading for a new direction. retreat_heading prefers a commander to rally on when
// the threats are far enough off, and otherwise picks the most open octant. fall_back uses no
// threat distances: it steps back from the present heading or makes for the commander.
int32_t rally_commander = -1;

namespace {

constexpr uint32_t RESERVE_FLAGS = 0x40000000u | 0x20000u;
constexpr uint32_t RELEASED_BY_SUBORDINATE = 0x2000;
constexpr uint32_t ATTACHED = 0x400000;
constexpr uint32_t ADVANCING = 0x4000000;

// A commander held in reserve is released when one of its units has to retreat.
void release_commander_reserve(int32_t side, int32_t c) {
    unit_record& cmd = unit_table[side][c];
    // release_reserve clears both of these bits, so a second retreat under the same commander does
    // nothing here.
    if (!(cmd.flags & RESERVE_FLAGS)) return;
    const int32_t line = cmd.scenario_index();
    if (line < SCENARIO_ENTRY_COUNT) scenario_unit_list[line].reserve = 0;
    cmd.flags |= RELEASED_BY_SUBORDINATE;
    release_reserve(side, c);
}

// Returns the lowest slot that fits, not the nearest commander. Artillery accepts any broken
// commander of its side, other units only one they are subordinate to.
int32_t first_rallying_commander(int32_t side, const unit_record& u) {
    for (int32_t s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& c = unit_table[side][s];
        if (c.kind != UNIT_COMMANDER || c.formation != BROKEN) continue;
        if (u.kind == UNIT_ARTILLERY || is_subordinate(c.id, u.id)) return s;
    }
    return -1;
}

}  // namespace

uint32_t retreat_heading(int32_t side, int32_t slot, const int32_t threat[THREAT_OCTANTS],
                         const int32_t friend_distance[FRIEND_DIRECTIONS]) {
    rally_commander = -1;
    if (!valid_unit_ref(side, slot)) return 0x10000000u;
    const unit_record& u = unit_table[side][slot];
    const int32_t c = find_commander(side, slot);
    // Asking for a heading has this side effect even when the commander plays no part in the
    // answer.
    if (c != -1) release_commander_reserve(side, c);

    int32_t nearest_threat = threat[0];
    for (int o = 1; o < THREAT_OCTANTS; ++o) {
        if (threat[o] < nearest_threat) nearest_threat = threat[o];
    }

    bool smooth = false;
    int32_t r = c;
    if (c != -1 && unit_table[side][c].formation == BROKEN) {
        rally_commander = c;
    } else if (u.formation == BROKEN) {
        if (nearest_threat <= 960) {
            smooth = true;
        } else {
            r = first_rallying_commander(side, u);
            rally_commander = r;
            // With no broken commander to rally on, the unit's own commander may still give the
            // direction below, while rally_commander stays -1.
            if (r == -1) r = c;
        }
    }

    if (!smooth && nearest_threat > 960 && r != -1) {
        const unit_record& rp = unit_table[side][r];
        if ((u.formation == BROKEN && rp.formation == BROKEN) || (u.flags & ATTACHED)) {
            int32_t tx = 0;
            int32_t ty = 0;
            destination_or_position(rp, tx, ty);
            const uint32_t b = direction_angle(map_delta(tx, u.x), map_delta(ty, u.y));
            // The way to the commander counts only if its octant is clear beyond 1920; otherwise
            // the octants are weighed as for any unit.
            if (threat[heading_octant(b)] > 1920) return b;
        }
    }

    // Away from the threats: the octant with the most room, its neighbours counting half
    // and the next ones a quarter, a friend on that side adding some.
    int32_t best = 0;
    // With a threat at 800 in octant 0 and 5120 elsewhere, octant 0 sums to 8480, octant 1 to
    // 10640, octant 2 to 11720 and octant 3 to 12800. Octants 4 and 5 only equal that, and the
    // strict comparison keeps the first, so 3 wins. A friend at index 17 would lift octant 4 to
    // 13440.
    int32_t best_sum = 0;
    for (int o = 0; o < THREAT_OCTANTS; ++o) {
        int32_t sum = threat[o] + threat[(o + 1) & 7] / 2 + threat[(o + 7) & 7] / 2 +
                      threat[(o + 2) & 7] / 4 + threat[(o + 6) & 7] / 4;
        if (friend_distance[4 * o + 1] != -1) sum += 640;
        if (o == 0 || sum > best_sum) {
            best = o;
            best_sum = sum;
        }
    }
    // The full circle is 2^32, so an octant is 0x20000000 and the added half octant is 22.5
    // degrees: octant 3 gives 0x70000000, or 157.5 degrees.
    return static_cast<uint32_t>(best) * 0x20000000u + 0x10000000u;
}

int32_t check_retreat_path(int32_t side, int32_t slot, const int32_t threat[THREAT_OCTANTS],
                           const int32_t friend_distance[FRIEND_DIRECTIONS]) {
    if (!valid_unit_ref(side, slot)) return 0;
    unit_record& u = unit_table[side][slot];
    if (!has_destination(u)) return 0;
    const int o = heading_octant(direction_angle(map_delta(u.dest_x, u.x), map_delta(u.dest_y, u.y)));
    const int32_t t = threat[o];
    const int32_t ahead = friend_distance[4 * o];
    // A friend straight ahead, no farther off than the threat, stands between them, so the way
    // counts as clear.
    if (t == -1 || t >= 1280 || (ahead != -1 && ahead <= t)) return 0;

    // The nearest friend in any direction decides. With the threat at 1000, a friend at 400 gives
    // 3 and the destination stays, one at 700 gives 1 and the unit stops, and none under 1000
    // gives 0 and it turns away by 640.
    int m = 0;
    for (int d = 0; d < FRIEND_DIRECTIONS; ++d) {
        const int32_t f = friend_distance[d];
        if (f == -1) continue;
        if (f < t / 2) {
            m = 3;
        } else if (f < t && m < 1) {
            m = 1;
        }
    }
    if (m != 3) {
        u.dest_x = -1;
        if (m == 0) {
            const uint32_t h = retreat_heading(side, slot, threat, friend_distance);
            offset_by_bearing(u.x, u.y, h, 640, u.dest_x, u.dest_y);
        }
    }
    return 1;
}

void fall_back(int32_t side, int32_t slot) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_NONE || (u.flags & CAPTURED)) return;
    if (network_mode != 0 && u.owner_player != local_player_index) return;

    u.flags &= ~(FACING_ORDER | OBLIQUE | CLOSING | AT_THE_DOUBLE | WAVERING | CHARGING | ADVANCING);
    u.flags |= FALLING_BACK | CHANGED;
    if (u.kind == UNIT_ARTILLERY && u.formation != COLUMN) {
        // Guns in battery cannot walk away: they limber up first.
        u.pending_formation = COLUMN;
        // Raises the count to at least 1 but leaves a higher one as it is.
        if (u.limber_count() < 1) u.limber_count() = 1;
        u.flags &= ~(FALLING_BACK | DETACHED);
        return;
    }
    offset_by_bearing(u.x, u.y, u.heading, -640, u.dest_x, u.dest_y);
    const int32_t c = find_commander(side, slot);
    // A commander is not his own goal, and skirmishers and detached units keep the point 640
    // behind them.
    if (c != -1 && c != slot && (u.flags & ATTACHED) && u.formation != SKIRMISH &&
        !(u.flags & DETACHED)) {
        destination_or_position(unit_table[side][c], u.dest_x, u.dest_y);
    }
}
