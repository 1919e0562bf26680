/** @file awards_test.cpp The three battle awards and handing commands to players, over small unit tables. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/model/battle_tables.h"
#include "game/shell/after_action.h"
#include "game/shell/battle_awards.h"
#include "game/shell/shell_globals_guard.h"

namespace {

// The tables are the battle's own: each test puts back what it found, for a line's strength of
// -1 left behind would make the next battle's save one that no load takes.
class AwardTables : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(kept_units_, unit_table, sizeof unit_table);
        std::memcpy(kept_strength_, initial_strength, sizeof initial_strength);
        clear_unit_tables();
        std::memset(initial_strength, 0, sizeof initial_strength);
        difficulty = 2;
        player_side = 0;
        network_mode = 0;
    }
    void TearDown() override {
        std::memcpy(unit_table, kept_units_, sizeof unit_table);
        std::memcpy(initial_strength, kept_strength_, sizeof initial_strength);
    }
    /// A unit with its starting strength, men left and men it has hit.
    static void unit(int side, int slot, uint8_t kind, int32_t id, int start, int men, int inflicted,
                     int32_t x = 0, int32_t y = 0) {
        unit_record& u = unit_table[side][slot];
        u.kind = kind;
        u.id = id;
        u.flags = 0x80;
        u.men = static_cast<int16_t>(men);
        u.strength_index = static_cast<int16_t>(slot);
        initial_strength[side][slot] = start;
        if (kind != UNIT_COMMANDER) u.casualties_inflicted = inflicted;
        u.x = x;
        u.y = y;
        std::snprintf(u.name, sizeof u.name, "U%d-%d", side, slot);
    }

private:
    shell_globals_guard kept_globals_;
    unit_record kept_units_[SIDE_COUNT][UNITS_PER_SIDE];
    int32_t kept_strength_[SIDE_COUNT][OOB_LINE_COUNT];
};

TEST_F(AwardTables, WeightedLossesDecideTheMostEffectiveUnit) {
    unit(0, 0, UNIT_COMMANDER, 0x110, 2, 2, 0);
    unit(0, 1, UNIT_INFANTRY, 0x111, 500, 400, 250);   // 250 - 100 = 150
    unit(0, 2, UNIT_ARTILLERY, 0x112, 100, 60, 260);   // 260 - 3 * 40 = 140
    unit(0, 3, UNIT_CAVALRY, 0x113, 300, 280, 185);    // 185 - 2 * 20 = 145
    unit(1, 0, UNIT_INFANTRY, 0x211, 500, 500, 150);   // 150, later in side order: loses the tie
    const battle_award_set set = compute_battle_awards();
    EXPECT_EQ(set.award[0].side, 0);
    EXPECT_EQ(set.award[0].slot, 1);
    EXPECT_EQ(set.award[0].value, 150);
}

TEST_F(AwardTables, HardestFightingNeedsMoreInflictedThanLost) {
    unit(0, 0, UNIT_COMMANDER, 0x110, 2, 2, 0);
    unit(0, 1, UNIT_INFANTRY, 0x111, 99, 0, 98);      // lost 99 > 98 inflicted: not eligible
    unit(0, 2, UNIT_INFANTRY, 0x112, 199, 149, 60);   // (60 + 50) * 100 / 200 = 55
    unit(0, 3, UNIT_INFANTRY, 0x113, 399, 299, 120);  // (120 + 100) * 100 / 400 = 55: tie, later slot
    unit(0, 4, UNIT_CAVALRY, 0x114, 99, 10, 500);     // cavalry never earns it
    const battle_award_set set = compute_battle_awards();
    EXPECT_EQ(set.award[2].slot, 2);
    EXPECT_EQ(set.award[2].value, 55);
}

TEST_F(AwardTables, AStrengthOfNoMenDividesNothing) {
    // A line's starting strength of -1 (as a damaged file might give) makes the share's
    // divisor 0: that regiment earns no share; the others still compete.
    unit(0, 0, UNIT_COMMANDER, 0x110, 2, 2, 0);
    unit(0, 1, UNIT_INFANTRY, 0x111, -1, 0, 50);
    unit(0, 2, UNIT_INFANTRY, 0x112, 199, 149, 60);  // (60 + 50) * 100 / 200 = 55
    const battle_award_set set = compute_battle_awards();
    EXPECT_EQ(set.award[2].slot, 2);
    EXPECT_EQ(set.award[2].value, 55);
}

TEST_F(AwardTables, BrigadesSumTheirRegimentsAndRegimentsBeforeAnyCommanderCountForSlotZero) {
    unit(0, 0, UNIT_INFANTRY, 0x101, 100, 100, 30);   // before any commander: brigade of slot 0
    unit(0, 1, UNIT_COMMANDER, 0x110, 2, 2, 0);
    unit(0, 2, UNIT_INFANTRY, 0x111, 100, 90, 20);    // +10
    unit(0, 3, UNIT_ARTILLERY, 0x112, 100, 100, 900); // batteries do not count for brigades
    unit(0, 4, UNIT_INFANTRY, 0x113, 100, 95, 20);    // +15: brigade of slot 1 = 25
    unit(0, 5, UNIT_COMMANDER, 0x120, 2, 2, 0);
    unit(0, 6, UNIT_INFANTRY, 0x121, 100, 100, 29);   // brigade of slot 5 = 29
    const battle_award_set set = compute_battle_awards();
    EXPECT_EQ(set.award[1].side, 0);
    EXPECT_EQ(set.award[1].slot, 0);
    EXPECT_EQ(set.award[1].value, 30);
    EXPECT_EQ(brigade_commander_of(0, 6), 5);
    EXPECT_EQ(brigade_commander_of(0, 0), -1);
    EXPECT_EQ(brigade_commander_of(0, 5), 5);
}

TEST_F(AwardTables, NothingEarnedGivesNoAwardAndTheEasiestLevelCountsOnlyThePlayer) {
    unit(0, 0, UNIT_COMMANDER, 0x110, 2, 2, 0);
    unit(0, 1, UNIT_INFANTRY, 0x111, 100, 50, 10);  // -40: no unit award, brigade -40 still given
    unit(1, 0, UNIT_INFANTRY, 0x211, 100, 100, 80);
    difficulty = 0;
    battle_award_set set = compute_battle_awards();
    EXPECT_EQ(set.award[0].side, -1);
    EXPECT_EQ(set.award[2].side, -1);
    EXPECT_EQ(set.award[1].slot, 0);
    EXPECT_EQ(set.award[1].value, -40);
    difficulty = 1;
    set = compute_battle_awards();
    EXPECT_EQ(set.award[0].side, 1);
    EXPECT_EQ(set.award[0].value, 80);
    // A brigade far below zero is not worth a ribbon.
    unit(1, 0, UNIT_INFANTRY, 0x211, 20000, 0, 0);
    unit(0, 1, UNIT_INFANTRY, 0x111, 20000, 0, 0);
    set = compute_battle_awards();
    EXPECT_EQ(set.award[1].side, -1);
}

TEST_F(AwardTables, AssignmentFollowsTheChainAndTakesTheNearestBatteries) {
    unit(0, 0, UNIT_COMMANDER, 0x110, 2, 2, 0, 1000, 1000);
    unit(0, 1, UNIT_INFANTRY, 0x111, 100, 100, 0, 1000, 1100);
    unit(0, 2, UNIT_INFANTRY, 0x112, 100, 100, 0, 1000, 1200);
    unit(0, 3, UNIT_ARTILLERY, 0x113, 100, 100, 0, 1100, 1000);  // stops the chain
    unit(0, 4, UNIT_INFANTRY, 0x114, 100, 100, 0, 1000, 1300);   // after the battery: not taken
    unit(0, 5, UNIT_COMMANDER, 0x120, 2, 2, 0, 9000, 9000);
    unit(0, 6, UNIT_INFANTRY, 0x121, 100, 100, 0, 9000, 9100);
    unit(0, 7, UNIT_ARTILLERY, 0x130, 100, 100, 0, 8000, 8000);   // nearest to slot 5
    unit(0, 8, UNIT_ARTILLERY, 0x131, 100, 100, 0, 1500, 1500);   // nearest to slot 0
    assign_command_to_player(0, 0, 3);
    const int expected[9] = {3, 3, 3, 3, 0, 0, 0, 0, 3};
    for (int s = 0; s < 9; ++s) EXPECT_EQ(unit_table[0][s].owner_player, expected[s]) << "slot " << s;
    assign_command_to_player(0, 5, 2);
    EXPECT_EQ(unit_table[0][6].owner_player, 2);
    EXPECT_EQ(unit_table[0][7].owner_player, 2);
    EXPECT_EQ(unit_table[0][8].owner_player, 3);
    // Bad references change nothing.
    assign_command_to_player(0, 200, 1);
    assign_command_to_player(2, 0, 1);
    assign_command_to_player(0, 50, 1);
    EXPECT_EQ(unit_table[0][0].owner_player, 3);
}

}  // namespace
