/** @file simulation_command_test.cpp Chain of command, nearest units, retreat headings, falling back and captures. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/model/service_recorder.h"
#include "game/model/command_chain.h"
#include "game/model/retreat.h"
#include "simulation_fixture.h"

namespace {

constexpr int32_t X = 8448;
constexpr int32_t Y = 16640;

class Command : public simulation_fixture {
protected:
    void open_field(int32_t threat[THREAT_OCTANTS], int32_t friends[FRIEND_DIRECTIONS]) {
        for (int o = 0; o < THREAT_OCTANTS; ++o) threat[o] = 5120;
        for (int d = 0; d < FRIEND_DIRECTIONS; ++d) friends[d] = -1;
    }
};

TEST_F(Command, FindCommanderWalksBackThroughTheSlots) {
    const int general = add_unit(0, UNIT_COMMANDER, X, Y, 20, 0x120, 0, 1);     // division
    const int brigadier = add_unit(0, UNIT_COMMANDER, X, Y, 20, 0x121, 0, 1);   // brigade 1
    const int regiment = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x121, 0, 1);
    const int battery = add_unit(0, UNIT_ARTILLERY, X, Y, 100, 0x121, 0, 1);
    const int stray = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x131, 0, 1);       // another division
    EXPECT_EQ(find_commander(0, regiment), brigadier);
    EXPECT_EQ(find_commander(0, brigadier), brigadier);
    EXPECT_EQ(find_commander(0, general), general);
    EXPECT_EQ(find_commander(0, battery), -1);
    EXPECT_EQ(find_commander(0, stray), -1);
    // No commander before slot 0's regiment.
    reset_battle_tables();
    const int first = add_unit(1, UNIT_INFANTRY, X, Y, 400, 0x211, 0, 1);
    EXPECT_EQ(find_commander(1, first), -1);
    EXPECT_EQ(find_commander(1, 200), -1);
}

TEST_F(Command, NearestUnitFiltersKinds) {
    const int c = add_unit(0, UNIT_COMMANDER, X, Y, 20, 0x111, 0, 1);
    const int r = add_unit(0, UNIT_INFANTRY, X + 300, Y, 400, 0x111, 0, 1);
    const int r2 = add_unit(0, UNIT_INFANTRY, X - 300, Y, 400, 0x111, 0, 1);
    const int g = add_unit(0, UNIT_ARTILLERY, X, Y + 1000, 100, 0x230, 0, 1);
    EXPECT_EQ(nearest_unit(0, X + 10, Y, -1), c);
    EXPECT_EQ(nearest_unit_distance, 10);
    EXPECT_EQ(nearest_unit(0, X, Y, UNIT_INFANTRY), r) << "the first of two at the same distance";
    EXPECT_EQ(nearest_unit(0, X - 250, Y, 128 + UNIT_COMMANDER), r2);
    EXPECT_EQ(nearest_unit(0, X, Y, UNIT_ARTILLERY), g);
    EXPECT_EQ(nearest_unit(0, X + 40000, Y, -1), -1);
    EXPECT_EQ(nearest_unit_distance, 32767);
    // A beginner in the first scenario never picks a general by accident.
    scenario_number = 0;
    difficulty = 0;
    player_side = 0;
    EXPECT_EQ(nearest_unit(0, X + 10, Y, -1), r);
    scenario_flags = 1;  // but a tutorial may
    EXPECT_EQ(nearest_unit(0, X + 10, Y, -1), c);
    // Zoomed in, commanders are easier to pick.
    scenario_flags = 0;
    scenario_number = 1;
    zoom_level = 6;
    EXPECT_EQ(nearest_unit(0, X + 200, Y, -1), c);
}

TEST_F(Command, RetreatHeadingPicksTheOctantWithMostRoom) {
    const int u = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    int32_t threat[THREAT_OCTANTS];
    int32_t friends[FRIEND_DIRECTIONS];
    open_field(threat, friends);
    EXPECT_EQ(retreat_heading(0, u, threat, friends), 0x10000000u);
    EXPECT_EQ(rally_commander, -1);
    // Enemy close to the north: away to the south.
    threat[0] = 300;
    threat[1] = 800;
    threat[7] = 800;
    EXPECT_EQ(retreat_heading(0, u, threat, friends), 4u * 0x20000000u + 0x10000000u);
    // On an open field a friend covering the south-west draws the retreat toward it.
    open_field(threat, friends);
    friends[4 * 5 + 1] = 900;
    EXPECT_EQ(retreat_heading(0, u, threat, friends), 5u * 0x20000000u + 0x10000000u);
}

TEST_F(Command, BrokenUnitsRunToTheirRallyingCommander) {
    const int c = add_unit(0, UNIT_COMMANDER, X + 2000, Y, 20, 0x111, 0, 3);
    const int u = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 3);
    int32_t threat[THREAT_OCTANTS];
    int32_t friends[FRIEND_DIRECTIONS];
    open_field(threat, friends);
    threat[6] = 1500;  // enemy to the west, farther than 960
    EXPECT_EQ(retreat_heading(0, u, threat, friends), ANGLE_EAST);
    EXPECT_EQ(rally_commander, c);
    // With the enemy right on top of it, it just runs.
    threat[6] = 500;
    const uint32_t h = retreat_heading(0, u, threat, friends);
    EXPECT_NE(h, ANGLE_EAST);
    EXPECT_EQ(rally_commander, c) << "its commander rallies all the same";
}

TEST_F(Command, RetreatReleasesACommanderHeldInReserve) {
    const int c = add_unit(0, UNIT_COMMANDER, X, Y, 20, 0x111, 0, 1);
    const int u = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    unit(0, c).flags |= 0x40000000;
    unit(0, c).scenario_index() = 7;
    scenario_unit_list[7].reserve = 3;
    int32_t threat[THREAT_OCTANTS];
    int32_t friends[FRIEND_DIRECTIONS];
    open_field(threat, friends);
    retreat_heading(0, u, threat, friends);
    EXPECT_EQ(scenario_unit_list[7].reserve, 0);
    EXPECT_TRUE(unit(0, c).flags & 0x2000);
    EXPECT_FALSE(unit(0, c).flags & 0x40000000);
}

TEST_F(Command, CheckRetreatPathJudgesTheWay) {
    int32_t threat[THREAT_OCTANTS];
    int32_t friends[FRIEND_DIRECTIONS];
    const int u = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    open_field(threat, friends);
    EXPECT_EQ(check_retreat_path(0, u, threat, friends), 0) << "no destination";
    unit(0, u).dest_x = X;
    unit(0, u).dest_y = Y - 3000;  // north
    EXPECT_EQ(check_retreat_path(0, u, threat, friends), 0) << "a clear way";
    // An enemy 1000 ahead and nobody near: turn away 640 along the retreat heading.
    threat[0] = 1000;
    EXPECT_EQ(check_retreat_path(0, u, threat, friends), 1);
    EXPECT_GT(unit(0, u).dest_y, Y);
    EXPECT_LE(approx_distance(unit(0, u).dest_x - X, unit(0, u).dest_y - Y), 720);  // 640 as the estimate sees a diagonal
    // A friend within half the threat's distance: the way is kept.
    unit(0, u).dest_x = X;
    unit(0, u).dest_y = Y - 3000;
    friends[9] = 400;
    EXPECT_EQ(check_retreat_path(0, u, threat, friends), 1);
    EXPECT_EQ(unit(0, u).dest_y, Y - 3000);
    // A friend nearer than the threat but not that near: the unit stops.
    friends[9] = 700;
    EXPECT_EQ(check_retreat_path(0, u, threat, friends), 1);
    EXPECT_EQ(unit(0, u).dest_x, -1);
    // A friend ahead of it, nearer than the threat: nothing to judge.
    unit(0, u).dest_x = X;
    friends[0] = 500;
    EXPECT_EQ(check_retreat_path(0, u, threat, friends), 0);
}

TEST_F(Command, FallingBack) {
    const int c = add_unit(0, UNIT_COMMANDER, X + 1000, Y + 1000, 20, 0x111, 0, 1);
    const int u = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    unit(0, u).flags |= 0x1 | 0x40 | 0x1000000 | 0x200000;
    fall_back(0, u);
    EXPECT_EQ(unit(0, u).flags & (0x1 | 0x40 | 0x1000000 | 0x200000), 0u);
    EXPECT_TRUE(unit(0, u).flags & 0x8000);
    EXPECT_TRUE(unit(0, u).flags & 0x80000000u);
    EXPECT_EQ(unit(0, u).dest_x, X);
    EXPECT_EQ(unit(0, u).dest_y, Y + 640);  // 640 behind a heading north
    // Attached to its commander it goes to him.
    unit(0, u).flags |= 0x400000;
    fall_back(0, u);
    EXPECT_EQ(unit(0, u).dest_x, unit(0, c).x);
    EXPECT_EQ(unit(0, u).dest_y, unit(0, c).y);

    // A battery in line limbers instead of moving.
    const int g = add_unit(0, UNIT_ARTILLERY, X, Y, 100, 0x230, 0, 1);
    unit(0, g).flags |= 0x10;
    fall_back(0, g);
    EXPECT_EQ(unit(0, g).pending_formation, 0);
    EXPECT_EQ(unit(0, g).limber_count(), 1);
    EXPECT_EQ(unit(0, g).dest_x, -1);
    EXPECT_EQ(unit(0, g).flags & (0x8000 | 0x10), 0u);

    // Captured units and other machines' units are left alone.
    const int p = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    unit(0, p).flags = 0x2000000;
    fall_back(0, p);
    EXPECT_EQ(unit(0, p).flags, 0x2000000u);
    EXPECT_EQ(unit(0, p).dest_x, -1);
    network_mode = 1;
    const int q = add_unit(0, UNIT_INFANTRY, X, Y, 400, 0x111, 0, 1);
    unit(0, q).owner_player = 3;
    fall_back(0, q);
    EXPECT_EQ(unit(0, q).flags, 0u);
}

TEST_F(Command, ACapturedUnitIsReported) {
    add_unit(0, UNIT_COMMANDER, X, Y, 20, 0x111, 0, 1);
    const int u = add_unit(0, UNIT_INFANTRY, X + 100, Y + 200, 400, 0x111, 0, 1);
    std::snprintf(unit(0, u).name, sizeof unit(0, u).name, "%s", "9th 100% Rifles");
    scoped_service_recorder rec;
    report_unit_captured(0, u);
    EXPECT_TRUE(unit(0, u).flags & 0x2000000);
    EXPECT_TRUE(unit(0, u).flags & 0x80000000u);
    EXPECT_EQ(unit(0, u).formation, 3);
    ASSERT_EQ(rec.log.message_lines.size(), 1u);
    // The name is shown as it is, its percent sign included.
    EXPECT_EQ(rec.log.message_lines[0].rfind("9th 100% Rifles (", 0), 0u) << rec.log.message_lines[0];
    ASSERT_EQ(rec.log.courier_entries.size(), 1u);
    EXPECT_EQ(rec.log.courier_entries[0].a, X + 100);
    EXPECT_EQ(rec.log.courier_entries[0].b, Y + 200);
    ASSERT_EQ(rec.log.sounds.size(), 1u);
    EXPECT_EQ(rec.log.sounds[0].id, SOUND_REPORT);
    EXPECT_EQ(rec.log.sounds[0].volume, 100);
}

TEST_F(Command, AnUnterminatedNameStaysInItsField) {
    const int u = add_unit(1, UNIT_INFANTRY, X, Y, 400, 0x211, 0, 1);
    std::memset(unit(1, u).name, 'W', sizeof unit(1, u).name);  // as a bad message might leave it
    scoped_service_recorder rec;
    report_unit_captured(1, u);
    ASSERT_EQ(rec.log.message_lines.size(), 1u);
    EXPECT_EQ(rec.log.message_lines[0].rfind(std::string(16, 'W') + " ", 0), 0u);
}

}  // namespace
