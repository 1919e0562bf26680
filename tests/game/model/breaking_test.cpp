/** @file breaking_test.cpp Broken units running and rallying, prisoners led away, entrenching, breaking, leaving the battle and the reports to the commander. */
#include <gtest/gtest.h>

#include "decision_fixture.h"
#include "game/model/breaking.h"
#include "game/model/brigade_reports.h"
#include "game/model/commander_decisions.h"

namespace {

// Sets up small battles on the decision tables and checks what one unit's decision makes of them.
// The tests of running, rallying, prisoners and spent units go through unit_decide; those of
// digging, the break test and the report take a survey, overwrite the distances that matter and
// call the rule directly. All of them share the global unit tables and switches, so a test with
// several rows sets these up again before each row. Formation 3 stands for broken throughout.
class Breaking : public decision_fixture {};

// Two decisions of the same unit are compared. With stress 120 it heads for the exact place of its
// commander, 2000 to the south; with stress 0 it rallies. The sides then differ: the computer's
// regiment goes straight to formation 1 and stands, while the player's takes formation 0 for the
// march and keeps 1 as the pending formation.
TEST_F(Breaking, ABrokenUnitRunsToItsRallyingCommanderAndRalliesWhenCalm) {
    struct case_t {
        const char* name;
        bool human;
    };
    const case_t cases[] = {{"computer side", false}, {"player's side", true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share global tables, so the fixture is set up again by hand; gtest itself does
        // it only once per test.
        SetUp();
        human_side_mask = c.human ? 1 : 0;
        const int general = put(0, UNIT_COMMANDER, CX, CY + 2000, 20, 0x111, 0, 3);
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 3);
        unit(0, me).quality = 3;
        unit(0, me).stress = 120;
        unit_decide(0, me);
        EXPECT_EQ(unit(0, me).dest_x, unit(0, general).x);
        EXPECT_EQ(unit(0, me).dest_y, unit(0, general).y);
        EXPECT_EQ(unit(0, me).formation, 3);

        unit(0, me).stress = 0;
        // Opened after the first decision, so that the message counted below can only come from
        // the rally.
        scoped_service_recorder rec;
        unit_decide(0, me);
        if (c.human) {
            // The player's rallied regiment marches 960 back toward the enemy (north) in column.
            EXPECT_EQ(unit(0, me).formation, 0);
            EXPECT_EQ(unit(0, me).pending_formation, 1);
            EXPECT_NEAR(unit(0, me).dest_x, CX, 2);
            EXPECT_NEAR(unit(0, me).dest_y, CY - 960, 2);
            EXPECT_EQ(rec.log.message_lines.size(), 1u);
        } else {
            EXPECT_EQ(unit(0, me).formation, 1);
            EXPECT_EQ(unit(0, me).dest_x, -1);
            EXPECT_TRUE(rec.log.message_lines.empty());
        }
    }
}

// Each row leaves one obstacle and removes the other: an enemy 1000 away with stress 0, or stress
// 40 with no enemy on the field. Either alone must keep the unit in formation 3.
TEST_F(Breaking, ABrokenUnitDoesNotRallyWithTheEnemyNearOrStressLeft) {
    struct case_t {
        const char* name;
        int32_t enemy;
        uint8_t stress;
    };
    const case_t cases[] = {{"enemy at 1000", 1000, 0}, {"stress left", 0, 40}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 3);
        unit(0, me).quality = 3;
        unit(0, me).stress = c.stress;
        // A distance of 0 in the table means that no enemy is placed, not one on the same spot.
        if (c.enemy != 0) put(1, UNIT_INFANTRY, CX, CY - c.enemy, 400, 0x211, 8, 1);
        unit_decide(0, me);
        EXPECT_EQ(unit(0, me).formation, 3);
    }
}

