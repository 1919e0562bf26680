/** @file replay_chat_test.cpp The replay in a network game: the other players' messages keep coming, their last chat line and the line being typed show in the chat bar, a typed line goes out, and Backspace held down talks. */
#include <cstring>
#include <string>
#include <vector>

#include "fake_link.h"
#include "game/battle/battle_loop.h"
#include "game/multiplayer/mp_install.h"
#include "game/shell/history.h"
#include "game/shell/replay.h"
#include "game/shell/program_fixture.h"
#include "game/shell/screen_hooks.h"
#include "plat/input.h"
#include "support/screen_png.h"

namespace replay_chat_test {

std::vector<int32_t> g_voice;

class replay_chat : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        install_multiplayer_pieces();
        g_voice.clear();
        battle_loop_calls.voice = [](int32_t mode) { g_voice.push_back(mode); };
        battle_screen = &main_window;
        // Three frames of one unit each.
        history_count = 0;
        for (int32_t f = 0; f < 3; ++f) {
            history_buffer[history_count++] = static_cast<int32_t>((200u << 10) | (300u + f));
            history_buffer[history_count++] = static_cast<int32_t>(HISTORY_CLOSING | static_cast<uint32_t>(19200 + 32 * f));
        }
        view_centre = {12800, 19200};
        scenario_number = -1;
        last_chat_text[0] = '\0';
        close_chat_line();
    }
    void TearDown() override {
        plat::reset_input_state();
        close_chat_line();
        history_count = 0;
        battle_screen = nullptr;
        main_window_test::TearDown();
    }
};

TEST_F(replay_chat, a_network_replay_keeps_the_messages_the_chat_and_the_voice) {
    network_battle_fixture net(2, 0);
    battle_ended = 1;
    player_side = 0;
    chat_msg m;
    std::strcpy(m.text, "WELL FOUGHT");
    fake_session::inbox.push_back({0x10001, encode_game_message(m)});
    // Backspace is held down through the replay; a line is typed and sent; Esc ends it.
    plat::inject_key(plat::VK_BACK, true);
    harness_start_with_text("wait replay_started\nkey RETURN\nkey G\nkey O\nkey RETURN\npause 100\nkey ESC\n");
    run_replay();
    harness_stop();
    plat::inject_key(plat::VK_BACK, false);

    EXPECT_NE(std::strstr(last_chat_text, "WELL FOUGHT"), nullptr) << "the other player's line was taken";
    bool sent = false;
    for (const sent_message& s : net.take_sent())
        if (!s.bytes.empty() && s.bytes[0] == GM_CHAT && std::strcmp(reinterpret_cast<const char*>(s.bytes.data() + 1), "go") == 0)
            sent = true;
    EXPECT_TRUE(sent) << "the typed line went out";
    EXPECT_EQ(g_voice, (std::vector<int32_t>{2, 0})) << "talk while Backspace is held, stop at the end";

    // The chat bar on the last frame: a white band, and the received line in white on black.
    int32_t white_band = 0, ink_on_black = 0, black = 0;
    for (int32_t x = 0; x < 800; ++x) {
        white_band += main_window.get_pixel(x, 565) == 255;
        for (int32_t y = 582; y < 598; ++y) {
            const uint8_t p = main_window.get_pixel(x, y);
            ink_on_black += p == 255;
            black += p == 0;
        }
    }
    EXPECT_EQ(white_band, 800);
    EXPECT_GT(ink_on_black, 30) << "the received line is written";
    EXPECT_GT(black, 800 * 16 / 2);
    golden::save_screen_png(golden::screenshot_path("replay_network_chat"));
}

TEST_F(replay_chat, a_single_player_replay_has_no_chat_bar_and_keeps_its_keys) {
    network_mode = 0;
    battle_ended = 1;
    harness_start_with_text("wait replay_started\nkey RETURN\n");
    run_replay();
    harness_stop();
    EXPECT_EQ(replay_running, 0) << "Enter ended the replay";
    EXPECT_TRUE(g_voice.empty());
    int32_t white = 0;
    for (int32_t x = 0; x < 800; ++x) white += main_window.get_pixel(x, 565) == 255;
    EXPECT_LT(white, 800);
}

}  // namespace replay_chat_test
