/** @file morale_test.cpp Morale from quality, support and running friends; stress recovery; capture of surrounded units and a commander's escape. */
#include <gtest/gtest.h>

#include "decision_fixture.h"
#include "game/model/morale.h"

namespace {

// Checks how a unit's survey turns into morale and stress, and when a surrounded unit is taken.
// The Morale tests get a survey from survey_of, overwrite the fields under test, pass it to
// update_morale and read the results from the unit's record. The Capture tests build real
// surroundings instead, let survey_unit fill the survey from them and then call check_capture
// under a chosen random seed. Tests that loop over cases call SetUp again in each round, so that
// units and slots of one case do not carry over into the next.
class Morale : public decision_fixture {};

TEST_F(Morale, MoraleFollowsQualitySupportAndRoutingFriendsWithin1To250) {
    struct case_t {
        const char* name;
        uint8_t quality;
        uint8_t formation;
        uint32_t support;
        int routing;
        uint8_t entrenchment;
        bool cover;
        int expected;
    };
    // A point of quality is worth 25 and so is each flank bit in 0x3: 3 x 25 = 75, or 125 with
    // both. A routing friend takes 25 away, so quality 2 with three of them gives 50 - 75 = -25,
    // which is raised to the floor of 1. Cover adds 25, and entrenchment does so only above 64.
    const case_t cases[] = {
        {"plain line", 3, 1, 0, 0, 0, false, 75},
        {"line, both flanks", 3, 1, 0x3, 0, 0, false, 125},
        {"every support in line", 5, 1, 0x4F, 0, 100, true, 250},
        {"skirmishers lose flank support", 3, 2, 0x3, 0, 0, false, 75},
        {"skirmishers ignore routing friends", 3, 2, 0, 2, 0, false, 75},
        {"column keeps no support", 3, 0, 0x4F, 0, 0, false, 75},
        {"front support is not counted", 3, 1, 0x80, 0, 0, false, 75},
        {"routing friends", 3, 1, 0, 2, 0, false, 25},
        {"more routing friends than quality", 2, 1, 0, 3, 0, false, 1},
        {"cover", 2, 1, 0, 0, 0, true, 75},
        {"entrenched line", 2, 1, 0, 0, 65, false, 75},
        {"not yet entrenched", 2, 1, 0, 0, 64, false, 50},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, c.formation);
        unit(0, me).quality = c.quality;
        unit(0, me).entrenchment = c.entrenchment;
        if (c.cover) set_cell(CX, CY, 0x20, 0, 0);
        decision_survey s = survey_of(0, me);
        s.support = c.support;
        s.routing_friends = c.routing;
        s.enemy_distance = 500;  // no recovery
        update_morale(s);
        EXPECT_EQ(unit(0, me).morale, c.expected);
    }
}

TEST_F(Morale, ABatteryCountsOnlyFlanksAndCommanders) {
    const int guns = put(0, UNIT_ARTILLERY, CX, CY, 120, 0x101, 0, 1);
    unit(0, guns).quality = 3;
    decision_survey s = survey_of(0, guns);
    s.support = 0x4 | 0x80 | 0x1;  // rear and front do not steady guns
    s.enemy_distance = 500;
    update_morale(s);
    // Quality 3 gives 75 and bit 0x1 adds 25; bits 0x4 and 0x80 add nothing.
    EXPECT_EQ(unit(0, guns).morale, 100);
}

TEST_F(Morale, ABrokenVeteranShedsOneStressPointPerDecisionNearTheEnemy) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 3);
    unit(0, me).quality = 4;
    unit(0, me).stress = 140;
    // Formation 3 is a broken unit. Five decisions take 140 down to 135, which is still above the
    // 100 where the loss stops for quality 4.
    for (int i = 0; i < 5; ++i) {
        decision_survey s = survey_of(0, me);
        s.enemy_distance = 800;
        update_morale(s);
    }
    EXPECT_EQ(unit(0, me).stress, 135);
    // Quality 4 holds up to 100: at that point the slow loss stops.
    unit(0, me).stress = 100;
    decision_survey s = survey_of(0, me);
    s.enemy_distance = 800;
    update_morale(s);
    EXPECT_EQ(unit(0, me).stress, 100);
}

TEST_F(Morale, AwayFromTheEnemyStressRecoversAtTheComputedRate) {
    human_side_mask = 1;
    difficulty = 0;  // a human side recovers on every decision at the easiest level
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    unit(0, me).quality = 3;
    unit(0, me).stress = 60;
    decision_survey s = survey_of(0, me);
    s.enemy_distance = 3840;
    s.best_commander_quality = 3;
    update_morale(s);
    // r = ((3840 + 2880) x (6 + 1) / 960) / 2 = 24; a random drop below that.
    EXPECT_EQ(unit(0, me).recovery, 24);
    // In whole numbers 6720 x 7 / 960 = 49, halved to 24. The drop is random from 0 to 23, so only
    // the range 37 to 60 can be tested, not one value.
    EXPECT_LE(unit(0, me).stress, 60);
    EXPECT_GT(unit(0, me).stress, 60 - 24);
}

