/** @file melee_test.cpp Close combat: the attack test, engagement, fights for guns and their capture. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/model/service_recorder.h"
#include "game/model/melee.h"
#include "simulation_fixture.h"

namespace {

constexpr int32_t MELEE_X = 8448;
constexpr int32_t MELEE_Y = 16640;

class Melee : public simulation_fixture {
protected:
    // Attacker of side 0 at (MELEE_X, MELEE_Y) facing north, defender of side 1 just north of it.
    void place(int a_kind, int a_men, int d_kind, int d_men, int d_formation, uint32_t d_heading) {
        a = add_unit(0, a_kind, MELEE_X, MELEE_Y, a_men, 0x111, 0, 1);
        d = add_unit(1, d_kind, MELEE_X, MELEE_Y - 150, d_men, 0x211, 0, d_formation);
        unit(1, d).heading = d_heading;
        unit(0, a).quality = 3;
        unit(1, d).quality = 3;
    }
    int a = -1;
    int d = -1;
};

struct test_case {
    const char* what;
    int d_kind;
    int d_formation;
    uint32_t d_heading;
    uint32_t a_flags;
    int human_mask;
    int level;
    int net;
    int a_player_difficulty;
    int weight;
    int expected;
};

// 500 fresh men attack 500: attack (100 - 0 - 50) x 500 / 10 = 2500, defence in line 5000,
// facing each other g = 2500 + 2500 = 5000 (2500 when the defender stands in column).
const test_case TEST_CASES[] = {
    {"equal infantry face to face, weight 8", UNIT_INFANTRY, 1, ANGLE_SOUTH, 0, 0, 2, 0, 2, 8, 0},
    {"exactly half as strong is not enough", UNIT_INFANTRY, 1, ANGLE_SOUTH, 0, 0, 2, 0, 2, 16, 0},
    {"more than half as strong", UNIT_INFANTRY, 1, ANGLE_SOUTH, 0, 0, 2, 0, 2, 17, 1},
    {"from behind there is no defence", UNIT_INFANTRY, 1, ANGLE_NORTH, 0, 0, 2, 0, 2, 8, 1},
    {"from the flank half the defence", UNIT_INFANTRY, 1, ANGLE_EAST, 0, 0, 2, 0, 2, 16, 1},
    {"a column defends at half", UNIT_INFANTRY, 0, ANGLE_SOUTH, 0, 0, 2, 0, 2, 8, 0},
    {"a column defends at half, more weight", UNIT_INFANTRY, 0, ANGLE_SOUTH, 0, 0, 2, 0, 2, 9, 1},
    {"charging doubles the attack", UNIT_INFANTRY, 1, ANGLE_SOUTH, 0x1000000, 0, 2, 0, 2, 9, 1},
    {"charging, still not quite", UNIT_INFANTRY, 1, ANGLE_SOUTH, 0x1000000, 0, 2, 0, 2, 8, 0},
    {"a battery defends at an eighth", UNIT_ARTILLERY, 1, ANGLE_SOUTH, 0, 0, 2, 0, 2, 2, 1},
    {"weight 0 never attacks", UNIT_INFANTRY, 1, ANGLE_NORTH, 0, 0, 2, 0, 2, 0, 0},
    // Against a human at difficulty 0 the computer attacks at half (1250) a flank whose
    // defence is 2500.
    {"computer against a beginner", UNIT_INFANTRY, 1, ANGLE_EAST, 0, 2, 0, 0, 2, 16, 0},
    {"computer against a beginner, more weight", UNIT_INFANTRY, 1, ANGLE_EAST, 0, 2, 0, 0, 2, 17, 1},
    // Against the computer at difficulty 0 the attack counts twice.
    {"attacking the computer at 0", UNIT_INFANTRY, 1, ANGLE_SOUTH, 0, 1, 0, 0, 2, 8, 0},
    {"attacking the computer at 0, weight 9", UNIT_INFANTRY, 1, ANGLE_SOUTH, 0, 1, 0, 0, 2, 9, 1},
    // Network: a player who chose difficulty 3 against 0 attacks at 5 / 8 (1562).
    {"network, hard player attacks weakly", UNIT_INFANTRY, 1, ANGLE_EAST, 0, 0, 2, 1, 3, 12, 0},
    {"network, hard player with more weight", UNIT_INFANTRY, 1, ANGLE_EAST, 0, 0, 2, 1, 3, 13, 1},
};

class MeleeTests : public Melee, public ::testing::WithParamInterface<test_case> {};

TEST_P(MeleeTests, AttackTest) {
    const test_case& c = GetParam();
    human_side_mask = c.human_mask;
    difficulty = c.level;
    network_mode = c.net;
    player_table[0].difficulty = c.a_player_difficulty;
    player_table[1].difficulty = 0;
    place(UNIT_INFANTRY, 500, c.d_kind, 500, c.d_formation, c.d_heading);
    unit(0, a).flags = c.a_flags;
    unit(1, d).owner_player = 1;
    unit_record before_a = unit(0, a);
    unit_record before_d = unit(1, d);
    EXPECT_EQ(resolve_melee(0, a, 1, d, c.weight), c.expected) << c.what;
    // A test changes nothing.
    EXPECT_EQ(std::memcmp(&before_a, &unit(0, a), sizeof before_a), 0) << c.what;
    EXPECT_EQ(std::memcmp(&before_d, &unit(1, d), sizeof before_d), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, MeleeTests, ::testing::ValuesIn(TEST_CASES));

TEST_F(Melee, InfantryEngageThenFightOnThroughFire) {
    place(UNIT_INFANTRY, 500, UNIT_INFANTRY, 500, 1, ANGLE_SOUTH);
    player_side = 0;
    unit(0, a).dest_x = MELEE_X;
    unit(0, a).dest_y = MELEE_Y - 150;
    EXPECT_EQ(resolve_melee(0, a, 1, d, -1), 0);
    EXPECT_TRUE(unit(0, a).flags & 0x100000);
    EXPECT_TRUE(unit(1, d).flags & 0x100000);
    EXPECT_EQ(unit(0, a).dest_x, -1);
    EXPECT_TRUE(unit(0, a).flags & 0x80000000u) << "the player's unit is marked changed";
    EXPECT_FALSE(unit(1, d).flags & 0x80000000u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(resolve_melee(0, a, 1, d, -1), 1);
    EXPECT_TRUE(unit(1, d).flags & 0x80000000u);
    EXPECT_EQ(unit(0, a).men, 500);
    EXPECT_EQ(unit(1, d).men, 500);
}

TEST_F(Melee, ABrokenUnitEndsTheEngagement) {
    place(UNIT_INFANTRY, 500, UNIT_INFANTRY, 500, 1, ANGLE_SOUTH);
    unit(0, a).flags = 0x100040;
    unit(1, d).flags = 0x100000;
    unit(1, d).formation = 3;
    EXPECT_EQ(resolve_melee(0, a, 1, d, -1), 0);
    EXPECT_EQ(unit(0, a).flags & 0x100040, 0u);
    EXPECT_EQ(unit(1, d).flags & 0x100040, 0u);
}

TEST_F(Melee, OnlyTheAttackersMachineDecides) {
    network_mode = 1;
    local_player_index = 0;
    place(UNIT_INFANTRY, 500, UNIT_ARTILLERY, 100, 1, ANGLE_NORTH);
    unit(0, a).owner_player = 1;  // someone else's regiment
    unit(0, a).flags = 0x100000;
    unit(1, d).flags = 0x100000;
    scoped_service_recorder rec;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(resolve_melee(0, a, 1, d, -1), 0);
    EXPECT_EQ(unit(1, d).kind, UNIT_ARTILLERY);
    EXPECT_EQ(unit(1, d).men, 100);
    EXPECT_TRUE(rec.log.unit_updates.empty());
}

// Engages attacker and battery, then decides the fight; the battery is struck from behind.
int decide_against_battery(int a, int d) {
    unit_table[0][a].flags |= 0x100000;
    unit_table[1][d].flags |= 0x100000;
    return resolve_melee(0, a, 1, d, -1);
}

TEST_F(Melee, ABatteryStruckFromBehindAlwaysLoses) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        reset_battle_tables();
        place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
        player_side = 1;
        difficulty = 3;
        unit(1, d).stress = 0;
        vorlak::random_seed(seed * 977);
        EXPECT_EQ(decide_against_battery(a, d), 0);
        // Lost either way; whether the guns were also taken is the capture's draw.
        const bool captured = unit(1, d).kind == UNIT_NONE;
        EXPECT_EQ(unit(1, d).formation, 3);
        EXPECT_TRUE(unit(1, d).flags & 0x8000);
        EXPECT_EQ(unit(1, d).stress, 25);
        EXPECT_EQ(unit(0, a).flags & 0x100000, 0u);
        // (300 + 120) / 16 = 26 lost by the battery, 13 by the winner.
        EXPECT_EQ(unit(1, d).men, 120 - 26);
        EXPECT_EQ(unit(0, a).men, 300 - 13 - (captured ? 94 : 0));
        EXPECT_EQ(battle_tally[1][UNIT_ARTILLERY][3], 26 + (captured ? 47 : 0));
        EXPECT_EQ(battle_tally[0][UNIT_INFANTRY][3], 13);
        EXPECT_EQ(unit(0, a).casualties_inflicted, 26);
    }
}

TEST_F(Melee, CaptureOddsFollowTheBatterysStress) {
    // The player's battery at difficulty 0: taken when random(0, 768) < stress, the 25 of
    // the lost fight included: 75 + 25 = 100 gives 100 in 768.
    int taken = 0;
    const int trials = 1500;
    for (int trial = 0; trial < trials; ++trial) {
        reset_battle_tables();
        place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
        player_side = 1;
        difficulty = 0;
        unit(1, d).stress = 75;
        unit(1, d).morale = 200;
        vorlak::random_seed(static_cast<uint32_t>(trial) * 2654435761u + 17);
        decide_against_battery(a, d);
        if (unit(1, d).kind == UNIT_NONE) ++taken;
    }
    const double rate = static_cast<double>(taken) / trials;
    EXPECT_NEAR(rate, 100.0 / 768.0, 0.03);

    // Guns taken once before are taken again whenever their crew loses.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        reset_battle_tables();
        place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
        unit(1, d).flags |= 0x40000;
        unit(1, d).stress = 0;
        vorlak::random_seed(seed);
        decide_against_battery(a, d);
        EXPECT_EQ(unit(1, d).kind, UNIT_NONE) << "seed " << seed;
    }
}

TEST_F(Melee, CapturedGunsChangeSides) {
    place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
    std::snprintf(unit(1, d).name, sizeof unit(1, d).name, "%s", "Vell's Battery");
    unit(1, d).flags |= 0x40000 | 0x20000000;
    unit(1, d).quality = 5;
    unit(1, d).heading = ANGLE_WEST;
    // A regiment of side 0 that was shooting at the battery lets go of it.
    const int shooter = add_unit(0, UNIT_INFANTRY, MELEE_X + 600, MELEE_Y, 400, 0x111, 0, 1);
    unit(0, shooter).target = static_cast<int16_t>(d);
    player_side = 0;
    scoped_service_recorder rec;
    decide_against_battery(a, d);
    ASSERT_EQ(unit(1, d).kind, UNIT_NONE);
    EXPECT_EQ(unit(0, shooter).target, -1);
    // 26 fell in the fight; half the 94 left are counted as lost with the guns.
    EXPECT_EQ(battle_tally[1][UNIT_ARTILLERY][3], 26 + 94 / 2);
    // The new battery: crew min(287 / 2, 94) = 94 from the attacker.
    int guns = -1;
    for (int s = 0; s < UNITS_PER_SIDE; ++s)
        if (s != a && s != shooter && unit(0, s).kind == UNIT_ARTILLERY) guns = s;
    ASSERT_GE(guns, 0);
    const unit_record& g = unit(0, guns);
    EXPECT_EQ(g.men, 94);
    EXPECT_EQ(unit(0, a).men, 287 - 94);
    EXPECT_EQ(g.formation, 1);
    EXPECT_EQ(g.quality, 5);
    EXPECT_STREQ(g.name, "Vell's Battery");
    EXPECT_TRUE(g.flags & 0x40000);
    EXPECT_TRUE(g.flags & 0x20000000) << "the guns keep their kind";
    EXPECT_FALSE(g.flags & 0x8000);
    EXPECT_EQ(g.heading, ANGLE_WEST);
    EXPECT_EQ(g.x, unit(1, d).x);
    bool taken_sound = false;
    for (const auto& s : rec.log.sounds) taken_sound |= s.id == SOUND_WEVE_TAKEN_THEIR_GUNS;
    EXPECT_TRUE(taken_sound);
    ASSERT_FALSE(rec.log.courier_entries.empty());
    EXPECT_EQ(rec.log.courier_entries.back().a, unit(1, d).x);
    EXPECT_EQ(rec.log.courier_entries.back().b, unit(1, d).y);
    EXPECT_EQ(rec.log.courier_entries.back().text.back(), '!');
}

TEST_F(Melee, LossesNeverExceedTheMenThereAre) {
    place(UNIT_INFANTRY, 600, UNIT_ARTILLERY, 10, 1, ANGLE_NORTH);
    unit(1, d).stress = 0;
    decide_against_battery(a, d);
    // (600 + 10) / 16 = 38, but the battery had 10.
    if (unit(1, d).kind == UNIT_NONE) {
        EXPECT_EQ(battle_tally[1][UNIT_ARTILLERY][3], 10);
    } else {
        EXPECT_EQ(unit(1, d).men, 0);
        EXPECT_EQ(battle_tally[1][UNIT_ARTILLERY][3], 10);
    }
    EXPECT_EQ(unit(0, a).casualties_inflicted, 10);
    EXPECT_EQ(unit(0, a).men, 600 - 19);

    // A crew of nobody: the captured battery has no men and the attacker keeps his.
    reset_battle_tables();
    place(UNIT_INFANTRY, 600, UNIT_ARTILLERY, 0, 1, ANGLE_NORTH);
    unit(1, d).flags |= 0x40000;
    decide_against_battery(a, d);
    ASSERT_EQ(unit(1, d).kind, UNIT_NONE);
    for (int s = 0; s < UNITS_PER_SIDE; ++s) EXPECT_GE(unit(0, s).men, 0);
    EXPECT_EQ(unit(0, a).men, 600 - 18);
}

TEST_F(Melee, NoFreeSlotForTheGuns) {
    place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
    while (create_unit(0, UNIT_INFANTRY, 100, 100, 100, 0x111, 0, 1) >= 0) {
    }
    unit(1, d).flags |= 0x40000;
    decide_against_battery(a, d);
    EXPECT_EQ(unit(1, d).kind, UNIT_NONE);
    EXPECT_EQ(unit(0, a).men, 300 - 13) << "the crew stays with its regiment";
}

TEST_F(Melee, ARepulsedChargeBreaksTheAttacker) {
    human_side_mask = 1;
    place(UNIT_INFANTRY, 100, UNIT_ARTILLERY, 600, 1, ANGLE_SOUTH);  // guns facing the charge
    unit(0, a).flags |= 0x1000000;
    unit(0, a).stress = 240;
    unit(0, a).morale = 250;
    unit(1, d).morale = 250;
    std::snprintf(unit(0, a).name, sizeof unit(0, a).name, "%s", "2nd Ashby");
    scoped_service_recorder rec;
    decide_against_battery(a, d);
    // 100 men charging at 240 of 250 have no attack power left: the guns hold.
    EXPECT_EQ(unit(1, d).kind, UNIT_ARTILLERY);
    EXPECT_EQ(unit(0, a).formation, 3);
    EXPECT_EQ(unit(0, a).stress, 255);
    EXPECT_TRUE(unit(0, a).flags & 0x8000);
    // A charging loser loses an eighth of both units' men: 700 / 8 = 87, but it had 100.
    EXPECT_EQ(unit(0, a).men, 100 - 87);
    EXPECT_EQ(unit(1, d).men, 600 - 43);
    ASSERT_EQ(rec.log.message_lines.size(), 1u);
    EXPECT_NE(rec.log.message_lines[0].find("2nd Ashby"), std::string::npos);
}

TEST_F(Melee, NetworkGameSendsTheDefender) {
    network_mode = 1;
    local_player_index = 0;
    place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
    scoped_service_recorder rec;
    decide_against_battery(a, d);
    ASSERT_EQ(rec.log.unit_updates.size(), 1u);
    EXPECT_EQ(rec.log.unit_updates[0].side, 1);
    EXPECT_EQ(rec.log.unit_updates[0].slot, d);
    EXPECT_EQ(rec.log.unit_updates[0].to, 0);
}

struct guns_call {
    int side, attacker, defender, battery;
};
std::vector<guns_call> g_guns_calls;
void record_guns_taken(int side, int attacker, int defender, int battery) {
    g_guns_calls.push_back({side, attacker, defender, battery});
}

// Guns taken in a network game go out as one capture (the emptied defender and the new
// battery together), not as an update of the emptied slot alone that the others would refuse.
TEST_F(Melee, NetworkGameSendsTheCaptureWhole) {
    network_mode = 1;
    local_player_index = 0;
    place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
    unit(1, d).flags |= 0x40000;  // taken before: taken again whenever it loses
    g_guns_calls.clear();
    model_hook_table.send_guns_taken = record_guns_taken;
    scoped_service_recorder rec;
    decide_against_battery(a, d);
    model_hook_table.send_guns_taken = nullptr;
    ASSERT_EQ(unit(1, d).kind, UNIT_NONE);
    ASSERT_EQ(g_guns_calls.size(), 1u);
    const guns_call& c = g_guns_calls[0];
    EXPECT_EQ(c.side, 0);
    EXPECT_EQ(c.attacker, a);
    EXPECT_EQ(c.defender, d);
    ASSERT_TRUE(valid_unit_ref(0, c.battery));
    EXPECT_EQ(unit(0, c.battery).kind, UNIT_ARTILLERY);
    EXPECT_TRUE(unit(0, c.battery).flags & 0x40000);
    EXPECT_TRUE(rec.log.unit_updates.empty());
}

TEST_F(Melee, BadSlotsAreRefused) {
    place(UNIT_INFANTRY, 300, UNIT_ARTILLERY, 120, 1, ANGLE_NORTH);
    EXPECT_EQ(resolve_melee(0, a, 1, 200, -1), 0);
    EXPECT_EQ(resolve_melee(0, -1, 1, d, 8), 0);
    EXPECT_EQ(resolve_melee(0, a, 0, a, -1), 0);
    unit(1, d).kind = UNIT_NONE;
    EXPECT_EQ(resolve_melee(0, a, 1, d, -1), 0);
    EXPECT_EQ(unit(0, a).flags & 0x100000, 0u);
}

}  // namespace
