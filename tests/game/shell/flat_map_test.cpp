/** @file flat_map_test.cpp The flat map, the view's overview and a replay frame over a real battle, kept as pictures; the map pictures lie where the transform puts the field. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/model/service_recorder.h"
#include "game/battle/sprite_queue.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_random.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/side_plan.h"
#include "game/model/simulation.h"
#include "game/model/survey.h"
#include "game/shell/flat_map.h"
#include "game/shell/flat_map_transform.h"
#include "game/shell/front_end.h"
#include "game/battle/game_fonts.h"
#include "game/shell/history.h"
#include "game/shell/replay.h"
#include "plat/backend.h"
#include "support/golden.h"
#include "game/shell/shell_globals_guard.h"
#include "game/battle/battle_runner.h"
#include "vorlak/core/labels.h"
#include "vorlak/graphics/blit_scale.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/window/startup_library.h"
#include "vorlak/graphics/surface.h"

namespace {

constexpr int32_t FIELD_W = 67 * 512, FIELD_H = 98 * 512;

/// A battle of our game on our map, drawn with our art and fonts onto a screen of its own.
class flat_map_battle : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
        // The player's preferences and choices steer the battle and its drawing: those of a
        // first start, for a single battle.
        interface_prefs = 0;
        text_on_top = 0;
        variant_option = 0;
        opponent_style = 0;
        battle_mode_flags = 0;
        network_mode = 0;
        scenario_flags = 0;
        // The view draws its trees and effects from its own generator: as at the program's start.
        saved_view_random_ = view_random.seed(VIEW_RANDOM_SEED);
        ASSERT_EQ(plat::init("null"), 0);
        // The map pictures load their colours into the game's palette, as in the program,
        // into a palette as at the program's start: none of an earlier battle's shading.
        saved_main_palette_ = main_palette;
        main_palette = vorlak::palette{};
        ASSERT_EQ(vorlak::vorlak_start(&main_palette, game_font(3), 0), vorlak::OK);
        // The labels name what the replay writes ("VP" after an objective's value).
        ASSERT_EQ(vorlak::load_labels(), 0);
        create_game_fonts();
        vorlak::surface colours;
        ASSERT_EQ(colours.load_picture("stuff.pcx", nullptr, 10, 246), 0);
        for (int i = 0; i < 256; ++i) {
            const vorlak::rgb_quad& q = colours.colour_table()[i];
            palette_[i] = {q.red, q.green, q.blue};
        }
        EXPECT_EQ(load_battle_art(0), 0);
        // The battle palette, and the shadow table by which figures darken the ground under
        // them, as the battle's start makes them.
        ASSERT_EQ(vorlak::load_picture_palette("stuff.pcx", &main_palette, 10, 236), vorlak::OK);
        std::copy(std::begin(sprite_shadow_table), std::end(sprite_shadow_table), std::begin(saved_shadow_table_));
        rebuild_sprite_shadow_table(main_palette);
        ASSERT_EQ(screen_.create(800, 600), 0);
        saved_screen_ = battle_screen;
        battle_screen = &screen_;
        saved_overview_ = view_overview;
        view_overview = overview_hooks{};
        install_flat_map_view();
        saved_decide_ = unit_decide_step;
        saved_plan_ = side_plan_step;
        unit_decide_step = unit_decide;
        side_plan_step = plan_side;
        saved_hooks_ = battle_hooks;
        battle_hooks.record_history = record_history;
        // The battle's own saves are not this test's business: none lands in the game folder.
        battle_hooks.save_game = nullptr;
        overlay_input = overlay_input_state{};
        terrain_cache_key.x = -1;
        runner_options o;
        o.scenario = "marro01.scn";
        o.seed = 3;
        ASSERT_EQ(load_headless_battle(o), 0);
        // The figures' drawn state starts afresh with the battle, as the battle loop's start
        // has it: none of an earlier battle's phases.
        invalidate_unit_animation();
    }
    void TearDown() override {
        view_random.seed(saved_view_random_);
        invalidate_unit_animation();
        battle_hooks = saved_hooks_;
        unit_decide_step = saved_decide_;
        side_plan_step = saved_plan_;
        view_overview = saved_overview_;
        battle_screen = saved_screen_;
        overlay_input = overlay_input_state{};
        terrain_cache_key.x = -1;
        zoom_level = 7;
        view_direction = -1;
        reset_history();
        map_view_shift = 0;
        map_view_scale = 1;
        map_view_origin[0] = map_view_origin[1] = 0;
        vorlak::set_blit_scale(1, 1);
        free_game_fonts();
        main_palette.remove_all_cycles();
        main_palette = saved_main_palette_;
        std::copy(std::begin(saved_shadow_table_), std::end(saved_shadow_table_), std::begin(sprite_shadow_table));
        vorlak::clear_labels();
        vorlak::vorlak_stop();
        plat::shutdown();
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    }

    void run_ticks(int32_t n) {
        scoped_service_recorder recorder;
        for (int32_t t = 0; t < n; ++t) run_battle_tick();
    }

    int32_t at(int32_t x, int32_t y) const { return screen_.get_pixel(x, y); }

    /// Compares the screen with the kept picture; a copy (BMP) stays in the build folder.
    ::testing::AssertionResult kept(const std::string& name) {
        golden::picture p;
        p.width = 800;
        p.height = 600;
        for (int y = 0; y < 600; ++y) p.pixels.insert(p.pixels.end(), screen_.pixel_address(0, y), screen_.pixel_address(0, y) + 800);
        p.palette.assign(palette_, palette_ + 256);
        golden::write_bmp(std::string(MARRO_BINARY_DIR) + "/" + name + ".bmp", p);
        if (chdir(old_cwd_.c_str()) != 0) return ::testing::AssertionFailure() << "cannot go back";
        ::testing::AssertionResult same = golden::matches(name, screen_.bits(), 800, 600, screen_.pitch(), palette_);
        if (chdir(MARRO_GAME_DIR) != 0) return ::testing::AssertionFailure() << "cannot return to the game folder";
        return same;
    }

    vorlak::surface screen_;
    plat::rgb palette_[256] = {};
    std::string old_cwd_;

private:
    shell_globals_guard kept_globals_;
    uint32_t saved_view_random_ = 0;
    vorlak::palette saved_main_palette_;
    uint8_t saved_shadow_table_[256] = {};
    vorlak::surface* saved_screen_ = nullptr;
    overview_hooks saved_overview_;
    battle_loop_hooks saved_hooks_;
    decltype(unit_decide_step) saved_decide_ = nullptr;
    decltype(side_plan_step) saved_plan_ = nullptr;
};

TEST_F(flat_map_battle, TheWholeFieldLiesWhereTheTransformPutsIt) {
    view_centre = {FIELD_W / 2, FIELD_H / 2};
    draw_flat_map(screen_, 7, 1);
    // The field's corners under the transform: map picture inside, background outside.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    world_to_map_view(0, 0, left, top);
    world_to_map_view(FIELD_W - 1, FIELD_H - 1, right, bottom);
    // The field is taller than the view at this shift: its bottom runs off the screen.
    const int32_t l = left * 5 / 4, t = top * 5 / 4, r = right * 5 / 4, b = std::min(bottom * 5 / 4, 600);
    ASSERT_LT(l + 4, r - 4) << l << "," << t << " " << r << "," << b;
    ASSERT_LT(t + 4, b - 4);
    for (int32_t y : {t + 3, (t + b) / 2, b - 3})
        for (int32_t x : {l + 3, (l + r) / 2, r - 3})
            EXPECT_NE(at(x, y), FLAT_MAP_BACKGROUND) << "map picture missing at " << x << "," << y;
    if (r + 3 < 800) {
        EXPECT_EQ(at(r + 3, (t + b) / 2), FLAT_MAP_BACKGROUND);
    }
    if (l - 3 >= 0) {
        EXPECT_EQ(at(l - 3, (t + b) / 2), FLAT_MAP_BACKGROUND);
    }
    EXPECT_EQ(at(799, 300), FLAT_MAP_BACKGROUND) << "the narrow field leaves the view's right edge";
    EXPECT_TRUE(kept("flat_map_whole"));
}

TEST_F(flat_map_battle, TheViewCentreSitsInTheMiddleOfTheMap) {
    const int32_t cases[][2] = {{16000, 24000}, {20000, 30000}, {12000, 20000}};
    for (const auto& c : cases) {
        view_centre = {c[0], c[1]};
        draw_flat_map(screen_, 4, 3);
        int32_t sx = 0, sy = 0;
        ASSERT_EQ(world_to_map_view(c[0], c[1], sx, sy), 1);
        EXPECT_NEAR(sx, 320, 2) << c[0];
        EXPECT_NEAR(sy, 240, 2) << c[1];
        // Back from the view to the map: within one step of the 320 x 240 grid.
        int32_t x = 0, y = 0;
        map_view_to_world(sx / 2, sy / 2, x, y);
        EXPECT_LE(std::abs(x - c[0]), 3 * (1 << 9) / 22 + 6);
        EXPECT_LE(std::abs(y - c[1]), 3 * (1 << 8) / 13 + 6);
    }
}

TEST_F(flat_map_battle, TheOverviewShowsTheArmiesAtZoomTen) {
    run_ticks(900);
    player_side = 0;
    zoom_level = ZOOM_OVERVIEW;
    view_request = {-1, -1};
    draw_terrain_view(17000, 25000);
    draw_battle_overlay();
    EXPECT_EQ(map_view_shift, 4);
    EXPECT_GE(map_view_scale, 3);
    EXPECT_LE(map_view_scale, 7);
    // Every unit on the field projects onto the view through the installed transform.
    int32_t shown = 0;
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (const unit_record& u : unit_table[side]) {
            int32_t sx = 0, sy = 0;
            if (u.is_used() && project_point(u.x, u.y, sx, sy) == PROJECTED_ON) ++shown;
        }
    EXPECT_GT(shown, 10);
    EXPECT_TRUE(kept("flat_map_overview"));
}

TEST_F(flat_map_battle, AReplayFrameShowsTheRecordedArmiesAndKeepsSlot199) {
    run_ticks(1400);
    ASSERT_GT(history_count, 100);
    const std::vector<int32_t> starts = history_frame_starts(history_buffer, history_count);
    ASSERT_GT(starts.size(), 20u);
    // A unit of our own in slot 199 is no drawing slot's business.
    unit_record& own = unit_table[1][199];
    own = unit_table[1][1];
    own.id = 4242;
    const unit_record before = own;
    replay_controls c;
    c.frame_count = static_cast<int32_t>(starts.size());
    c.frame = c.frame_count - 1;
    zoom_level = 8;
    view_direction = 0;
    // Look at the middle of the last frame's units.
    int64_t sx = 0, sy = 0, n = 0;
    for (int32_t i = starts.back(); i < history_count && static_cast<uint32_t>(history_buffer[i]) < HISTORY_CLOSING; ++i) {
        sx += ((history_buffer[i] >> 10) & 0x3FF) * 64;
        sy += (history_buffer[i] & 0x3FF) * 64;
        ++n;
    }
    ASSERT_GT(n, 0);
    view_centre = {static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n)};
    show_replay_artillery = show_replay_objectives = 1;
    draw_replay_frame(c, starts, 0, 0);
    EXPECT_EQ(std::memcmp(&own, &before, sizeof own), 0) << "slot 199 holds its unit again";
    EXPECT_EQ(overlay_input.replay_running, 0);
    EXPECT_TRUE(kept("replay_frame"));
}

}  // namespace
