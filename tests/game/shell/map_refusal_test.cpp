/** @file map_refusal_test.cpp Every road to a battle refuses a damaged map with the file and line in its box, and starts no battle on it. */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/harness.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario_text.h"
#include "game/shell/after_action.h"
#include "game/shell/data_notices.h"
#include "game/shell/front_end.h"
#include "game/shell/library_look.h"
#include "game/shell/map_damage.h"
#include "game/shell/program_fixture.h"
#include "game/shell/scenario_picker.h"
#include "game/shell/shell_globals_guard.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/text_params.h"

namespace map_refusal_test {

using namespace map_damage;

class map_refusal : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        install_after_action_pieces();
        apply_library_look();
        write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
        shell_hook_table.pick_scenario = pick_scenario;
        for (int32_t& n : campaign_next_scenario) n = -1;
        network_mode = 0;
        scenario_flags = 0;
        battle_mode_flags = 0;
    }
    void TearDown() override {
        main_palette.remove_all_cycles();
        scenario_flags = 0;
        main_window_test::TearDown();
    }

private:
    shell_globals_guard kept_globals_;
};

/// Every road here ends before a battle: one that starts a battle instead fails on its next
/// tick, not after the battle has run to its end.
constexpr int64_t NO_BATTLE_TICKS = 1;

/// The menu's rows as a player takes them: the row's key, the box answered, then Esc.
std::string menu_row(char key) {
    return std::string("wait main_menu\nkey ") + key + "\nwait scenario_failed\nkey RETURN\nwait main_menu\nkey ESC\n";
}

TEST_F(map_refusal, every_road_to_a_battle_refuses_a_damaged_map_with_its_file_and_line) {
    struct road {
        const char* what;
        std::string script;
        std::function<void()> take;
        const char* after;  ///< a checkpoint the road passes once it has said why ("" none)
    };
    const road roads[] = {
        {"the menu's single battle (the picker)", menu_row('1'), [] { run_front_end(); }, "no_scenario"},
        {"the menu's campaign", menu_row('2'), [] { run_front_end(); }, ""},
        {"the menu's lessons", menu_row('3'), [] { run_front_end(); }, ""},
        {"the menu's saved game", menu_row('5'), [] { run_front_end(); }, ""},
        {"a campaign's next battle", "wait scenario_failed\nkey RETURN\n",
         [] {
             player_side = 0;
             battle_mode_flags = 0x10;
             std::snprintf(campaign_script_name, sizeof campaign_script_name, "marro01.scn");
             run_campaign_loop();
         },
         "campaign_ended"},
        {"the next lesson", "wait scenario_failed\nkey RETURN\n",
         [] {
             scenario_flags = 1;
             EXPECT_EQ(start_configured_scenario(1, 0, 0), 0);
         },
         ""},
    };
    int i = 0;
    for (const road& r : roads) {
        // Each road meets another damage in turn, so that every damage is met.
        const damage& d = DAMAGES[i++ % std::size(DAMAGES)];
        SCOPED_TRACE(std::string(r.what) + ", " + d.what);
        damage_map(d);
        quit_flag = 0;
        scenario_flags = 0;
        vorlak::set_text_param(0, "");
        harness_start_with_text(r.script, NO_BATTLE_TICKS);
        r.take();
        main_palette.remove_all_cycles();
        EXPECT_TRUE(harness_script_done()) << "the road did not go as a player sees it";
        EXPECT_EQ(checkpoint_count("scenario_failed"), 1);
        EXPECT_EQ(checkpoint_count("battle_started"), 0);
        EXPECT_EQ(checkpoint_count("side_choice"), 0) << "told before anything else is asked";
        EXPECT_EQ(checkpoint_count("game_loaded"), 0);
        if (*r.after) {
            EXPECT_EQ(checkpoint_count(r.after), 1);
        }
        const std::string shown = vorlak::global_text_params().text_params[0];
        EXPECT_EQ(shown.rfind(d.reason, 0), 0u) << shown;
        // Mended, the same road reads the map again.
        mend_map(d);
        EXPECT_TRUE(battle_map_ready()) << last_data_error();
    }
}

}  // namespace map_refusal_test
