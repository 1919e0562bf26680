/** @file campaign_network_test.cpp The save of a network campaign from the report: the ended battle is never lost on the way. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/model/battle_tables_check.h"
#include "game/shell/campaign_network.h"
#include "game/shell/save_game.h"
#include "game/shell/shell_services.h"
#include "support/game_links.h"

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
        for (unit_record* u : {&unit_table[0][2], &unit_table[1][199]}) {
            u->target = -1;
            u->order_x = -1;
            u->dest_x = u->dest_y = -1;
            u->men = 300;
            u->x = 9000;
            u->y = 9000;
        }
        scenario_unit_list[7].id = 0x100;  // a line of the Confederate order of battle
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

std::string quit_file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(NetworkCampaignSave, AnUnreadableNextBattleLeavesTheEndedOneWhole) {
    campaign_next_scenario[0] = 57;  // the Union won: scenario 57 next, which is not there
    save_network_campaign();
    EXPECT_TRUE(fs::exists(tmp_ / "quit.sav"));
    EXPECT_EQ(unit_table[0][2].id, 1234);
    EXPECT_EQ(unit_table[0][2].kind, UNIT_INFANTRY);
    EXPECT_EQ(unit_table[1][199].id, 0x678);
    EXPECT_EQ(scenario_unit_list[7].id, 0x100);
    EXPECT_EQ(place_table[5].owner, 1);
    EXPECT_STREQ(scenario_title, "Ford at Kellan");
    EXPECT_EQ(scenario_number, 3);
    EXPECT_EQ(game_clock, 600 * TICKS_PER_MINUTE);
    EXPECT_EQ(battle_end_code, 1);
    EXPECT_EQ(battle_ended, 1);
    EXPECT_EQ(network_mode, 1);
}

/// The ended battle must come back whole after the next battle was loaded and offered to the
/// file window, whatever "quit.sav" held: an older battle in a read-only file the quit save
/// cannot replace, or nothing before the save.
TEST_F(NetworkCampaignSave, TheEndedBattleComesBackEvenWhenTheQuitSaveFails) {
    struct quit_case {
        const char* what;
        bool older_read_only;
    };
    for (const quit_case& c : {quit_case{"no quit.sav before", false}, quit_case{"an older read-only quit.sav", true}}) {
        SCOPED_TRACE(c.what);
        // The game's data beside the battle: the next scenario of the campaign can be read.
        link_game_files(MARRO_GAME_DIR, tmp_);
        std::string older;
        if (c.older_read_only) {
            const snapshot_ptr ended = capture_game();
            std::strcpy(scenario_title, "An Older Battle");
            unit_table[0][2].id = 999;
            ASSERT_EQ(check_battle_tables(battle_tables_now(), table_check::FROM_FILE), "");
            ASSERT_EQ(write_save_file("quit.sav"), 0);
            commit_game(*ended);
            fs::permissions(tmp_ / "quit.sav", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            older = quit_file_bytes(tmp_ / "quit.sav");
        }
        campaign_next_scenario[0] = 1;  // the Union won: scenario 1 next, which is there
        save_network_campaign();
        EXPECT_STREQ(scenario_title, "Ford at Kellan");
        EXPECT_EQ(unit_table[0][2].id, 1234);
        EXPECT_EQ(unit_table[1][199].id, 0x678);
        EXPECT_EQ(scenario_unit_list[7].id, 0x100);
        EXPECT_EQ(place_table[5].owner, 1);
        EXPECT_EQ(scenario_number, 3);
        EXPECT_EQ(game_clock, 600 * TICKS_PER_MINUTE);
        EXPECT_EQ(battle_end_code, 1);
        EXPECT_EQ(battle_ended, 1);
        EXPECT_EQ(network_mode, 1);
        if (c.older_read_only) EXPECT_EQ(quit_file_bytes(tmp_ / "quit.sav"), older) << "the read-only file is left alone";
        else EXPECT_TRUE(fs::exists(tmp_ / "quit.sav"));
        // The next case starts from the ended battle in a fresh folder.
        TearDown();
        SetUp();
    }
}

}  // namespace