// The first decision takes the prisoners from 35 men to 25, which is still a unit, and sends them
// off. Another loss of ten would leave 15, under the limit of 20, so the second decision empties
// the slot.
TEST_F(Breaking, PrisonersAreLedAwayFromTheirFriendsAndVanishBelow20Men) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 35, 0x111, 0, 3);
    unit(0, me).flags |= 0x2000000;
    put(0, UNIT_INFANTRY, CX + 500, CY, 400, 0x112, 0, 1);  // its friends, to the east
    const int guard = put(1, UNIT_INFANTRY, CX, CY - 1500, 400, 0x211, 8, 1);
    // The guard aims at the prisoners so that the end of the test can show the target being
    // dropped along with the unit; a target left behind would point at an empty slot.
    unit(1, guard).target = static_cast<int16_t>(me);
    unit_decide(0, me);
    EXPECT_EQ(unit(0, me).men, 25);
    EXPECT_EQ(unit(0, me).kind, UNIT_INFANTRY);
    EXPECT_NEAR(unit(0, me).dest_x, CX - 640, 2);  // led west, away from its friends
    EXPECT_NEAR(unit(0, me).dest_y, CY, 2);
    unit_decide(0, me);
    EXPECT_EQ(unit(0, me).kind, UNIT_NONE);
    EXPECT_EQ(unit(1, guard).target, -1);
}

// 19 men is the largest strength under the limit, so this also pins the edge of the rule.
TEST_F(Breaking, AUnitBelow20MenLeavesTheBattleAndStopsCounting) {
    const int general = put(0, UNIT_COMMANDER, CX, CY + 600, 20, 0x111, 0, 1);
    const int me = put(0, UNIT_INFANTRY, CX, CY, 19, 0x111, 0, 1);
    const int e = put(1, UNIT_INFANTRY, CX, CY - 800, 400, 0x211, 8, 1);
    unit(1, e).target = static_cast<int16_t>(me);
    // Starts from a known 0, so that a spent unit which still reported itself before leaving would
    // show up as 1.
    unit(0, general).brigade_count(COUNT_COUNTED) = 0;
    unit_decide(0, me);
    EXPECT_EQ(unit(0, me).kind, UNIT_NONE);
    EXPECT_EQ(unit(1, e).target, -1);
    EXPECT_EQ(unit(0, general).brigade_count(COUNT_COUNTED), 0);
}

// In a network battle a spent unit leaves on its owner's machine, which marks it for sending;
// another machine keeps it until the owner's word comes, as its count of the men may be behind.
TEST_F(Breaking, ASpentUnitLeavesOnlyOnItsOwnersMachineInANetworkBattle) {
    for (const int32_t owner : {0, 1}) {
        SCOPED_TRACE(owner);
        reset_battle_tables();
        network_mode = 1;
        local_player_index = 0;
        put(0, UNIT_COMMANDER, CX, CY + 600, 20, 0x111, 0, 1);
        const int me = put(0, UNIT_INFANTRY, CX, CY, 19, 0x111, 0, 1);
        unit(0, me).owner_player = static_cast<uint8_t>(owner);
        // Cleared first, so that finding the bit set afterwards proves that this decision marked
        // the unit for sending.
        unit(0, me).flags &= ~0x80000000u;
        unit_decide(0, me);
        EXPECT_EQ(unit(0, me).kind == UNIT_NONE, owner == 0);
        if (owner == 0) {
            EXPECT_TRUE(unit(0, me).flags & 0x80000000u);
        }
        // The mode is a global; put back so that the next test does not start as a network battle.
        network_mode = 0;
    }
}

