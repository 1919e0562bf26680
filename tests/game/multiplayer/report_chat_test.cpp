/** @file report_chat_test.cpp The end-of-battle report of a network game: typed words reach the other players and show on the page. */
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <string>

#include "fake_link.h"
#include "game/battle/battle_loop.h"
#include "game/battle/view_state.h"
#include "game/multiplayer/game_messages.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"

namespace report_chat_test {

class report_chat : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        install_after_action_pieces();
    }
};

TEST_F(report_chat, words_typed_on_the_end_report_go_to_the_other_players) {
    reset_battle_tables();
    ASSERT_EQ(start_configured_scenario(1, 0, 2), 1);
    network_battle_fixture net(2, 0);
    ASSERT_EQ(start_configured_scenario(1, 0, 2), 1);  // the fixture emptied the tables
    network_mode = 1;
    player_side = 0;
    scenario_number = 1;
    battle_loop_calls.chat_input = chat_input_key;
    battle_screen = &main_window;  // as the program's start sets it
    close_chat_line();
    game_clock = battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
    const std::string picture = std::string(MARRO_BINARY_DIR) + "/report_chat.bmp";
    harness_start_with_text("wait report_continue\nclick 400 540\nwait award_shown\nclick 1 1\nwait award_shown\n"
                            "click 1 1\nwait award_shown\nclick 1 1\nwait battle_report_end\n"
                            "key H O L D\npause 400\nshot " + picture + "\nkey RETURN\nclick 700 540\n");
    show_battle_report(1);
    harness_stop();
    quit_flag = 0;
    battle_loop_calls.chat_input = nullptr;
    battle_screen = nullptr;
    bool said = false;
    for (const sent_message& m : net.take_sent())
        if (!m.bytes.empty() && m.bytes[0] == GM_CHAT && m.bytes.size() == 129u)
            said = said || strcasecmp(reinterpret_cast<const char*>(m.bytes.data() + 1), "hold") == 0;
    EXPECT_TRUE(said) << "the line typed on the report was not sent";
    // While it was typed, the line stood along the bottom of the page: a white strip.
    const std::string bytes = read_file(picture.c_str());
    ASSERT_GE(bytes.size(), 54u + 800u * 600u * 3u);
    int32_t white = 0;
    const int32_t y = 562;
    for (int32_t x = 0; x < 800; ++x) {
        const size_t at = 54 + (static_cast<size_t>(599 - y) * 800 + x) * 3;
        white += static_cast<uint8_t>(bytes[at]) == 255 && static_cast<uint8_t>(bytes[at + 1]) == 255 &&
                 static_cast<uint8_t>(bytes[at + 2]) == 255;
    }
    EXPECT_GT(white, 600);
}

}  // namespace report_chat_test
