/** @file battle_chat_input_test.cpp Keys typed on the battle screen reach the chat line through the battle's input: Enter and Shift+Enter in single play, lines to all or to the own side, chat words in a network game. */
#include <cstring>
#include <string>

#include "fake_link.h"
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/multiplayer/mp_install.h"
#include "game/shell/program_fixture.h"
#include "plat/input.h"

namespace {

class battle_chat_input : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        saved_battle_hooks_ = battle_hooks;
        saved_key_pause_ = key_pause;
        saved_paused_ = paused;
        // As the program installs them: the battle's input first, then the network pieces.
        install_battle_input();
        install_multiplayer_pieces();
        reset_edge_scroll();
        pending_key = -1;
        overlay_screen = 0;
        key_pause = 0;
        paused = 0;
    }
    void TearDown() override {
        close_chat_line();
        // A pause key a test pressed would hold the next network battle a test begins.
        key_pause = saved_key_pause_;
        paused = saved_paused_;
        battle_mode_flags &= ~0x20;
        battle_hooks = saved_battle_hooks_;
        main_window_test::TearDown();
    }
    /// One key as the keyboard gives it: pressed (typing `character`) and released.
    static void press(uint32_t vk, int32_t character) {
        plat::inject_key(vk, true, character);
        plat::inject_key(vk, false);
    }
    static void enter(bool shift) {
        if (shift) plat::inject_key(plat::VK_SHIFT, true);
        press(plat::VK_RETURN, 13);
        if (shift) plat::inject_key(plat::VK_SHIFT, false);
    }
    static void type(const char* text) {
        for (const char* c = text; *c; ++c) {
            const char upper = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 32) : *c;
            press(*c == '!' ? '1' : static_cast<uint32_t>(upper), static_cast<unsigned char>(*c));
        }
    }
    /// Battle input passes, one keyboard message each (a key's release leaves no key, so
    /// a pass that finds none does not mean that the queue is empty).
    static void run_input() {
        for (int32_t n = 0; n < 120; ++n) take_battle_input();
    }
    battle_loop_hooks saved_battle_hooks_{};
    int32_t saved_key_pause_ = 0;
    int32_t saved_paused_ = 0;
};

/// A regiment of the local side, selected: a chat word would dig it in.
unit_record& selected_regiment() {
    unit_record& u = unit_table[0][2];
    u.kind = UNIT_INFANTRY;
    u.id = 5;
    u.men = 400;
    u.entrenchment = 3;
    selected_unit = 2;
    return u;
}

TEST_F(battle_chat_input, TheHooksAreInstalled) {
    EXPECT_EQ(battle_loop_calls.chat_key, battle_chat_key);
    EXPECT_EQ(battle_loop_calls.close_chat, close_chat_line);
    EXPECT_EQ(battle_loop_calls.draw_chat_line, draw_open_chat_line);
}

TEST_F(battle_chat_input, SinglePlayEnterIsSwallowedAndShiftEnterTypesAChatWord) {
    network_battle_fixture f(1, 0);
    active_link = nullptr;
    network_mode = 0;
    battle_ended = 0;
    battle_mode_flags |= 0x20;
    player_side = 0;
    unit_record& u = selected_regiment();

    // Plain Enter opens nothing, and the key after it is a battle key again.
    enter(false);
    type("p");
    run_input();
    EXPECT_EQ(chat_open, 0);
    EXPECT_EQ(paused, 1) << "the key after a plain Enter reaches the key map";
    paused = 0;

    // Shift+Enter opens the line unseen; the typed word never reaches the key map ('P' would
    // pause) and its effect comes with the closing Enter.
    enter(true);
    type("PemberasX");
    press(plat::VK_BACK, 8);
    type("h");
    run_input();
    EXPECT_EQ(chat_open, 1);
    EXPECT_STREQ(chat_line, "Pemberash");
    EXPECT_EQ(u.entrenchment, 3);
    enter(false);
    run_input();
    EXPECT_EQ(chat_open, 0);
    EXPECT_EQ(paused, 0) << "the word's letters were the chat's";
    EXPECT_EQ(u.entrenchment, 100);

    // Esc closes an open line without its effect; in single play it asks nothing.
    u.entrenchment = 3;
    enter(true);
    type("Vantel");
    press(plat::VK_ESCAPE, 27);
    enter(false);
    run_input();
    EXPECT_EQ(chat_open, 0);
    EXPECT_EQ(u.entrenchment, 3);
}

