/** @file regiment_decisions_test.cpp Regiments and batteries near the enemy: forming line, skirmishers giving way, limbering, gun positions, the last-minute march and charges. */
#include <gtest/gtest.h>

#include "decision_fixture.h"
#include "game/model/regiment_decisions_detail.h"
#include "game/model/terrain.h"

namespace {

// Adds nothing to the shared fixture; it only gives these tests their suite name.
class Regiment : public decision_fixture {};

TEST_F(Regiment, AColumnNearTheEnemyFormsLineByItself) {
    struct case_t {
        const char* name;
        bool human;
        bool moving;
        int32_t distance;
        // The formation expected after one decision: 0 for column, 1 for line.
        uint8_t formation;
    };
    const case_t cases[] = {
        {"player's column at rest, 900", true, false, 900, 1},
        {"player's column at rest, 1000", true, false, 1000, 0},
        {"player's column on the march, 900", true, true, 900, 0},
        {"computer column at rest, 1200", false, false, 1200, 1},
        {"computer column on the march, 1200", false, true, 1200, 0},
        {"computer column on the march, 900", false, true, 900, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again for each case, so that every row starts from the fixture's own state and
        // not from what the row before left.
        SetUp();
        human_side_mask = c.human ? 1 : 0;
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 0);
        // Having a destination is what makes the column count as on the march. It lies to the
        // east, while the enemy stands to the north. The rows show that marching shortens the
        // computer's reaction: 1200 is near enough at rest, but on the march only 900 is.
        if (c.moving) {
            unit(0, me).dest_x = CX + 3000;
            unit(0, me).dest_y = CY;
        }
        put(1, UNIT_INFANTRY, CX, CY - c.distance, 400, 0x211, 8, 1);
        unit_decide(0, me);
        EXPECT_EQ(unit(0, me).formation, c.formation);
    }
}

// An enemy off to the side, beyond the turn limit: a line turns to face it and drops its
// target; a close column does not turn, it takes the enemy on where it stands.
TEST_F(Regiment, AnEnemyBeyondTheTurnLimitTurnsALineButACloseColumnEngages) {
    struct case_t {
        const char* name;
        uint8_t formation;
        bool engages;
    };
    const case_t cases[] = {
        {"line", 1, false},
        {"close column", 4, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        human_side_mask = 1;
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, c.formation);
        const int e = put(1, UNIT_INFANTRY, CX + 700, CY, 400, 0x211, 12, 1);
        // One decision must settle the matter; nothing is run afterwards to let the unit finish
        // turning.
        unit_decide(0, me);
        const unit_record& u = unit(0, me);
        EXPECT_EQ(u.target, c.engages ? e : -1);
        EXPECT_EQ((u.flags & 0x1) != 0, !c.engages) << "facing order";
        // With the facing flag set, the destination field holds the point to turn toward, here the
        // enemy's x, and not a place to march to. The close column gets no such order and keeps
        // -1.
        EXPECT_EQ(u.dest_x, c.engages ? -1 : unit(1, e).x);
        // Both bits of 0x300 have to be set for a unit that fires; for the turning line at least
        // one must be missing.
        EXPECT_EQ((u.flags & 0x300) == 0x300, c.engages) << "firing shows the unit";
    }
}

TEST_F(Regiment, SkirmishersGiveWayToALineThatFiresAtThem) {
    struct case_t {
        const char* name;
        int32_t distance;
        uint8_t enemy_formation;
        bool aims_at_them;
        int32_t level;
        bool gives_way;
    };
    // The first row meets every condition and each later row breaks one: distance, the enemy's
    // formation, its target, or the level.
    const case_t cases[] = {
        {"line aiming at them, 600", 600, 1, true, 2, true},
        {"line aiming at them, 700", 700, 1, true, 2, false},
        {"column aiming at them", 600, 0, true, 2, false},
        {"line aiming elsewhere", 600, 1, false, 2, false},
        {"easiest level: the player's skirmishers stand", 600, 1, true, 0, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        human_side_mask = 1;
        difficulty = c.level;
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 2);
        const int e = put(1, UNIT_INFANTRY, CX, CY - c.distance, 400, 0x211, 8, c.enemy_formation);
        // The target is the index of the unit aimed at. Without it the enemy line stands just as
        // near but is not a reason to give way.
        if (c.aims_at_them) unit(1, e).target = static_cast<int16_t>(me);
        // Must exist before the decision, since the sounds are read from its log afterwards.
        scoped_service_recorder rec;
        unit_decide(0, me);
        EXPECT_EQ((unit(0, me).flags & 0x8000) != 0, c.gives_way);
        bool called = false;
        // Both the sound number and its being played at the view have to match, so another sound
        // during the decision does not count.
        for (const auto& snd : rec.log.sounds) called = called || (snd.at_view && snd.id == 21);
        EXPECT_EQ(called, c.gives_way);
    }
}

TEST_F(Regiment, APlayersBatteryLimbersAtOnceOnlyAtTheEasiestLevel) {
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "difficulty " << level);
        SetUp();
        human_side_mask = 1;
        difficulty = level;
        const int guns = put(0, UNIT_ARTILLERY, CX, CY, 120, 0x101, 0, 1);
        // Asks for the change to column. The value 255, checked below, means that no change is
        // waiting.
        unit(0, guns).pending_formation = 0;
        int decisions = 0;
        // The limit of 100 turns a battery that never limbers into a failed check below instead of
        // an endless loop.
        while (unit(0, guns).formation != 0 && decisions < 100) {
            unit_decide(0, guns);
            ++decisions;
        }
        EXPECT_EQ(unit(0, guns).formation, 0);
        EXPECT_EQ(unit(0, guns).limber_count(), LIMBERED);
        EXPECT_EQ(unit(0, guns).pending_formation, 255);
        if (level == 0) {
            EXPECT_EQ(decisions, 1);
        } else {
            EXPECT_GE(decisions, 4);  // three steps of the limber count, then the change
        }
    }
}

