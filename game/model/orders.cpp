/** @file orders.cpp A commander's orders handed down to its brigade, each unit to a slot of the formation. */
#include <cstdint>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/order_slots.h"
#include "game/model/battle_tables.h"
#include "game/model/command_helpers.h"
#include "game/model/geometry.h"
#include "game/model/position_search.h"
#include "game/model/terrain.h"

// Turns a commander's order into destinations, facings and formation changes for the units that
// follow him in the unit table. issue_order settles his order point and heading, then gathers the
// units concerned; a halt ends there. For other orders it measures the units against the formation
// slots, matches them, and directs those free to obey. The state lives in the unit records: flags
// left by one order decide who obeys the next, and the commander's stored formation is replaced
// last because the bugle test compares it with the new order.
bool order_by_double_click = false;

namespace {

// A full turn spans 32 bits, so this is 2^32 / 12, or 30 degrees, and sums simply wrap around.
constexpr uint32_t TWELFTH_TURN = 0x15555555u;

constexpr uint32_t F_FACING = 0x1;
constexpr uint32_t F_OBLIQUE = 0x2;
constexpr uint32_t F_IDLE = 0x4;
constexpr uint32_t F_VISIBLE = 0x80;
constexpr uint32_t F_SETTLED = 0x400;
constexpr uint32_t F_SLOT_PENDING = 0x800;
constexpr uint32_t F_FALLING_BACK = 0x8000;
constexpr uint32_t F_REFUSE_WINGS = 0xC000;
constexpr uint32_t F_UNDER_FIRE = 0x10000;
constexpr uint32_t F_CAPTURED_OR_DETACHED = 0x2000010;
constexpr uint32_t F_PLACE_AT_ONCE = 0x20000000;
constexpr uint32_t F_CHANGED = 0x80000000u;
// Complement of ORDER_BITS plus F_FALLING_BACK (0x04A08043), so a halt also ends a retreat. A
// change to ORDER_BITS must be mirrored here.
constexpr uint32_t HALT_KEEPS = 0xFB5F7FBCu;
constexpr uint32_t ORDER_BITS = 0x04A00043u;

constexpr int BROKEN = 3;

bool is_human(int side) { return !side_is_computer(side); }

int call_for_order(int order) {
    switch (order) {
        case 1: return SOUND_CDOUBLE;
        case 2: return SOUND_CSKIRM;
        case 4: return SOUND_ROAD_COLUMN;
        case 5: return SOUND_MANEUVER_COLUMN;
        case 6: return SOUND_BATTLE_LINE2;
        // Orders 0, 3 and the halt have no call; play_order_call tests for this value before
        // playing.
        default: return -1;
    }
}

/// Heading of a road column: along the road that leaves the destination's cell nearest to
/// the way the column marches.
uint32_t road_column_heading(const unit_record& c, uint32_t heading) {
    const uint8_t roads = road_bits_at(c.dest_x, c.dest_y);
    const int o = (heading_octant(heading) + 4) & 7;  // octant minus a half turn
    // The road bit tested lies a half turn from the heading returned. With march octant 2, o is 6:
    // bit 6 gives octant 2 (0x40000000), bit 7 gives 3 and bit 5 gives 1. With none of them set
    // the heading stays unrounded.
    if (roads & (1 << o)) return static_cast<uint32_t>((o + 4) & 7) << 29;
    if (roads & (1 << ((o + 1) & 7))) return static_cast<uint32_t>((o - 3) & 7) << 29;
    if (roads & (1 << ((o + 7) & 7))) return static_cast<uint32_t>((o + 3) & 7) << 29;
    return heading;
}

// Height is tried first; failing that, terrain with a 0x38 bit beats terrain without one, even
// from lower down. Two points can thus each beat the other, so this is no sorting order.
bool better_ground(int32_t x, int32_t y, int32_t than_x, int32_t than_y) {
    if (ground_elevation(x, y) > ground_elevation(than_x, than_y)) return true;
    return (terrain_type_at(x, y) & 0x38) != 0 && (terrain_type_at(than_x, than_y) & 0x38) == 0;
}

/// The ordering commander's calls: the player's own orders are called out, the enemy's
/// change of formation is heard as a bugle.
void play_order_call(int side, const unit_record& c, int order, bool human) {
    if (side == player_side && human) {
        const int call = call_for_order(order);
        if (call >= 0) model_calls::play_sound_at(c.x, c.y, call, 0, 0);
    } else if (side != player_side && order != c.formation && elapsed_minutes != 0) {
        if (order == 1 || order == 6) model_calls::play_sound_at(c.x, c.y, SOUND_BBAYONET, 0, 0);
        if (order == 2 || order == 4 || order == 5) model_calls::play_sound_at(c.x, c.y, SOUND_BADVANCE, 0, 0);
    }
}

// gather_command only appends and compares, so an order needs a fresh instance; entries of listed
// from n onward are unset.
struct gathered_command {
    int listed[FORMATION_SLOTS];
    int n = 0;
    int men_first = 0;
    int men_second = 0;
};

/// The regiments that follow the commander and belong to him: broken ones for a rally,
/// the others for every other order. At most one per formation slot is listed.
void gather_command(int side, int slot, int order, int mode, gathered_command& g) {
    const unit_record& c = unit_table[side][slot];
    for (int s = slot + 1; s < UNITS_PER_SIDE; ++s) {
        unit_record& u = unit_table[side][s];
        if (!u.is_used() || u.kind == UNIT_ARTILLERY) continue;
        const bool broken = u.formation == BROKEN;
        if (order == 3 ? !broken : broken) continue;
        if (u.flags & F_CAPTURED_OR_DETACHED) continue;
        // Units skipped above do not end the scan, but the first other unit outside the command
        // does, so a command's units must stand together behind their head.
        if (!is_subordinate(c.id, u.id)) break;
        // Done before the capacity and target tests, so units left unlisted stop falling back too.
        // Clearing F_IDLE as well lets the unit pass the takes test in issue_order.
        if (mode != 0 && order != 3 && (u.flags & F_FALLING_BACK)) u.flags &= ~(F_FALLING_BACK | F_IDLE);
        if (g.n >= FORMATION_SLOTS) continue;
        if (side == player_side || order == 3 || u.target == -1) {
            g.listed[g.n++] = s;
            // Keeps the two largest: 400, 600, 500 men give 400/0, then 600/400, then 600/500.
            if (u.men > g.men_first) {
                g.men_second = g.men_first;
                g.men_first = u.men;
            } else if (u.men > g.men_second) {
                g.men_second = u.men;
            }
            if (order == -1) u.dest_x = -1;
        }
    }
}

}  // namespace

