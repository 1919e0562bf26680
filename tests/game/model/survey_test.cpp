/** @file survey_test.cpp What a deciding unit sees: alternating blindness early on, enemy officers, hidden foot, masked guns, the enemy centre. */
#include <gtest/gtest.h>

#include "decision_fixture.h"
#include "game/model/morale.h"
#include "game/model/targets.h"

namespace {

class Survey : public decision_fixture {
protected:
    /// The survey and target choice of one unit, without the rules of its kind.
    static decision_survey look(int side, int slot) {
        decision_survey s = survey_of(side, slot);
        survey_unit(s);
        update_morale(s);
        choose_targets(s);
        return s;
    }
};

TEST_F(Survey, InTheFirstTenMinutesHalfTheEnemySlotsAreUnseenInTurn) {
    struct phase {
        int32_t elapsed;
        int32_t clock;
        bool slot0_seen;
        bool slot1_seen;
    };
    const phase phases[] = {
        {5, 0, true, false},   {5, 8, false, true},   {5, 16, true, false},
        {10, 24, false, true}, {11, 0, true, true},   {11, 8, true, true},
    };
    for (const phase& p : phases) {
        SCOPED_TRACE(testing::Message() << "elapsed " << p.elapsed << " clock " << p.clock);
        SetUp();
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
        const int a = put(1, UNIT_INFANTRY, CX - 200, CY - 1000, 400, 0x211, 8, 1);
        const int b = put(1, UNIT_INFANTRY, CX + 200, CY - 1000, 400, 0x211, 8, 1);
        ASSERT_EQ(a, 0);
        ASSERT_EQ(b, 1);
        elapsed_minutes = p.elapsed;
        game_clock = p.clock;
        look(0, me);
        EXPECT_EQ((unit(1, a).flags & 0x100) != 0, p.slot0_seen);
        EXPECT_EQ((unit(1, b).flags & 0x100) != 0, p.slot1_seen);
    }
}

TEST_F(Survey, NobodyIsSpottedInTheBattlesFirstMinute) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    const int e = put(1, UNIT_INFANTRY, CX, CY - 600, 400, 0x211, 8, 1);
    elapsed_minutes = 0;
    game_clock = 0;
    look(0, me);
    EXPECT_EQ(unit(1, e).flags & 0x100, 0u);
}

TEST_F(Survey, AnEnemyOfficerIsAnnouncedOnceAndOnlyToAHumanSide) {
    struct sighting {
        int32_t mask;
        int32_t elapsed;
        size_t announcements;
    };
    const sighting cases[] = {{1, 16, 1}, {0, 16, 0}, {2, 16, 0}, {1, 15, 0}};
    for (const sighting& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " elapsed " << c.elapsed);
        SetUp();
        put_place(3, CX, CY - 1500, 0, NO_OWNER);
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
        const int officer = put(1, UNIT_COMMANDER, CX, CY - 1000, 20, 0x211, 8, 1);
        unit(1, officer).flags &= ~(0x80u | 0x200u);
        human_side_mask = c.mask;
        elapsed_minutes = c.elapsed;
        scoped_service_recorder rec;
        look(0, me);
        unit(1, officer).flags &= ~0x100u;  // a new decision period
        look(0, me);
        EXPECT_EQ(rec.log.courier_entries.size(), c.announcements);
        size_t reports = 0;
        for (const auto& snd : rec.log.sounds) reports += snd.id == SOUND_REPORT ? 1 : 0;
        EXPECT_EQ(reports, c.announcements);
        EXPECT_NE(unit(1, officer).flags & 0x200, 0u);  // seen, announced or not
        if (c.announcements != 0) {
            EXPECT_NE(rec.log.courier_entries[0].text.find("Mill"), std::string::npos);
            EXPECT_EQ(rec.log.courier_entries[0].a, unit(1, officer).x);
            EXPECT_NE(unit(1, officer).flags & 0x80, 0u);
        }
    }
}

TEST_F(Survey, FootLyingLowInHidingGroundShowsOnlyCloseBy) {
    struct hiding {
        int32_t distance;
        uint8_t type;
        uint8_t feature;
        bool has_target;
        bool seen;
    };
    const hiding cases[] = {
        {300, 0x04, 0, false, true},    {400, 0x04, 0, false, false}, {400, 0x04, 0x04, false, true},
        {400, 0x00, 0, false, true},    {400, 0x04, 0, true, true},   {1200, 0x00, 0, false, true},
    };
    for (const hiding& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " type " << int(c.type) << " feature "
                                        << int(c.feature) << " target " << c.has_target);
        SetUp();
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
        const int e = put(1, UNIT_INFANTRY, CX, CY - c.distance, 400, 0x211, 8, 1);
        set_cell(CX, CY - c.distance, c.type, c.feature, 0);
        if (c.has_target) unit(1, e).target = 7;
        look(0, me);
        EXPECT_EQ((unit(1, e).flags & 0x100) != 0, c.seen);
    }
}

