/** @file influence_maps_test.cpp The influence maps: an enemy line's fire and marks, the coarse rules, empty
 * maps and the heading lookups. */
#include "game/model/influence_maps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "opponent_fixture.h"

namespace {

class InfluenceMapsTest : public opponent_fixture {
protected:
    static int32_t centre(int32_t cell) { return cell * 512 + 256; }
    static uint8_t marks_at(int32_t cx, int32_t cy) { return attack_map[fine_cell_at(cx, cy)]; }
    static uint8_t fire_at(int32_t cx, int32_t cy) { return enemy_fire_map[fine_cell_at(cx, cy)]; }
    static int32_t block(int32_t bx, int32_t by) { return bx * COARSE_ROWS + by; }

    /// Starts an assessment's maps for side 0 with a commander far in the south-west.
    void begin() {
        const int c = add_unit(0, UNIT_COMMANDER, 1000, 49000, 40, 0x111, 0, 1);
        influence_begin(0, unit(0, c));
    }
};

TEST_F(InfluenceMapsTest, AStationaryLineFiresAheadAndMarksItsFrontAndFlanks) {
    begin();
    const int e =
        add_unit(1, UNIT_INFANTRY, centre(20), centre(30), 400, 0x111, 0, 1);  // in line, facing north
    influence_add_enemy(unit(1, e), 160, false);

    // Fire s / 16 into the three cells ahead and the second cell straight ahead.
    struct cell {
        int32_t x, y;
    };
    for (const cell c : {cell{19, 29}, cell{20, 29}, cell{20, 28}, cell{21, 29}}) {
        EXPECT_EQ(fire_at(c.x, c.y), 10) << c.x << "," << c.y;
    }
    for (const cell c :
         {cell{20, 30}, cell{19, 30}, cell{21, 30}, cell{20, 31}, cell{19, 28}, cell{21, 28}}) {
        EXPECT_EQ(fire_at(c.x, c.y), 0) << c.x << "," << c.y;
    }
    // Front marks on the diagonals and two cells straight ahead, not the cell in between.
    for (const cell c : {cell{19, 29}, cell{21, 29}, cell{20, 28}}) {
        EXPECT_EQ(marks_at(c.x, c.y), MARK_FRONT | MARK_OPEN) << c.x << "," << c.y;
    }
    EXPECT_EQ(marks_at(20, 29), 0);
    for (const cell c : {cell{19, 30}, cell{19, 31}, cell{21, 30}, cell{21, 31}}) {
        EXPECT_EQ(marks_at(c.x, c.y), MARK_FLANK | MARK_OPEN) << c.x << "," << c.y;
    }
    EXPECT_EQ(marks_at(20, 31), 0);  // straight behind: nothing
    EXPECT_EQ(enemy_strength_map[fine_cell_at(20, 30)], 20);
}

TEST_F(InfluenceMapsTest, AnEnemyInCoverOrInColumnOrInReserveMarksLess) {
    // In cover: no open mark, and its block's defence gains half its strength.
    begin();
    const int covered = add_unit(1, UNIT_INFANTRY, centre(20), centre(30), 400, 0x111, 0, 1);
    set_cell(centre(20), centre(30), 8, 0, 0);
    influence_add_enemy(unit(1, covered), 160, false);
    EXPECT_EQ(marks_at(19, 29), MARK_FRONT);
    EXPECT_EQ(marks_at(19, 30), MARK_FLANK);
    EXPECT_EQ(enemy_defence_map[coarse_block_index(centre(20), centre(30))], 160 + 80);

    // In column it marks but does not fire; in reserve it fires (in line) but marks nothing.
    SetUp();
    begin();
    const int column = add_unit(1, UNIT_INFANTRY, centre(20), centre(30), 400, 0x111, 0, 0);
    influence_add_enemy(unit(1, column), 160, false);
    EXPECT_EQ(fire_at(20, 29), 0);
    EXPECT_EQ(marks_at(20, 29), MARK_FRONT | MARK_OPEN);

    SetUp();
    begin();
    const int reserve = add_unit(1, UNIT_INFANTRY, centre(20), centre(30), 400, 0x111, 0, 1);
    influence_add_enemy(unit(1, reserve), 160, true);
    EXPECT_EQ(fire_at(20, 28), 10);
    EXPECT_EQ(marks_at(20, 28), 0);
    EXPECT_EQ(target_map[coarse_block_index(centre(20), centre(30))], 0);
    EXPECT_EQ(enemy_defence_map[coarse_block_index(centre(20), centre(30))], 480);
}

TEST_F(InfluenceMapsTest, AMovingEnemyOrOneOffTheMapMarksNothing) {
    begin();
    const int moving = add_unit(1, UNIT_INFANTRY, centre(20), centre(30), 400, 0x111, 0, 1);
    unit(1, moving).dest_x = centre(20);
    unit(1, moving).dest_y = centre(10);
    influence_add_enemy(unit(1, moving), 160, false);
    EXPECT_EQ(marks_at(20, 28), 0);
    EXPECT_EQ(fire_at(20, 29), 0);

    const int off_map = add_unit(1, UNIT_INFANTRY, -3000, 60000, 400, 0x112, 0, 1);
    influence_add_enemy(unit(1, off_map), 160, false);  // must not write outside the maps
    influence_finish(0, 0);
    SUCCEED();
}

TEST_F(InfluenceMapsTest, CoarseNeighbourRuleHalvesLonelyBlocksAndDoublesSupportedOnes) {
    begin();
    // Block (4, 6): no neighbour defends more than a third of its enemy men (0): halved 8 times.
    enemy_defence_map[block(4, 6)] = 25600;
    // Block (2, 3): a third of its enemy men is 10; its first three neighbours in octant
    // order (north, north-east, east) defend with 50: halved once, then doubled six times.
    target_map[block(2, 3)] = 30;
    enemy_defence_map[block(2, 3)] = 100;
    enemy_defence_map[block(2, 2)] = 50;
    enemy_defence_map[block(3, 2)] = 50;
    enemy_defence_map[block(3, 3)] = 50;
    // A border block is never changed by the rule.
    enemy_defence_map[block(0, 5)] = 7000;
    influence_finish(0, 0);
    EXPECT_EQ(enemy_defence_map[block(4, 6)], 100);
    EXPECT_EQ(enemy_defence_map[block(2, 3)], 3200);
    EXPECT_EQ(enemy_defence_map[block(0, 5)], 7000);
}

TEST_F(InfluenceMapsTest, WithNoEnemyAndNoOpenPlaceTheMapsAreFlat) {
    begin();
    add_place(0, 9000, 9000, 5, 0);  // our own place attracts nothing
    influence_finish(0, 5);
    for (int32_t v : target_map) ASSERT_EQ(v, 128);
    EXPECT_EQ(attraction_max, 128);
    for (uint8_t v : attack_map) ASSERT_EQ(v, 0);
    for (uint8_t v : enemy_fire_map) ASSERT_EQ(v, 0);
}

TEST_F(InfluenceMapsTest, AnOpenPlaceDrawsTheAttackTowardItsBlock) {
    begin();
    add_place(0, 20 * 512, 30 * 512, 5, NO_OWNER);
    influence_finish(0, 5);
    const int32_t own = coarse_block_index(20 * 512, 30 * 512);
    EXPECT_EQ(target_map[own], 255);  // 5 x 300 x 150 / 16, capped
    EXPECT_EQ(attraction_max, 255);
    for (int32_t i = 0; i < COARSE_BLOCKS; ++i) {
        if (i != own) {
            EXPECT_LT(target_map[i], 255);
            EXPECT_GT(target_map[i], 64);
        }
    }
    // A unit in the next block west looks east toward it.
    const int u = add_unit(0, UNIT_INFANTRY, 20 * 512 - 4096, 3 * 4096 + 2048, 400, 0x112, 0, 1);
    const int32_t heading = ai_best_heading(0, u);
    ASSERT_NE(heading, -1);
    EXPECT_EQ(static_cast<uint32_t>(heading), ANGLE_EAST);
}

TEST_F(InfluenceMapsTest, MarksBecomeAttackValuesFlankBestFrontWorst) {
    begin();
    const int32_t front = fine_cell_at(30, 40);
    const int32_t flank = fine_cell_at(40, 40);
    const int32_t both = fine_cell_at(50, 40);
    const int32_t both_fired = fine_cell_at(50, 60);
    attack_map[front] = MARK_FRONT | MARK_OPEN;
    attack_map[flank] = MARK_FLANK | MARK_OPEN;
    attack_map[both] = MARK_FRONT | MARK_FLANK | MARK_OPEN;
    attack_map[both_fired] = MARK_FRONT | MARK_FLANK | MARK_OPEN;
    enemy_fire_map[both_fired] = 20;
    influence_finish(0, 0);
    // Spreading only ever raises a value, and the coarse weighting scales all alike (all
    // blocks are worth 128 here, which keeps values as they are: 64 x v x 3 / 128 = 1.5 v).
    EXPECT_EQ(attack_map[flank], 255);
    EXPECT_EQ(attack_map[both], 255);          // 192 x 1.5, capped
    EXPECT_GE(attack_map[front], 64 * 3 / 2);  // raised by spread at most
    EXPECT_GE(attack_map[both_fired], (64 - 20) * 3 / 2);
    EXPECT_LT(attack_map[both_fired], attack_map[both]);
}

TEST_F(InfluenceMapsTest, BestHeadingAtACellUnderFire) {
    const int32_t x = centre(30);
    const int32_t y = centre(40);
    attack_map[fine_cell_at(30, 40)] = 10;
    attack_map[fine_cell_at(31, 40)] = 90;   // east, one of the near 8
    attack_map[fine_cell_at(28, 40)] = 200;  // two west, only among the 24
    enemy_fire_map[fine_cell_at(30, 40)] = 5;

    EXPECT_EQ(ai_best_heading_at(x, y, 0), -1);
    EXPECT_EQ(ai_command_value, 255);

    EXPECT_EQ(static_cast<uint32_t>(ai_best_heading_at(x, y, 1)), ANGLE_EAST);
    EXPECT_EQ(ai_command_value, 256);

    opponent_style = 0x4;
    EXPECT_EQ(static_cast<uint32_t>(ai_best_heading_at(x, y, 1)), ANGLE_EAST);
    EXPECT_EQ(ai_command_value, 272);
    opponent_style = 0x8;
    ai_best_heading_at(x, y, 1);
    EXPECT_EQ(ai_command_value, 224);
    opponent_style = 0;

    // Out of fire the far ring counts: due west, value 200.
    enemy_fire_map[fine_cell_at(30, 40)] = 0;
    EXPECT_EQ(static_cast<uint32_t>(ai_best_heading_at(x, y, 0)), ANGLE_WEST);
    EXPECT_EQ(ai_command_value, 200);
    // With less than 15 minutes left the far search gives nothing.
    minutes_to_end = 10;
    EXPECT_EQ(ai_best_heading_at(x, y, 0), -1);
    EXPECT_EQ(ai_command_value, 255);
}

// Away from the edge the look-up reads its neighbours unchecked; it must pick exactly what
// the checked walk picks, at every cell, the edge rows and columns and the ones next to them
// included.
TEST_F(InfluenceMapsTest, BestHeadingAgreesWithACheckedWalkOverTheWholeMap) {
    uint32_t seed = 12345;
    for (uint8_t& v : attack_map) {
        seed = seed * 1103515245u + 12345u;
        // Many ties and zeros, so that the first best must win as in the walk.
        v = static_cast<uint8_t>((seed >> 16) % 7 * 40);
    }
    for (int32_t cx = 0; cx < TERRAIN_COLUMNS; ++cx) {
        for (int32_t cy = 0; cy < TERRAIN_ROWS; ++cy) {
            for (const int32_t near : {0, 1}) {
                int32_t best = attack_map[fine_cell_at(cx, cy)];
                int32_t chosen = -1;
                for (int32_t k = 0; k < (near != 0 ? 8 : 24); ++k) {
                    const int32_t n = fine_cell_at(cx + neighbour_table[k].dx, cy + neighbour_table[k].dy);
                    if (n >= 0 && attack_map[n] > best) {
                        best = attack_map[n];
                        chosen = k;
                    }
                }
                const int32_t want = chosen < 0 ? -1
                                                : static_cast<int32_t>(direction_angle(neighbour_table[chosen].dx * 64,
                                                                                       neighbour_table[chosen].dy * 64));
                const int32_t got = ai_best_heading_at(centre(cx), centre(cy), near);
                ASSERT_EQ(got, want) << cx << "," << cy << " near " << near;
                ASSERT_EQ(ai_command_value, chosen < 0 ? 255 : best) << cx << "," << cy << " near " << near;
            }
        }
    }
}

TEST_F(InfluenceMapsTest, LookupsAtTheMapEdgeStayInsideTheGrids) {
    attack_map[fine_cell_at(1, 0)] = 50;
    EXPECT_EQ(static_cast<uint32_t>(ai_best_heading_at(256, 256, 1)), ANGLE_EAST);
    EXPECT_EQ(ai_best_heading_at(-10, 256, 1), -1);
    EXPECT_EQ(ai_best_heading_at(256, 98 * 512, 1), -1);

    for (int32_t& v : target_map) v = 0;
    target_map[block(1, 1)] = 40;
    target_map[block(0, 1)] = 10;
    const int u = add_unit(0, UNIT_INFANTRY, 1000, 1000, 400, 0x111, 0, 1);  // top-left block
    const int32_t h = ai_best_heading(0, u);
    const int32_t bx = (1 << 12) + 2048;
    EXPECT_EQ(static_cast<uint32_t>(h), direction_angle(bx - 1000, bx - 1000));
    for (int32_t& v : target_map) v = 0;
    EXPECT_EQ(ai_best_heading(0, u), -1);
}

TEST_F(InfluenceMapsTest, ALookAheadPastTheNorthOrWestEdgeStillFindsTheBlocksOnTheMap) {
    // Heading off the map with a destination: the point 960 ahead lies beyond the edge, in
    // a block of row or column -1, whose neighbours in row or column 0 are on the map.
    struct row {
        const char* name;
        int32_t x, y;
        uint32_t heading;
        int32_t best_bx, best_by;  // the block given the most worth
        uint32_t want;
    };
    const row rows[] = {
        {"north edge", 10240, 600, ANGLE_NORTH, 2, 0, ANGLE_SOUTH},
        {"west edge", 600, 10240, ANGLE_WEST, 0, 2, ANGLE_EAST},
    };
    for (const row& r : rows) {
        for (int32_t& v : target_map) v = 0;
        // The three blocks on the map next to the look-ahead's block, the middle one best.
        const int32_t across_x = r.best_by == 0 ? 1 : 0;
        const int32_t across_y = 1 - across_x;
        target_map[block(r.best_bx - across_x, r.best_by - across_y)] = 20;
        target_map[block(r.best_bx, r.best_by)] = 40;
        target_map[block(r.best_bx + across_x, r.best_by + across_y)] = 30;
        const int u = add_unit(0, UNIT_INFANTRY, r.x, r.y, 400, 0x112, 0, 1);
        unit(0, u).heading = r.heading;
        unit(0, u).dest_x = r.x;
        unit(0, u).dest_y = r.y / 2;
        EXPECT_EQ(static_cast<uint32_t>(ai_best_heading(0, u)), r.want) << r.name;
        unit(0, u).dest_x = -1;  // without a destination it looks around its own block
        EXPECT_NE(static_cast<uint32_t>(ai_best_heading(0, u)), r.want) << r.name;
        unit(0, u).kind = UNIT_NONE;
    }
}

TEST_F(InfluenceMapsTest, EveryCommandWithAHeadGetsAHeadingStrongestFirst) {
    const int a = add_brigade(0, centre(20), centre(40), 3, 400, 0x111);
    const int b = add_brigade(0, centre(40), centre(40), 1, 400, 0x112);
    const int e = add_unit(1, UNIT_INFANTRY, centre(30), centre(30), 400, 0x211, 0, 1);
    (void)e;
    influence_begin(0, unit(0, a));
    command_table[0][unit(0, a).command_index].strength = 3000;
    command_table[0][unit(0, b).command_index].strength = 1000;
    influence_add_enemy(unit(1, e), 400, false);
    influence_finish(0, 0);
    for (int head : {a, b}) {
        const int c = unit(0, head).command_index;
        EXPECT_EQ(ai_command_heading(0, head), command_heading[c]);
        EXPECT_EQ(ai_command_value, command_heading_value[c]);
        EXPECT_NE(command_heading_value[c], -1);
    }
    for (int c = 2; c < COMMANDS_PER_SIDE; ++c) EXPECT_EQ(command_heading[c], -1);
    // The enemy centre is the mean of its first slot (counted once more) and the unit.
    EXPECT_EQ(enemy_centre.x, centre(30));
    EXPECT_EQ(enemy_centre.y, centre(30));
}

}  // namespace
