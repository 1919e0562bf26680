/** @file edge_scroll_test.cpp The view that keeps scrolling while the pointer rests at the screen's edge: what reaches the screen frame by frame, where it stops, and the input it leaves for the battle. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_runner.h"
#include "game/battle/unit_art.h"
#include "game/battle/view_state.h"
#include "game/shell/battle_overlay_frame.h"
#include "game/shell/program_fixture.h"
#include "game/shell/shell_globals_guard.h"
#include "plat/messages.h"
#include "plat/screen.h"

namespace {

/// One frame as the screen showed it.
struct edge_frame {
    int32_t view_x, view_y;
    uint32_t presents;
    uint64_t picture;
    uint32_t shown_ms;
};

/// What the player's hand does once a given number of frames has been shown.
enum class edge_hand { stays, leaves_edge, presses_key, clicks };

struct edge_watch {
    std::vector<edge_frame> frames;
    edge_hand after = edge_hand::stays;
    size_t after_frames = 0;
};
edge_watch g_edge_watch;

uint64_t edge_screen_hash() {
    const uint8_t* p = plat::screen_pixels();
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < plat::screen_width() * plat::screen_height(); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

/// The program's overlay pass (which presents), then the screen as the player sees it.
void edge_overlay_and_look() {
    draw_battle_overlay_frame();
    g_edge_watch.frames.push_back({view_centre.x, view_centre.y, plat::present_count(), edge_screen_hash(), plat::now_ms()});
    if (g_edge_watch.frames.size() != g_edge_watch.after_frames) return;
    switch (g_edge_watch.after) {
    case edge_hand::stays: break;
    case edge_hand::leaves_edge: plat::inject_mouse_move(400, 300); break;
    case edge_hand::presses_key:
        plat::inject_key('1', true);
        plat::inject_key('1', false);
        break;
    case edge_hand::clicks:
        plat::inject_mouse_button(0, true);
        plat::inject_mouse_button(0, false);
        break;
    }
}

class edge_scroll_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        kept_calls_ = battle_loop_calls;
        kept_menu_bar_ = menu_bar_shown;
        ASSERT_EQ(load_battle_art(0), 0);
        runner_options o;
        o.scenario = "marro01.scn";
        o.seed = 7;
        o.begin = false;
        ASSERT_EQ(load_headless_battle(o), vorlak::OK);
        apply_game_colours();
        battle_screen = &main_window;
        battle_loop_calls.draw_terrain_view = draw_terrain_view;
        battle_loop_calls.draw_battle_overlay = edge_overlay_and_look;
        interface_prefs = 0;
        network_mode = 0;
        paused = 0;
        overlay_screen = 0;
        zoom_level = 7;
        view_direction = 0;
        pending_key = -1;
        selection_flash = 0;
        g_edge_watch = edge_watch{};
    }
    void TearDown() override {
        battle_screen = nullptr;
        view_angle_override = -1;
        // The next test draws through the calls it installs, not through this one's overlay.
        battle_loop_calls = kept_calls_;
        // The pointer at the top edge showed the menu titles: a later pause text moves down
        // under them only when they show.
        menu_bar_shown = kept_menu_bar_;
        main_window_test::TearDown();
    }
    /// The pointer comes from inside the screen (which arms the edge) to the top edge.
    static void pointer_to_top_edge() {
        reset_edge_scroll();
        plat::set_cursor_pos(400, 300);
        flush_input();
        EXPECT_EQ(take_battle_input(), 0);
        plat::set_cursor_pos(400, 0);
        flush_input();
    }
    shell_globals_guard kept_globals_;
    battle_screen_hooks kept_calls_{};
    int32_t kept_menu_bar_ = 0;
};

// One step north at zoom 7 (scale 48) is 768 map units; the view starts four steps from the
// northern border, the last step cut short by it.
constexpr int32_t STEP = 48 * 16;
constexpr int32_t START_Y = 3 * STEP + 100;

TEST_F(edge_scroll_test, the_view_scrolls_on_frame_by_frame_until_the_hand_or_the_border_stops_it) {
    const struct {
        const char* what;
        int32_t network;
        edge_hand after;
        size_t after_frames;
        std::vector<int32_t> ys;  // the view's northing of every frame shown
        int32_t input_result;     // what the input pass answers afterwards
        bool click_left_queued;
    } cases[] = {
        {"stays at the edge: on to the border", 0, edge_hand::stays, 0, {START_Y - STEP, START_Y - 2 * STEP, 100, 0}, 0, false},
        {"leaves the edge after two frames", 0, edge_hand::leaves_edge, 2, {START_Y - STEP, START_Y - 2 * STEP}, 0, false},
        // A key or a click waits for the input pass while the view scrolls on to the border.
        {"presses a key after two frames", 0, edge_hand::presses_key, 2, {START_Y - STEP, START_Y - 2 * STEP, 100, 0}, 1, false},
        {"clicks after one frame", 0, edge_hand::clicks, 1, {START_Y - STEP, START_Y - 2 * STEP, 100, 0}, 0, true},
        {"network battle: one step for the next sub-step", 1, edge_hand::stays, 0, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        network_mode = c.network;
        selection_flash = 0;
        view_centre = view_request = {17152, START_Y};
        pointer_to_top_edge();
        g_edge_watch = edge_watch{};
        g_edge_watch.after = c.after;
        g_edge_watch.after_frames = c.after_frames;
        const int32_t clock = game_clock;
        const uint32_t presents = plat::present_count();
        const uint64_t before = edge_screen_hash();

        EXPECT_EQ(take_battle_input(), c.input_result);

        std::vector<int32_t> ys;
        for (const edge_frame& f : g_edge_watch.frames) ys.push_back(f.view_y);
        EXPECT_EQ(ys, c.ys);
        uint64_t last = before;
        for (size_t i = 0; i < g_edge_watch.frames.size(); ++i) {
            const edge_frame& f = g_edge_watch.frames[i];
            EXPECT_EQ(f.view_x, 17152) << "frame " << i;
            EXPECT_EQ(f.presents, presents + i + 1) << "frame " << i << " reached the screen by itself";
            EXPECT_NE(f.picture, last) << "frame " << i << " shows the field moved on";
            last = f.picture;
        }
        EXPECT_EQ(game_clock, clock) << "the battle's clock waits for the scroll";
        // The key the hand pressed reached the key map in this same pass (1: the first
        // commander, picked out by the flash).
        EXPECT_EQ(selection_flash, c.after == edge_hand::presses_key ? 8 : 0);
        plat::message m;
        EXPECT_EQ(plat::peek_message(m, 0, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONDOWN, plat::PM_NOREMOVE),
                  c.click_left_queued);
        if (c.network) {
            EXPECT_EQ(view_centre.y, START_Y) << "nothing drawn";
            EXPECT_EQ(view_request.y, START_Y - STEP) << "one step, for the next sub-step to draw";
        } else if (c.after != edge_hand::presses_key) {  // the key '1' aims the view at a commander
            EXPECT_EQ(view_request.y, view_centre.y) << "the last step drawn is where the view stands";
        }
        flush_input();
    }
}

TEST_F(edge_scroll_test, at_the_border_the_pointer_at_the_edge_draws_nothing_more) {
    view_centre = view_request = {17152, 0};
    pointer_to_top_edge();
    const uint32_t presents = plat::present_count();
    EXPECT_EQ(take_battle_input(), 0);
    EXPECT_EQ(plat::present_count(), presents);
    EXPECT_EQ(view_request.y, 0);
    // Along the border toward the north-west corner the view still goes west, and stops there.
    view_centre = view_request = {STEP + 50, 0};
    plat::set_cursor_pos(0, 0);
    flush_input();
    EXPECT_EQ(take_battle_input(), 0);
    ASSERT_EQ(g_edge_watch.frames.size(), 2u);
    EXPECT_EQ(g_edge_watch.frames[0].view_x, 50);
    EXPECT_EQ(g_edge_watch.frames[1].view_x, 0);
    EXPECT_EQ(g_edge_watch.frames[1].view_y, 0);
}

// Each scrolled frame lasts as long as one of the battle's own frames at its speed: the view
// moves one step (768 map units at zoom 7, a seventeenth of the screen's width) per 240 ms at
// the slowest speed and per 160 ms otherwise, so that a player can stop where he wants.
TEST_F(edge_scroll_test, the_scroll_keeps_the_pace_of_the_battles_frames) {
    const bool was_manual = plat::clock_is_manual();
    plat::use_manual_clock(true, 5000);
    const struct {
        int32_t speed;
        uint32_t frame_ms;
    } rows[] = {{0, 240}, {1, 160}, {2, 160}, {3, 160}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.speed);
        game_speed = r.speed;
        view_centre = view_request = {17152, START_Y};
        pointer_to_top_edge();
        g_edge_watch = edge_watch{};
        const uint32_t began = plat::now_ms();
        EXPECT_EQ(take_battle_input(), 0);
        ASSERT_EQ(g_edge_watch.frames.size(), 4u);
        uint32_t last = began;
        for (size_t i = 0; i < g_edge_watch.frames.size(); ++i) {
            EXPECT_EQ(g_edge_watch.frames[i].shown_ms - last, i == 0 ? 0u : r.frame_ms) << "frame " << i;
            last = g_edge_watch.frames[i].shown_ms;
        }
        // A tenth of a second at the edge moves the view by one step at most.
        uint32_t within_tenth = 0;
        for (const edge_frame& f : g_edge_watch.frames) within_tenth += f.shown_ms - began < 100 ? 1 : 0;
        EXPECT_EQ(within_tenth, 1u);
    }
    plat::use_manual_clock(was_manual, plat::now_ms());
}

}  // namespace
