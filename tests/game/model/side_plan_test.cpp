/** @file side_plan_test.cpp The computer side's per-tick plan: which places are held, by whom, and how the
 * holders dig in. */
#include "game/model/side_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/model/campaign_state.h"
#include "game/model/geometry.h"
#include "game/model/position_search.h"
#include "game/model/terrain.h"

#include "opponent_fixture.h"

namespace {

// Each test sets a place and a few units on the map, lets the plan run for side 1 and reads what
// it wrote into the unit records. A dest_x of -1 means the unit has no march order, and
// AI_DETACHED marks a unit the plan has taken to hold a place. Loops over independent cases call
// SetUp again, since units and places from the previous case would otherwise take part in the next
// one.
class SidePlanTest : public opponent_fixture {};

constexpr int32_t PX = 16000;
// Terrain cells are 512 wide, so PY lies in row 46, only 64 short of row 47, which begins at
// 24064. The cover case further down relies on this: PY + 120 must fall in the next row.
constexpr int32_t PY = 24000;

TEST_F(SidePlanTest, OnlyPlacesOfValueThreeOrMoreAreHeld) {
    struct row {
        int value;
        bool held;
    };
    // The values 2 and 3 sit on either side of the threshold, and 7 shows that higher values stay
    // eligible.
    for (const row r : {row{2, false}, row{3, true}, row{7, true}}) {
        SetUp();
        add_place(0, PX, PY, r.value, NO_OWNER);
        const int mine = add_unit(1, UNIT_INFANTRY, PX + 2000, PY, 400, 0x111, 0, 1);
        add_unit(0, UNIT_INFANTRY, PX - 3000, PY, 400, 0x111, 0, 1);
        plan_side(1);
        const unit_record& u = unit(1, mine);
        EXPECT_EQ((u.flags & AI_DETACHED) != 0, r.held) << "value " << r.value;
        EXPECT_EQ(u.dest_x != -1, r.held) << "value " << r.value;
    }
}

TEST_F(SidePlanTest, AMarchingHolderGoesInColumnAndWillFaceTheEnemy) {
    add_place(0, PX, PY, 4, NO_OWNER);
    const int mine = add_unit(1, UNIT_INFANTRY, PX + 3000, PY, 400, 0x111, 0, 1);
    add_unit(0, UNIT_INFANTRY, PX, PY - 3000, 400, 0x111, 0, 1);  // straight north
    plan_side(1);
    const unit_record& u = unit(1, mine);
    EXPECT_EQ(u.formation, 0);
    // Within a slot's small step (80) of the place, turned toward the enemy due north.
    EXPECT_LE(approx_distance(u.dest_x - PX, u.dest_y - PY), 80);
    // Bearing 0 is north, and y grows southward, so the enemy at PY - 3000 is at bearing 0 from
    // the place.
    EXPECT_EQ(u.face_bearing, 0);
}

TEST_F(SidePlanTest, AnEnemyOnThePlaceMeansNobodyIsSentWhoeverHoldsIt) {
    // The cast gives the list a single element type, which the deduction of a braced range needs.
    for (int owner : {0, 1, int{NO_OWNER}}) {
        SetUp();
        add_place(0, PX, PY, 5, owner);
        const int mine = add_unit(1, UNIT_INFANTRY, PX + 2500, PY, 400, 0x111, 0, 1);
        add_unit(0, UNIT_INFANTRY, PX, PY - 500, 400, 0x111, 0, 1);
        plan_side(1);
        EXPECT_EQ(unit(1, mine).dest_x, -1) << "owner " << owner;
        EXPECT_EQ(unit(1, mine).flags & AI_DETACHED, 0u) << "owner " << owner;
    }
}

TEST_F(SidePlanTest, AnUnthreatenedOwnPlaceIsLeftAloneButAThreatenedOneIsHeld) {
    for (int32_t enemy_distance : {6000, 4000}) {
        SetUp();
        add_place(0, PX, PY, 3, 1);
        const int mine = add_unit(1, UNIT_INFANTRY, PX + 2500, PY, 400, 0x111, 0, 1);
        add_unit(0, UNIT_INFANTRY, PX - enemy_distance, PY, 400, 0x111, 0, 1);
        plan_side(1);
        // The expectation follows the constant, so both outcomes are covered only while
        // SIDE_PLAN_QUIET_DISTANCE lies above 4000 and no higher than 6000.
        EXPECT_EQ(unit(1, mine).dest_x != -1, enemy_distance < SIDE_PLAN_QUIET_DISTANCE) << enemy_distance;
    }
}

TEST_F(SidePlanTest, AnEnemyHeldPlaceIsOnlyTriedByUnitsCloseEnoughForTheDifficulty) {
    // Enemy 4000 from the place; our unit 2500 from it: beyond half the enemy's distance
    // (the easy levels) but inside the enemy's distance + 640 (the hard levels).
    for (int level : {0, 1, 2, 3}) {
        SetUp();
        difficulty = level;
        add_place(0, PX, PY, 4, 0);
        const int mine = add_unit(1, UNIT_INFANTRY, PX + 2500, PY, 400, 0x111, 0, 1);
        add_unit(0, UNIT_INFANTRY, PX - 4000, PY, 400, 0x111, 0, 1);
        plan_side(1);
        EXPECT_EQ(unit(1, mine).dest_x != -1, level >= 2) << "difficulty " << level;
    }
}

TEST_F(SidePlanTest, UnitsInReserveFallingBackOrNearTheEnemyAreNotSent) {
    for (uint32_t flag : {AI_HELD_IN_RESERVE, AI_RELEASED, AI_FALLING_BACK, AI_ENEMY_NEAR}) {
        SetUp();
        add_place(0, PX, PY, 4, NO_OWNER);
        const int mine = add_unit(1, UNIT_INFANTRY, PX + 2000, PY, 400, 0x111, 0, 1);
        // Without the flag this unit would be sent: the place is unowned, worth 4 and 2000 away.
        // The flag alone therefore accounts for the missing destination.
        unit(1, mine).flags |= flag;
        add_unit(0, UNIT_INFANTRY, PX - 3000, PY, 400, 0x111, 0, 1);
        plan_side(1);
        EXPECT_EQ(unit(1, mine).dest_x, -1) << std::hex << flag;
    }
}

TEST_F(SidePlanTest, TheNearestOfThreeIsSentAndTwoGoToTheMainPlaceNearTheEnd) {
    for (int32_t left : {60, 20}) {
        SetUp();
        minutes_to_end = left;
        add_place(0, PX, PY, 5, NO_OWNER);
        // The farthest unit takes the first slot on purpose, so a plan that picked by slot order
        // instead of distance (3000, 1500, 2000) would fail.
        const int far = add_unit(1, UNIT_INFANTRY, PX + 3000, PY, 400, 0x111, 0, 1);
        const int nearest = add_unit(1, UNIT_INFANTRY, PX + 1500, PY, 400, 0x112, 0, 1);
        const int second = add_unit(1, UNIT_INFANTRY, PX, PY + 2000, 400, 0x113, 0, 1);
        add_unit(0, UNIT_INFANTRY, PX - 3000, PY, 400, 0x111, 0, 1);
        plan_side(1);
        EXPECT_NE(unit(1, nearest).dest_x, -1);
        // With 60 minutes left only the unit at 1500 goes; with 20 left the one at 2000 joins it,
        // while the one at 3000 stays in both cases.
        EXPECT_EQ(unit(1, second).dest_x != -1, left < 30) << left;
        EXPECT_EQ(unit(1, far).dest_x, -1);
    }
}

/// Ticks of holding, as the side plan runs once a tick.
int hold_for(int ticks) {
    // Nothing but the plan runs here, so units stay where they were put and any change in their
    // records comes from plan_side.
    for (int t = 0; t < ticks; ++t) plan_side(1);
    return 0;
}

TEST_F(SidePlanTest, AHiddenHolderDigsInAboutOneTickInEightUpTo64AtDifficulty2) {
    difficulty = 2;
    add_place(0, PX, PY, 4, 1);
    // At 100 from the place the unit counts as having arrived, so it deploys and digs in instead
    // of marching.
    const int mine = add_unit(1, UNIT_INFANTRY, PX + 100, PY, 400, 0x111, 0, 1);
    add_unit(0, UNIT_INFANTRY, PX - 3000, PY, 400, 0x111, 0, 1);
    hold_for(240);
    const int after_240 = unit(1, mine).entrenchment;
    // Digging in depends on chance: 240 / 8 gives 30, and the bounds allow half as much either
    // way.
    EXPECT_GE(after_240, 15);  // about 30 expected
    EXPECT_LE(after_240, 45);
    EXPECT_EQ(unit(1, mine).formation, 1);
    EXPECT_EQ(unit(1, mine).dest_x, -1);
    // Another 2000 ticks would add about 250 at that rate, far more than is needed, so an exact 64
    // shows the cap.
    hold_for(2000);
    EXPECT_EQ(unit(1, mine).entrenchment, 64);
}

TEST_F(SidePlanTest, NoDiggingInAtDifficulty1OrWhenSeen) {
    struct row {
        int level;
        uint32_t flags;
    };
    // The first two rows are hidden but at low difficulty; the third has the difficulty for
    // digging in but is seen, so each condition is tested alone.
    for (const row r : {row{1, 0}, row{0, 0}, row{3, AI_VISIBLE}}) {
        SetUp();
        difficulty = r.level;
        add_place(0, PX, PY, 4, 1);
        const int mine = add_unit(1, UNIT_INFANTRY, PX + 100, PY, 400, 0x111, 0, 1);
        unit(1, mine).flags |= r.flags;
        add_unit(0, UNIT_INFANTRY, PX - 3000, PY, 400, 0x111, 0, 1);
        // At one tick in eight, 800 ticks would give about 100 steps, so a result of 0 can't be
        // put down to luck.
        hold_for(800);
        EXPECT_EQ(unit(1, mine).entrenchment, 0) << "difficulty " << r.level;
        // The unit must still be holding, or the zero above would prove nothing.
        EXPECT_NE(unit(1, mine).flags & AI_DETACHED, 0u);
    }
}

TEST_F(SidePlanTest, AHolderRecoversFromStressUnlessUnderSmallArmsFire) {
    for (bool under_fire : {false, true}) {
        SetUp();
        add_place(0, PX, PY, 4, 1);
        const int mine = add_unit(1, UNIT_INFANTRY, PX + 100, PY, 400, 0x111, 0, 1);
        unit(1, mine).stress = 5;
        if (under_fire) unit(1, mine).flags |= AI_UNDER_SMALL_ARMS;
        add_unit(0, UNIT_INFANTRY, PX - 3000, PY, 400, 0x111, 0, 1);
        hold_for(3);
        // Stress drops by one a tick, so three ticks take 5 to 2.
        EXPECT_EQ(unit(1, mine).stress, under_fire ? 5 : 2);
    }
}

// The plan keeps the high ground by each place between ticks; a change of the ground must
// still send the holder where a fresh search says.
TEST_F(SidePlanTest, AHolderFollowsTheHighGroundWhenTheGroundChanges) {
    std::fill(std::begin(height_grid), std::end(height_grid), uint8_t{10});
    std::fill(std::begin(terrain_type_grid), std::end(terrain_type_grid), uint8_t{0});
    interface_prefs = PREF_NO_MICRO_RELIEF;
    add_place(0, PX, PY, 4, NO_OWNER);
    const int mine = add_unit(1, UNIT_INFANTRY, PX + 3000, PY, 400, 0x111, 0, 1);
    add_unit(0, UNIT_INFANTRY, PX, PY - 3000, 400, 0x111, 0, 1);

    struct step {
        const char* what;
        void (*change)();
        bool moves;  ///< whether the change is meant to move the high ground
    };
    // The steps run in order on the same battlefield without a reset, so each change acts on the
    // ground left by the one before.
    const step steps[] = {
        {"flat", [] {}, false},
        {"a hill south-east of the place",
         [] {
             for (int32_t x = 31; x <= 32; ++x) {
                 for (int32_t y = 47; y <= 48; ++y) height_grid[x * HEIGHT_ROWS + y] = 60;
             }
         },
         true},
        {"the hill gone", [] { std::fill(std::begin(height_grid), std::end(height_grid), uint8_t{10}); }, true},
        // The search's first southward probe lands in the cell south of the place's own.
        {"cover south of the place",
         [] { terrain_type_grid[(PX >> 9) * TERRAIN_ROWS + ((PY + 120) >> 9)] = TERRAIN_COVER_MASK; }, true},
        {"micro relief on", [] { interface_prefs = 0; }, false},
    };
    int32_t last_x = -1;
    int32_t last_y = -1;
    for (const step& st : steps) {
        st.change();
        int32_t hx = PX;
        int32_t hy = PY;
        // This fresh search gives the answer the plan has to match, whatever it kept from earlier
        // ticks.
        find_high_ground(PX, PY, SIDE_PLAN_SEARCH_RADIUS, hx, hy, 2);
        int32_t want_x = 0;
        int32_t want_y = 0;
        // The low three bits of the slot choose one of eight bearings, an eighth of a turn apart,
        // so holders spread around the spot. Slot 2, for example, gives 0x40000000, a step of 80
        // to the east.
        offset_by_bearing(hx, hy, static_cast<uint32_t>(mine & 7) * 0x20000000u, 80, want_x, want_y);
        // If the change left the wanted spot where it was, a plan using stale high ground would
        // pass as well.
        if (st.moves) {
            EXPECT_TRUE(want_x != last_x || want_y != last_y) << st.what << ": the case shows nothing";
        }
        plan_side(1);
        const unit_record& u = unit(1, mine);
        EXPECT_EQ(u.dest_x, want_x) << st.what;
        EXPECT_EQ(u.dest_y, want_y) << st.what;
        last_x = want_x;
        last_y = want_y;
    }
}

TEST_F(SidePlanTest, TheSimulationStepRunsThePlanForAComputerSideOnly) {
    side_plan_step = plan_side;
    add_place(0, PX, PY, 4, NO_OWNER);
    const int theirs = add_unit(1, UNIT_INFANTRY, PX + 2000, PY, 400, 0x111, 0, 1);
    const int ours = add_unit(0, UNIT_INFANTRY, PX - 3000, PY, 400, 0x111, 0, 1);
    // Bit 0 stands for side 0, so side 1 is left to the computer.
    human_side_mask = 1;
    update_all_units(-1);
    EXPECT_NE(unit(1, theirs).flags & AI_DETACHED, 0u);
    EXPECT_EQ(unit(0, ours).flags & AI_DETACHED, 0u);
}

}  // namespace
