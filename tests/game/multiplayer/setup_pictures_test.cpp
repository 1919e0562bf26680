/** @file setup_pictures_test.cpp What the set-up screen shows: the players' rows with the own row framed, the client's waiting text and the chat line while it is typed. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fake_link.h"
#include "game/model/scenario.h"
#include "game/multiplayer/setup_state.h"
#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"
#include "game/battle/game_fonts.h"
#include "plat/clock.h"
#include "plat/screen.h"
#include "vorlak/core/labels.h"
#include "support/screen_png.h"

namespace {

class setup_pictures_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        ASSERT_NE(read_scenario("marro00.scn", 1), 0);
    }
    void TearDown() override {
        setup_screen_active = 0;
        chat_open = chat_to_all = 0;
        chat_line[0] = '\0';
        for (auto& line : message_lines) line[0] = '\0';
        main_window_test::TearDown();
    }
    /// Pixels of one colour in a pixel rectangle of the screen.
    static int32_t count(int32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) n += main_window.get_pixel(x, y) == colour ? 1 : 0;
        return n;
    }
    /// The pixel rows of design row y (320 x 240 layout).
    static int32_t px(int32_t design) { return design * 5 / 2; }
};

TEST_F(setup_pictures_test, rows_of_the_players_with_the_own_row_framed) {
    network_battle_fixture f(3, 1);
    ready_mask = 0b001;
    side_mask = 0b010;
    player_difficulty[0] = 0;
    player_difficulty[1] = 3;
    player_difficulty[2] = 2;
    post_message_line("Player 'P2' has joined the battle.");
    draw_setup_screen();
    draw_setup_lines_and_chat();
    present_screen();
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("setup_screen_rows")));
    // The frame of the own row (player 1): its top and bottom edges in colour 85 along the row.
    const int32_t top = px(76 + 8 * 1 - 1);
    EXPECT_GE(count(85, px(64), top, px(256), top + 3), px(192)) << "a line the width of the row";
    EXPECT_EQ(count(85, px(64), px(76 - 1), px(256), px(76 - 1) + 2), 0) << "another player's row is not framed";
    // Ready in its colour on the first row only, waiting on the others.
    EXPECT_GT(count(2, px(80), px(76), px(120), px(84)), 10);
    EXPECT_EQ(count(2, px(80), px(84), px(120), px(100)), 0);
    EXPECT_GT(count(249, px(80), px(84), px(120), px(100)), 10);
}

/// A new player is told where to click: two lines of hint under the players' rows, clear of
/// the rows of a full table of eight and of the message lines below.
TEST_F(setup_pictures_test, the_hint_says_where_to_click_below_the_rows) {
    network_battle_fixture f(8, 0);
    draw_setup_screen();
    const int32_t rows_only = count(85, 0, px(146), 800, px(162));
    draw_setup_hint();
    present_screen();
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("setup_screen_hint")));
    EXPECT_EQ(rows_only, 0) << "nothing else is drawn where the hint goes";
    EXPECT_GT(count(85, 0, px(146), 800, px(154)), 100) << "the first line";
    EXPECT_GT(count(85, 0, px(154), 800, px(162)), 100) << "the second line";
    // The eighth player's row ends at design 76 + 8 * 8 = 140: the hint begins below it.
    EXPECT_EQ(count(85, 0, px(140), 800, px(146)), 0);
}

TEST_F(setup_pictures_test, the_picture_brings_its_colours_and_its_absence_leaves_black) {
    network_battle_fixture f(2, 0);
    // Another screen's colours and pixels before: all black colours, a grey screen.
    std::vector<plat::rgb> black(236, plat::rgb{});
    plat::set_screen_palette(10, 236, black.data());
    main_window.clear(200);
    draw_setup_screen();
    present_screen();
    plat::rgb shown{};
    plat::get_screen_palette(main_window.get_pixel(400, 400), 1, &shown);
    EXPECT_GT(shown.r + shown.g + shown.b, 450) << "the parchment shows in its own light colours";
    // Without the picture: black, nothing of the screen before.
    std::filesystem::remove("multi.pcx");
    main_window.clear(200);
    draw_setup_screen();
    EXPECT_EQ(main_window.get_pixel(400, 400), 0);
    EXPECT_EQ(count(200, 0, 0, 800, 600), 0);
}

TEST_F(setup_pictures_test, a_client_waits_with_the_waiting_text) {
    show_setup_waiting();
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("setup_waiting")));
    EXPECT_GT(count(1, 0, px(118), 800, px(130)), 50) << "the waiting text in dark red";
}

TEST_F(setup_pictures_test, the_chat_line_shows_as_it_is_typed) {
    network_battle_fixture f(2, 0);
    chat_open = chat_to_all = shift_enter_seen = 0;
    chat_line[0] = '\0';
    setup_screen_active = 1;
    draw_setup_screen();
    present_screen();
    const int32_t strip_top = px(224), strip_bottom = px(233);
    const int32_t before = count(255, 0, strip_top, 800, strip_bottom);
    chat_input_key('H');
    chat_input_key('o');
    EXPECT_STREQ(chat_line, "Ho");
    // Without waiting for a pause in the typing the line stands there with what was typed.
    EXPECT_GT(count(255, 0, strip_top, 800, strip_bottom) - before, 800 * (strip_bottom - strip_top) / 2);
    EXPECT_GT(count(0, 300, strip_top, 500, strip_bottom), 10) << "the typed text in black on the line";
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("setup_chat_line")));
}

/// The host's question of a step, waiting in the client's inbox.
void host_asks(int32_t step) {
    fake_session::inbox.push_back({fake_session::host, {GM_BARRIER, static_cast<uint8_t>(step)}});
}

// The synchronising steps of a small scenario (no objectives, one block of units): 1, 2,
// 4 and 11 on the wire, shown as lines 1 to 4 on the set-up's picture alone.
TEST_F(setup_pictures_test, the_synchronising_steps_are_numbered_in_turn_on_their_own_picture) {
    network_battle_fixture f(2, 1);
    draw_setup_screen();
    present_screen();
    forget_barrier_answers();
    for (int32_t step : {1, 2, 4, 11}) {
        barrier_mask = 0;
        host_asks(step);
        ASSERT_EQ(sync_step(step), 1) << step;
    }
    EXPECT_TRUE(golden::save_screen_png(golden::screenshot_path("setup_synchronising")));
    // Nothing of the set-up screen is left: no player's row, no frame around the own row.
    EXPECT_EQ(count(85, px(64), px(76 + 8 - 1), px(256), px(76 + 8) + 2), 0);
    EXPECT_EQ(count(2, px(80), px(76), px(120), px(92)), 0) << "no player's ready word";
    // The fourth line says step 4, and it is done: the same pixels as that text drawn alone.
    std::vector<uint8_t> shown(800 * 20);
    const int32_t y4 = px(72 + 8 * 4);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 800; ++x) shown[static_cast<size_t>(y * 800 + x)] = main_window.get_pixel(x, y4 + y);
    show_setup_background();
    char line[64];
    std::snprintf(line, sizeof line, "%s 4...", vorlak::label_text(195));
    draw_design_text(main_window, 9, line, 100, 72 + 8 * 4, 249, false, false);
    draw_design_text(main_window, 9, vorlak::label_text(196), 172, 72 + 8 * 4, 249, false, false);
    int32_t differing = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 800; ++x) differing += shown[static_cast<size_t>(y * 800 + x)] != main_window.get_pixel(x, y4 + y);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(count(249, 0, y4, 800, y4 + 20), 50);
}

// A step the host must ask again leaves its line as it was: no white bar across it.
TEST_F(setup_pictures_test, a_step_asked_again_shows_no_white_bar) {
    network_battle_fixture f(2, 0);
    plat::use_manual_clock(true, 1000);
    forget_barrier_answers();
    barrier_mask = 0;
    EXPECT_EQ(sync_step(1), 0);  // nobody answered within the host's limit
    plat::use_manual_clock(false);
    EXPECT_EQ(count(255, 0, 0, 800, 600), 0);
    EXPECT_GT(count(249, px(100), px(80), px(160), px(88)), 50) << "the first step's line still there";
}

}  // namespace