void issue_order(int side, int slot, int order, int mode) {
    if (!valid_unit_ref(side, slot)) return;
    unit_record& c = unit_table[side][slot];
    if (c.kind != UNIT_COMMANDER) return;
    if ((c.id & 0xF) == 0) return;  // division and corps commanders take no brigade orders

    const bool human = is_human(side);
    if (mode == 1) play_order_call(side, c, order, human);

    // A mode 0 re-issue for a human side keeps the stored order point and heading, so the
    // formation stays where it was ordered.
    if (!(mode == 0 && human)) {
        // With F_FACING the destination is only a point to look toward, so the present position
        // counts instead.
        const bool at_position = c.dest_x == -1 || (c.flags & F_FACING);
        c.order_x = at_position ? c.x : c.dest_x;
        c.order_y = at_position ? c.y : c.dest_y;
        if (!human || order == 4 || order_by_double_click) c.formation_heading = c.heading;
        if (order == 4 && !order_by_double_click && c.dest_x != -1 &&
            (c.dest_x != c.x || c.dest_y != c.y)) {
            c.formation_heading = direction_angle(c.dest_x - c.x, c.dest_y - c.y);
            c.formation_heading = road_column_heading(c, c.formation_heading);
        }
        c.flags &= ~F_SLOT_PENDING;
    }
    if (c.order_x == -1) {
        c.order_x = c.x;
        c.order_y = c.y;
    }

    gathered_command g;
    gather_command(side, slot, order, mode, g);
    const int n = g.n;

    if (order == -1) {
        for (int i = 0; i < n; ++i) {
            unit_record& u = unit_table[side][g.listed[i]];
            u.dest_x = -1;
            u.flags = (u.flags & HALT_KEEPS) | F_CHANGED;
        }
        // The commander's own destination and stored formation survive a halt.
        c.flags &= ~F_IDLE;
        return;
    }

    const uint32_t h = c.formation_heading;
    const bool near_destination =
        c.dest_x == -1 || approx_distance(c.dest_x - c.x, c.dest_y - c.y) <= 320;
    const bool base_is_order_point = c.dest_x == -1 || order == 3 || order == 4 ||
                                     near_destination || human || (scenario_flags & 4);
    int32_t base_x = c.order_x, base_y = c.order_y;
    // A computer commander still far from his destination has his slots measured just ahead of
    // him, not at the distant order point.
    if (!base_is_order_point) offset_by_bearing(c.x, c.y, h, 213, base_x, base_y);

    int32_t d[FORMATION_SLOTS][FORMATION_SLOTS] = {};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            int32_t sx = 0, sy = 0;
            formation_slot_position(side, base_x, base_y, c.flags, order, h, k, sx, sy, n, slot,
                                    g.listed[i], g.men_first, g.men_second);
            const unit_record& u = unit_table[side][g.listed[i]];
            d[i][k] = approx_distance(sx - u.x, sy - u.y);
        }
    int slots[FORMATION_SLOTS];
    assign_formation_slots(d, n, slots);

    // Where the units head for: like the base point, but a network battle with players on
    // both sides always takes the order point, and the point ahead lies farther out.
    int32_t goal_x = c.order_x, goal_y = c.order_y;
    if (!base_is_order_point && network_mode != 1)
        offset_by_bearing(c.x, c.y, h, (order == 4 || order == 5) ? 960 : 320, goal_x, goal_y);

    for (int i = 0; i < n; ++i) {
        const int unit_slot = g.listed[i];
        unit_record& u = unit_table[side][unit_slot];
        const int s = slots[i];
        // Modes 0 and 3 pass over units with F_IDLE. Since gathering clears F_FALLING_BACK for
        // other modes, that flag bars a unit only in mode 0. A unit passed over keeps its old slot
        // number.
        const bool takes = (mode == 1 || mode == 2 || !(u.flags & F_IDLE) || order == 3) &&
                           (!(u.flags & F_FALLING_BACK) || order == 3) &&
                           (human || !(u.flags & F_UNDER_FIRE));
        if (!takes) continue;
        u.flags &= ~(F_IDLE | ORDER_BITS);

        int32_t cx = 0, cy = 0;
        formation_slot_position(side, c.x, c.y, c.flags, order, h, s, cx, cy, n, slot, unit_slot,
                                g.men_first, g.men_second);
        // Looks at the change left by an earlier order, so it must be read before this order
        // writes its own below.
        const bool pending_change = u.pending_formation != 255 && u.pending_formation != u.formation;
        if ((c.dest_x == -1 && approx_distance(cx - u.x, cy - u.y) > 320) || pending_change)
            c.flags |= F_SLOT_PENDING;
        u.formation_slot = static_cast<uint8_t>(s);

        int32_t tx = 0, ty = 0;
        formation_slot_position(side, goal_x, goal_y, c.flags, order, h, s, tx, ty, n, slot,
                                unit_slot, g.men_first, g.men_second);
        uint32_t hs = h;
        // Slots 0 and 1 and centred slots keep the heading. With h = 0, a slot on the left faces
        // 0xEAAAAAAB, or 330 degrees.
        if ((c.flags & F_REFUSE_WINGS) && s > 1) {
            const int lateral = slot_lateral_units(order, s);
            if (lateral > 0) hs += TWELFTH_TURN;
            if (lateral < 0) hs -= TWELFTH_TURN;
        }

        bool skirmish = order == 2;
        if (mode == 3) {
            // The computer's regiments take the better ground just ahead of or behind
            // their slot.
            int32_t ax = 0, ay = 0;
            offset_by_bearing(tx, ty, hs, 213, ax, ay);
            if (better_ground(ax, ay, tx, ty)) {
                tx = ax;
                ty = ay;
            } else {
                offset_by_bearing(tx, ty, hs, -213, ax, ay);
                if (better_ground(ax, ay, tx, ty)) {
                    tx = ax;
                    ty = ay;
                }
            }
            if (order == 6 && u.entrenchment < 64 && (u.tip_events & 0x70) == 0x40) skirmish = true;
        }

        const bool broken = u.formation == BROKEN;
        int32_t way = approx_distance(tx - u.x, ty - u.y);
        const int cls = level_class(u.entrenchment);
        // Shortens the way so that entrenched regiments opposing the player stay put: at class 2 a
        // way of 600 counts as 100 and passes the test below.
        if (cls != 0 && side != player_side) way /= 3 * cls;
        if (way < 101 && !broken) {
            // Close enough to stay: the destination becomes a point 160 units ahead that only
            // gives the facing.
            offset_by_bearing(u.x, u.y, hs, 160, u.dest_x, u.dest_y);
            u.flags = (u.flags | F_FACING) & ~F_OBLIQUE;
        } else {
            u.dest_x = tx;
            u.dest_y = ty;
            u.flags &= ~F_FACING;
            if (human && order != 3) u.face_bearing = static_cast<uint8_t>(hs >> 24);
            if (c.flags & F_OBLIQUE) u.flags |= F_OBLIQUE;
        }

        if ((c.flags & F_PLACE_AT_ONCE) && !(u.flags & F_VISIBLE)) {
            // Unseen by the enemy, the regiment is simply set down in its slot.
            if (u.pending_formation != 255) {
                // The earlier pending formation is taken first, so the regiment is set down in it
                // and the wanted formation below is compared with it.
                u.formation = u.pending_formation;
                u.pending_formation = 255;
            }
            place_unit(side, unit_slot, tx, ty, hs, u.formation);
        }

        if (!broken) {
            if (order == 4 || order == 5) {
                u.formation = 0;
                u.pending_formation = 255;
            } else {
                // Columns are taken at once, but line (1) and skirmish order (2) wait as pending;
                // 255 means no change is due.
                const uint8_t wanted = skirmish ? 2 : 1;
                u.pending_formation = u.formation == wanted ? 255 : wanted;
            }
        }
        u.flags |= F_CHANGED;
    }

    // Placing at once serves a single order; left set, it would move unseen regiments again on the
    // next.
    c.flags &= ~F_PLACE_AT_ONCE;
    c.flags |= F_IDLE;
    if (mode != 0) c.flags &= ~F_SETTLED;
    c.formation = static_cast<uint8_t>(order);
}
