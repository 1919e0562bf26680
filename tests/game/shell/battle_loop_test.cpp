/** @file battle_loop_test.cpp The battle loop drawn and paced: frames and tick lengths per speed, side 1's step, the paused text, and the same battle as the headless runner. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/popup_menu.h"
#include "game/battle/tips.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_state.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_art.h"
#include "game/shell/front_end.h"
#include "game/shell/program_fixture.h"
#include "game/model/players.h"
#include "game/shell/shell_globals_guard.h"
#include "game/model/posture.h"
#include "game/model/side_plan.h"
#include "game/model/simulation.h"
#include "game/model/survey.h"
#include "plat/input.h"
#include "plat/screen.h"
#include "support/screen_png.h"
#include "vorlak/graphics/picture.h"
#include "game/battle/battle_runner.h"

namespace {

struct loop_watch {
    int32_t stop_after = 0;
    int32_t passes = 0;
    int64_t frames_at_start = 0;
    std::vector<uint32_t> pass_end_ms;
    std::vector<int64_t> frames;
    std::vector<runner_hash> hashes;
    int32_t draws = 0;
    bool redraw = false;
    bool input_every_substep = false;
};
loop_watch g_watch;

void watch_pass() {
    ++g_watch.passes;
    g_watch.pass_end_ms.push_back(plat::now_ms());
    g_watch.frames.push_back(frames_drawn - g_watch.frames_at_start);
    if (game_clock % 32 == 0) g_watch.hashes.push_back({game_clock, battle_state_hash()});
    if (g_watch.passes >= g_watch.stop_after) quit_flag = 1;
}

void counting_view(int32_t x, int32_t y) {
    ++g_watch.draws;
    view_centre = {x, y};
    view_redrawn = g_watch.redraw ? 1 : 0;
}

/// The hashes the headless runner recorded for marro01 (seed 7), every 32 ticks.
bool read_golden(std::vector<runner_hash>& golden) {
    std::ifstream in(MARRO_SOURCE_DIR "/tests/golden/battle_hashes_marro01.txt");
    std::stringstream text;
    text << in.rdbuf();
    return parse_hash_lines(text.str(), golden);
}

/// The runner assesses the player's side too once the schedule has begun (both sides are
/// the computer's); the loop's first call of a pass stands in for that moment.
bool g_assess_pending = false;
void assess_as_the_runner(int32_t) {
    if (!g_assess_pending) return;
    g_assess_pending = false;
    ai_assess_battlefield(player_side, 0);
}

int32_t eager_input() { return g_watch.input_every_substep ? 1 : 0; }

class battle_loop_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        kept_calls_ = battle_loop_calls;
        g_watch = loop_watch{};
        // The runner's hashes were made with both sides deciding; other tests of this
        // program may have left other steps installed.
        saved_decide_ = unit_decide_step;
        saved_plan_ = side_plan_step;
        unit_decide_step = unit_decide;
        side_plan_step = plan_side;
        // The player's settings of a first start, for a single battle: the armies' lines and
        // the opponent's options steer the battle.
        interface_prefs = 0;
        variant_option = 0;
        opponent_style = 0;
        battle_mode_flags = 0;
        scenario_flags = 0;
        network_mode = 0;
        // The loop runs from a battle under way, not paused, no page up, whatever an earlier
        // test left.
        paused = 0;
        overlay_screen = 0;
        // The pointer rests in the middle of the field: one left at the top by an earlier test
        // shows the menu titles, and the paused text moves down under them.
        kept_menu_bar_ = menu_bar_shown;
        kept_pointer_ = plat::cursor_pos();
        plat::set_cursor_pos(400, 300);
        menu_bar_shown = 0;
        battle_ended = 0;
        battle_end_handled = 0;
        // No objective of another battle stays valued: the scenario names its own.
        for (place_record& p : place_table) p.value = 0;
        runner_options o;
        o.scenario = "marro01.scn";
        o.seed = 7;
        o.begin = false;
        ASSERT_EQ(load_headless_battle(o), vorlak::OK);
        g_assess_pending = true;
        battle_loop_calls.voice = assess_as_the_runner;
        battle_loop_calls.draw_terrain_view = counting_view;
        battle_loop_calls.after_pass = watch_pass;
        battle_loop_calls.take_battle_input = eager_input;
        g_watch.frames_at_start = frames_drawn;
    }
    void TearDown() override {
        unit_decide_step = saved_decide_;
        side_plan_step = saved_plan_;
        battle_loop_calls = kept_calls_;
        menu_bar_shown = kept_menu_bar_;
        plat::set_cursor_pos(kept_pointer_.x, kept_pointer_.y);
        main_window_test::TearDown();
    }
    void run_passes(int32_t speed, int32_t passes) {
        game_speed = speed;
        g_watch.stop_after = passes;
        start_ms_ = plat::now_ms();
        run_battle();
        quit_flag = 0;
    }
    uint32_t pass_length(size_t i) const {
        return g_watch.pass_end_ms[i] - (i == 0 ? start_ms_ : g_watch.pass_end_ms[i - 1]);
    }
    uint32_t start_ms_ = 0;
    shell_globals_guard kept_globals_;
    unit_decide_fn saved_decide_ = nullptr;
    plan_side_fn saved_plan_ = nullptr;
    battle_screen_hooks kept_calls_{};
    int32_t kept_menu_bar_ = 0;
    plat::point kept_pointer_{};
};

TEST_F(battle_loop_test, each_speed_has_its_frames_and_tick_length) {
    struct entry {
        int32_t speed;
        uint32_t tick_ms;
        int32_t frames_per_two_ticks;
    };
    const entry cases[] = {{0, 960, 8}, {1, 320, 4}, {2, 160, 2}, {3, 0, 1}};
    for (const entry& c : cases) {
        g_watch.pass_end_ms.clear();
        g_watch.frames.clear();
        g_watch.passes = 0;
        g_watch.frames_at_start = frames_drawn;
        run_passes(c.speed, 6);
        ASSERT_EQ(g_watch.pass_end_ms.size(), 6u);
        for (size_t i = 1; i < 6; ++i) EXPECT_EQ(pass_length(i), c.tick_ms) << "speed " << c.speed << " pass " << i;
        EXPECT_EQ(g_watch.frames[5] - g_watch.frames[3], c.frames_per_two_ticks) << "speed " << c.speed;
    }
}

TEST_F(battle_loop_test, a_frame_that_redrew_the_terrain_is_not_waited_for) {
    g_watch.redraw = true;
    run_passes(1, 4);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(pass_length(i), 0u);
    EXPECT_EQ(g_watch.draws, 8);
}

TEST_F(battle_loop_test, pacing_holds_across_a_wrap_of_the_clock) {
    plat::use_manual_clock(true, 0xFFFFFC00u);
    run_passes(2, 12);
    for (size_t i = 1; i < 12; ++i) EXPECT_EQ(pass_length(i), 160u) << i;
    EXPECT_LT(plat::now_ms(), 0x10000u);  // the clock did wrap
}

TEST_F(battle_loop_test, a_paused_battle_keeps_its_clock_and_shows_the_paused_text) {
    paused = 1;
    main_window.clear(77);
    const int32_t clock = game_clock;
    run_passes(1, 3);
    EXPECT_EQ(game_clock, clock);
    // The text (label 1 and " ...") at the top left, in white or black with its shadow.
    int32_t ink = 0, elsewhere = 0;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const bool drawn = main_window.get_pixel(x, y) != 77;
            if (x < 150 && y < 40)
                ink += drawn;
            else
                elsewhere += drawn;
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(elsewhere, 0);
    paused = 0;
}

/// A view like the real one: it paints the whole screen and the frame is presented.
void painting_view(int32_t x, int32_t y) {
    view_centre = {x, y};
    view_redrawn = 0;
    main_window.clear(77);
    present_screen();
}

/// Pixels of the presented screen inside and outside a box that are not the view's colour.
std::pair<int32_t, int32_t> ink_on_screen(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const uint8_t* p = plat::screen_pixels();
    const int32_t w = plat::screen_width(), h = plat::screen_height();
    int32_t inside = 0, outside = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (p[y * w + x] == 77) continue;
            (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside) += 1;
        }
    return {inside, outside};
}

// Every frame paints the whole view: a pause's text drawn once per pass would be gone from
// the screen the player sees. It is on every presented frame while the pause lasts.
TEST_F(battle_loop_test, a_pause_stays_on_the_screen_over_the_frames_drawn_after_it) {
    battle_loop_calls.draw_terrain_view = painting_view;
    paused = 1;
    run_passes(1, 3);
    const auto [ink, elsewhere] = ink_on_screen(0, 0, 150, 40);
    EXPECT_GT(ink, 50);
    EXPECT_EQ(elsewhere, 0);
    // Running again: the next frame shows the view alone.
    paused = 0;
    g_watch.passes = 0;
    run_passes(1, 1);
    EXPECT_EQ(ink_on_screen(0, 0, 800, 600).first, 0);
}

// A network battle waiting for a player names him in the middle of the screen on every
// frame, once it has waited more than six passes.
TEST_F(battle_loop_test, a_network_battle_waiting_for_a_player_names_him_on_every_frame) {
    battle_loop_calls.draw_terrain_view = painting_view;
    static bool own_pause = false;
    own_pause = false;
    battle_loop_calls.network_pass = [] {
        ++network_wait_passes;
        paused = 1;
        waited_player = 1;
        // The pause key, pressed meanwhile (a new battle begins with no player's pause).
        key_pause = own_pause ? 1 : 0;
        return 1;
    };
    std::snprintf(player_table[1].name, sizeof player_table[1].name, "%s", "Brandt");
    network_mode = 1;
    run_passes(1, 4);
    // Four waiting passes: not yet.
    EXPECT_EQ(ink_on_screen(0, 0, 800, 600).first, 0);
    // The player's own pause, pressed in those first passes, shows at once at the top left.
    own_pause = true;
    g_watch.passes = 0;
    run_passes(1, 1);
    const auto [own, beside] = ink_on_screen(0, 0, 150, 40);
    EXPECT_GT(own, 50);
    EXPECT_EQ(beside, 0);
    golden::save_screen_png(golden::screenshot_path("network_wait_own_pause"));
    own_pause = false;
    key_pause = 0;
    network_wait_passes = 0;
    g_watch.passes = 0;
    run_passes(1, 12);
    const auto [ink, elsewhere] = ink_on_screen(200, 250, 600, 310);
    EXPECT_GT(ink, 50);
    EXPECT_EQ(elsewhere, 0);
    network_mode = 0;
    battle_loop_calls.network_pass = nullptr;
    paused = 0;
    network_wait_passes = 0;
    waited_player = -1;
    player_table[1].name[0] = '\0';
}

// The player answers "Yes" to the quit question in the very pass in which the simulation
// found a tip about one of his units: nothing opens after he has chosen to leave.
TEST_F(battle_loop_test, a_tip_found_in_the_pass_the_player_quits_never_opens) {
    static int32_t boxes_after_quit = 0;
    static bool offered = false;
    boxes_after_quit = 0;
    offered = false;
    const auto kept = tip_dialog_hook;
    tip_dialog_hook = [](const char* file, const char*, int32_t) {
        if (quit_flag && std::strcmp(file, "tips") == 0) ++boxes_after_quit;
        return 0;
    };
    difficulty = 0;
    human_side_mask = 1 << player_side;
    reset_tips();
    battle_loop_calls.take_battle_input = [] {
        // A unit of the player's side on the view, with a tip due about it.
        int32_t slot = -1;
        for (int32_t s = 0; s < UNITS_PER_SIDE && slot < 0; ++s)
            if (unit_table[player_side][s].is_used() && unit_table[player_side][s].kind == UNIT_INFANTRY) slot = s;
        if (slot < 0) return 0;
        aim_view(unit_table[player_side][slot].x, unit_table[player_side][slot].y);
        tip_schedule.next_any = 0;
        offer_context_tip(player_side, slot, 1u << 2);
        if (pending_context_tip() < 0) return 0;
        offered = true;
        quit_flag = 1;  // the quit question, answered "Yes"
        return 1;
    };
    run_passes(1, 50);
    ASSERT_TRUE(offered) << "no tip was due in the pass of the quit";
    EXPECT_EQ(boxes_after_quit, 0);
    EXPECT_EQ(pending_context_tip(), -1) << "nor in the next battle";
    tip_dialog_hook = kept;
    difficulty = 2;
    human_side_mask = 0;
}

// The same battle as the headless runner, whatever the speed and however often the player
// interrupts a tick: the tables never depend on drawing or on when input came.
TEST_F(battle_loop_test, a_drawn_battle_gives_the_headless_runners_golden_hashes) {
    std::vector<runner_hash> golden;
    ASSERT_TRUE(read_golden(golden));
    ASSERT_FALSE(golden.empty());
    run_passes(1, 1920);
    EXPECT_EQ(g_watch.draws, 2 * 1920);
    ASSERT_EQ(g_watch.hashes.size(), golden.size());
    for (size_t i = 0; i < golden.size(); ++i) {
        EXPECT_EQ(g_watch.hashes[i].clock, golden[i].clock);
        ASSERT_EQ(g_watch.hashes[i].hash, golden[i].hash) << "at clock " << golden[i].clock;
    }
}

TEST_F(battle_loop_test, input_in_the_first_substep_does_not_cost_side_1_its_step) {
    std::vector<runner_hash> golden;
    ASSERT_TRUE(read_golden(golden));
    g_watch.input_every_substep = true;
    run_passes(0, 320);
    ASSERT_GE(g_watch.hashes.size(), 10u);
    for (size_t i = 0; i < 10; ++i) ASSERT_EQ(g_watch.hashes[i].hash, golden[i].hash) << "at clock " << golden[i].clock;
    EXPECT_EQ(g_watch.draws, 320);  // one frame per tick: the tick ended after sub-step 0
}

// However the shell brings back the battle's colours, sprites darken the ground under them
// and no figure keeps a phase or flash from a battle drawn before.
TEST_F(battle_loop_test, a_battle_begun_through_the_palette_hook_casts_shadows) {
    battle_loop_calls.restore_battle_palette = [] {
        ASSERT_EQ(vorlak::load_picture_palette("stuff.pcx", &main_palette, 10, 236), vorlak::OK);
        main_palette.apply();
    };
    for (int i = 0; i < 256; ++i) sprite_shadow_table[i] = static_cast<uint8_t>(i);
    // A slot this battle leaves empty still holds a figure of the battle before.
    constexpr int EMPTY = UNITS_PER_SIDE - 1;
    ASSERT_FALSE(unit_table[1][EMPTY].is_used());
    unit_animation[1][EMPTY].flash[3] = 5;
    unit_animation[1][EMPTY].phase[2] = 9;
    unit_animation[1][EMPTY].limber = 3;
    run_passes(1, 1);
    int darker = 0;
    for (int i = 10; i < 246; ++i) darker += sprite_shadow_table[i] != i;
    EXPECT_GT(darker, 200) << "a battle palette's colours have darker neighbours";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(sprite_shadow_table[i], i);
    EXPECT_EQ(unit_animation[1][EMPTY].flash[3], 0);
    EXPECT_EQ(unit_animation[1][EMPTY].phase[2], 0);
    EXPECT_EQ(unit_animation[1][EMPTY].limber, 0);
    for (int i = 0; i < 256; ++i) sprite_shadow_table[i] = static_cast<uint8_t>(i);
}

std::vector<int32_t> g_flush_delays;
int32_t g_drains = 0;

TEST_F(battle_loop_test, a_battle_starts_without_the_last_ones_small_screen_state) {
    selection_flash = 5;
    pending_key = 0x70;
    visited_units.count = 3;
    popup_front_end_style = 1;
    // The loop's own input is the test's: nothing takes the posted key before it is looked at.
    run_passes(2, 1);
    EXPECT_EQ(selection_flash, 0);
    EXPECT_EQ(pending_key, -1);
    EXPECT_EQ(visited_units.count, 0);
    EXPECT_EQ(popup_front_end_style, 0) << "the battle's popups lie on the battle's parchment";
}

int32_t g_first_frame_colours = -1;
std::vector<uint8_t> g_first_frame;

TEST_F(battle_loop_test, the_first_frame_of_a_battle_after_another_shows_the_textured_ground) {
    // The battle before left a turn half done and the line of sight on; at difficulty 0 the
    // first frame of scenario 1 stays behind its help tip, so that frame is the one looked at.
    ASSERT_EQ(load_battle_art(0), 0);
    runner_options o;
    o.scenario = "marro01.scn";
    o.seed = 7;
    o.begin = false;
    ASSERT_EQ(load_headless_battle(o), vorlak::OK);
    battle_screen = &main_window;  // as the program's start sets it
    battle_loop_calls.draw_terrain_view = draw_terrain_view;
    battle_loop_calls.show_help_tip = [](int32_t, int32_t, int32_t) {
        // Distinct colours of the field between the message lines and the command bar.
        bool seen[256] = {};
        for (int32_t y = 80; y < 440; y += 2)
            for (int32_t x = 0; x < 800; x += 2) seen[main_window.get_pixel(x, y)] = true;
        g_first_frame_colours = 0;
        for (bool b : seen) g_first_frame_colours += b;
        g_first_frame.resize(800 * 600);
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) g_first_frame[y * 800 + x] = static_cast<uint8_t>(main_window.get_pixel(x, y));
        main_window.save_bmp(MARRO_BINARY_DIR "/first_frame_after_battle");
    };
    view_angle_override = 0x20000000;
    line_of_sight_request = 1;
    difficulty = 0;
    scenario_number = 1;
    scenario_flags = 0;
    zoom_level = 7;
    g_first_frame_colours = -1;
    run_passes(1, 1);
    battle_screen = nullptr;
    ASSERT_NE(g_first_frame_colours, -1) << "the tip was not shown";
    EXPECT_GT(g_first_frame_colours, 40) << "a flat field has a handful of colours";
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(old_cwd_);
    EXPECT_TRUE(golden::matches("first_frame_after_battle", g_first_frame.data(), 800, 600, 800));
    std::filesystem::current_path(here);
}

TEST_F(battle_loop_test, seeing_everything_lasts_only_while_the_battle_stands_still) {
    for (int32_t still : {0, 1}) {
        show_all_mode = 1;
        paused = still;
        run_passes(2, 2);
        EXPECT_EQ(show_all_mode, still) << "paused " << still;
    }
    paused = 0;
    show_all_mode = 0;
}

TEST_F(battle_loop_test, queued_sounds_spread_over_the_last_substeps_time) {
    // Speed 1: two sub-steps of ten slices each, 20 ms a slice per sub-step.
    battle_loop_calls.flush_queued_sounds = [](int32_t max_delay) { g_flush_delays.push_back(max_delay); };
    g_flush_delays.clear();
    run_passes(1, 3);
    EXPECT_EQ(g_flush_delays, (std::vector<int32_t>{0, 400, 400}));
}

TEST_F(battle_loop_test, a_finished_single_player_battle_still_empties_its_messages) {
    battle_loop_calls.drain_game_messages = [] { ++g_drains; };
    for (int32_t ended : {0, 1}) {
        g_drains = 0;
        battle_ended = ended;
        g_watch.passes = 0;
        run_passes(2, 3);
        ASSERT_GT(g_watch.passes, 0);
        EXPECT_EQ(g_drains, ended ? g_watch.passes : 0) << "ended " << ended;
    }
    battle_ended = 0;
}

}  // namespace
