/** @file random_battle_forces.cpp Building one side's army for a random battle from its order of battle. */
#include <vector>

#include "game/model/geometry.h"
#include "game/model/random_battle_detail.h"
#include "game/model/terrain.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

namespace random_battle_detail {

namespace {

// Angles are 32-bit with a full circle of 2^32, so a signed value covers half a circle each way
// and sums may wrap harmlessly once cast to unsigned.
constexpr int32_t DEGREES_90 = 0x40000000;
constexpr int32_t DEGREES_150 = 0x6AAAAAAB;

// The angle is relative to the side's facing and the range is measured from the objective. A
// slot's row is its number plus 1, so slot 2 stands 60 degrees to one side at 2304.
struct slot_row {
    int32_t angle;
    int32_t formation;
    int32_t range;
};

/// Deployment slots -1 .. 9 around a line's objective.
constexpr slot_row SLOT_TABLE[11] = {
    {DEGREES_90, 6, 3840},                         // -1
    {-DEGREES_90, 6, 3840},                        // 0
    {0, 6, 1280},                                  // 1
    {0x2AAAAAAA, 6, 2304},                         // 2
    {-0x2AAAAAAA, 6, 2304},                        // 3
    {DEGREES_90, 1, 2304},                         // 4
    {-DEGREES_90, 1, 2304},                        // 5
    {0, 1, 256},                                   // 6
    {0x60000000, 5, 1792},                         // 7
    {-0x60000000, 5, 1792},                        // 8
    {static_cast<int32_t>(0x80000000u), 5, 2304},  // 9
};

/// The point `range` along (angle + facing) from a base, plus 256, kept in the bounds.
void slot_point(int32_t bx, int32_t by, uint32_t direction, int32_t range, int32_t& x, int32_t& y) {
    // Direction 0 leads toward smaller y and a quarter turn toward larger x, hence the minus
    // before the cosine.
    x = clamp(bx + scaled_sin(direction, range) + 256, 768, 33536);
    y = clamp(by - scaled_cos(direction, range) + 256, 768, 49408);
}

/// State of one side's reading of its order of battle.
struct side_builder {
    battle_plan& plan;
    int32_t side;
    // Limit that both counters below are compared with. Each battery adds 3, so side 1 with an
    // army size of 4 has a cap of 12 and takes at most four batteries. Side 0 starts at 0 and
    // gains 2 for each brigade that is not released.
    int32_t cap = 0;
    int32_t brigades_counted = 0;
    int32_t battery_counter = 0;
    // Starts at 297, so the cap has to exceed that before '.' commanders or cavalry can be taken.
    int32_t cavalry_counter = 297;
    uint32_t facing = 0;  ///< side's facing rounded down to a sixteenth
    int32_t advantage = 0;
    int32_t odds = 0;
    // 99 means the reading has not reached its force yet and 0 that it has. Each brigade taken
    // without being released then lowers it by 1, so a negative value tells how many stand.
    int32_t u = 99;  ///< force countdown
    int32_t brigade_slot = 0;
    int32_t battery_slot = 0;
    bool dot_taken = false;   ///< the last commander line was a '.' commander that was taken
    int32_t brigade_id = -1;  ///< id of the brigade whose regiments count now
    int32_t brigade_weight = 0;
    bool brigade_released = false;
    std::vector<int32_t> waiting;  ///< higher commanders waiting for the next commander line

    side_builder(battle_plan& p, int32_t s) : plan(p), side(s) {}

