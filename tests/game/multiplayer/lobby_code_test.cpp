/** @file lobby_code_test.cpp A battle code the lobby hands over that names no battle: the set-up ends before any battle is made, and the player reads which code it was, in his language. */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/battle/battle_schedule.h"
#include "game/battle/harness.h"
#include "game/model/battle_tables.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/mp_install.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/shell_globals_guard.h"
#include "lobby_fixture.h"
#include "plat/window.h"
#include "support/screen_png.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"

namespace lobby_code_test {

/// What the box that came up showed: its title and paragraphs, one a line, as drawn.
std::string g_box;
std::string g_picture;

/// The player's part: the box is left a few passes to come up, read as it stands on the
/// screen, photographed and closed with its button.
int32_t read_box_and_close() {
    static int32_t passes = 0;
    harness_service();  // as the program's own boxes do
    vorlak::text_dialog* d = vorlak::current_dialog();
    if (d == nullptr || d->hwnd() == 0) return 1;
    if (++passes < 10) return 1;
    passes = 0;
    g_box = d->title();
    // The braces mark the highlighted words; they are not drawn.
    for (const auto& p : d->paragraphs()) {
        g_box += "\n";
        for (const char c : p.text)
            if (c != '{' && c != '}') g_box += c;
    }
    const plat::point o = plat::client_to_screen(d->hwnd(), {0, 0});
    golden::save_screen_png(g_picture, o.x, o.y, d->dialog_width, d->dialog_height);
    d->on_command(-1);
    return 1;
}

/// No road here starts a battle: one that does fails on its next tick.
constexpr int64_t NO_BATTLE_TICKS = 1;

class lobby_code : public lobby_screen_test {
protected:
    void SetUp() override {
        lobby_screen_test::SetUp();
        install_multiplayer_pieces();
        vorlak::set_popup_idle(read_box_and_close);
        network_mode = 0;
        battle_mode_flags = 0;
    }
    void TearDown() override {
        vorlak::set_popup_idle(nullptr);
        speak(0);
        network_mode = 0;
        lobby_screen_test::TearDown();
    }

private:
    shell_globals_guard kept_globals_;
};

TEST_F(lobby_code, a_code_that_names_no_battle_is_told_by_name_and_no_battle_is_made) {
    struct row {
        const char* value;  ///< "RANDOM CODE" as the settings file holds it
        const char* shown;  ///< the code the box names
        int32_t language;
        const char* words;  ///< a part of the box's words in that language
    };
    const row rows[] = {
        {"A1 23", "A1 23", 0, "The battle code the lobby handed over cannot be read"},
        {"A 2345", "A 2345", 1, "Le code de bataille transmis par le salon ne peut pas"},
        {"\"  A123x \"", "A123x", 2, "Schlachtcode kann nicht gelesen werden"},
        {"A1234567", "A1234567", 0, "No battle is set up"},
        {"#A123", "#A123", 2, "Es wird keine Schlacht vorbereitet"},
        {"ABC123", "ABC123", 1, "tout autre caract\xE8re pour S"},
        {"#A12 3", "#A12 3", 0, "followed by its number"},
        {"A00000000012x", "A00000000012x", 1, "Aucune bataille"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.value);
        speak(r.language);
        destroy_game_session();
        std::ofstream("Marrowdale.INI", std::ios::binary | std::ios::trunc)
            << "[NXCONFIG]\r\nSCENARIO=0\r\nRANDOM TYPE=4\r\nRANDOM CODE=" << r.value << "\r\nDIFFICULTY=0\r\n";
        lobby_file("game.txt", "mode=create\nsession=Twin\nplayer=Host\n");
        harness_start_with_text("", NO_BATTLE_TICKS);
        ASSERT_EQ(shell_hook_table.lobby_started(), 1) << "connected as the lobby said";
        g_box.clear();
        g_picture = golden::screenshot_path("lobby_code_unread_" + std::to_string(&r - rows));
        battle_mode_flags = 0;
        // A set-up that went on instead would wait for players: the script's wait ends it.
        harness_start_with_text("wait lobby_code_unread\n", NO_BATTLE_TICKS);
        EXPECT_EQ(shell_hook_table.run_multiplayer_setup(1), 0);
        EXPECT_TRUE(harness_script_done());
        EXPECT_EQ(checkpoint_count("lobby_code_unread"), 1);
        EXPECT_NE(g_box.find(std::string("\"") + r.shown + "\""), std::string::npos) << g_box;
        EXPECT_NE(g_box.find(r.words), std::string::npos) << g_box;
        // Nothing was set up in its place, and this machine keeps no session.
        EXPECT_EQ(battle_mode_flags & 8, 0);
        for (const char* never : {"setup_connected", "setup_screen", "battle_started"})
            EXPECT_EQ(checkpoint_count(never), 0) << never;
        if (game_session* g = current_game_session()) {
            EXPECT_EQ(g->own_player_id, 0u);
        }
        harness_stop();
    }
}

// A code the lobby's rule reads sets up its battle, and a scenario offered is set up whatever
// code stands beside it: no box comes up, and the set-up screen follows.
TEST_F(lobby_code, a_code_the_lobby_reads_sets_up_its_battle) {
    struct row {
        const char* lines;     ///< the offer's lines after "SCENARIO"
        int32_t scenario;      ///< "SCENARIO"
        const char* battle;    ///< the random battle's code, or null for a scenario
    };
    const row rows[] = {
        {"RANDOM CODE=x7\r\n", 0, "S7"},
        {"RANDOM CODE=B12345\r\n", 0, "B12345"},
        {"", 0, "S0"},  // no code: the lobby's default "000000"
        {"RANDOM CODE=A1 23\r\n", 3, nullptr},
        {"", 3, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.scenario) + " " + r.lines);
        destroy_game_session();
        std::ofstream("Marrowdale.INI", std::ios::binary | std::ios::trunc)
            << "[NXCONFIG]\r\nSCENARIO=" << r.scenario << "\r\nRANDOM TYPE=4\r\n" << r.lines << "DIFFICULTY=0\r\n";
        lobby_file("game.txt", "mode=create\nsession=Twin\nplayer=Host\n");
        harness_start_with_text("", NO_BATTLE_TICKS);
        ASSERT_EQ(shell_hook_table.lobby_started(), 1) << "connected as the lobby said";
        g_box.clear();
        battle_mode_flags = 0;
        variant_name[0] = '\0';
        scenario_number = -1;
        // The host leaves the set-up screen once it is up: the battle it offers is made by then.
        harness_start_with_text("wait setup_screen\nkey ESC\n", NO_BATTLE_TICKS);
        EXPECT_EQ(shell_hook_table.run_multiplayer_setup(1), 0);
        EXPECT_TRUE(harness_script_done());
        EXPECT_EQ(checkpoint_count("lobby_code_unread"), 0);
        EXPECT_EQ(g_box, "") << "no box came up";
        if (r.battle != nullptr) {
            EXPECT_NE(battle_mode_flags & 8, 0) << "a random battle";
            EXPECT_STREQ(variant_name, r.battle);
        } else {
            EXPECT_EQ(battle_mode_flags & 8, 0) << "no random battle";
            EXPECT_EQ(scenario_number, r.scenario - 1);
        }
        harness_stop();
    }
}

}  // namespace lobby_code_test
