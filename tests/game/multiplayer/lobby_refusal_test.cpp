/** @file lobby_refusal_test.cpp A lobby's join refused because two hosts answer with the session's name: the player reads why, in his language, across the screen and in the message lines. */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/battle/game_fonts.h"
#include "game/battle/main_window.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/mp_install.h"
#include "game/multiplayer/session_events.h"
#include "game/shell/program_fixture.h"
#include "lobby_fixture.h"
#include "game/shell/screen_hooks.h"
#include "plat/net.h"
#include "support/screen_png.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/net/network.h"

namespace {

constexpr uint8_t BACKDROP = 100;

class lobby_refusal_test : public lobby_screen_test {
protected:
    void SetUp() override {
        lobby_screen_test::SetUp();
        install_multiplayer_pieces();
        apply_game_colours();
        // What this test reads is what the join said: lines an earlier battle or set-up wrote
        // are no part of it.
        for (auto& line : message_lines) line[0] = '\0';
    }
    void TearDown() override {
        for (auto& line : message_lines) line[0] = '\0';
        speak(0);
        lobby_screen_test::TearDown();
    }
    /// A session called "Twin" made as a lobby makes it, open to joiners.
    static void host_twin(vorlak::network& n, const std::string& player) {
        ASSERT_EQ(n.init(GAME_APPLICATION_GUID, 0, 8), vorlak::OK);
        lobby_file("create-" + player + ".txt", "mode=create\nsession=Twin\nplayer=" + player + "\n");
        ASSERT_EQ(n.connect_from_lobby(), 1);
        n.enable_joining();
    }
};

TEST_F(lobby_refusal_test, two_hosts_of_the_lobbys_session_name_are_told_in_the_players_language) {
    ASSERT_NE(shell_hook_table.lobby_started, nullptr);
    vorlak::network real, look_alike;
    host_twin(real, "Boss");
    host_twin(look_alike, "Fake");
    std::string said[3];
    for (int32_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        speak(language);
        said[language] = vorlak::label_text(LABEL_LOBBY_TWO_HOSTS);
        ASSERT_GT(said[language].size(), 20u);
        destroy_game_session();
        for (auto& line : message_lines) line[0] = '\0';
        main_window.clear(BACKDROP);
        lobby_file("join.txt", "mode=join\nsession=Twin\nplayer=Guest\n");
        EXPECT_EQ(shell_hook_table.lobby_started(), 0) << "no battle is joined";
        ASSERT_NE(current_game_session(), nullptr);
        EXPECT_EQ(current_game_session()->last_service_result, plat::NET_TWOHOSTS);
        EXPECT_EQ(current_game_session()->own_player_id, 0u);

        EXPECT_STREQ(message_lines[MESSAGE_LINES - 1], said[language].c_str());
        // The screen holds the strip with exactly these words on the backdrop, nothing else.
        vorlak::surface expected;
        ASSERT_EQ(expected.create(800, 600), vorlak::OK);
        expected.clear(BACKDROP);
        expected.fill_rect_xywh(0, 0, 800, 23, 255);
        draw_design_text(expected, 9, said[language].c_str(), 160, 1, 0, false, true);
        int32_t differ = 0, ink = 0;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) {
                differ += main_window.get_pixel(x, y) != expected.get_pixel(x, y) ? 1 : 0;
                ink += main_window.get_pixel(x, y) == 0 ? 1 : 0;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(ink, 200) << "the words are on the screen";
        vorlak::surface measure;
        ASSERT_EQ(measure.create(8, 8), vorlak::OK);
        vorlak::set_fonts(measure, game_font(9), nullptr, nullptr);
        EXPECT_LT(vorlak::text_width(measure, said[language].c_str()), 790) << "the line fits across the screen";
        golden::save_screen_png(golden::screenshot_path("lobby_two_hosts_" + std::to_string(language)));
    }
    EXPECT_NE(said[0], said[1]);
    EXPECT_NE(said[0], said[2]);
}

/// A lobby join that fails for another reason (here no session of that name at all, after the
/// lobby's wait) says nothing of two hosts.
TEST_F(lobby_refusal_test, other_failed_lobby_joins_show_no_such_words) {
    ASSERT_NE(shell_hook_table.lobby_started, nullptr);
    vorlak::network real;
    host_twin(real, "Boss");
    main_window.clear(BACKDROP);
    lobby_file("join.txt", "mode=join\nsession=Twin\n");  // no player name: refused at once
    EXPECT_EQ(shell_hook_table.lobby_started(), 0);
    EXPECT_EQ(message_lines[MESSAGE_LINES - 1][0], '\0');
    int32_t other = 0;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) other += main_window.get_pixel(x, y) != BACKDROP ? 1 : 0;
    EXPECT_EQ(other, 0);
}

}  // namespace