TEST_F(Regiment, AComputerBatteryWithNoCommandToJoinTakesTheHighGroundBackFromTheThreat) {
    // A hill top one cell east and one north of the battery.
    const int32_t hill_x = CX + 512;
    const int32_t hill_y = CY - 512;
    for (int dx = -1; dx <= 1; ++dx) {
        // The grid is indexed by column times 99 plus row. The ring of 15 around the hill also
        // takes in the battery's own cell, 30 and 50. The loop writes the centre as well, so the
        // peak of 30 must be set after it.
        for (int dy = -1; dy <= 1; ++dy) height_grid[(31 + dx) * 99 + 49 + dy] = 15;
    }
    height_grid[31 * 99 + 49] = 30;
    const int guns = put(0, UNIT_ARTILLERY, CX, CY, 120, 0x101, 0, 0);
    put(1, UNIT_INFANTRY, CX, CY - 3000, 400, 0x211, 8, 1);
    unit_decide(0, guns);
    const unit_record& u = unit(0, guns);
    // Fatal, because without a destination the distance and height below would be measured from
    // -1.
    ASSERT_NE(u.dest_x, -1);
    // The plain aim lies 3000 - 2560 = 440 toward the threat; the climb and a step of 160
    // back from the line put the guns on the hill's upper slope.
    EXPECT_LE(approx_distance(u.dest_x - hill_x, u.dest_y - hill_y), 300);
    // Compares the chosen spot with the plain aim 440 north of the battery, showing that the
    // height drew the guns aside and not the distance to the threat alone.
    EXPECT_GT(ground_elevation(u.dest_x, u.dest_y), ground_elevation(CX, CY - 440));
    // The guns have to travel first, so they stay in column and limbered.
    EXPECT_EQ(u.formation, 0);
    EXPECT_EQ(u.limber_count(), LIMBERED);
}

TEST_F(Regiment, AComputerBatteryAlreadyInPlaceUnlimbersAtOnce) {
    const int guns = put(0, UNIT_ARTILLERY, CX, CY, 120, 0x101, 0, 0);
    // The threat 2600 north: the place to stand is 40 toward it and a step back, within
    // reach of where the guns are.
    put(1, UNIT_INFANTRY, CX, CY - 2600, 400, 0x211, 8, 1);
    unit_decide(0, guns);
    // 2600 - 2560 = 40, too short a move to be worth ordering, so no destination is set.
    EXPECT_EQ(unit(0, guns).dest_x, -1);
    EXPECT_EQ(unit(0, guns).formation, 1);
    // The limber count reaches 0 in this single decision, whereas the player's battery above needs
    // several to limber at the harder levels.
    EXPECT_EQ(unit(0, guns).limber_count(), 0);
}

