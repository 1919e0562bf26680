/** @file notice_click_test.cpp The click that sends the save's notice away in a running battle is the notice's: it orders no unit, moves no view and opens no menu. */
#include <gtest/gtest.h>

#include <string>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_runner.h"
#include "game/battle/popup_menu.h"
#include "game/battle/view_state.h"
#include "game/model/text_lookup.h"
#include "game/shell/program_fixture.h"
#include "game/shell/save_dialogs.h"
#include "game/shell/save_game.h"
#include "game/shell/shell_globals_guard.h"
#include "vorlak/graphics/text_draw.h"

namespace {

/// The colour the stand-in view paints the whole field with.
constexpr uint8_t FIELD = 77;

int32_t g_passes_after = 0;
/// Passes of the battle loop after the script has made its click: a click handed on to the
/// battle would be taken within the first of them.
constexpr int32_t PASSES_AFTER_CLICK = 24;

/// What the player's click could change, as it stood before the notice came.
struct battle_look {
    int32_t dest_x = 0, dest_y = 0, selected = 0, zoom = 0;
    int32_t view_x = 0, view_y = 0, request_x = 0, request_y = 0;
};
battle_look g_before;
int32_t g_watched = -1;

battle_look look_now() {
    battle_look b;
    const unit_record& u = unit_table[player_side][g_watched];
    b.dest_x = u.dest_x;
    b.dest_y = u.dest_y;
    b.selected = selected_unit;
    b.zoom = zoom_level;
    b.view_x = view_centre.x;
    b.view_y = view_centre.y;
    b.request_x = view_request.x;
    b.request_y = view_request.y;
    return b;
}

void end_when_done() {
    // Until the notice has come, each pass notes the battle as it stands.
    if (checkpoint_count("popup_menu") == 0) g_before = look_now();
    if (harness_script_done() && ++g_passes_after >= PASSES_AFTER_CLICK) quit_flag = 1;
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
        g_passes_after = 0;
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

/// One way a player sends the notice away, and what his preferences make such a click do on
/// the battlefield.
struct click_case {
    const char* name;
    uint32_t prefs;       ///< 2: a right click marches the selected unit
    const char* click;    ///< the harness's click line
};

TEST_F(notice_click, the_click_that_sends_the_notice_away_orders_nothing_and_moves_nothing) {
    const click_case cases[] = {
        {"right click moves, right click on the field", 2, "click 400 300 right"},
        {"usual preferences, right click on the field", 0, "click 400 300 right"},
        {"usual preferences, left click on the field", 0, "click 600 200"},
        {"left click on the Game title", 0, "click 30 6"},
    };
    // The player commands his side (no computer general changes its orders); its first unit
    // is the one selected: a march would change its destination.
    const int32_t saved_human = human_side_mask;
    human_side_mask = 1 << player_side;
    g_watched = -1;
    for (int32_t slot = 0; slot < UNITS_PER_SIDE && g_watched < 0; ++slot)
        if (unit_table[player_side][slot].is_used()) g_watched = slot;
    ASSERT_GE(g_watched, 0);
    const int32_t saved_selected = selected_unit;
    for (const click_case& c : cases) {
        SCOPED_TRACE(c.name);
        interface_prefs = c.prefs;
        selected_unit = g_watched;
        g_passes_after = 0;
        quit_flag = 0;
        g_before = look_now();
        // Shift+S saves and the notice comes; one click sends it away, and the battle runs on
        // (a menu that click opened would hold it, and the step would fail).
        harness_start_with_text(std::string("wait battle_started\nkey SHIFT+S\nwait popup_menu\n") + c.click +
                                "\nclock after_click\nclock_past after_click 60000\n");
        run_battle();
        EXPECT_TRUE(harness_script_done());
        EXPECT_EQ(checkpoint_count("popup_menu"), 1) << "the click opened a menu after the notice";
        harness_stop();
        const battle_look after = look_now();
        EXPECT_EQ(after.dest_x, g_before.dest_x) << "the click marched the selected unit";
        EXPECT_EQ(after.dest_y, g_before.dest_y);
        EXPECT_EQ(after.selected, g_before.selected);
        EXPECT_EQ(after.zoom, g_before.zoom);
        EXPECT_EQ(after.view_x, g_before.view_x) << "the view went to the click";
        EXPECT_EQ(after.view_y, g_before.view_y);
        EXPECT_EQ(after.request_x, g_before.request_x);
        EXPECT_EQ(after.request_y, g_before.request_y);
    }
    selected_unit = saved_selected;
    human_side_mask = saved_human;
}

}  // namespace
