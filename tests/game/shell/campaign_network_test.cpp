/** @file campaign_network_test.cpp The save of a network campaign from the report: the ended battle is never lost on the way. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/shell/campaign_network.h"
#include "game/shell/save_game.h"
#include "game/shell/shell_services.h"

namespace {

namespace fs = std::filesystem;

/// An ended network battle in a folder of its own, which holds no scenario files: the next
/// battle of the campaign can never be read there.
class NetworkCampaignSave : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        tmp_ = fs::temp_directory_path() / ("marro_netcampaign_" + std::to_string(::getpid()));
        fs::create_directories(tmp_);
        fs::current_path(tmp_);
        clear_unit_tables();
        clear_place_table();
        clear_scenario_unit_list();
        std::strcpy(scenario_title, "Ford at Kellan");
        scenario_number = 3;
        game_clock = 600 * TICKS_PER_MINUTE;
        unit_table[0][2].id = 1234;
        unit_table[0][2].kind = UNIT_INFANTRY;
        unit_table[1][199].id = 0x678;
        unit_table[1][199].kind = UNIT_CAVALRY;
        scenario_unit_list[7].id = 42;
        scenario_unit_list[7].side = 1;
        place_table[5].x = 300;
        place_table[5].value = 4;
        place_table[5].owner = 1;
        battle_winner = 0;
        battle_end_code = battle_ended = 1;
        network_mode = 1;
    }
    void TearDown() override {
        fs::current_path(home_);
        std::error_code ec;
        fs::remove_all(tmp_, ec);
        network_mode = 0;
        battle_end_code = battle_ended = 0;
        campaign_next_scenario[0] = campaign_next_scenario[1] = campaign_next_scenario[2] = -1;
        clear_unit_tables();
        clear_place_table();
        clear_scenario_unit_list();
    }
    fs::path home_, tmp_;
};

TEST_F(NetworkCampaignSave, AnUnreadableNextBattleLeavesTheEndedOneWhole) {
    campaign_next_scenario[0] = 57;  // the Union won: scenario 57 next, which is not there
    save_network_campaign();
    EXPECT_TRUE(fs::exists(tmp_ / "quit.sav"));
    EXPECT_EQ(unit_table[0][2].id, 1234);
    EXPECT_EQ(unit_table[0][2].kind, UNIT_INFANTRY);
    EXPECT_EQ(unit_table[1][199].id, 0x678);
    EXPECT_EQ(scenario_unit_list[7].id, 42);
    EXPECT_EQ(place_table[5].owner, 1);
    EXPECT_STREQ(scenario_title, "Ford at Kellan");
    EXPECT_EQ(scenario_number, 3);
    EXPECT_EQ(game_clock, 600 * TICKS_PER_MINUTE);
    EXPECT_EQ(battle_end_code, 1);
    EXPECT_EQ(battle_ended, 1);
    EXPECT_EQ(network_mode, 1);
}

}  // namespace