    // Side 0 is built up against the finished strength of side 1, so side 1 must be built first.
    // With a balance of 8 and 9000 on side 1, side 0 stops once it passes 8000. Side 1 stops after
    // army_size brigades that are not released. The 64-bit products keep large strengths from
    // overflowing.
    bool stopped() const {
        if (side == 0) return int64_t{plan.strength[0]} * 9 > int64_t{plan.strength[1]} * plan.balance;
        return u <= -plan.army_size;
    }
    // Entries of -1 are skipped as empty, so they match no id.
    bool used_force(int32_t id) const {
        for (int32_t f : used_forces[side]) {
            if (f != -1 && f == id) return true;
        }
        return false;
    }
    int32_t objective_for() const;
    int32_t place_line(int32_t e, line_kind kind);
    void take(const oob_record& r, line_kind kind, int32_t occurrence);
};

int32_t side_builder::objective_for() const {
    if (brigade_slot < 1) return plan.h;
    // Draw until the side owns it or it is the side's key objective; the key objective is
    // one of the three, so a long run of bad luck ends on it.
    for (int32_t draw = 0; draw < 256; ++draw) {
        // The upper bound of rr is excluded, so this indexes 0 to 2.
        const int32_t o = plan.objective[rr(0, 3)];
        if (place_table[o].owner == side || o == plan.key[side]) return o;
    }
    return plan.key[side];
}

/// Places a taken line (its objective, slot, point, arrival and deployment point) and
/// returns the weight its strength counts with.
int32_t side_builder::place_line(int32_t e, line_kind kind) {
    // The entry's flags must be cleared before this call, since they are only added to or removed
    // here. Positions, destination and weight are provisional until the end, because several later
    // steps move the line.
    scenario_unit_entry& entry = scenario_unit_list[e];
    const int32_t type = plan.type;
    const int32_t objective = objective_for();
    int32_t base_x = place_table[objective].x;
    int32_t base_y = place_table[objective].y;
    if (plan.kind == 3) {
        base_x = plan.centre_x;
        base_y = plan.centre_y;
    }
    int32_t aim_x = base_x;
    int32_t aim_y = base_y;
    if (plan.kind == 2) {
        aim_x = midpoint(base_x, plan.centre_x);
        aim_y = midpoint(base_y, plan.centre_y);
    }
    // True for the side that the balance puts at a disadvantage. Once more than `type` brigades
    // are counted, each placement has one chance in three of moving the slot to 10. Slots only
    // rise after that, so the side's later brigades are late too.
    const bool late_side = (side == 0 && plan.balance < 8) || (side == 1 && plan.balance > 8);
    if (late_side && u < -type && rr(0, 3) == 0) brigade_slot = 10;

    const int32_t s = kind == LINE_BATTERY ? battery_slot : brigade_slot;
    int32_t angle = 0;
    int32_t formation = 0;
    int32_t range = 0;
    if (s >= 10) {
        // Late lines come in from behind, at 150 degrees to either side or straight back, at 4864,
        // 5376 or 5888 from the base.
        range = 4864 + 512 * rr(0, 3);
        const int32_t pick = rr(0, 3);
        angle = pick == 0 ? DEGREES_150 : pick == 1 ? -DEGREES_150 : static_cast<int32_t>(0x80000000u);
        formation = 4;
    } else {
        const slot_row& row = SLOT_TABLE[clamp(s, -1, 9) + 1];
        angle = row.angle;
        formation = row.formation;
        range = row.range;
    }
    if (s < 1 && (plan.seed & 1)) angle = static_cast<int32_t>(0u - static_cast<uint32_t>(angle));
    // Weights are in eighths of a unit's strength: 8 counts it once and 16 twice.
    int32_t weight = kind == LINE_CAVALRY ? 16 : 8;
    if (kind == LINE_BATTERY || kind == LINE_HIGH_COMMAND) {
        formation = (formation == 4 || formation == 5) ? 0 : 1;
        // Draws guns and higher commanders in toward the middle. In slot 2 the angle of 60 degrees
        // becomes 40 and the range 2304 - 256 = 2048, halved to 1024 for a commander. The product
        // needs 64 bits because twice 90 degrees does not fit a signed 32-bit value.
        if (angle >= -DEGREES_90 && angle <= DEGREES_90) angle = static_cast<int32_t>(int64_t{angle} * 2 / 3);
        range -= 256;
        if (kind == LINE_HIGH_COMMAND && s < 7) range /= 2;
        weight = 0;
    }
    plan.slot_angle[e] = angle;

    int32_t x = 0;
    int32_t y = 0;
    slot_point(base_x, base_y, static_cast<uint32_t>(angle) + facing, range, x, y);
    uint32_t line_facing = facing;
    // Flank slots face half their angle outward. With a facing of 0, slots 2 and 3 turn 30
    // degrees, which the shift below rounds down to sixteenths 1 and 14.
    if (brigade_slot >= 1 && brigade_slot <= 6) line_facing += static_cast<uint32_t>(angle / 2);
    entry.x = x;
    entry.y = y;
    entry.variant_mask = -1;
    entry.reserve = 0;
    entry.arrival_minute = plan.start;
    entry.formation = static_cast<uint8_t>(formation);
    entry.facing = static_cast<uint8_t>(line_facing >> 28);
    entry.strength = 100;
    entry.arrival_spread = 0;
    entry.order = 255;
    entry.slot = -1;
    // Formations 0 and 4 head for the aim point; the others have their own position as
    // destination, which must be renewed whenever the line is moved.
    const bool to_aim = formation == 4 || formation == 0;
    entry.dest_x = to_aim ? aim_x : x;
    entry.dest_y = to_aim ? aim_y : y;

    if (kind == LINE_BRIGADE && s <= 0 && type > 0) {
        entry.flags |= LINE_RELEASED;
        weight = 2;
    }
    const uint32_t deploy_angle = facing + (plan.kind == 2 ? 0u : static_cast<uint32_t>(angle / 2));
    // Slots from 10 up normally mean a late arrival, but a line still starts on the field while no
    // more than `type` brigades are there, so that a side does not begin empty.
    if (s < 10 || plan.at_start[side] <= type) {
        if (kind == LINE_BRIGADE && s > 6 && advantage <= 0 && rr(0, 2) != 0 && type < plan.at_start[side]) {
            // The reserve must be set before choose_deploy_point, which picks low ground for it.
            // With type 2, r runs from 4 to 7, the reserve from 400 to 700, and the weight falls
            // from 8 to between 5 and 2.
            const int32_t r = rr(0, 4) + 3 + type / 2;
            entry.reserve = static_cast<int16_t>(r * 100);
            entry.flags |= LINE_RESERVE;
            weight -= r - 1;
            slot_point(base_x, base_y, static_cast<uint32_t>(angle) + facing, 2304, x, y);
            entry.x = entry.dest_x = x;
            entry.y = entry.dest_y = y;
        }
        // Batteries skip the search for ground; settle_side moves those in formation 1 behind a
        // brigade later.
        if (kind != LINE_BATTERY) {
            const int32_t mode = brigade_slot < 7 ? 0 : brigade_slot < 10 ? 1 : 2;
            choose_deploy_point(plan, entry.x, entry.y, deploy_angle, mode, e);
        }
        if (brigade_slot >= 10 && entry.formation != 4 && (terrain_type_at(entry.x, entry.y) & TERRAIN_ROUGH))
            --weight;
        if (angle == 0) entry.flags &= ~LINE_REFUSE_WINGS;
        // The order matters: the flag is read before slots above 4 lose it. A line in slot 5 that
        // was given the flag therefore keeps formation 6 without it.
        if (entry.flags & LINE_REFUSE_WINGS) entry.formation = 6;
        if (brigade_slot > 4) entry.flags &= ~LINE_REFUSE_WINGS;
        // Lines do not stand on top of one another.
        int32_t last = -1;
        // Only the last line found within 960 counts. The new line is pushed straight away from
        // that one to a distance of 960, and the result is not tested again against the others.
        for (int32_t i = plan.first_entry; i < e; ++i) {
            const scenario_unit_entry& other = scenario_unit_list[i];
            if (other.side != side) continue;
            if (approx_distance(other.x - entry.x, other.y - entry.y) < 960) last = i;
        }
        if (last >= 0) {
            const scenario_unit_entry& other = scenario_unit_list[last];
            offset_by_bearing(other.x, other.y, direction_angle(entry.x - other.x, entry.y - other.y), 960,
                              entry.x, entry.y);
        }
        if (entry.flags & LINE_RELEASED) {
            for (int32_t o : plan.objective) {
                // A released line that ends up near an objective is treated as an ordinary one
                // again, at seven eighths of its strength.
                if (approx_distance(place_table[o].x - entry.x, place_table[o].y - entry.y) < 2816) {
                    entry.flags &= ~LINE_RELEASED;
                    weight = 7;
                    break;
                }
            }
        }
        // Renews the destination after the search and the push above; otherwise the line would
        // march back to its first point.
        if (!to_aim) {
            entry.dest_x = entry.x;
            entry.dest_y = entry.y;
        }
        if (kind == LINE_BRIGADE) ++plan.at_start[side];
    } else {
        // Kept at 1 or more because the weight is divided by it.
        const int32_t span = plan.end - plan.start > 0 ? plan.end - plan.start : 1;
        int32_t arrival = plan.start + 10 + rr(0, plan.end - plan.start - 40 - 10 * type);
        // Leaves a late line time to act before the end: with type 0 and slot 10 it arrives at
        // least 40 minutes before.
        const int32_t latest = plan.end - (3 + type) * 10 - s;
        if (arrival > latest) arrival = latest;
        entry.arrival_minute = arrival;
        // The later the arrival, the less the line counts. In a battle of 600 minutes with 300
        // left, (2400 + 120) / 600 gives 4, or half strength; the limits hold it between 2 and 7.
        weight = clamp(((plan.end - arrival) * 8 + 120) / span, 2, 7);
        if (kind == LINE_BATTERY)
            ++pending_arrivals[side][1];
        else if (kind != LINE_HIGH_COMMAND)
            ++pending_arrivals[side][0];
        choose_deploy_point(plan, entry.x, entry.y, deploy_angle, 2, e);
        // The road search has just written formation 4 or 5, so a battery's 0 must be put back
        // after it.
        if (kind == LINE_BATTERY)
            entry.formation = 0;
        else if (entry.formation != 4 && (terrain_type_at(entry.x, entry.y) & TERRAIN_ROUGH))
            --weight;
    }
    // Tighter limits than slot_point uses, applied last because the search and the push can carry
    // a line past the earlier ones.
    entry.x = clamp(entry.x, 2304, 32512);
    entry.y = clamp(entry.y, 2304, 48384);
    entry.dest_x = clamp(entry.dest_x, 2304, 32512);
    entry.dest_y = clamp(entry.dest_y, 2304, 48384);
    entry.initial_reserve = entry.reserve;
    return weight;
}

// Claims the next list entry, places it, then adds the unit to the side's totals. On a full list
// it only sets overflow, which ends the reading at the next record.
void side_builder::take(const oob_record& r, line_kind kind, int32_t occurrence) {
    const int32_t e = plan.next_entry;
    if (e >= SCENARIO_ENTRY_COUNT) {
        plan.overflow = true;
        return;
    }
    ++plan.next_entry;
    const int32_t id = r.id & 0xFFF;
    scenario_unit_entry& entry = scenario_unit_list[e];
    entry.side = entry.initial_side = static_cast<uint8_t>(side);
    // Ids ending in 0 can occur more than once in the order of battle, so the occurrence goes into
    // the bits above: the first 0x120 becomes 0xA120, the second 0xB120.
    entry.id = (id & 0xF) == 0 ? id | ((occurrence + 10) << 12) : id;
    entry.flags = 0;
    plan.kinds[e] = kind;
    if (kind == LINE_BATTERY) battery_counter += 3;
    if (kind == LINE_CAVALRY) cavalry_counter += 3;

    const int32_t weight = place_line(e, kind);
    const bool released = (entry.flags & LINE_RELEASED) != 0;

    // Done after place_line, when the new commander's position is final, and before he joins the
    // waiting list himself, so that he is not set behind his own point.
    if (kind == LINE_BRIGADE || kind == LINE_HIGH_COMMAND) {
        // Higher commanders ride 640 behind the next commander line taken.
        for (int32_t w : waiting) {
            scenario_unit_entry& high = scenario_unit_list[w];
            const uint32_t back = side_direction(plan, side) + 0x80000000u;
            offset_by_bearing(entry.x, entry.y, back, 640, high.x, high.y);
            high.x = clamp(high.x, 2304, 32512);
            high.y = clamp(high.y, 2304, 48384);
        }
        waiting.clear();
    }
    switch (kind) {
        case LINE_HIGH_COMMAND:
            waiting.push_back(e);
            plan.strength[side] += 770 + plan.type;
            // With no brigade current, infantry records that follow add nothing until the next
            // brigade is taken.
            brigade_id = -1;
            break;
        case LINE_BRIGADE:
            // Moves on by one or two slots, so brigades spread around the objective and may leave
            // gaps.
            brigade_slot += rr(0, 2) + 1;
            if (side == 0 && !released) ++brigades_counted;
            // The regiments come as later records with the same id. They are counted with the
            // weight and release state saved here.
            brigade_id = id;
            brigade_weight = weight;
            brigade_released = released;
            if (!released) --u;
            break;
        case LINE_BATTERY:
            ++battery_slot;
            plan.strength[side] += ((r.quality & 7) + 5) * r.men * weight / 8;
            plan.men[side] += r.men;
            break;
        case LINE_CAVALRY:
            brigade_slot += rr(0, 2) + 1;
            plan.strength[side] += ((r.quality & 7) + 5) * r.men * weight / 8;
            if (!brigade_released) plan.men[side] += r.men;
            // The regiment rides with its commander's brigade, not on a line of its own.
            entry.side = 255;
            break;
        default:
            break;
    }
    // More brigades on side 0 make room for more guns: three allow a cap of 6, which is two
    // batteries.
    if (side == 0) cap = 2 * brigades_counted;
}

}  // namespace

// Reads the order of battle once from top to bottom, so what is taken depends on record order: a
// commander must come before his regiments, and guns count only after a first brigade.
void build_side(battle_plan& plan, int32_t side) {
    side_builder b(plan, side);
    const int32_t f = plan.army_size;
    const int32_t bal = plan.balance;
    b.cap = side == 1 ? 3 * f : 0;
    b.facing = (side_direction(plan, side) >> 28) << 28;
    b.advantage = side == 0 ? bal - 8 : 8 - bal;
    // The chance of starting at a record is one in odds, and each infantry record lowers odds by
    // 1. For side 0 with balance 8 and army size 10 it begins at 42 - 16 = 26.
    b.odds = side == 0 ? 42 - (bal * f) / 5 : 36 - f;
    plan.men[side] = plan.strength[side] = plan.at_start[side] = 0;
    pending_arrivals[side][0] = pending_arrivals[side][1] = 0;

    const bool defending = (plan.kind == 0 && side == 0) || (plan.kind == 1 && side == 1);
    int32_t s0 = plan.kind == 2 ? side + 4 : rr(0, plan.spread) + 1;
    // Drawn even where the lines below replace the slot. Skipping the draw would shift the random
    // numbers that follow and change the battle a seed gives.
    b.brigade_slot = rr(0, 2) + s0;
    if (defending) {
        b.brigade_slot = 1;
        s0 = 1;
    } else if (plan.kind == 3) {
        b.brigade_slot = 9;
    }
    b.battery_slot = clamp(rr(0, 2) + s0, 1, 99);

    const int32_t force = plan.force[side];
    const int32_t size = plan.size[side];
    // One counter for each possible 12-bit id.
    std::vector<int16_t> seen(4096, 0);
    for (const oob_record& r : *plan.oob[side]) {
        if (plan.overflow) break;
        const int32_t id = r.id & 0xFFF;
        const bool ends0 = (id & 0xF) == 0;
        const bool corps = (id & 0xFF) == 0;
        const int32_t occurrence = ends0 ? seen[id]++ : 0;
        const bool stopped = b.stopped();
        // Reading goes on after the side has enough brigades, because batteries may still be
        // missing. It ends once both counters have reached the cap too.
        if (stopped && b.cap <= b.battery_counter && b.cap <= b.cavalry_counter) break;

        if (force != -1) {
            if (id == force) {
                // Draws until the countdown is 0, and the line below forces 0 after 4096 failures.
                // A countdown already at 0 or less is left alone, so meeting the id again does not
                // restart the count.
                for (int32_t draw = 0; b.u > 0 && draw < 4096; ++draw) b.u = rr(0, size + 1);
                if (b.u > 0) b.u = 0;
            } else if (b.u > 10) {
                b.u = 99;
            }
        } else if (b.u > 10) {
            b.u = rr(0, b.odds) == 0 ? 0 : 99;
        }

        switch (r.kind) {
            case UNIT_INFANTRY:
                --b.odds;
                if (b.brigade_id == id) {
                    plan.strength[side] +=
                        ((r.quality & 7) + 5) * r.men * b.brigade_weight / 8 + b.brigade_weight * 200 / 8;
                    if (!b.brigade_released) plan.men[side] += r.men;
                }
                break;
            case UNIT_ARTILLERY:
                // Below 0 means that at least one brigade has been taken, so guns do not come
                // before the infantry.
                if (b.cap > b.battery_counter && b.u < 0) b.take(r, LINE_BATTERY, occurrence);
                break;
            case UNIT_CAVALRY:
                if (b.cap > b.cavalry_counter && b.u < 0 && b.dot_taken) b.take(r, LINE_CAVALRY, occurrence);
                break;
            case UNIT_COMMANDER: {
                b.brigade_id = -1;
                bool taken = false;
                if (r.name[0] == '.') {
                    if (b.cap > b.cavalry_counter) taken = rr(0, 3) == 0 && !ends0;
                    b.dot_taken = taken;
                } else {
                    b.dot_taken = false;
                    taken = !stopped;
                    if (taken && ends0) {
                        if (side == 0) {
                            // Bits 8 to 11 of the id name the corps. Side 0 takes only ids ending
                            // in 00, from the force's own corps or once it has some strength; side
                            // 1 takes the other ids ending in 0, such as 0x120.
                            const bool own_corps = ((id >> 8) & 0xF) == ((force >> 8) & 0xF);
                            taken = corps && (own_corps || plan.strength[0] > 0);
                        } else {
                            taken = !corps && b.u > -plan.army_size;
                        }
                    }
                    if (taken && b.used_force(id)) taken = false;
                    // Before the force is reached only corps ids pass, so a corps commander listed
                    // ahead of the force is not lost.
                    if (taken && b.u > 0 && !corps) taken = false;
                }
                if (taken) b.take(r, ends0 ? LINE_HIGH_COMMAND : LINE_BRIGADE, occurrence);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace random_battle_detail
