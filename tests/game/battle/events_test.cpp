/** @file events_test.cpp The minute counters and which scenario lines the battle events take up. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"

namespace {

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty directory: no order of battle can be read, so every deployment fails.
        char pattern[] = "/tmp/marro_events_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        reset_battle_tables();
        for (auto& e : scenario_unit_list) {
            e = {};
            e.side = e.initial_side = 255;
            e.id = -1;
            e.slot = -1;
        }
        scenario_start_minute = 600;
        scenario_end_minute = 780;
        scenario_variant = 0;
        variant_level = 1;
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        rmdir(dir_.c_str());
    }
    scenario_unit_entry& line(int i, int side, int arrival, int32_t variant_mask = -1, int order = 1) {
        scenario_unit_entry& e = scenario_unit_list[i];
        e.side = e.initial_side = static_cast<uint8_t>(side);
        e.id = 0x121;
        e.arrival_minute = arrival;
        e.variant_mask = variant_mask;
        e.order = static_cast<uint8_t>(order);
        return e;
    }
    std::string dir_, old_cwd_;
};

TEST_F(EventsTest, MinuteCountersFollowTheClock) {
    struct row {
        int32_t minute, elapsed, to_end;
    };
    const row rows[] = {{590, 0, 151}, {600, 0, 151}, {629, 29, 151}, {700, 100, 80},
                        {779, 150, 1}, {800, 150, -20}, {900, 150, -30}};
    for (const row& r : rows) {
        game_clock = r.minute * TICKS_PER_MINUTE + 5;
        update_battle_events();
        EXPECT_EQ(elapsed_minutes, r.elapsed) << r.minute;
        EXPECT_EQ(minutes_to_end, r.to_end) << r.minute;
    }
}

TEST_F(EventsTest, OnlyDueLinesOfTheDrawnVariantAreTakenUp) {
    game_clock = 620 * TICKS_PER_MINUTE;
    line(0, 0, 610);                       // due: tried, fails for lack of a file, done
    line(1, 1, 650);                       // later
    line(2, 0, 600, 0x00000001);           // variant 0 group allows level 0 only
    line(3, 1, 600, 0x00000002);           // level 1 allowed
    line(4, 1, 700, -1, 6);                // reserve, not in the first minute
    scenario_unit_list[5].side = 7;        // a side that does not exist
    update_battle_events();
    EXPECT_EQ(scenario_unit_list[0].side, 255);
    EXPECT_EQ(scenario_unit_list[1].side, 1);
    EXPECT_EQ(scenario_unit_list[2].side, 0);
    EXPECT_EQ(scenario_unit_list[3].side, 255);
    EXPECT_EQ(scenario_unit_list[4].side, 1);
    EXPECT_EQ(scenario_unit_list[5].side, 255);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(scenario_unit_list[i].initial_side == 255, i == 5) << i;
}

TEST_F(EventsTest, ReserveLinesComeInWithTheOpening) {
    game_clock = 600 * TICKS_PER_MINUTE;
    line(0, 0, 700, -1, 6);
    line(1, 0, 700, -1, 2);
    update_battle_events();
    EXPECT_EQ(scenario_unit_list[0].side, 255) << "tried in the first minute (and failed here)";
    EXPECT_EQ(scenario_unit_list[1].side, 0);
}

}  // namespace
