/** @file notice_click_test.cpp A click beside the save's notice in a running battle sends the notice away and reaches what it was aimed at: the first click on the menu bar after a save opens the menu, over a battle drawn again without the notice. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_runner.h"
#include "game/battle/popup_menu.h"
#include "game/battle/screen_layout.h"
#include "game/battle/view_state.h"
#include "game/model/text_lookup.h"
#include "game/shell/program_fixture.h"
#include "game/shell/save_dialogs.h"
#include "game/shell/save_game.h"
#include "game/shell/shell_globals_guard.h"
#include "plat/screen.h"
#include "support/golden.h"
#include "support/screen_shot.h"
#include "vorlak/graphics/text_draw.h"

namespace {

/// The colour the stand-in view paints the whole field with.
constexpr uint8_t FIELD = 77;

int32_t g_notice_passes = 0;
/// Passes of the battle loop the run may take: a click that opens nothing leaves the script
/// waiting while the battle runs, and the loop ends here instead.
constexpr int32_t NOTICE_PASS_LIMIT = 64;

void end_when_done() {
    if (++g_notice_passes >= NOTICE_PASS_LIMIT || harness_script_done()) quit_flag = 1;
}

/// The field painted whole and shown, as the real view does every frame.
void painted_field(int32_t x, int32_t y) {
    view_centre = {x, y};
    view_redrawn = 0;
    main_window.clear(FIELD);
    present_screen();
}

/// Nothing stands on the field: the frame is shown as the view painted it.
void bare_overlay() { present_screen(); }

/// The player's save with the name the file window proposes already taken: the notice is the
/// one every save shows.
int32_t save_at_once(int32_t) { return save_game_and_report(SAVE_TYPE_QUIT); }

int32_t menu_width_of(const char* text, int32_t length) { return vorlak::text_width_n(main_window, text, length); }

class notice_click : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(apply_game_colours());
        ASSERT_EQ(build_popup_shade_table(palette_), vorlak::OK);
        saved_screen_ = screen_surface();
        set_screen_surface(&main_window);
        saved_menu_calls_ = battle_menu_calls;
        interface_prefs = 0;
        scenario_flags = 0;
        network_mode = 0;
        battle_mode_flags = 0;
        overlay_screen = 0;
        paused = 0;
        battle_ended = 0;
        runner_options o;
        o.scenario = "marro01.scn";
        o.seed = 7;
        o.begin = false;
        ASSERT_EQ(load_headless_battle(o), vorlak::OK);
        battle_screen = &main_window;
        install_battle_input();
        battle_loop_calls.draw_terrain_view = painted_field;
        battle_loop_calls.draw_battle_overlay = bare_overlay;
        battle_loop_calls.after_pass = end_when_done;
        battle_menu_calls.save_game_dialog = save_at_once;
        g_notice_passes = 0;
    }
    void TearDown() override {
        battle_menu_calls = saved_menu_calls_;
        battle_screen = nullptr;
        set_screen_surface(saved_screen_);
        quit_flag = 0;
        main_window_test::TearDown();
    }
    shell_globals_guard kept_globals_;
    battle_menu_hooks saved_menu_calls_{};
    vorlak::surface* saved_screen_ = nullptr;
};

TEST_F(notice_click, the_first_click_on_the_menu_bar_after_a_save_opens_the_menu) {
    const std::string png = golden::screenshot_path("notice_click_game_menu");
    std::filesystem::create_directories(std::filesystem::path(png).parent_path());
    const std::string shot = png.substr(0, png.size() - 4) + ".bmp";
    text_buffer[0] = 0;
    ASSERT_EQ(load_text("menu", "GAME", 0), 0);
    const popup_layout menu = popup_menu_layout(text_buffer, 8, 9, menu_width_of);
    ASSERT_TRUE(menu.framed);
    // Each speed takes input at another point of its ticks: at speed 2 the first sub-step of
    // a tick takes it before anything is drawn.
    for (const int32_t speed : {0, 1, 2}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        std::filesystem::remove(shot);
        g_notice_passes = 0;
        quit_flag = 0;
        // Shift+S saves and the notice comes; one click on the Game title, as a player makes
        // it; the menu that click opens is photographed and closed.
        harness_start_with_text("wait battle_started\nkey SHIFT+S\nwait popup_menu\nclick 30 6\nawait popup_menu\nshot " + shot +
                                "\nkey ESC\n");
        game_speed = speed;
        run_battle();
        EXPECT_TRUE(harness_script_done()) << "the click sent the notice away and opened no menu";
        EXPECT_EQ(checkpoint_count("popup_menu"), 2);
        harness_stop();

        int32_t w = 0, h = 0;
        const std::vector<plat::rgb> screen = golden::read_shot(shot, w, h);
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        const auto at = [&](int32_t x, int32_t y) { return screen[static_cast<size_t>(y * 800 + x)]; };
        const auto same = [](const plat::rgb& a, const plat::rgb& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        plat::rgb field{}, frame{};
        plat::get_screen_palette(FIELD, 1, &field);
        plat::get_screen_palette(255, 1, &frame);
        // The Game menu stands open under its title: its frame's top edge is drawn whole.
        int32_t edge = 0, edge_drawn = 0;
        for (int32_t x = scale_from_320(menu.x) + 2; x < scale_from_320(menu.right) - 1; ++x, ++edge)
            edge_drawn += same(at(x, scale_from_320(menu.y)), frame) ? 1 : 0;
        EXPECT_EQ(edge_drawn, edge);
        // The battle drew itself again before the menu opened: beside the menu, where the
        // notice stood (from layout (100, 80)), the field shows.
        int32_t left_over = 0;
        for (int32_t y = scale_from_320(60); y < scale_from_320(140); ++y)
            for (int32_t x = std::max(scale_from_320(menu.right) + 8, scale_from_320(80)); x < scale_from_320(260); ++x)
                left_over += same(at(x, y), field) ? 0 : 1;
        EXPECT_EQ(left_over, 0) << "the notice still stood on the screen when the menu opened";
    }
}

}  // namespace