TEST_F(Regiment, InTheLastTenMinutesComputerFootMarchesOnAnObjectiveWithinReach) {
    struct case_t {
        const char* name;
        int32_t minutes_left;
        int32_t distance;
        int owner;
        bool marches;
        uint8_t formation;
    };
    // The reach ends somewhere between 1200 and 1700 and the time between 5 and 12 minutes. A
    // place owned by nobody or by the enemy draws the regiment, one already owned by side 0 does
    // not.
    const case_t cases[] = {
        {"5 minutes, 1200 away", 5, 1200, NO_OWNER, true, 0},
        {"5 minutes, 800 away: arrives in line", 5, 800, 1, true, 1},
        {"5 minutes, 1700 away: out of reach", 5, 1700, NO_OWNER, false, 1},
        {"12 minutes", 12, 1200, NO_OWNER, false, 1},
        {"its own place", 5, 1200, 0, false, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Starts in line, so formation 0 afterwards proves a change to column for the longer
        // march, while at 800 the line is kept.
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
        put_place(5, CX + c.distance, CY, 2, c.owner);
        // The deadline is in clock ticks, so the minutes are converted and counted from the
        // present clock.
        battle_deadline = game_clock + c.minutes_left * TICKS_PER_MINUTE;
        unit_decide(0, me);
        EXPECT_EQ(unit(0, me).dest_x == CX + c.distance && unit(0, me).dest_y == CY, c.marches);
        EXPECT_EQ(unit(0, me).formation, c.formation);
    }
}

class Charge : public decision_fixture {
protected:
    // Both indices stay -1 until place() has put the units down; facing_enemy() uses them and must
    // come after it.
    int me = -1;
    int enemy = -1;

    // The strengths of 500 against 200 favour the attacker throughout, so stress, distance and
    // command decide the outcome.
    void place(int32_t distance, uint8_t enemy_stress, uint8_t own_stress, bool in_command) {
        me = put(0, UNIT_INFANTRY, CX, CY, 500, 0x111, 0, 1);
        enemy = put(1, UNIT_INFANTRY, CX, CY - distance, 200, 0x211, 8, 1);
        unit(0, me).stress = own_stress;
        if (in_command) unit(0, me).flags |= 0x4000;
        unit(1, enemy).stress = enemy_stress;
    }

    decision_survey facing_enemy(int32_t distance) const {
        decision_survey s = survey_of(0, me);
        s.enemy = enemy;
        s.enemy_distance = distance;
        s.enemy_bearing = ANGLE_NORTH;
        // One more than the enemy's distance, so the threat is never nearer than the enemy under
        // test. The objective below is put out of any reach for the same purpose: only the enemy
        // matters.
        s.threat_distance = distance + 1;
        s.objective_distance = 0x0fffffff;
        return s;
    }
};

TEST_F(Charge, AComputerRegimentChargesOnlyWhenTheMeleeTestFavoursIt) {
    struct case_t {
        const char* name;
        int32_t distance;
        uint8_t enemy_stress;
        uint8_t own_stress;
        bool in_command;
        bool charges;
        // Kept apart from charging: at 800 the regiment gets the enemy's position as its
        // destination but does not yet close.
        bool closes;
    };
    const case_t cases[] = {
        {"fresh enemy", 600, 0, 0, true, false, false},
        {"shaken enemy at 600", 600, 95, 0, true, true, true},
        {"shaken enemy at 800: advances, not yet closing", 800, 95, 0, true, true, false},
        {"shaken enemy at 300: too close to start", 300, 95, 0, true, false, false},
        {"own stress at half its morale", 600, 95, 50, true, false, false},
        {"out of command", 600, 95, 0, false, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place(c.distance, c.enemy_stress, c.own_stress, c.in_command);
        decision_survey s = facing_enemy(c.distance);
        // Seeded after the units and the survey are ready, directly before the call, so that
        // nothing else uses up the draw the charge depends on.
        vorlak::random_seed(seed_for_draws({{4, 0}}));
        scoped_service_recorder rec;
        try_charge(s);
        const unit_record& u = unit(0, me);
        // A charge is recognised by a destination exactly on the enemy's position.
        EXPECT_EQ(u.dest_x == unit(1, enemy).x && u.dest_y == unit(1, enemy).y, c.charges);
        EXPECT_EQ((u.flags & 0x40) != 0, c.closes);
        bool bugle = false;
        for (const auto& snd : rec.log.sounds) bugle = bugle || snd.id == 3;
        // The bugle goes with closing, not with the advance, so the row at 800 must stay silent.
        EXPECT_EQ(bugle, c.closes);
    }
}

TEST_F(Charge, TheChargeIsNeverTestedWhenTheLuckIsAgainstIt) {
    place(600, 95, 0, true);
    decision_survey s = facing_enemy(600);
    // The same position as the row with the shaken enemy at 600, which charges on the draw 0. Here
    // the draw is 1, so the luck alone holds the regiment back.
    vorlak::random_seed(seed_for_draws({{4, 1}}));
    try_charge(s);
    EXPECT_EQ(unit(0, me).dest_x, -1);
}

}  // namespace
