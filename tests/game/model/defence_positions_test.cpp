/** @file defence_positions_test.cpp The defensive planning: threatened directions, objectives covering each
 * other, and the dealing of positions. */
#include "game/model/defence_positions.h"

#include <gtest/gtest.h>

#include "game/model/posture.h"
#include "opponent_fixture.h"

namespace {

class DefencePositionsTest : public opponent_fixture {
protected:
    /// Clears the commands of side 1 the way the assessment does and counts them.
    static int clear_commands() {
        int k = 0;
        for (command_record& c : command_table[1]) {
            if (c.is_free()) continue;
            c.posture = POSTURE_NONE;
            unit_table[1][c.head_slot].formation_slot = AI_NO_POSTURE_SLOT;
            ++k;
        }
        return k;
    }
    const command_record& command(int head) { return command_table[1][unit(1, head).command_index]; }
};

constexpr int32_t OX = 17000;
constexpr int32_t OY = 25000;

TEST_F(DefencePositionsTest, AThreatFromTheNorthEastSetsTheDirectionAndTheArcsStayOnThatSide) {
    elapsed_minutes = 40;
    difficulty = 2;
    add_place(0, OX, OY, 5, 1);
    const int e = add_unit(0, UNIT_INFANTRY, OX + 2000, OY - 2000, 400, 0x111, 0, 1);
    unit(0, e).flags |= AI_SEEN_ONCE;
    const int heads[3] = {add_brigade(1, OX, OY + 3000, 2, 400, 0x211),
                          add_brigade(1, OX - 1000, OY + 3000, 2, 400, 0x212),
                          add_brigade(1, OX + 1000, OY + 3000, 2, 400, 0x213)};
    plan_defensive_positions(1, clear_commands());
    ASSERT_EQ(defence_objective_count, 1);
    EXPECT_EQ(defence_objectives[0].direction, 1);
    EXPECT_EQ(defence_objectives[0].nearest_unit, e);
    EXPECT_EQ(defence_objectives[0].nearest_threat, 3000);
    // Threat in octants 0..2 at the unit's distance, none behind or beside.
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(defence_objectives[0].threat[o] < NO_THREAT, o <= 2) << "octant " << o;
    }
    for (int head : heads) {
        const command_record& c = command(head);
        EXPECT_EQ(c.posture, POSTURE_DEFEND) << head;
        EXPECT_EQ(unit(1, head).formation_slot, POSTURE_DEFEND);
        // Every position faces a threatened octant and lies toward one (or on the objective).
        const int facing = static_cast<int>(static_cast<uint32_t>(c.front_heading) >> 29);
        EXPECT_TRUE(facing <= 3 || facing == 7) << head << " faces " << facing;
        if (c.target_x != OX || c.target_y != OY) {
            const int octant = static_cast<int>(direction_angle(c.target_x - OX, c.target_y - OY) >> 29);
            EXPECT_LE(octant, 2) << head;
        }
    }
    EXPECT_EQ(side_posture[1], POSTURE_DEFEND);
}

TEST_F(DefencePositionsTest, AnObjectiveThreatenedOnEverySideIsRingedByOneArc) {
    elapsed_minutes = 40;
    difficulty = 2;
    add_place(0, OX, OY, 5, 1);  // the only place: worth 5 + 2
    for (int o = 0; o < 8; ++o) {
        int32_t x = 0;
        int32_t y = 0;
        offset_by_bearing(OX, OY, static_cast<uint32_t>(o) << 29, 3000, x, y);
        const int e = add_unit(0, UNIT_INFANTRY, x, y, 400, 0x111 + o, 0, 1);
        unit(0, e).flags |= AI_SEEN_ONCE;
    }
    plan_defensive_positions(1, 0);
    ASSERT_EQ(defence_objective_count, 1);
    for (int o = 0; o < 8; ++o) ASSERT_LT(defence_objectives[0].threat[o], NO_THREAT) << "octant " << o;
    // The first arc never meets a direction without a threat: it lays every arc position, the
    // k-th of them (its first one dropped) worth 32 x 7 / (k + 2), half as much again on the
    // front line. A second arc would start again at the objective's best cell, worth 32 x 7 / 2.
    ASSERT_EQ(defence_position_count, MAX_ARC_POSITIONS);
    for (int i = 0; i < MAX_ARC_POSITIONS; ++i) {
        const defence_position& p = defence_positions[i];
        const int32_t base = 32 * 7 / (i + 3);
        EXPECT_EQ(p.objective, -1) << i;
        EXPECT_TRUE(p.value == base || p.value == base + base / 2) << "position " << i << " worth " << p.value;
    }
}

TEST_F(DefencePositionsTest, TwoCloseObjectivesCoverEachOther) {
    elapsed_minutes = 40;
    difficulty = 2;
    add_place(0, OX, OY, 5, 1);
    add_place(1, OX + 3000, OY, 5, 1);
    // Enemies to the north of the pair threaten both objectives from most directions.
    for (int32_t dx : {-3000, 1500, 6000}) {
        const int e = add_unit(0, UNIT_INFANTRY, OX + dx, OY - 2500, 400, 0x111, 0, 1);
        unit(0, e).flags |= AI_SEEN_ONCE;
    }
    add_brigade(1, OX + 1500, OY + 2000, 2, 400, 0x211);
    plan_defensive_positions(1, clear_commands());
    ASSERT_EQ(defence_objective_count, 2);
    EXPECT_EQ(defence_objectives[0].threat[2], NO_THREAT);  // east, toward the other
    EXPECT_EQ(defence_objectives[1].threat[6], NO_THREAT);  // west, toward the first
    EXPECT_LT(defence_objectives[0].threat[0], NO_THREAT);
    EXPECT_LT(defence_objectives[1].threat[0], NO_THREAT);
}

