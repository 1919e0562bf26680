/** @file decision_soak_test.cpp Two computer armies with their full rules fight for two game hours; the tables stay sound after every tick and the battle repeats exactly. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "decision_fixture.h"
#include "game/model/terrain.h"

namespace {

constexpr int TICKS = 2 * 60 * TICKS_PER_MINUTE;
constexpr int32_t MAP_W = TERRAIN_COLUMNS * TERRAIN_CELL_UNITS;
constexpr int32_t MAP_H = TERRAIN_ROWS * TERRAIN_CELL_UNITS;

// Each fight() resets the fixture, lays out the same field and armies and steps the battle tick by
// tick with check_tables() after each step. The test runs it twice from the same seed and compares
// digests and counts.
class DecisionSoak : public decision_fixture {
protected:
    // Rolling ground with a few woods, three places between the armies.
    static void lay_out_field() {
        for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x) {
            for (int32_t y = 0; y < HEIGHT_ROWS; ++y) {
                // Columns are stored one after another, 99 entries apart. The ripple gives 0 to 10
                // and alternate 9 by 13 blocks add 8, so heights stay within 0 to 18: x = 9, y = 0
                // gives 63 % 11 + 8 = 16.
                height_grid[x * 99 + y] = static_cast<uint8_t>((x * 7 + y * 3) % 11 + ((x / 9 + y / 13) % 2) * 8);
            }
        }
        for (int32_t i = 0; i < TERRAIN_CELLS; i += 37) terrain_type_grid[i] = 0x20;
        // This pass must come second to win where the strides meet: cell 111 is 3 * 37 and also 5
        // + 2 * 53, so it ends as 0x04.
        for (int32_t i = 5; i < TERRAIN_CELLS; i += 53) terrain_type_grid[i] = 0x04;
        put_place(0, 12000, 25000, 5, NO_OWNER);
        put_place(1, 17000, 24000, 3, 0);
        put_place(2, 22000, 26000, 4, 1);
    }

    // Three brigades of four regiments and a battery each, plus a cavalry brigade.
    static void raise_army(int side) {
        // The sides start 13000 apart in y and face opposite ways. The offsets below put regiments
        // 400 and guns 900 behind their commander, on the side away from the enemy.
        const int32_t y0 = side == 0 ? 31000 : 18000;
        const int facing = side == 0 ? 0 : 8;
        int command = 0;
        for (int b = 0; b < 4; ++b) {
            const int32_t x0 = 9000 + b * 5000;
            // Commander, regiments and battery share this id, which ties them together as a
            // brigade: 0x111 to 0x114 for side 0, 0x211 to 0x214 for side 1.
            const int32_t id = (side == 0 ? 0x100 : 0x200) + 0x10 + b + 1;
            const int head = put(side, UNIT_COMMANDER, x0, y0, 20, id, facing, 1);
            put_command(side, command++, head, -1);
            unit_table[side][head].brigade_count(2) = 4;
            unit_table[side][head].brigade_count(8) = 4;
            for (int r = 0; r < 4; ++r) {
                const int kind = b == 3 ? UNIT_CAVALRY : UNIT_INFANTRY;
                put(side, kind, x0 - 900 + r * 600, y0 + (side == 0 ? 400 : -400), 300 + 60 * r, id, facing, r % 2);
            }
            const int guns = put(side, UNIT_ARTILLERY, x0, y0 + (side == 0 ? 900 : -900), 120, id, facing, 0);
            // The battery heads a command of its own, so brigade b takes command indexes 2b and 2b
            // + 1, eight per side.
            put_command(side, command++, guns, -1);
        }
    }

    // A failed ASSERT only returns from this function, so the caller has to test HasFatalFailure()
    // to stop the battle.
    static void check_tables(int tick) {
        for (int side = 0; side < SIDE_COUNT; ++side) {
            for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
                const unit_record& u = unit_table[side][slot];
                if (u.kind == UNIT_NONE) continue;
                SCOPED_TRACE(testing::Message() << "tick " << tick << " side " << side << " slot " << slot);
                ASSERT_LE(u.kind, UNIT_CAVALRY);
                ASSERT_GE(u.men, 0);
                ASSERT_LE(u.formation, u.kind == UNIT_COMMANDER ? 6 : 4);
                if (u.kind == UNIT_COMMANDER) {
                    ASSERT_GE(u.command_index, -1);
                    ASSERT_LT(u.command_index, COMMANDS_PER_SIDE);
                } else {
                    ASSERT_GE(u.target, -1);
                    ASSERT_LT(u.target, UNITS_PER_SIDE);
                    ASSERT_GE(u.morale, 1);
                    ASSERT_LE(u.morale, 250);
                }
                // A dest_x of -1 means no destination, and dest_y is then not checked. Real
                // destinations may lie up to 1024 units off the map.
                if (u.dest_x != -1) {
                    ASSERT_GE(u.dest_x, -1024);
                    ASSERT_LT(u.dest_x, MAP_W + 1024);
                    ASSERT_GE(u.dest_y, -1024);
                    ASSERT_LT(u.dest_y, MAP_H + 1024);
                }
            }
        }
    }

    /// A digest of both sides' units.
    static uint64_t digest() {
        uint64_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(unit_table);
        // Hashes the raw bytes in order, so empty slots count as well as live units.
        for (size_t i = 0; i < sizeof unit_table; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    }

    /// Runs the battle; the digest of the end and the counts of what happened.
    uint64_t fight(int& decided_breaks, int& removed) {
        // gtest has already called SetUp once, but the second fight needs the tables reset too.
        // The values assigned below replace the fixture's, so they must come after it.
        SetUp();
        unit_decide_step = unit_decide;
        side_plan_step = nullptr;  // the side plan has its own tests; here only the decisions count
        lay_out_field();
        raise_army(0);
        raise_army(1);
        elapsed_minutes = 0;
        game_clock = 600 * TICKS_PER_MINUTE;
        battle_deadline = game_clock + TICKS + 30 * TICKS_PER_MINUTE;
        int live_before = 0;
        for (auto& side : unit_table)
            for (auto& u : side) live_before += u.kind != UNIT_NONE;
        decided_breaks = 0;
        for (int t = 0; t < TICKS; ++t) {
            ++game_clock;
            elapsed_minutes = t / TICKS_PER_MINUTE;
            // Runs from 149 down to 30, because the deadline lies 30 minutes past the last tick;
            // the battle never reaches its end.
            minutes_to_end = std::min(151, (battle_deadline - game_clock) / TICKS_PER_MINUTE);
            update_all_units(-1);
            check_tables(t);
            if (testing::Test::HasFatalFailure()) return 0;
            for (auto& side : unit_table)
                for (auto& u : side)
                    if (u.kind != UNIT_NONE && (u.flags & 0x8000)) ++decided_breaks;
        }
        int live_after = 0;
        for (auto& side : unit_table)
            for (auto& u : side) live_after += u.kind != UNIT_NONE;
        removed = live_before - live_after;
        return digest();
    }
};

TEST_F(DecisionSoak, TwoHoursOfBattleKeepTheTablesSoundAndRepeatExactly) {
    vorlak::random_seed(4242);
    int falling_back = 0;
    int removed = 0;
    const uint64_t first = fight(falling_back, removed);
    ASSERT_FALSE(HasFatalFailure());
    // The armies met: some units fell back at some time.
    EXPECT_GT(falling_back, 0);
    // The computer brigades advanced on each other from 13000 apart and fought.
    int32_t tally = 0;
    for (const auto& side : battle_tally)
        for (const auto& kind : side)
            for (int32_t men : kind) tally += men;
    EXPECT_GT(tally, 0);
    int64_t mean_y[2] = {0, 0};
    for (int side = 0; side < SIDE_COUNT; ++side) {
        int n = 0;
        for (const auto& u : unit_table[side]) {
            if (u.kind == UNIT_NONE) continue;
            mean_y[side] += u.y;
            ++n;
        }
        ASSERT_GT(n, 0);
        mean_y[side] /= n;
    }
    // The mean positions start about 13833 apart (31416 against 17583), so the armies must have
    // closed by more than 7800.
    EXPECT_LT(mean_y[0] - mean_y[1], 6000);
    // The first fight has advanced the random sequence, so it is seeded again.
    vorlak::random_seed(4242);
    int falling_back_again = 0;
    int removed_again = 0;
    const uint64_t second = fight(falling_back_again, removed_again);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first, second);
    EXPECT_EQ(falling_back, falling_back_again);
    EXPECT_EQ(removed, removed_again);
}

}  // namespace
