/** @file posture_test.cpp The assessment's choice between defence and attack, its throttle, reserves and the
 * commanders it leaves alone. */
#include "game/model/posture.h"

#include <gtest/gtest.h>

#include "game/model/defence_positions.h"
#include "opponent_fixture.h"

namespace {

// Builds small battles for side 1, runs ai_assess_battlefield for one commander and checks what it
// leaves in side_posture, the command records, the units' flags and ai_last_assessment. Each test
// sets the clock, difficulty and scenario globals, puts down brigades and places, and only then
// calls the assessment, which reads all of it from shared tables. Table-driven tests call SetUp
// again for each row, so globals that differ from the fixture's defaults must be set after that
// call. Numbers such as 17, 18 or 99 in a posture or formation slot are marks that show whether
// the assessment rewrote the field.
class PostureTest : public opponent_fixture {
protected:
    /// Side 1's brigade of `regiments` x 400 men near (20000, 20000) and side 0's of
    /// `enemy_regiments` x 400 men 6000 to the west. Returns side 1's commander.
    int armies(int regiments, int enemy_regiments) {
        const int head = add_brigade(1, 20000, 20000, regiments, 400, 0x211);
        if (enemy_regiments > 0) add_brigade(0, 14000, 20000, enemy_regiments, 400, 0x111);
        return head;
    }
    // The record is found through the commander's command_index because add_brigade takes the
    // first free record, whose number need not match the slot. The head must be a slot of side 1.
    const command_record& command(int head) { return command_table[1][unit(1, head).command_index]; }
};

TEST_F(PostureTest, TheDefensiveOrOffensiveChoice) {
    struct row {
        const char* what;
        int own, enemy;  // regiments
        int held, open;  // value of a place we hold, value of one we do not
        int elapsed;
        bool defends;
    };
    // Regiments are of equal quality, so strength goes by their number: 3 against 2 is one and a
    // half times the enemy, 6 against 2 is three times. Holding 6 against 3 open means defence
    // unless the side is far stronger and the battle is no longer young. Equal values, 4 and 4, do
    // not count as holding more, so that row attacks even at 5 minutes.
    const row rows[] = {
        {"holds nothing, nothing to take, weaker", 2, 4, 0, 0, 30, true},
        {"holds nothing, nothing to take, stronger", 4, 2, 0, 0, 30, false},
        {"holds nothing, places open, stronger", 4, 2, 0, 5, 30, false},
        {"holds nothing, places open, weaker", 2, 4, 0, 5, 30, false},
        {"holds more, weaker than twice the enemy", 3, 2, 6, 3, 30, true},
        {"holds more, far stronger, later on", 6, 2, 6, 3, 30, false},
        {"holds more, far stronger, early on", 6, 2, 6, 3, 5, true},
        {"holds as much as is open", 6, 2, 4, 4, 5, false},
    };
    for (const row& r : rows) {
        SetUp();
        elapsed_minutes = r.elapsed;
        const int head = armies(r.own, r.enemy);
        if (r.held) add_place(0, 21000, 21000, r.held, 1);
        // An unowned place counts as one to take; it need not belong to the enemy.
        if (r.open) add_place(1, 9000, 20000, r.open, NO_OWNER);
        ai_assess_battlefield(1, head);
        const int32_t posture = side_posture[1];
        EXPECT_EQ(posture == POSTURE_DEFEND, r.defends) << r.what << ": posture " << posture;
        if (!r.defends) {
            // Any offensive posture will do here; which one is chosen is pinned down by the next
            // test.
            EXPECT_TRUE(posture == POSTURE_HOLD_BACK ||
                        (posture >= POSTURE_PROBE && posture <= POSTURE_ASSAULT))
                << r.what;
            EXPECT_EQ(command(head).plan_side_posture, posture) << r.what;
            if (r.open) {
                // The place at 21000 is already held, so the only sensible target is the open one
                // at 9000.
                EXPECT_EQ(command(head).target_x, 9000) << r.what;
            }
        }
    }
}

TEST_F(PostureTest, TheAttackPostureFollowsStrengthStressAndTime) {
    struct row {
        int own, enemy;  // regiments; every enemy is seen
        int open;        // value of a place to take, 0 none
        int left;        // minutes_to_end
        int stress;      // of our regiments
        int elapsed;
        int32_t posture;
    };
    // The second row has 2 regiments at stress 50, worth 300 each by unit_strength, so 600 against
    // 800. The last two rows differ only in time: 30 minutes gone with 60 left is the first half,
    // 70 gone with 60 left is the second.
    const row rows[] = {
        {3, 1, 5, 60, 0, 30, POSTURE_ASSAULT},      // beyond twice the enemy's strength
        {2, 2, 1, 150, 50, 30, POSTURE_HOLD_BACK},  // tired and no stronger: hold back
        {2, 2, 0, 60, 0, 30, POSTURE_PROBE},        // first half of the battle
        {2, 2, 0, 60, 0, 70, POSTURE_ATTACK},       // second half
    };
    for (const row& r : rows) {
        // The last two rows have no open place; without a fresh start the place from the row
        // before would still be there to take.
        SetUp();
        elapsed_minutes = r.elapsed;
        // Must follow SetUp, which puts minutes_to_end back to 60.
        minutes_to_end = r.left;
        const int head = armies(r.own, r.enemy);
        // Relies on add_brigade filling the slots right after the commander with his regiments;
        // the commander himself is not stressed.
        for (int s = head + 1; s <= head + r.own; ++s) unit(1, s).stress = static_cast<uint8_t>(r.stress);
        for (unit_record& e : unit_table[0]) e.flags |= AI_SEEN_ONCE;
        if (r.open) add_place(1, 9000, 20000, r.open, NO_OWNER);
        ai_assess_battlefield(1, head);
        EXPECT_EQ(side_posture[1], r.posture) << r.own << " against " << r.enemy << ", stress " << r.stress;
        EXPECT_EQ(command(head).plan_side_posture, r.posture);
    }
}

// With 4 regiments against 1 the strength alone would speak for a harder attack, as in the 3
// against 1 row above, so the scenario flag is what decides here.
TEST_F(PostureTest, InATutorialEveryOffensiveCommandPresses) {
    scenario_flags = 1;
    elapsed_minutes = 30;
    const int head = armies(4, 1);
    add_place(1, 9000, 20000, 5, NO_OWNER);
    ai_assess_battlefield(1, head);
    EXPECT_EQ(side_posture[1], POSTURE_PRESS);
    EXPECT_EQ(command(head).posture, POSTURE_PRESS);
}

TEST_F(PostureTest, DivisionCommandersAndReleasedOnesGetNoPlan) {
    const int division = add_unit(1, UNIT_COMMANDER, 20000, 20000, 40, 0x210, 0, 1);
    command_table[1][0].head_slot = division;
    // Neither 17 may change: a division commander's record and slot are left as they were, unlike
    // those of the released brigade commander below, which are cleared.
    command_table[1][0].posture = 17;
    unit(1, division).command_index = 0;
    unit(1, division).formation_slot = 17;
    add_brigade(0, 14000, 20000, 2, 400, 0x111);
    add_place(1, 9000, 20000, 5, NO_OWNER);
    ai_assess_battlefield(1, division);
    EXPECT_EQ(command_table[1][0].posture, 17);
    EXPECT_EQ(unit(1, division).formation_slot, 17);
    EXPECT_EQ(side_posture[1], 0);

    // A released brigade commander loses his plan.
    const int head = add_brigade(1, 20000, 21000, 2, 400, 0x211);
    unit(1, head).flags |= AI_RELEASED;
    command_table[1][unit(1, head).command_index].posture = 18;
    ai_assess_battlefield(1, head);
    EXPECT_EQ(command(head).posture, POSTURE_NONE);
    EXPECT_EQ(unit(1, head).formation_slot, AI_NO_POSTURE_SLOT);
}

TEST_F(PostureTest, AtDifficulty3TheDefensivePlanningRunsAtMostEvery64Ticks) {
    difficulty = 3;
    elapsed_minutes = 5;
    const int head = armies(4, 1);
    add_place(0, 21000, 21000, 5, 1);  // we hold all there is: defence
    struct call {
        int32_t clock;
        bool plans;
    };
    // The wait is counted from the last planning, not the last call. After 1000, clocks 1030 and
    // 1063 are 30 and 63 ticks on and skip; 1064 is exactly 64 on and plans. From there 1100 is 36
    // on and 1128 is 64 on.
    for (const call c : {call{1000, true}, call{1030, false}, call{1063, false}, call{1064, true},
                         call{1100, false}, call{1128, true}}) {
        game_clock = c.clock;
        command_table[1][unit(1, head).command_index].posture = 99;  // a planning rewrites it
        ai_assess_battlefield(1, head);
        // The side stays on the defensive on skipped calls too; only the command's plan is left
        // untouched.
        EXPECT_EQ(side_posture[1], POSTURE_DEFEND);
        EXPECT_EQ(command(head).posture != 99, c.plans) << "clock " << c.clock;
        if (c.plans) {
            EXPECT_EQ(ai_last_assessment, c.clock);
        }
    }
}

TEST_F(PostureTest, InTheFirstTwoMinutesEveryCallPlansAndDifficulty0WaitsFiveMinutes) {
    elapsed_minutes = 1;
    difficulty = 0;
    const int head = armies(4, 1);
    add_place(0, 21000, 21000, 5, 1);
    for (int32_t clock : {100, 101, 102}) {
        game_clock = clock;
        ai_assess_battlefield(1, head);
        EXPECT_EQ(ai_last_assessment, clock);
    }
    // Past the opening minutes the wait applies. The last planning was at 102, so 159 ticks later
    // nothing happens and 160 ticks later it plans again.
    elapsed_minutes = 3;
    game_clock = 102 + 159;
    ai_assess_battlefield(1, head);
    EXPECT_EQ(ai_last_assessment, 102);
    game_clock = 102 + 160;
    ai_assess_battlefield(1, head);
    EXPECT_EQ(ai_last_assessment, 102 + 160);
}

TEST_F(PostureTest, AReserveIsReleasedWhenTheScoreCallsForIt) {
    // The reserve is worth 3000, so a margin of 0 keeps it back and 3001 is just enough to free
    // it.
    for (int32_t margin : {0, 3001}) {
        SetUp();
        difficulty = 2;
        elapsed_minutes = 30;
        const int head = armies(2, 2);
        add_place(0, 21000, 21000, 5, 1);
        // Three slots: the commander and his two regiments, which must be released together.
        for (int s = head; s < head + 3; ++s) unit(1, s).flags |= AI_HELD_IN_RESERVE;
        // A reserve worth this much is not thrown in on luck alone.
        scenario_unit_list[0].reserve = 3000;
        score_margin = margin;
        ai_assess_battlefield(1, head);
        const bool released = margin > 3000;
        for (int s = head; s < head + 3; ++s) {
            // Tests the whole reserve mask, so a unit left with another kind of reserve flag would
            // still count as held.
            EXPECT_EQ((unit(1, s).flags & AI_ANY_RESERVE) == 0, released)
                << "margin " << margin << " slot " << s;
        }
    }
}

// Commanders standing ready with a reserve weigh in the balance of places, in hundreds: the
// enemy's for holding on, the side's own against, and none while held back.
TEST_F(PostureTest, ReserveCommandersTipTheBalanceOfPlaces) {
    struct row {
        const char* what;
        int enemy_reserve, own_reserve;
        bool enemy_held_back;
        bool defends;
    };
    // Places stand at 4 against 4, which means attack, so a single point decides. Reserves are
    // divided by 100 and truncated: 99 gives 0, and 250 against 100 gives 4 + 2 against 4 + 1,
    // hence defence.
    const row rows[] = {
        {"no reserves: the places balance, attack", 0, 0, false, false},
        {"an enemy reserve of 100 tips it to defence", 100, 0, false, true},
        {"one of 99 counts for nothing", 99, 0, false, false},
        {"an enemy reserve held back counts for nothing", 100, 0, true, false},
        {"an own reserve of 100 weighs it back", 100, 100, false, false},
        {"250 against 100 is 2 against 1", 250, 100, false, true},
    };
    for (const row& r : rows) {
        SetUp();
        // Early on purpose: side 1 is more than twice as strong, and later in the battle that
        // alone would turn a defence into an attack.
        elapsed_minutes = 5;
        const int head = add_brigade(1, 20000, 20000, 6, 400, 0x211);
        const int own_other = add_brigade(1, 26000, 20000, 1, 400, 0x212);
        const int enemy = add_brigade(0, 14000, 20000, 2, 400, 0x111);
        add_place(0, 21000, 21000, 4, 1);
        add_place(1, 9000, 20000, 4, NO_OWNER);
        // Each commander gets a scenario entry of his own, so that one side's reserve is not read
        // for the other's.
        unit(0, enemy).scenario_index() = 5;
        scenario_unit_list[5].reserve = static_cast<int16_t>(r.enemy_reserve);
        if (r.enemy_held_back) unit(0, enemy).flags |= AI_HELD_IN_RESERVE;
        unit(1, own_other).scenario_index() = 6;
        scenario_unit_list[6].reserve = static_cast<int16_t>(r.own_reserve);
        ai_assess_battlefield(1, head);
        EXPECT_EQ(side_posture[1] == POSTURE_DEFEND, r.defends) << r.what << ": posture " << side_posture[1];
    }
}

TEST_F(PostureTest, AHumanSidesReserveIsLeftOutEarlyAndLate) {
    // Bit 1 makes side 1 the human's, the reverse of the fixture's default.
    human_side_mask = 2;
    elapsed_minutes = 5;
    const int head = armies(2, 2);
    unit(1, head).flags |= AI_HELD_IN_RESERVE;
    command_table[1][unit(1, head).command_index].posture = 18;
    ai_assess_battlefield(1, head);
    EXPECT_EQ(command(head).posture, POSTURE_NONE);
    EXPECT_EQ(unit(1, head).formation_slot, AI_NO_POSTURE_SLOT);
}

TEST_F(PostureTest, EachCommandIsCreditedWithTheStrengthOfTheUnitsThatFollowItsHead) {
    elapsed_minutes = 30;
    const int first = add_brigade(1, 20000, 20000, 3, 400, 0x211);
    const int second = add_brigade(1, 22000, 20000, 2, 300, 0x212);
    const int rallying = add_brigade(1, 24000, 20000, 2, 300, 0x213);
    const int empty = add_brigade(1, 26000, 20000, 0, 300, 0x214);
    unit(1, second + 2).formation = 3;  // broken: counted, not credited
    unit(1, rallying + 1).formation = 3;
    unit(1, rallying).formation_slot = AI_RALLYING_SLOT;
    unit(1, empty).formation_slot = 32;
    unit(1, first).formation_slot = 17;
    add_brigade(0, 14000, 20000, 2, 400, 0x111);
    add_place(1, 9000, 20000, 5, NO_OWNER);
    // One call for the first commander updates the strength of every command on the side.
    ai_assess_battlefield(1, first);
    // Three regiments of 400 at quality 3 and no stress; the commander's own 40 men are not added.
    EXPECT_EQ(command_table[1][unit(1, first).command_index].strength, 1200);
    EXPECT_EQ(command_table[1][unit(1, second).command_index].strength, 300);
    EXPECT_EQ(command_table[1][unit(1, empty).command_index].strength, 0);
    // No unbroken troops (as many broken as unbroken): no posture, unless rallying.
    EXPECT_EQ(unit(1, empty).formation_slot, AI_NO_POSTURE_SLOT);
    EXPECT_EQ(unit(1, rallying).formation_slot, AI_RALLYING_SLOT);
    EXPECT_EQ(unit(1, first).formation_slot, 17);
}

// Quality 3 without stress is the neutral case, where strength equals men, which is why the
// fixture's brigades use it. Half the stress comes off as a percentage: 21 gives 10, so 360 and
// not 358. Quality 5 adds half as much again.
TEST_F(PostureTest, StrengthMeasuresMenQualityAndStress) {
    unit_record u{};
    u.men = 400;
    u.quality = 3;
    u.stress = 0;
    EXPECT_EQ(unit_strength(u), 400);
    u.stress = 21;  // the half is truncated first: 10
    EXPECT_EQ(unit_strength(u), 400 * 90 / 100);
    u.quality = 5;
    u.stress = 0;
    EXPECT_EQ(unit_strength(u), 600);
}

}  // namespace
