/** @file lobby_fixture.h The fixture of the screen tests that connect as a lobby hands over: the in-process network, the hook tables given back afterwards, and the lobby's hand-over file. */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/model/model_hooks.h"
#include "game/model/players.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/session_state.h"
#include "game/shell/program_fixture.h"
#include "game/shell/screen_hooks.h"
#include "plat/net.h"

class lobby_screen_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        plat::net_set_transport(plat::net_transport::in_process);
        plat::net_set_faults(nullptr);
        saved_loop_ = battle_loop_calls;
        saved_hooks_ = battle_hooks;
        saved_shell_ = shell_hook_table;
        saved_model_ = model_hook_table;
        saved_battle_shell_ = battle_shell_calls;
        saved_session_host_ = session_host;
        saved_is_host_ = is_host;
    }
    void TearDown() override {
        unsetenv("MARRO_NET_LOBBY");
        destroy_game_session();
        battle_loop_calls = saved_loop_;
        battle_hooks = saved_hooks_;
        shell_hook_table = saved_shell_;
        model_hook_table = saved_model_;
        battle_shell_calls = saved_battle_shell_;
        // A session this machine created leaves it marked the host: a later network battle
        // taken for the host's decides its end by its own clock.
        session_host = saved_session_host_;
        is_host = saved_is_host_;
        plat::net_set_transport(plat::net_transport::udp);
        main_window_test::TearDown();
    }
    /// The lobby's hand-over file for the next connection from a lobby.
    static void lobby_file(const std::string& name, const std::string& text) {
        std::ofstream(name) << text;
        setenv("MARRO_NET_LOBBY", (std::filesystem::current_path() / name).c_str(), 1);
    }

private:
    battle_screen_hooks saved_loop_{};
    battle_loop_hooks saved_hooks_{};
    shell_hooks saved_shell_{};
    model_hooks saved_model_{};
    battle_shell_hooks saved_battle_shell_{};
    int32_t saved_session_host_ = 0;
    int32_t saved_is_host_ = 0;
};
