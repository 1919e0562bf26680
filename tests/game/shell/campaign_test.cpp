/** @file campaign_test.cpp The campaign loop over our Cobble Knob scripts: the next battle by the winner, the evening, the end codes with the summary and the hall of fame, and a missing script. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/model/players.h"
#include "game/shell/after_action.h"
#include "game/shell/campaign_evening.h"
#include "game/shell/campaign_network.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/front_end.h"
#include "game/shell/library_look.h"
#include "game/shell/report_rules.h"
#include "game/shell/save_game.h"
#include "game/shell/scenario_picker.h"
#include "game/shell/shell_services.h"
#include "program_fixture.h"
#include "vorlak/core/random.h"
#include "vorlak/core/text_params.h"
#include "game/shell/shell_globals_guard.h"

namespace {

std::vector<std::string> g_scripts, g_campaign_films;
std::vector<int32_t> g_hall_scores;

/// The briefing player itself, each script it is given recorded.
int32_t play_script(const char* name) {
    g_scripts.emplace_back(name);
    return run_dialogue_script(name);
}

class CampaignLoop : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        install_after_action_pieces();
        g_scripts.clear();
        g_campaign_films.clear();
        g_hall_scores.clear();
        // The briefings draw their scenes, maps and portraits.
        for (const char* folder : {"dialogs", "sounds", "flags"})
            std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / folder, dir_ / folder);
        shell_hook_table.run_dialogue_script = play_script;
        shell_hook_table.show_video_screen = [](const char* name) { g_campaign_films.emplace_back(name); };
        shell_hook_table.hall_of_fame = [](int32_t score) { g_hall_scores.push_back(score); };
        for (int32_t& n : campaign_next_scenario) n = -1;
        network_mode = 0;
        scenario_flags = 0;
        battle_day.day = -1;
        summary_rating = 0;
        clear_award_list();
        // The player's settings of a first start: the armies' lines and the opponent's
        // options decide how the battles go, and so what the report shows.
        interface_prefs = 0;
        variant_option = 0;
        opponent_style = 0;
        // No battle under way, paused or showing a page, whatever an earlier test left.
        paused = 0;
        overlay_screen = 0;
        battle_ended = 0;
        battle_end_handled = 0;
        battle_end_code = 0;
        // No objective of another battle stays valued or held: each scenario names its own.
        for (place_record& p : place_table) {
            p.value = 0;
            p.owner = p.initial_owner = NO_OWNER;
        }
        // The computer's generals draw from the game's generator: as a fresh program has it.
        saved_random_ = vorlak::random_seed(0);
    }
    void TearDown() override {
        vorlak::random_seed(saved_random_);
        main_window_test::TearDown();
    }

private:
    shell_globals_guard kept_globals_;
    uint32_t saved_random_ = 0;
};

TEST(CampaignBranch, TheWinnerPicksTheNextScenario) {
    struct branch_case {
        int32_t next[3];  ///< after a Union win, a Confederate win, a draw
        int32_t winner;
        int32_t expected;
    } cases[] = {
        {{6, 7, 6}, 0, 6},     {{6, 7, 6}, 1, 7},     {{6, 7, 6}, -1, 6},
        {{95, 92, 94}, -1, 94}, {{93, 90, 91}, 1, 90},
        {{96, 7, 6}, 0, -1},   // beyond the end codes: no next battle
        {{-5, 7, 6}, 0, -1},
    };
    for (const branch_case& k : cases) {
        for (int i = 0; i < 3; ++i) campaign_next_scenario[i] = k.next[i];
        battle_winner = k.winner;
        EXPECT_EQ(next_scenario_by_winner(), k.expected) << k.next[0] << " " << k.winner;
    }
    for (int32_t& n : campaign_next_scenario) n = -1;
}

TEST_F(CampaignLoop, ComputerGeneralsPlayTheCampaignToItsEndAndTheHallOfFame) {
    player_side = 0;
    human_side_mask = 0;  // the computer leads both sides
    difficulty = 2;
    battle_mode_flags = 0x10;
    scenario_number = 5;
    std::snprintf(campaign_script_name, sizeof campaign_script_name, "u05.dlg");
    // Each battle: the report, its awards, then "Continue" with the summary after it; the
    // campaign's end shows the summary once more.
    std::string battle =
        "wait report_continue\nclick 400 540\nwait award_shown\nclick 1 1\nwait award_shown\nclick 1 1\n"
        "wait award_shown\nclick 1 1\nwait battle_report_end\nclick 248 540\nwait battle_summary\nkey SPACE\n";
    harness_start_with_text(battle + battle + "wait battle_summary\nkey SPACE\n");
    run_campaign_loop();
    EXPECT_TRUE(harness_script_done());
    ASSERT_EQ(checkpoint_count("battle_started"), 2);
    EXPECT_EQ(checkpoint_count("campaign_end"), 1);
    // The first script, the briefing of the second battle chosen by the winner of the first.
    ASSERT_EQ(g_scripts.size(), 2u);
    EXPECT_EQ(g_scripts[0], "u05.dlg");
    EXPECT_TRUE(g_scripts[1] == "u06.dlg" || g_scripts[1] == "u07.dlg") << g_scripts[1];
    // The evening between the two days, and the campaign's closing film.
    ASSERT_EQ(g_campaign_films.size(), 2u);
    EXPECT_EQ(g_campaign_films[0].substr(0, 3), "un_");
    end_code_info end{};
    ASSERT_TRUE(campaign_end_code(scenario_number, 0, end)) << scenario_number;
    EXPECT_EQ(g_campaign_films[1], end.film);
    ASSERT_EQ(g_hall_scores.size(), 1u);
    EXPECT_EQ(g_hall_scores[0], campaign_score);
    EXPECT_GT(campaign_score, 0);
    EXPECT_EQ(first_empty_award_entry(), 0);  // emptied after the campaign
}

TEST_F(CampaignLoop, TheEveningsLineEndsInOneEllipsisInEachLanguage) {
    // The date closes with a full stop of its own: "September 1st...." had four dots.
    static std::string caption;
    shell_hook_table.show_video_screen = [](const char*) { caption = text_buffer; };
    const char* const expected[3] = {"That evening, September 1st...", "Le 1er septembre au soir...",
                                     "Am Abend, 1. September..."};
    for (int32_t language = 0; language < 3; ++language) {
        ASSERT_NO_FATAL_FAILURE(speak(language));
        caption.clear();
        battle_day = battle_date{1, 9, 1858, 18};
        show_evening_before("u02.dlg");  // the next battle falls on the second day
        EXPECT_EQ(caption, expected[language]) << language;
    }
    ASSERT_NO_FATAL_FAILURE(speak(0));
}

TEST_F(CampaignLoop, ASingleBattleGoesWhereItsWinnerPointsUnlessThePlayerQuit) {
    // Its briefing named the next battles. Left with the report's Esc (no quit flag) the
    // next briefing follows, as after any battle; left by the quit question or the report's
    // main-menu button (the quit flag) it ends at the menu.
    const struct single_case {
        int32_t quit, winner;
        const char* script;  ///< the next briefing, "" none
    } cases[] = {{0, 0, "u06.dlg"}, {0, 1, "u07.dlg"}, {0, -1, "u08.dlg"}, {1, 0, ""}};
    for (const single_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quit) + " " + std::to_string(c.winner));
        g_scripts.clear();
        // The player quits during the next briefing: the road ends there, without a refusal.
        shell_hook_table.run_dialogue_script = [](const char* name) {
            g_scripts.emplace_back(name);
            quit_flag = 1;
            return 0;
        };
        player_side = 0;
        battle_mode_flags = 0;
        quit_flag = c.quit;
        scenario_number = 5;
        campaign_next_scenario[0] = 6;
        campaign_next_scenario[1] = 7;
        campaign_next_scenario[2] = 8;
        battle_winner = c.winner;
        harness_start_with_text("");
        after_battle();
        EXPECT_EQ(checkpoint_count("battle_started"), 0);
        if (*c.script) {
            ASSERT_EQ(g_scripts.size(), 1u);
            EXPECT_EQ(g_scripts[0], c.script);
        } else {
            EXPECT_TRUE(g_scripts.empty());
        }
    }
    quit_flag = 0;
    for (int32_t& n : campaign_next_scenario) n = -1;
}

// A campaign that cannot go on ends with its reason on the screen, not without a word.
TEST_F(CampaignLoop, ACampaignThatCannotGoOnSaysWhy) {
    apply_library_look();
    // A scenario file whose first line is not what the reader takes.
    {
        std::ofstream damaged("marro41.scn", std::ios::binary);
        damaged << "this is no scenario\r\n";
    }
    struct refusal_case {
        const char* name;
        const char* next;     ///< the campaign's next script or scenario file
        bool with_briefings;  ///< the briefing player is there
        const char* reason;   ///< the start of the reason shown
    };
    const refusal_case cases[] = {
        {"a missing script", "c42.dlg", true, "c42.dlg: the campaign's script cannot be read"},
        {"no briefing player", "c05.dlg", false, "c05.dlg: the campaign's script cannot be read"},
        {"a missing scenario file", "marro42.scn", true, "marro42.scn: the file is missing"},
        {"a damaged scenario file", "marro41.scn", true, "marro41.scn:"},
    };
    std::vector<std::string> pictures;
    player_side = 1;
    // The box is photographed once it has had the time to come up on the clock of the wall.
    plat::use_manual_clock(false);
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        shell_hook_table.run_dialogue_script = c.with_briefings ? play_script : nullptr;
        std::snprintf(campaign_script_name, sizeof campaign_script_name, "%s", c.next);
        const std::string picture = std::string(MARRO_BINARY_DIR) + "/campaign_refused_" +
                                    std::to_string(pictures.size()) + ".bmp";
        std::filesystem::remove(picture);
        harness_start_with_text("wait scenario_failed\npause 300\nshot " + picture + "\nkey RETURN\n");
        run_campaign_loop();
        EXPECT_TRUE(harness_script_done()) << "no message was shown";
        EXPECT_EQ(checkpoint_count("campaign_ended"), 1);
        EXPECT_EQ(checkpoint_count("battle_started"), 0);
        EXPECT_EQ(std::string(vorlak::global_text_params().text_params[0]).rfind(c.reason, 0), 0u)
            << vorlak::global_text_params().text_params[0];
        std::ifstream in(picture, std::ios::binary);
        pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_FALSE(pictures.back().empty());
    }
    // Each reason reaches the screen: no two boxes look the same.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_TRUE(pictures[i] != pictures[j]) << i << " " << j;
    plat::use_manual_clock(true, 1000);
}

}  // namespace

namespace campaign_test {

int32_t g_setups = 0;
int32_t g_scenario_at_second_setup = -100;

/// The network set-up as the menu calls it: the first completes with a short network
/// campaign battle of scenario 5 that this machine hosts alone; the second, which a
/// campaign that goes on must reach without the menu, is cancelled.
int32_t fake_network_setup(int32_t) {
    if (++g_setups > 1) {
        g_scenario_at_second_setup = scenario_number;
        return 0;
    }
    if (!start_configured_scenario(5, 0, 2)) return 0;
    scenario_end_minute = scenario_start_minute + 1;
    network_mode = 1;
    session_host = 1;
    players_at_start = 1;
    local_player_index = 0;
    player_table[0] = player_record{};
    battle_mode_flags |= 0x10;
    human_side_mask = 0;
    return 1;
}

TEST_F(CampaignLoop, ANetworkCampaignGoesStraightToTheNextSetUp) {
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    g_setups = 0;
    g_scenario_at_second_setup = -100;
    shell_hook_table.run_multiplayer_setup = fake_network_setup;
    // What the network end does once every machine agreed.
    battle_hooks.sync_battle_end = [] {
        battle_ended = 1;
        battle_end_code = 1;
    };
    // The menu's Multiplayer row; the battle (network battles start paused); the report, its
    // awards and "Continue" with the summary; then the menu once more after the cancelled
    // set-up, and the program's end.
    harness_start_with_text(
        "wait main_menu\nkey 4\nwait battle_started\nkey PLUS\n"
        "wait report_continue\nclick 400 540\nwait award_shown\nclick 1 1\nwait award_shown\nclick 1 1\n"
        "wait award_shown\nclick 1 1\nwait battle_report_end\nclick 248 540\nwait battle_summary\nkey SPACE\n"
        "wait main_menu\nkey ESC\n");
    run_front_end();
    // The menu's colour cycle must not outlive the library it ticks in.
    main_palette.remove_all_cycles();
    battle_hooks.sync_battle_end = nullptr;
    session_host = 0;
    players_at_start = 0;
    EXPECT_TRUE(harness_script_done());
    EXPECT_EQ(g_setups, 2) << "the next battle's set-up follows the first at once";
    EXPECT_EQ(checkpoint_count("network_campaign_next"), 1);
    EXPECT_EQ(checkpoint_count("main_menu"), 2) << "the menu only before and after, not between";
    EXPECT_TRUE(g_scenario_at_second_setup == 6 || g_scenario_at_second_setup == 7) << g_scenario_at_second_setup;
    EXPECT_EQ(quit_flag, 1);
    for (int32_t& n : campaign_next_scenario) n = -1;
}

int32_t g_flyovers = 0;
int32_t g_scenario_at_flyover = -100;

/// The picker's random row as a player takes it: the Union side, a generated battle.
int32_t fake_random_pick(int32_t, int32_t, int32_t, int32_t) {
    player_side = 0;
    human_side_mask = 1;
    difficulty = 0;
    battle_mode_flags |= 8;
    return make_picked_random_battle(0, 7) == vorlak::OK ? 1 : 0;
}

TEST_F(CampaignLoop, ARandomBattleHasNoBriefingScriptAndKeepsItsNumber) {
    write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
    g_flyovers = 0;
    g_scenario_at_flyover = -100;
    shell_hook_table.pick_scenario = fake_random_pick;
    shell_hook_table.play_objectives_briefing = [](int32_t) {
        ++g_flyovers;
        g_scenario_at_flyover = scenario_number;
    };
    // The menu's single battle row, the battle left by its quit question, the menu's Esc.
    harness_start_with_text(
        "wait main_menu\nkey 1\nwait battle_started\nkey ESC\nwait quit_question\nkey Y\n"
        "wait main_menu\nkey ESC\n");
    run_front_end();
    main_palette.remove_all_cycles();
    EXPECT_TRUE(harness_script_done());
    // No scenario's title card or briefing before a battle fought elsewhere.
    EXPECT_TRUE(g_scripts.empty()) << g_scripts.front();
    EXPECT_EQ(checkpoint_count("briefing"), 0);
    // The objectives fly-over follows at once, and the battle is no scenario.
    EXPECT_EQ(g_flyovers, 1);
    EXPECT_EQ(g_scenario_at_flyover, -1);
}

}  // namespace campaign_test
