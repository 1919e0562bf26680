/** @file table_reset_test.cpp Emptying the battle tables before a battle, with the battle screen's own state that goes with them. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/battle_sound.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"

namespace {

// Dirties entries in the battle tables, calls reset_battle_tables once, then checks field by field
// what was emptied and what survived. Unit and command records, tallies and percents return to
// their defaults. A place keeps its position, name and owner but loses its value, and the
// scenario's unit list stays as it was filled.
TEST(ResetBattleTables, EmptiesUnitsAndCommandsKeepsPlacesAndLines) {
    unit_table[1][5].id = 0x123;
    unit_table[1][5].kind = UNIT_INFANTRY;
    unit_table[1][5].flags = 0x2000000;
    unit_table[1][5].men = 400;
    command_table[0][39].head_slot = 4;
    command_table[0][39].posture = 17;
    command_table[0][39].reset_marker = 0;
    battle_tally[1][3][2] = 55;
    strength_percent[0][511] = 50;
    place_table[7].x = 900;
    std::strcpy(place_table[7].name, "Hill");
    place_table[7].owner = 1;
    place_table[7].value = 5;
    scenario_unit_list[3].side = 0;
    scenario_unit_list[3].id = 0x210;
    sound_volume_percent[80] = 3;
    sound_volume_percent[34] = 7;

    reset_battle_tables();

    // Both sides are scanned in full, so a reset that cleared just the slot filled above would
    // still be caught; ASSERT stops at the first bad slot.
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot) {
            const unit_record& u = unit_table[side][slot];
            ASSERT_TRUE(u.id == -1 && u.kind == UNIT_NONE && u.flags == 0) << side << "/" << slot;
        }
    EXPECT_TRUE(unit_table[1][5].is_free());
    // Empty differs by field: -1 for the head slot and posture, 255 for the marker, 0 for tallies
    // and 100 for strength.
    EXPECT_EQ(command_table[0][39].head_slot, -1);
    EXPECT_EQ(command_table[0][39].posture, -1);
    EXPECT_EQ(command_table[0][39].reset_marker, 255);
    EXPECT_EQ(battle_tally[1][3][2], 0);
    EXPECT_EQ(strength_percent[0][511], 100);
    // Every effect gets back its own volume percent, not a flat 100.
    EXPECT_EQ(sound_volume_percent[80], 100);
    EXPECT_EQ(sound_volume_percent[34], 130);
    EXPECT_EQ(place_table[7].x, 900);
    EXPECT_STREQ(place_table[7].name, "Hill");
    EXPECT_EQ(place_table[7].owner, 1);
    EXPECT_EQ(place_table[7].value, 0);
    EXPECT_EQ(scenario_unit_list[3].side, 0);
    EXPECT_EQ(scenario_unit_list[3].id, 0x210);
}

}  // namespace
