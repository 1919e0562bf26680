/** @file commander_decisions_test.cpp Commanders: fleeing and being hit, the human side's standing orders, the hold gate, the attack and defence plans, the command's counters. */
#include <gtest/gtest.h>

#include "decision_fixture.h"
#include "game/model/commander_decisions.h"
#include "game/model/movement_detail.h"

namespace {

using movement_detail::angle_magnitude;

// Planted in a command's threat_distance. Planning overwrites that field, so finding the value
// still there shows that the commander did not plan.
constexpr int32_t SENTINEL = 12345;

// Puts a commander with a command record on the field and checks what unit_decide makes of him:
// the danger rules come first, then the gates that keep him from planning, then the plan itself. A
// commander's formation field holds his brigade's order, not a formation, and dest_x of -1 means
// that he stays where he is.
class Commander : public decision_fixture {
protected:
    void SetUp() override {
        decision_fixture::SetUp();
        // Off the assessment's turn: the plans below read postures and maps as the tests set them.
        game_clock += 8;
    }

    /// A brigade commander with a command record of `posture` and three steady regiments
    /// counted in the last cycle.
    static int general(int side, int posture) {
        const int g = put(side, UNIT_COMMANDER, CX, CY, 20, side == 0 ? 0x111 : 0x211, 0, 1);
        put_command(side, 0, g, posture);
        command_table[side][0].threat_distance = SENTINEL;
        // Three steady out of three counted: a brigade with nobody steady would withdraw and hide
        // the plan under test.
        unit_table[side][g].brigade_count(COUNT_STEADY) = 3;
        unit_table[side][g].brigade_count(COUNT_COUNTED) = 3;
        return g;
    }
};

// Target, enemy and an attack posture are all present, so a computer's commander would have
// something to plan for. Four decisions in a row must still leave each planted value as it was.
TEST_F(Commander, AHumanSidesCommanderNeverPlans) {
    human_side_mask = 1;
    const int g = general(0, 0x11);
    command_table[0][0].target_x = CX;
    command_table[0][0].target_y = CY - 3000;
    put(1, UNIT_INFANTRY, CX, CY - 4000, 400, 0x211, 8, 1);
    unit(0, g).plan_state() = 77;
    for (int i = 0; i < 4; ++i) unit_decide(0, g);
    EXPECT_EQ(command_table[0][0].threat_distance, SENTINEL);
    EXPECT_EQ(unit(0, g).plan_state(), 77);
    EXPECT_EQ(unit(0, g).brigade_count(COUNT_STEADY), 3);  // nothing reads or clears a human side's counters
    EXPECT_EQ(unit(0, g).dest_x, -1);
    EXPECT_EQ(unit(0, g).formation, 1);
}

// At 500 the enemy is close enough to flee from, at 1000 he is not. The friend at 300 is nearer
// than the enemy at 500 and so cancels the flight.
TEST_F(Commander, ACommanderFleesOnlyFromAnEnemyNearerThanAnyFriend) {
    struct case_t {
        const char* name;
        int32_t enemy;
        int32_t friend_at;  // 0: none
        bool flees;
    };
    const case_t cases[] = {
        {"enemy at 500, alone", 500, 0, true},
        {"enemy at 500, friend at 300", 500, 300, false},
        {"enemy at 1000, alone", 1000, 0, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        human_side_mask = 1;
        difficulty = 0;
        const int g = general(0, 0x11);
        put(1, UNIT_INFANTRY, CX, CY - c.enemy, 400, 0x211, 8, 1);
        if (c.friend_at != 0) put(0, UNIT_INFANTRY, CX + c.friend_at, CY, 400, 0x112, 0, 1);
        unit_decide(0, g);
        EXPECT_EQ(unit(0, g).dest_x != -1, c.flees);
        if (c.flees) {
            EXPECT_GT(unit(0, g).dest_y, CY);  // away from the enemy to the north
        }
    }
}

// A single decision need not bring a hit, so each difficulty gets 60 tries and only the presence
// of hits is compared. Each hit must also enter exactly one courier message.
TEST_F(Commander, OnlyHarderGamesLetTheEnemyHitAHumanSidesCommander) {
    struct case_t {
        int32_t difficulty;
        bool can_be_hit;
    };
    const case_t cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        SetUp();
        human_side_mask = 1;
        difficulty = c.difficulty;
        const int g = general(0, 0x11);
        put(1, UNIT_INFANTRY, CX, CY - 100, 400, 0x211, 8, 1);
        scoped_service_recorder rec;
        int hits = 0;
        for (int i = 0; i < 60; ++i) {
            // Cleared before each try, or one hit would be counted again in all the tries after
            // it.
            unit(0, g).flags &= ~0x40000u;
            // With the enemy at 100 the commander may take flight; dropping the destination lets
            // each try start from a standing commander.
            unit(0, g).dest_x = -1;
            unit_decide(0, g);
            if (unit(0, g).flags & 0x40000) ++hits;
        }
        EXPECT_EQ(hits > 0, c.can_be_hit);
        EXPECT_EQ(rec.log.courier_entries.size(), static_cast<size_t>(hits));
    }
}

// The rows at 59 and 60 minutes pin the edge: the line's order holds him through minute 59 and
// lets him plan from 60 on.
TEST_F(Commander, AHoldLineOfTheScenarioKeepsTheCommanderFromPlanningForAWhile) {
    struct case_t {
        int32_t elapsed;
        bool plans;
    };
    const case_t cases[] = {{30, false}, {59, false}, {60, true}, {90, true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "elapsed " << c.elapsed);
        SetUp();
        const int g = general(0, 0x20);
        scenario_unit_entry& line = scenario_unit_list[3];
        line.initial_side = 0;
        // The line must name this very slot and side, and the unit must point back at the line,
        // for the hold to apply.
        line.slot = static_cast<int16_t>(g);
        line.order = 5;
        unit(0, g).scenario_index() = 3;
        elapsed_minutes = c.elapsed;
        minutes_to_end = 120;
        unit_decide(0, g);
        EXPECT_EQ(command_table[0][0].threat_distance != SENTINEL, c.plans);
    }
}

TEST_F(Commander, AStaleScenarioIndexDoesNotHoldAnotherLinesCommander) {
    const int g = general(0, 0x20);
    scenario_unit_entry& line = scenario_unit_list[3];
    line.initial_side = 0;
    line.slot = static_cast<int16_t>(g + 5);  // the line deployed someone else
    line.order = 5;
    unit(0, g).scenario_index() = 3;
    unit_decide(0, g);
    EXPECT_NE(command_table[0][0].threat_distance, SENTINEL);
}

// The maps point east, 90 degrees, but the lean is cut to 60, which is a sixth of the full circle
// of 2^32: 0x2AAAAAAA. Without a map heading the brigade advances straight north at the enemy.
TEST_F(Commander, TheAttackPlanMarchesByTheFlankWhereTheMapsPointAside) {
    struct case_t {
        const char* name;
        int32_t heading;  // command heading of the maps, -1 none
        int expected_state;
        int expected_order;
        uint32_t expected_heading;
    };
    const case_t cases[] = {
        // 4000 from the enemy the flank march may lean at most 90 - 4 x 7.5 = 60 degrees.
        {"maps point east", static_cast<int32_t>(ANGLE_EAST), PLAN_FLANK_MARCH, 4, 0x2AAAAAAAu},  // 60 degrees
        {"no maps", -1, PLAN_ADVANCE, 5, ANGLE_NORTH},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int g = general(0, 0x11);
        put(1, UNIT_INFANTRY, CX, CY - 4000, 400, 0x211, 8, 1);
        command_heading[0] = c.heading;
        command_heading_value[0] = 200;
        unit_decide(0, g);
        EXPECT_EQ(unit(0, g).plan_state(), c.expected_state);
        EXPECT_EQ(unit(0, g).formation, c.expected_order);
        EXPECT_LE(angle_magnitude(angle_difference(unit(0, g).heading, c.expected_heading)), 0x100u);
        ASSERT_NE(unit(0, g).dest_x, -1);
        const uint32_t way = direction_angle(unit(0, g).dest_x - CX, unit(0, g).dest_y - CY);
        // Looser than the check on the heading, because this angle is worked out again from a
        // destination in whole coordinates; 0x01000000 is about 1.4 degrees.
        EXPECT_LE(angle_magnitude(angle_difference(way, c.expected_heading)), 0x01000000u);
        // The stored distance is one more than the 4000 between the two units.
        EXPECT_EQ(command_table[0][0].threat_distance, 4001);
    }
}

// Bits 0xC000 mark the two refused wings: both are set when the brigade stands alone, and neither
// when commands hold targets 2000 to its left and right. The target is the brigade's own place, so
// no march is expected in either row.
TEST_F(Commander, ALoneDefendingBrigadeRefusesBothWingsNeighboursOnBothSidesNone) {
    struct case_t {
        const char* name;
        bool neighbours;
        uint32_t refused;
    };
    const case_t cases[] = {{"alone", false, 0xC000}, {"neighbours left and right", true, 0}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int g = general(0, 0x20);
        command_table[0][0].target_x = CX;
        command_table[0][0].target_y = CY;
        command_table[0][0].front_heading = 0;
        if (c.neighbours) {
            for (int k = 1; k <= 2; ++k) {
                const int32_t nx = k == 1 ? CX + 2000 : CX - 2000;
                const int h = put(0, UNIT_COMMANDER, nx, CY + 500, 20, 0x111 + k, 0, 1);
                put_command(0, k, h, 0x20);
                command_table[0][k].target_x = nx;
                command_table[0][k].target_y = CY;
            }
        }
        unit_decide(0, g);
        EXPECT_EQ(unit(0, g).flags & 0xC000, c.refused);
        EXPECT_EQ(unit(0, g).plan_state(), PLAN_NONE);
        EXPECT_EQ(unit(0, g).dest_x, -1);
    }
}

// The filler tells a full copy from a copy of the low byte: counter 5 holds 0x505, and 5 must
// arrive in the last cycle's record. Afterwards the running counters are 0, except COUNT_NEED,
// which restarts at 9999.
TEST_F(Commander, ThePlanCopiesTheCycleCountersAndStartsANewCycle) {
    const int g = general(0, 0x20);
    command_table[0][0].target_x = CX;
    command_table[0][0].target_y = CY;
    for (int i = 2; i <= 11; ++i) unit(0, g).brigade_count(i) = 0x100 * i + i;
    unit(0, g).brigade_count(COUNT_SHAKEN) = 0;  // keep the brigade from withdrawing
    unit(0, g).brigade_count(COUNT_BROKEN) = 0;
    unit_decide(0, g);
    for (int i = 2; i <= 11; ++i) {
        SCOPED_TRACE(testing::Message() << "counter " << i);
        const int expected = (i == COUNT_SHAKEN || i == COUNT_BROKEN) ? 0 : i;
        EXPECT_EQ(unit(0, g).brigade_last_count(i), expected);
        EXPECT_EQ(unit(0, g).brigade_count(i), i == COUNT_NEED ? 9999 : 0);
    }
}

// Moves the three counted regiments from steady to broken, which must turn a defence on the spot
// into a withdrawal to the south.
TEST_F(Commander, ABrigadeWithNobodySteadyWithdrawsAndRallies) {
    const int g = general(0, 0x20);
    command_table[0][0].target_x = CX;
    command_table[0][0].target_y = CY;
    unit(0, g).brigade_count(COUNT_STEADY) = 0;
    unit(0, g).brigade_count(COUNT_BROKEN) = 3;
    put(1, UNIT_INFANTRY, CX, CY - 2500, 400, 0x211, 8, 1);
    unit_decide(0, g);
    EXPECT_EQ(unit(0, g).plan_state(), PLAN_WITHDRAW);
    EXPECT_EQ(unit(0, g).formation, 3);  // the rallying order
    ASSERT_NE(unit(0, g).dest_x, -1);
    EXPECT_GT(unit(0, g).dest_y, CY);  // back, away from the enemy to the north
}

// The commander is placed without a command record. Bit 0x4 is set beforehand and must be gone
// afterwards, which shows that the decision did run; the empty head slots show that it wrote to no
// command of his side.
TEST_F(Commander, ACommanderWithoutACommandStopsAfterTheDangerRules) {
    const int g = put(0, UNIT_COMMANDER, CX, CY, 20, 0x111, 0, 1);
    unit(0, g).command_index = 57;  // out of range: no command
    unit(0, g).flags |= 0x4;
    unit_decide(0, g);
    EXPECT_EQ(unit(0, g).flags & 0x4, 0u);
    for (const auto& c : command_table[0]) EXPECT_EQ(c.head_slot, -1);
}

}  // namespace