// The results are given as ranges because the slow rule need not add on each call: ten calls bring
// anything from 0 to 10. Early on, ten calls add 2 each for 20, and the slow rule may bring up to
// 10 more, hence 20 to 30. The quick rule works only below 63: from 61 it gives 63, and one slow
// step on top makes 64.
TEST_F(Breaking, EntrenchingIsSlowUpTo100AndQuickOnlyEarly) {
    struct case_t {
        const char* name;
        int32_t elapsed;
        uint8_t start;
        int calls;
        int low;
        int high;
        uint32_t flags = 0;
    };
    const case_t cases[] = {
        // Detached by the side plan (0x10) still digs in quickly; under small-arms fire (0x10000)
        // or its target (0x20) only the slow rule works.
        {"detached early on rises two at a time", 5, 0, 10, 20, 30, 0x10},
        {"under small-arms fire only slowly", 5, 0, 10, 0, 10, 0x10000},
        {"a target of small-arms fire only slowly", 5, 0, 10, 0, 10, 0x20},
        {"a long wait reaches the slow limit", 30, 0, 4000, 100, 100},
        {"the slow rule never passes 100", 30, 100, 200, 100, 100},
        {"early on it rises two at a time", 5, 0, 10, 20, 30},
        {"early rule stops at 63", 5, 63, 1, 63, 64},
        {"early rule still adds two below 63", 5, 61, 1, 63, 64},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        human_side_mask = 1;
        elapsed_minutes = c.elapsed;
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
        unit(0, me).entrenchment = c.start;
        for (int i = 0; i < c.calls; ++i) {
            // Set again before each call, so that the row's condition holds for the whole run even
            // if a call changes the flags.
            unit(0, me).flags |= c.flags;
            decision_survey s = survey_of(0, me);
            // No enemy stands on the field; the distance is written into the survey to keep the
            // enemy too far off to stop the digging.
            s.enemy_distance = 3000;
            entrench(s);
        }
        EXPECT_GE(unit(0, me).entrenchment, c.low);
        EXPECT_LE(unit(0, me).entrenchment, c.high);
        // The bit for full entrenchment belongs to depths above 200, so digging that ends at 100
        // must leave it clear.
        EXPECT_EQ(unit(0, me).flags & 0x1000, 0u);
    }
}

// Each row spoils one condition of a unit that could otherwise dig: enemy at 3000, standing still,
// formation 1, not in reserve. At 5 minutes the quick rule would show at once, so a depth of
// exactly 0 after 20 calls means that both rules were held back.
TEST_F(Breaking, NoDiggingNearTheEnemyOnTheMoveOrOutOfLine) {
    struct case_t {
        const char* name;
        int32_t enemy;
        bool moving;
        uint8_t formation;
        uint32_t flags;
    };
    const case_t cases[] = {
        {"enemy at 1280", 1280, false, 1, 0},
        {"on the march", 3000, true, 1, 0},
        {"in column", 3000, false, 0, 0},
        {"held in reserve", 3000, false, 1, 0x40000000},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        elapsed_minutes = 5;
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, c.formation);
        unit(0, me).flags |= c.flags;
        // A dest_x other than -1 is what counts as being on the move.
        if (c.moving) unit(0, me).dest_x = CX + 1000;
        for (int i = 0; i < 20; ++i) {
            decision_survey s = survey_of(0, me);
            s.enemy_distance = c.enemy;
            entrench(s);
        }
        EXPECT_EQ(unit(0, me).entrenchment, 0);
    }
}

// 201 is the first depth past the limit. The call sets the bit but digs no further, since the slow
// rule ends at 100 and the quick one at 63.
TEST_F(Breaking, WorksDeeperThan200MakeAUnitFullyEntrenched) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    unit(0, me).entrenchment = 201;
    decision_survey s = survey_of(0, me);
    s.enemy_distance = 3000;
    entrench(s);
    EXPECT_NE(unit(0, me).flags & 0x1000, 0u);
    EXPECT_EQ(unit(0, me).entrenchment, 201);
}

