/** @file network_map_refusal_test.cpp A network set-up on a damaged map, from the session screen's row of the menu and from a lobby, hosting or joining: the box names the file and line and no session is kept; the menu's road comes back to the menu, a lobby's set-up answers that it did not complete. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/harness.h"
#include "game/model/battle_tables.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/mp_install.h"
#include "game/multiplayer/session_state.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/shell/library_look.h"
#include "game/shell/map_damage.h"
#include "game/shell/program_fixture.h"
#include "lobby_fixture.h"
#include "game/shell/scenario_picker.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/shell_globals_guard.h"
#include "plat/clock.h"
#include "plat/net.h"
#include "vorlak/core/text_params.h"
#include "vorlak/net/network.h"

namespace {

using namespace map_damage;

/// Another machine of the network, hosting a battle: it hears who joins and leaves.
struct other_machine : vorlak::network {
    std::vector<std::string> joined, left;
    void on_player_joined(const char* name, uint32_t) override { joined.emplace_back(name ? name : ""); }
    void on_player_left(const char* name, uint32_t) override { left.emplace_back(name ? name : ""); }
    /// Its program's loop for a while: what the network brings is taken.
    void run_a_while() {
        for (int32_t i = 0; i < 200; ++i) {
            pump();
            plat::sleep_ms(5);
        }
    }
};

/// No road here starts a battle: one that does fails on its next tick.
constexpr int64_t NO_BATTLE_TICKS = 1;

class network_map_refusal : public lobby_screen_test {
protected:
    void SetUp() override {
        lobby_screen_test::SetUp();
        install_after_action_pieces();
        apply_library_look();
        write_settings("Interface Pref.=-2147483648\r\nWindowed Mode=1\r\n");
        shell_hook_table.pick_scenario = pick_scenario;
        install_multiplayer_pieces();
        network_mode = 0;
        scenario_flags = 0;
        battle_mode_flags = 0;
    }
    void TearDown() override {
        main_palette.remove_all_cycles();
        network_mode = 0;
        lobby_screen_test::TearDown();
    }

private:
    shell_globals_guard kept_globals_;
};

TEST_F(network_map_refusal, every_network_set_up_refuses_a_damaged_map_with_its_file_and_line_and_keeps_no_session) {
    struct road {
        const char* what;
        bool lobby;
        bool other_hosts;  ///< another machine hosts a battle this one would join
    };
    const road roads[] = {
        {"the session screen, a player who would host", false, false},
        {"the session screen, a player who would join a battle on the network", false, true},
        {"a lobby that made this machine the host", true, false},
        {"a lobby that joined this machine to another's session", true, true},
    };
    // The box is photographed once it has had the time to come up on the clock of the wall.
    plat::use_manual_clock(false);
    int i = 0;
    for (const road& r : roads) {
        const damage& d = DAMAGES[i++ % std::size(DAMAGES)];
        SCOPED_TRACE(std::string(r.what) + ", " + d.what);
        destroy_game_session();
        other_machine other;
        if (r.other_hosts) {
            ASSERT_EQ(other.init(GAME_APPLICATION_GUID, 0, 8), vorlak::OK);
            lobby_file("host.txt", "mode=create\nsession=Twin\nplayer=Boss\n");
            ASSERT_EQ(other.connect_from_lobby(), 1);
            other.enable_joining();
        }
        damage_map(d);
        // The box as the player sees it, kept in the build folder.
        const std::string picture = std::string(MARRO_BINARY_DIR) + "/network_map_refused_" + std::to_string(i) + ".bmp";
        std::filesystem::remove(picture);
        const std::string answer = "wait scenario_failed\npause 300\nshot " + picture + "\nkey RETURN\n";
        quit_flag = 0;
        vorlak::set_text_param(0, "");
        if (r.lobby) {
            // The program's start as a lobby hands it over: connected before the set-up runs.
            lobby_file("game.txt", std::string("mode=") + (r.other_hosts ? "join" : "create") +
                                       "\nsession=Twin\nplayer=Guest\n");
            harness_start_with_text("", NO_BATTLE_TICKS);
            ASSERT_EQ(shell_hook_table.lobby_started(), 1) << "connected as the lobby said";
            if (r.other_hosts) other.run_a_while();
            ASSERT_NE(current_game_session()->own_player_id, 0u);
            ASSERT_NE(active_link, nullptr);
            harness_start_with_text(answer, NO_BATTLE_TICKS);
            // Only a completed set-up starts the lobby's battle; the start-up then ends the program.
            EXPECT_EQ(shell_hook_table.run_multiplayer_setup(1), 0);
        } else {
            harness_start_with_text("wait main_menu\nkey 4\n" + answer + "wait main_menu\nkey ESC\n", NO_BATTLE_TICKS);
            run_front_end();
            EXPECT_EQ(checkpoint_count("main_menu"), 2) << "the menu came back after the box";
        }
        main_palette.remove_all_cycles();
        EXPECT_TRUE(harness_script_done()) << "the road did not go as a player sees it";
        EXPECT_EQ(checkpoint_count("scenario_failed"), 1);
        const std::string shown = vorlak::global_text_params().text_params[0];
        EXPECT_EQ(shown.rfind(d.reason, 0), 0u) << shown;
        EXPECT_TRUE(std::filesystem::exists(picture));
        for (const char* never : {"session_screen", "setup_connected", "setup_screen", "battle_started"})
            EXPECT_EQ(checkpoint_count(never), 0) << never;
        EXPECT_EQ(network_mode & 1, 0);
        // No session is kept: this machine is nobody's player on the network any more.
        if (game_session* g = current_game_session()) {
            EXPECT_EQ(g->own_player_id, 0u);
        }
        EXPECT_EQ(active_link, nullptr);
        if (r.other_hosts) {
            // The other machine's session: the refused player is not in it (a joiner is heard of
            // only once he takes part, which a refused one never does).
            other.run_a_while();
            const auto heard = [](const std::vector<std::string>& names) {
                return std::count(names.begin(), names.end(), "Guest");
            };
            if (!r.lobby) {
                EXPECT_EQ(heard(other.joined), 0);
            }
            EXPECT_EQ(heard(other.left), heard(other.joined)) << "the refused joiner is still in the session";
        }
        other.unload();
        mend_map(d);
    }
}

}  // namespace