TEST_F(Survey, AFriendOnTheLineOfFireTakesTheBatterysTargetAway) {
    struct friend_case {
        const char* name;
        int32_t dx;
        int32_t dy;  // 0, 0: no friend
        bool target;
    };
    const friend_case cases[] = {
        {"no friend", 0, 0, true},
        {"friend 800 ahead", 0, -800, false},
        {"friend 300 ahead (too close to block)", 0, -300, true},
        {"friend 800 to the side", 800, 0, true},
    };
    for (const friend_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        human_side_mask = 1;
        const int guns = put(0, UNIT_ARTILLERY, CX, CY, 120, 0x101, 0, 1);
        const int e = put(1, UNIT_INFANTRY, CX, CY - 2000, 400, 0x211, 8, 1);
        if (c.dx != 0 || c.dy != 0) put(0, UNIT_INFANTRY, CX + c.dx, CY + c.dy, 400, 0x112, 0, 1);
        look(0, guns);
        EXPECT_EQ(unit(0, guns).target, c.target ? e : -1);
    }
}

// The player's own choice of target stands against every rival while it can still be fired
// at, also against one that scores 0 or below (up a rise); it goes only when it can not.
TEST_F(Survey, APlayersFixedBatteryTargetStandsAgainstEveryRival) {
    struct rival_case {
        const char* name;
        int32_t rival_dx;    // the rival stands this far east of the guns
        int rise;            // height steps of the ground under the rival
        int32_t fixed_dy;    // the fixed target stands this far north
        bool fixed_broken;
        bool rival_scores_below_1;
        bool kept;           // the fixed target stays the target
    };
    const rival_case cases[] = {
        {"rival 7 height steps up", 1040, 7, -2000, false, true, true},
        {"rival nearer on level ground", 1040, 0, -2000, false, false, true},
        // The player's choice is his to make, also beyond the reach the guns would choose.
        {"fixed target far away", 1040, 7, -5600, false, true, true},
        {"fixed target broken", 1040, 7, -2000, true, true, false},
    };
    for (const rival_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        human_side_mask = 1;
        const int guns = put(0, UNIT_ARTILLERY, CX, CY, 120, 0x101, 0, 1);
        const int fixed = put(1, UNIT_INFANTRY, CX, CY + c.fixed_dy, 400, 0x211, 8, 1);
        const int rival = put(1, UNIT_INFANTRY, CX + c.rival_dx, CY, 400, 0x212, 12, 1);
        if (c.fixed_broken) unit(1, fixed).formation = 3;
        // The rise: from two cells east of the guns on, the guns' own cell and the next flat.
        const int32_t gx = CX >> 9;
        const int32_t gy = CY >> 9;
        for (int32_t x = gx + 2; x <= gx + 4; ++x)
            for (int32_t y = gy - 2; y <= gy + 2; ++y) height_grid[x * HEIGHT_ROWS + y] = static_cast<uint8_t>(c.rise);
        unit(0, guns).target = static_cast<int16_t>(fixed);
        unit(0, guns).flags |= 0x4000;
        const decision_survey s = look(0, guns);
        const int32_t rival_dir = 8;  // due east, in 32 directions clockwise from north
        ASSERT_EQ(s.target_slot[rival_dir], rival);
        EXPECT_EQ(s.target_score[rival_dir] < 1, c.rival_scores_below_1) << s.target_score[rival_dir];
        EXPECT_EQ(unit(0, guns).target, c.kept ? fixed : rival);
        // The flag marks the player's own choice: a target the guns chose themselves lacks it.
        EXPECT_EQ((unit(0, guns).flags & 0x4000) != 0, c.kept);
        clear_terrain();
    }
}