// A rise from 60 to 90 is enough to set the fall-back bit 0x8000, while a level 50 is not. The
// same rise breaks the unit outright, to formation 3, only when the charge and melee bits are set
// as well.
TEST_F(Breaking, TheBreakTestWeighsTheRiseOfStressAgainstMorale) {
    struct case_t {
        const char* name;
        uint8_t stress;
        uint8_t previous;
        uint32_t flags;
        int32_t network;
        bool falls_back;
        bool broken;
    };
    const case_t cases[] = {
        {"steady", 50, 50, 0, 0, false, false},
        {"sharp rise", 90, 60, 0, 0, true, false},
        {"sharp rise while charging into melee", 90, 60, 0x1000040, 0, true, true},
        {"another machine's unit", 90, 60, 0, 1, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        network_mode = c.network;
        // Matters only in the row with network_mode on, where it makes the regiment belong to
        // another machine: the same sharp rise must then leave it untouched.
        local_player_index = 1;
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
        put(1, UNIT_INFANTRY, CX, CY - 800, 400, 0x211, 8, 1);
        unit(0, me).stress = c.stress;
        unit(0, me).prev_stress = c.previous;
        unit(0, me).quality = 3;
        unit(0, me).flags |= c.flags;
        decision_survey s = survey_of(0, me);
        s.threat_distance = 801;
        s.enemy_distance = 800;
        s.enemy = 0;
        s.support = 0x3;
        break_test(s);
        EXPECT_EQ((unit(0, me).flags & 0x8000) != 0, c.falls_back);
        EXPECT_EQ(unit(0, me).formation == 3, c.broken);
    }
}

// One regiment reports to a commander whose counters were emptied, so each counter shows this
// report alone. Stress 90 counts as shaken at 2000 from the enemy but as steady at 800, where the
// contact flag and count are raised instead.
TEST_F(Breaking, EachRegimentReportsItsStateToItsCommander) {
    struct case_t {
        const char* name;
        uint8_t formation;
        uint8_t stress;
        int32_t enemy;
        uint8_t enemy_formation;
        int counter;
        uint32_t commander_flag;
    };
    const case_t cases[] = {
        {"steady, far from the enemy", 1, 10, 2000, 1, COUNT_STEADY, 0},
        {"shaken, far from the enemy", 1, 90, 2000, 1, COUNT_SHAKEN, 0},
        {"shaken but in contact counts steady", 1, 90, 800, 1, COUNT_STEADY, 0x20},
        {"broken", 3, 90, 2000, 1, COUNT_BROKEN, 0},
        {"facing skirmishers", 1, 10, 800, 2, COUNT_STEADY, 0x400000},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int general = put(0, UNIT_COMMANDER, CX, CY + 3000, 20, 0x111, 0, 1);
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, c.formation);
        const int e = put(1, UNIT_INFANTRY, CX, CY - c.enemy, 400, 0x211, 8, c.enemy_formation);
        unit(0, me).stress = c.stress;
        unit(0, me).quality = 3;
        unit(0, me).flags &= ~0x410u;
        // The same state that a commander's plan leaves when it starts a new cycle: counters 2 to
        // 11 at 0, except COUNT_NEED at 9999.
        for (int i = 2; i <= 11; ++i) unit(0, general).brigade_count(i) = 0;
        unit(0, general).brigade_count(COUNT_NEED) = 9999;
        decision_survey s = survey_of(0, me);
        s.commander = general;
        s.enemy = e;
        s.enemy_distance = c.enemy;
        s.threat_distance = c.enemy + 1;
        report_to_commander(s);
        const unit_record& g = unit(0, general);
        // The three states exclude each other: the expected counter holds 1 and the other two stay
        // 0.
        for (int i : {COUNT_STEADY, COUNT_SHAKEN, COUNT_BROKEN}) {
            EXPECT_EQ(g.brigade_count(i), i == c.counter ? 1 : 0) << "counter " << i;
        }
        EXPECT_EQ(g.brigade_count(COUNT_COUNTED), 1);
        EXPECT_EQ(g.flags & 0x400020, c.commander_flag);
        EXPECT_EQ(g.brigade_count(COUNT_CONTACT), c.commander_flag == 0x20 ? 1 : 0);
        EXPECT_EQ(g.brigade_count(COUNT_FARTHEST_DISTANCE), c.enemy);
        EXPECT_EQ(g.brigade_count(COUNT_FARTHEST_SLOT), me);
        // The neediest slot is checked only for regiments that are not broken.
        if (c.formation != 3) {
            EXPECT_EQ(g.brigade_count(COUNT_NEEDY_SLOT), me);
        }
    }
}

}  // namespace
