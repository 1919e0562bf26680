/** @file map_refusal_test.cpp Every road to a battle refuses a damaged map with the file and line in its box, and starts no battle on it. */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/harness.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario_text.h"
#include "game/shell/after_action.h"
#include "game/shell/data_notices.h"
#include "game/shell/front_end.h"
#include "game/shell/library_look.h"
#include "game/shell/program_fixture.h"
#include "game/shell/scenario_picker.h"
#include "game/shell/shell_globals_guard.h"
#include "game/shell/shell_services.h"
#include "vorlak/core/text_params.h"

namespace map_refusal_test {

namespace fs = std::filesystem;

std::string game_file(const char* name) {
    std::ifstream in(fs::path(MARRO_GAME_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The line ends of `text` up to its n-th line (from 1).
size_t end_of_line(const std::string& text, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return at;
}

/// One way the map is damaged: the file it damages, its bytes (none: missing), and the start
/// of the refusal the box shows.
struct damage {
    const char* what;
    const char* file;
    std::function<bool(std::string&)> make;  ///< false: the file is missing
    const char* reason;
};

const damage DAMAGES[] = {
    {"a place file with a lone CR", "names.txt",
     [](std::string& t) {
         t = game_file("names.txt");
         const size_t lf = end_of_line(t, 10) - 1;
         t.erase(lf, 1);  // line 10 ends in its CR alone
         return true;
     },
     "names.txt:10: a line ends in a lone CR"},
    {"a place file cut by its last line", "names.txt",
     [](std::string& t) {
         t = game_file("names.txt");
         t.resize(t.rfind('\n', t.size() - 2) + 1);
         return true;
     },
     "names.txt:243: the file says it holds 140 name lines but 139 were found"},
    {"no place file", "names.txt", [](std::string&) { return false; }, "names.txt:0: cannot open the place file"},
    {"a height file cut inside a row", "newelevs.txt",
     [](std::string& t) {
         t = game_file("newelevs.txt");
         t.resize(end_of_line(t, 41) + 30);
         return true;
     },
     "newelevs.txt:42:"},
};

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
    void damage_map(const damage& d) {
        fs::remove(d.file);
        std::string bytes;
        if (d.make(bytes)) std::ofstream(d.file, std::ios::binary) << bytes;
    }

private:
    shell_globals_guard kept_globals_;
};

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
        harness_start_with_text(r.script);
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
        fs::remove(d.file);
        fs::create_symlink(fs::path(MARRO_GAME_DIR) / d.file, d.file);
        EXPECT_TRUE(battle_map_ready()) << last_data_error();
    }
}

}  // namespace map_refusal_test