TEST_F(battle_chat_input, NetworkLinesGoToTheOwnSideOrToAll) {
    // Four players: 0 and 2 play side 0, 1 and 3 side 1; this machine is player 0.
    const struct {
        bool shift;
        const char* text;
        std::vector<uint32_t> to;  // 0 = all
        const char* why;
    } rows[] = {
        {false, "hold the ridge", {0x10002}, "a plain line goes to the own side's other player"},
        {false, "!hold the ridge", {0}, "a line starting with ! goes to all"},
        {true, "hold the ridge", {0}, "a line opened with Shift+Enter goes to all"},
    };
    for (const auto& r : rows) {
        network_battle_fixture f(4, 0);
        battle_mode_flags |= 0x20;
        player_side = 0;
        enter(r.shift);
        type(r.text);
        enter(false);
        run_input();
        EXPECT_EQ(chat_open, 0) << r.why;
        const auto sent = f.take_sent();
        std::vector<uint32_t> to;
        for (const sent_message& m : sent) {
            ASSERT_EQ(m.bytes.size(), 129u);
            EXPECT_EQ(m.bytes[0], GM_CHAT);
            EXPECT_STREQ(reinterpret_cast<const char*>(m.bytes.data() + 1), r.text) << r.why;
            to.push_back(m.to);
        }
        EXPECT_EQ(to, r.to) << r.why;
    }
}

TEST_F(battle_chat_input, ANetworkChatWordIsPlainChat) {
    network_battle_fixture f(2, 0);
    battle_mode_flags |= 0x20;
    player_side = 0;
    unit_record& u = selected_regiment();
    enter(false);
    type("Pemberash");
    enter(false);
    run_input();
    EXPECT_EQ(u.entrenchment, 3) << "the word has no effect in a network game";
    EXPECT_EQ(paused, 0);
    bool chatted = false;
    for (const sent_message& m : f.take_sent())
        if (m.bytes[0] == GM_CHAT) chatted = std::strcmp(reinterpret_cast<const char*>(m.bytes.data() + 1), "Pemberash") == 0;
    EXPECT_TRUE(chatted) << "the word went out as a chat line";

    // A line left open is closed as the next battle begins: keys are battle keys again.
    enter(false);
    type("half a line");
    run_input();
    ASSERT_EQ(chat_open, 1);
    battle_loop_calls.close_chat();
    type("p");
    run_input();
    EXPECT_EQ(paused, 1);
}

TEST_F(battle_chat_input, TheOverlayShowsTheOpenLineOnlyInANetworkBattle) {
    network_battle_fixture f(2, 0);
    battle_mode_flags |= 0x20;
    player_side = 0;
    vorlak::surface* const saved_screen = battle_screen;
    battle_screen = &main_window;
    // A white strip 202 layout units wide at the given row, with dark text in it.
    const auto strip_at = [](int32_t top) {
        const int32_t y0 = top * 5 / 2, x0 = 59 * 5 / 2;
        int32_t white = 0, dark = 0;
        for (int32_t y = y0; y < y0 + 20; ++y)
            for (int32_t x = x0; x < x0 + 505; ++x) {
                const int32_t c = main_window.get_pixel(x, y);
                white += c == 255;
                dark += c == 0;
            }
        return white > 505 * 20 / 2 && dark > 20;
    };
    const struct {
        bool network, open;
        int32_t top, below;
    } rows[] = {{true, true, 18, 26}, {true, true, 0, 8}, {true, false, 0, 0}, {false, true, 0, 0}};
    for (const auto& r : rows) {
        main_window.fill_rect_xywh(0, 0, 800, 120, 7);
        network_mode = r.network ? 1 : 0;
        chat_open = r.open ? 1 : 0;
        std::snprintf(chat_line, sizeof chat_line, "%s", "hold the ridge");
        EXPECT_EQ(battle_loop_calls.draw_chat_line(r.top), r.below) << r.network << r.open << r.top;
        EXPECT_EQ(strip_at(r.top), r.below != r.top) << r.network << r.open << r.top;
    }
    battle_screen = saved_screen;
}

}  // namespace