TEST_F(DefencePositionsTest, ObjectivesFarApartDoNotCover) {
    elapsed_minutes = 40;
    difficulty = 2;
    add_place(0, OX, OY, 5, 1);
    add_place(1, OX + 6000, OY, 5, 1);
    const int e = add_unit(0, UNIT_INFANTRY, OX + 3000, OY, 400, 0x111, 0, 1);
    unit(0, e).flags |= AI_SEEN_ONCE;
    plan_defensive_positions(1, 0);
    EXPECT_LT(defence_objectives[0].threat[2], NO_THREAT);
    EXPECT_LT(defence_objectives[1].threat[6], NO_THREAT);
}

TEST_F(DefencePositionsTest, CommandsBeyondTheArcPositionsAreDealtToTheObjectivesThemselves) {
    // No enemy anywhere: each objective gets a single arc position, so of five commands
    // three are sent to the objectives (quiet ones: posture 33).
    add_place(0, OX, OY, 5, 1);
    add_place(1, OX + 8000, OY, 5, 1);
    int heads[5];
    for (int i = 0; i < 5; ++i) heads[i] = add_brigade(1, OX + 2000 * i, OY + 4000, 2, 400, 0x211 + i);
    plan_defensive_positions(1, clear_commands());
    int on_arcs = 0;
    int quiet = 0;
    for (int head : heads) {
        const int32_t p = command(head).posture;
        if (p == POSTURE_DEFEND) ++on_arcs;
        if (p == POSTURE_DEFEND_MOBILE) ++quiet;
    }
    EXPECT_EQ(on_arcs, 2);
    EXPECT_EQ(quiet, 3);
    // Nothing threatens the quiet objectives: those commands keep their own ground.
    for (int head : heads) {
        if (command(head).posture == POSTURE_DEFEND_MOBILE) {
            EXPECT_EQ(command(head).target_x, unit(1, head).x);
            EXPECT_EQ(command(head).target_y, unit(1, head).y);
        }
    }
}

TEST_F(DefencePositionsTest, TheNearestCommandTakesTheOnlyPosition) {
    add_place(0, OX, OY, 5, 1);
    const int far = add_brigade(1, OX, OY + 9000, 2, 400, 0x211);
    const int near = add_brigade(1, OX, OY + 2000, 2, 400, 0x212);
    const int e = add_unit(0, UNIT_INFANTRY, OX, OY - 3000, 400, 0x111, 0, 1);
    unit(0, e).flags |= AI_VISIBLE | AI_SEEN_ONCE;
    command_table[1][unit(1, far).command_index].posture = 19;  // not cleared, not dealt
    plan_defensive_positions(1, 1);                             // one command was cleared: the near one
    EXPECT_EQ(command(near).posture, POSTURE_DEFEND);
    EXPECT_LT(command(near).target_y, OY + 2000);
    EXPECT_EQ(command(far).posture, 19);
}

TEST_F(DefencePositionsTest, ACavalryBrigadeRidesShortOfTheNearestThreat) {
    elapsed_minutes = 40;
    difficulty = 2;
    add_place(0, OX, OY, 5, 1);
    const int e = add_unit(0, UNIT_INFANTRY, OX, OY - 5000, 400, 0x111, 0, 1);
    unit(0, e).flags |= AI_SEEN_ONCE;
    const int head = add_unit(1, UNIT_COMMANDER, OX, OY + 4000, 40, 0x411, 0, 1);
    command_table[1][0].head_slot = head;
    unit(1, head).command_index = 0;
    const int horse = add_unit(1, UNIT_CAVALRY, OX, OY + 4100, 400, 0x411, 0, 1);
    (void)horse;
    plan_defensive_positions(1, clear_commands());
    const command_record& c = command_table[1][0];
    EXPECT_EQ(c.posture, POSTURE_DEFEND_MOBILE);
    EXPECT_EQ(unit(1, head).formation_slot, POSTURE_DEFEND_MOBILE);
    // 1280 from the enemy toward the objective, a little to one side.
    const int32_t from_enemy = approx_distance(c.target_x - unit(0, e).x, c.target_y - unit(0, e).y);
    EXPECT_GE(from_enemy, 1200);
    EXPECT_LE(from_enemy, 1420);
    EXPECT_GT(c.target_y, unit(0, e).y);
    EXPECT_NE(c.target_x, OX);
}

TEST_F(DefencePositionsTest, NoObjectiveMeansNoPositionsAndNothingDealt) {
    const int head = add_brigade(1, OX, OY, 2, 400, 0x211);
    add_unit(0, UNIT_INFANTRY, OX, OY - 3000, 400, 0x111, 0, 1);
    plan_defensive_positions(1, clear_commands());
    EXPECT_EQ(defence_objective_count, 0);
    EXPECT_EQ(defence_position_count, 0);
    EXPECT_EQ(command(head).posture, POSTURE_NONE);
}

TEST_F(DefencePositionsTest, APlaceTheEnemyHoldsIsNoObjectiveToDefend) {
    add_place(0, OX, OY, 5, 0);
    add_place(1, OX + 6000, OY, 2, 1);
    add_place(2, OX + 9000, OY, 3, NO_OWNER);
    plan_defensive_positions(1, 0);
    ASSERT_EQ(defence_objective_count, 1);
    EXPECT_EQ(defence_objectives[0].place, 2);
}

}  // namespace
