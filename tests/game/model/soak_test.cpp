/** @file soak_test.cpp Two small armies march into contact and fight for 4000 ticks; the tables stay sound after every tick. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/model/command_chain.h"
#include "game/model/melee.h"
#include "game/model/movement.h"
#include "game/model/retreat.h"
#include "simulation_fixture.h"

namespace {

// Plays a whole battle through update_all_units with soak_decision installed as the unit hook, and
// scans the unit and tally tables after each tick. raise_army and lay_out_ground build the start
// position; from then on the hook picks targets and destinations, and calls the melee, capture and
// retreat code according to the distance that nearest_enemy finds. The counters are globals
// because the hook gets only side and slot; the test zeroes them before the first tick. At the end
// the losses and melee counts show that the run really exercised fighting.
int melee_calls = 0;
int captures_reported = 0;

// Scans the other side's occupied slots, commanders included. The strict comparison gives a tie to
// the lowest slot. With no enemy left it returns -1 and leaves distance at 1 << 30.
int32_t nearest_enemy(int side, const unit_record& u, int32_t& distance) {
    distance = 1 << 30;
    int32_t best = -1;
    for (int s = 0; s < UNITS_PER_SIDE; ++s) {
        const unit_record& e = unit_table[1 - side][s];
        if (e.kind == UNIT_NONE) continue;
        const int32_t d = approx_distance(e.x - u.x, e.y - u.y);
        if (d < distance) {
            distance = d;
            best = s;
        }
    }
    return best;
}

// A rough stand-in for the unit decisions, which live elsewhere: engage the nearest enemy,
// close and fight, fall back when shaken, run when broken, march on when idle.
void soak_decision(int32_t side, int32_t slot) {
    unit_record& u = unit_table[side][slot];
    if (u.kind == UNIT_COMMANDER || (u.flags & 0x2000000)) return;
    int32_t d = 0;
    const int32_t e = nearest_enemy(side, u, d);
    if (e < 0) return;
    const unit_record& enemy = unit_table[1 - side][e];
    // The slot was occupied a moment ago, so a target set here is valid; beyond 1279 the old one
    // is dropped.
    u.target = static_cast<int16_t>(d < 1280 ? e : -1);

    if (u.kind == UNIT_ARTILLERY) {
        // A pending change to formation 0 is completed here and 255 marks that nothing is pending.
        // The else leaves the change to formation 1 for a later decision, once the battery has no
        // destination.
        if (u.pending_formation == 0) {
            u.formation = 0;
            u.pending_formation = 255;
            u.limber_count() = 3;
        } else if (u.formation == 0 && u.dest_x == -1) {
            u.formation = 1;
            u.limber_count() = 0;
        }
    }
    if (u.stress > 0) --u.stress;
    if (d < 213 && enemy.kind != UNIT_COMMANDER && u.formation != 3) {
        ++melee_calls;
        resolve_melee(side, slot, 1 - side, e, -1);
        // The melee can empty this unit's own slot; going on would give orders to an empty record.
        if (u.kind == UNIT_NONE) return;
    }
    // Formation 3 is tested again after the melee, which may have just broken the unit. Each path
    // in this block returns, so a broken unit never falls back or marches on below.
    if (u.formation == 3) {
        if (d < 150 && !(u.flags & 0x2000000)) {
            report_unit_captured(side, slot);
            ++captures_reported;
            return;
        }
        // A new flight point is chosen only when the last one is used up, not at each decision.
        if (u.dest_x == -1) {
            int32_t threat[THREAT_OCTANTS];
            int32_t friends[FRIEND_DIRECTIONS];
            // Only the nearest enemy is entered as a threat: its octant gets the real distance,
            // the other octants the far value 5120.
            for (int32_t& t : threat) t = 5120;
            for (int32_t& f : friends) f = -1;
            threat[octant_of(enemy.x - u.x, enemy.y - u.y)] = d;
            const uint32_t h = retreat_heading(side, slot, threat, friends);
            offset_by_bearing(u.x, u.y, h, 640, u.dest_x, u.dest_y);
            // This call is given no heading, so the destination has to be in the unit record
            // before it.
            check_retreat_path(side, slot, threat, friends);
        }
        return;
    }
    // With morale 100 a unit holds at stress 50 and falls back at 51. One that already carries
    // 0x8000 is not sent back again.
    if (u.stress * 2 > u.morale && !(u.flags & 0x8000)) {
        fall_back(side, slot);
        return;
    }
    // The destination is where the enemy stands now and is not renewed until it has been used up.
    // From 213 to 300 a unit neither fights nor advances.
    if (u.dest_x == -1 && d > 300 && u.kind != UNIT_ARTILLERY) {
        u.dest_x = enemy.x;
        u.dest_y = enemy.y;
        if (d < 600 && u.kind == UNIT_INFANTRY) u.flags |= 0x40;  // closing to melee
    }
}

void raise_army(int side, int32_t y, int facing16, int32_t march_to_y) {
    const int32_t id = side == 0 ? 0x111 : 0x211;
    create_unit(side, UNIT_COMMANDER, 12000, y, 20, id, facing16, 4);
    for (int i = 0; i < 8; ++i) {
        // Infantry stands at x 4000, 5800 and so on to 16600, with 300 to 580 men, so the figure
        // count differs from regiment to regiment.
        const int slot = create_unit(side, UNIT_INFANTRY, 4000 + i * 1800, y, 300 + i * 40, id, facing16, i % 3 == 0 ? 1 : 0);
        unit_table[side][slot].dest_x = 4000 + i * 1800;
        unit_table[side][slot].dest_y = march_to_y;
        unit_table[side][slot].quality = static_cast<uint8_t>(2 + i % 4);
        // Builds for example "Reg 0-3": seven characters and the closing zero, so the name field
        // must hold at least eight bytes.
        const char name[] = {'R', 'e', 'g', ' ', static_cast<char>('0' + side), '-', static_cast<char>('0' + i), 0};
        std::memcpy(unit_table[side][slot].name, name, sizeof name);
    }
    for (int i = 0; i < 2; ++i) {
        // The guns start 600 behind their own line: y 19400 for side 0 and 27600 for side 1. Both
        // sides' guns are sent to the middle, (20000 + 27000) / 2 = 23500.
        const int slot = create_unit(side, UNIT_ARTILLERY, 7000 + i * 8000, y - (side == 0 ? 600 : -600), 110, id + 0x100, facing16, i);
        unit_table[side][slot].dest_x = 7000 + i * 8000;
        unit_table[side][slot].dest_y = (y + march_to_y) / 2;
    }
    for (int i = 0; i < 2; ++i) {
        const int slot = create_unit(side, UNIT_CAVALRY, 2000 + i * 16000, y, 250, id, facing16, 0);
        // Both cavalry units, starting at x 2000 and 18000, head for the same x, which crowds them
        // together.
        unit_table[side][slot].dest_x = 9000;
        unit_table[side][slot].dest_y = march_to_y;
    }
}

// Woods, an orchard, a marsh, a road and a hill across the field.
void lay_out_ground() {
    for (int cx = 5; cx < 15; ++cx) {
        // The grids are stored column by column, so the index is column times rows plus row.
        for (int cy = 40; cy < 44; ++cy) terrain_type_grid[cx * TERRAIN_ROWS + cy] = 0x10;
    }
    for (int cx = 20; cx < 26; ++cx) terrain_type_grid[cx * TERRAIN_ROWS + 45] = 0x08;
    for (int cy = 38; cy < 50; ++cy) {
        terrain_type_grid[30 * TERRAIN_ROWS + cy] = 0x02;
        terrain_feature_grid[30 * TERRAIN_ROWS + cy] = 0x01;
        // Bit 0 links to the previous row and bit 4 to the next. Row 38 gets only bit 4 and row 49
        // only bit 0, so neither end points at a cell without road.
        road_grid[18 * TERRAIN_ROWS + cy] = (cy > 38 ? 1 : 0) | (cy < 49 ? 1 << 4 : 0);
    }
    for (int cx = 10; cx < 30; ++cx)
        for (int cy = 44; cy < 50; ++cy) height_grid[cx * HEIGHT_ROWS + cy] = static_cast<uint8_t>(cy - 40);
}

// Returns the first breach as text with side and slot, or an empty string when all holds, so the
// assertion prints the cause.
std::string check_invariants() {
    for (int side = 0; side < SIDE_COUNT; ++side) {
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            const std::string where = std::to_string(side) + ":" + std::to_string(slot);
            if (u.kind > UNIT_CAVALRY && u.kind != UNIT_NONE) return where + " kind " + std::to_string(u.kind);
            if (u.kind == UNIT_NONE) continue;
            if (u.men < 0) return where + " men " + std::to_string(u.men);
            // Rounds to the nearest 40 men per figure: 300 men give 320 / 40 = 8, 580 give 15.
            if ((u.men + 20) / 40 > FIGURE_SLOTS) return where + " too many figures";
            int present = 0;
            for (uint8_t state : u.figure_state) present += (state & FIGURE_PRESENT) != 0;
            if (present > FIGURE_SLOTS) return where + " figures";
            if (u.kind != UNIT_COMMANDER && u.target != -1) {
                if (u.target < 0 || u.target >= UNITS_PER_SIDE) return where + " target out of range";
                // The hook renews a target only when the unit's turn comes, so a slot emptied in
                // between must have the targets pointing at it dropped within the same tick.
                if (unit_table[1 - side][u.target].kind == UNIT_NONE) return where + " targets an empty slot";
            }
            // Far wider than the starting positions, so fleeing units may leave the field while a
            // runaway coordinate is still caught.
            if (u.x < -200000 || u.x > 300000 || u.y < -200000 || u.y > 300000) return where + " wandered off";
        }
        for (const auto& kind : battle_tally[side])
            for (int32_t column : kind)
                if (column < 0) return "negative tally";
    }
    return "";
}

class Soak : public simulation_fixture {
protected:
    void TearDown() override {
        // Takes the hook out so that soak_decision does not run in later tests.
        unit_decide_step = nullptr;
        simulation_fixture::TearDown();
    }
};

TEST_F(Soak, FourThousandTicksOfBattleKeepTheTablesSound) {
    lay_out_ground();
    difficulty = 2;
    human_side_mask = 1;
    player_side = 0;
    // Each army marches to the other's starting line, so they must meet.
    raise_army(0, 20000, 8, 27000);
    raise_army(1, 27000, 0, 20000);
    unit_decide_step = soak_decision;
    melee_calls = 0;
    captures_reported = 0;
    // A fixed seed makes the run repeatable, so a failure comes back at the same tick.
    vorlak::random_seed(20240517);
    bool melee_seen = false;
    int32_t men_at_start = 0;
    for (const auto& side : unit_table)
        for (const auto& u : side)
            if (u.kind != UNIT_NONE) men_at_start += u.men;

    for (int tick = 0; tick < 4000; ++tick) {
        game_clock = tick;
        // The minutes are kept in line with the clock by hand, and both are set before the step
        // that reads them.
        elapsed_minutes = tick / TICKS_PER_MINUTE;
        update_all_units(-1);
        const std::string broken = check_invariants();
        ASSERT_EQ(broken, "") << "after tick " << tick;
        // The melee flag is sampled after each tick and accumulated, as it need not still be set
        // at the end.
        for (const auto& side : unit_table)
            for (const auto& u : side) melee_seen |= u.kind != UNIT_NONE && (u.flags & 0x100000);
    }

    // The battle really was fought: fire killed men on both sides and units came to blows.
    int32_t fire_losses[2] = {0, 0};
    // Column 1 is summed over all unit kinds, so it does not matter which kind suffered the
    // losses.
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int kind = 0; kind < TALLY_KINDS; ++kind) fire_losses[side] += battle_tally[side][kind][1];
    EXPECT_GT(fire_losses[0], 0);
    EXPECT_GT(fire_losses[1], 0);
    EXPECT_TRUE(melee_seen);
    EXPECT_GT(melee_calls, 0);
    int32_t men_at_end = 0;
    for (const auto& side : unit_table)
        for (const auto& u : side)
            if (u.kind != UNIT_NONE) men_at_end += u.men;
    EXPECT_LT(men_at_end, men_at_start);
}

}  // namespace