// A computer side's battery weighs every target by how shaken it is and which way it faces,
// and judges its reach on that weighed score.
TEST_F(Survey, AComputerBatteryWeighsItsTargetsAndJudgesReachOnTheWeighing) {
    struct enemy {
        int32_t dx, dy;
        int morale, stress;
    };
    struct weigh_case {
        const char* name;
        enemy enemies[2];
        int count;
        bool hill;   // the first enemy stands on a rise four heights up
        int target;  // index into enemies, -1 none
    };
    const weigh_case cases[] = {
        // 3000 away and 42 elevation units up: beyond reach by the distance (2688 + 3001),
        // within it by the weighed score of a shaken line (2688 + 800).
        {"shaken line up a rise", {{0, -3000, 30, 100}}, 1, true, 0},
        {"steady line up a rise", {{0, -3000, 200, 0}}, 1, true, -1},
        // Weighed below 0 (-515 north, -1031 east): the scores keep their order.
        {"two lines past breaking", {{0, -1500, 20, 200}, {3000, 0, 20, 200}}, 2, false, 1},
        // Weighed to -1 (-601 / 200, halved for the close threat): no empty direction.
        {"a line at -1", {{0, -600, 24, 150}}, 1, false, 0},
    };
    for (const weigh_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        side_posture[1] = 0;
        const int guns = put(1, UNIT_ARTILLERY, CX, CY, 120, 0x201, 0, 1);
        int slots[2] = {-1, -1};
        for (int i = 0; i < c.count; ++i) {
            const enemy& e = c.enemies[i];
            // In line, facing the guns.
            const int32_t x = CX + e.dx;
            const int32_t y = CY + e.dy;
            slots[i] = put(0, UNIT_INFANTRY, x, y, 400, 0x111 + i, e.dy < 0 ? 8 : 12, 1);
            unit(0, slots[i]).morale = static_cast<uint8_t>(e.morale);
            unit(0, slots[i]).stress = static_cast<uint8_t>(e.stress);
        }
        if (c.hill) {
            // The rise: every cell from the first enemy's row northward, five columns wide.
            const int32_t ex = (CX + c.enemies[0].dx) >> 9;
            const int32_t ey = (CY + c.enemies[0].dy) >> 9;
            for (int32_t x = ex - 2; x <= ex + 2; ++x)
                for (int32_t y = ey - 4; y <= ey; ++y) height_grid[x * HEIGHT_ROWS + y] = 4;
        }
        look(1, guns);
        EXPECT_EQ(unit(1, guns).target, c.target < 0 ? -1 : slots[c.target]);
        clear_terrain();
    }
}

// A candidate masked by a friend is not taken: the regiment names the friend and keeps
// whatever target it had before (none, or the enemy it was fighting).
TEST_F(Survey, AMaskedRegimentNamesTheFriendInFrontAndKeepsItsTarget) {
    for (const bool had_target : {false, true}) {
        SCOPED_TRACE(had_target ? "had a target" : "had none");
        SetUp();
        human_side_mask = 1;
        const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
        const int e = put(1, UNIT_INFANTRY, CX, CY - 900, 400, 0x211, 8, 1);
        const int front = put(0, UNIT_INFANTRY, CX, CY - 400, 400, 0x112, 0, 1);
        unit(0, front).target = static_cast<int16_t>(e);  // it fights: its cover spreads over its whole frontage
        unit(0, me).target = static_cast<int16_t>(had_target ? e : -1);
        look(0, me);
        EXPECT_EQ(unit(0, me).target, had_target ? e : -1);
        EXPECT_EQ(unit(0, me).order_x, front);
        EXPECT_NE(unit(0, me).flags & 0x8, 0u);
    }
}

TEST_F(Survey, WithoutAnyEnemyTheUnitFacesTheEnemyCentreAtLeast1920Away) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    enemy_centre = {CX + 5000, CY};
    decision_survey s = look(0, me);
    EXPECT_EQ(s.enemy, -1);
    EXPECT_EQ(s.enemy_distance, 5000);
    EXPECT_EQ(s.enemy_bearing, ANGLE_EAST);
    enemy_centre = {CX, CY - 1000};
    s = look(0, me);
    EXPECT_EQ(s.enemy_distance, 1920);
    EXPECT_EQ(s.enemy_bearing, ANGLE_NORTH);
}

TEST_F(Survey, AHumanSidesUnitsReactOnlyToVisibleEnemies) {
    human_side_mask = 1;
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    const int e = put(1, UNIT_INFANTRY, CX, CY - 900, 400, 0x211, 8, 1);
    unit(1, e).flags &= ~0x80u;
    decision_survey s = look(0, me);
    EXPECT_EQ(s.enemy, -1);
    EXPECT_EQ(s.threat_distance, 0x7fffffff);
    unit(1, e).flags |= 0x80;
    s = look(0, me);
    EXPECT_EQ(s.enemy, e);
    EXPECT_EQ(s.threat_distance, 901);
}

}  // namespace