class Capture : public decision_fixture {
protected:
    /// Enemy foot on every side of (x, y), 600 away.
    static void surround(int32_t x, int32_t y) {
        for (int o = 0; o < 8; ++o) {
            int32_t ex = 0;
            int32_t ey = 0;
            // A full turn is 2^32, so o << 29 goes round in steps of 45 degrees: o = 2 is
            // 0x40000000, east. In a fresh table the enemy in slot o of side 1 stands at bearing
            // o, and the case with a gap depends on that.
            offset_by_bearing(x, y, static_cast<uint32_t>(o) << 29, 600, ex, ey);
            put(1, UNIT_INFANTRY, ex, ey, 400, 0x211, 0, 1);
        }
    }

    /// Surveys the unit and runs the capture test with the 1-in-4 draw coming up.
    static void test_capture(int side, int slot) {
        decision_survey s = survey_of(side, slot);
        survey_unit(s);
        // The seed is set after the survey and directly before check_capture, so that the draw of
        // 0 out of 4 is the first one the capture test takes.
        vorlak::random_seed(seed_for_draws({{4, 0}}));
        check_capture(s);
    }
};

TEST_F(Capture, ASurroundedBrokenUnitIsCapturedOnceAndNeverTestedAgain) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 300, 0x111, 0, 3);
    surround(CX, CY);
    scoped_service_recorder rec;
    test_capture(0, me);
    EXPECT_NE(unit(0, me).flags & 0x2000000, 0u);
    // Half of the 300 men are counted as lost.
    EXPECT_EQ(battle_tally[0][UNIT_INFANTRY][3], 150);
    ASSERT_EQ(rec.log.message_lines.size(), 1u);
    // The same favourable draw comes up each time, so only the unit's captured state can stop a
    // second count and a second message.
    for (int i = 0; i < 4; ++i) test_capture(0, me);
    EXPECT_EQ(battle_tally[0][UNIT_INFANTRY][3], 150);
    EXPECT_EQ(rec.log.message_lines.size(), 1u);
}

TEST_F(Capture, AUnitWithAWayOutOrAFriendNearIsNotTaken) {
    struct case_t {
        const char* name;
        bool gap;
        bool friend_near;
        uint8_t formation;
    };
    // Each case changes one condition of the capture in the test above, so a failure points to the
    // rule that broke.
    const case_t cases[] = {
        {"open to the south", true, false, 3},
        {"a friend within 640", false, true, 3},
        {"a formed, steady unit", false, false, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int me = put(0, UNIT_INFANTRY, CX, CY, 300, 0x111, 0, c.formation);
        surround(CX, CY);
        if (c.gap) {
            // Nobody south or south-west: the south octant is open.
            unit_table[1][4].kind = UNIT_NONE;
            // By the order in surround(), slot 4 is bearing 0x80000000, south, and slot 5 is
            // 0xA0000000, south-west.
            unit_table[1][5].kind = UNIT_NONE;
        }
        if (c.friend_near) put(0, UNIT_INFANTRY, CX + 300, CY, 300, 0x112, 0, 1);
        test_capture(0, me);
        EXPECT_EQ(unit(0, me).flags & 0x2000000, 0u);
    }
}

TEST_F(Capture, ASurroundedCommanderEscapesToAnUnbrokenUnit) {
    // The general is in formation 1, which spares infantry from capture, yet a commander is tested
    // all the same.
    const int general = put(0, UNIT_COMMANDER, CX, CY, 20, 0x110, 0, 1);
    // The routed unit is 9000 away and the steady one about 9850, so a choice by distance alone
    // would pick the wrong refuge.
    const int routed = put(0, UNIT_INFANTRY, CX + 9000, CY, 300, 0x111, 0, 3);
    const int steady = put(0, UNIT_INFANTRY, CX - 9000, CY + 4000, 300, 0x111, 0, 1);
    surround(CX, CY);
    test_capture(0, general);
    EXPECT_EQ(unit(0, general).flags & 0x2000000, 0u);
    EXPECT_EQ(unit(0, general).x, unit(0, steady).x);
    EXPECT_EQ(unit(0, general).y, unit(0, steady).y);
    // The figures have to move with the unit's own position, or they would be left standing among
    // the enemy.
    EXPECT_EQ(unit(0, general).figure_x[0], unit(0, steady).x);
    EXPECT_NE(unit(0, general).x, unit(0, routed).x);
}

// Any unbroken unit of the side is a refuge, another commander too; a captured unit, led
// away by the enemy, is none.
TEST_F(Capture, ACommanderEscapesToAnotherCommanderButNotToACapturedUnit) {
    for (const bool other_captured : {false, true}) {
        SCOPED_TRACE(other_captured ? "the other unit is captured" : "the other is a commander");
        SetUp();
        const int general = put(0, UNIT_COMMANDER, CX, CY, 20, 0x110, 0, 1);
        const int other = other_captured ? put(0, UNIT_INFANTRY, CX - 9000, CY + 4000, 300, 0x111, 0, 1)
                                         : put(0, UNIT_COMMANDER, CX - 9000, CY + 4000, 20, 0x100, 0, 1);
        if (other_captured) unit(0, other).flags |= 0x2000000;
        surround(CX, CY);
        test_capture(0, general);
        // With no refuge on the side, the general stays where he was.
        EXPECT_EQ(unit(0, general).x, other_captured ? CX : unit(0, other).x);
        EXPECT_EQ(unit(0, general).y, other_captured ? CY : unit(0, other).y);
    }
}

}  // namespace
