/** @file drawn_battle.h A real battle (our scenario, both sides deciding) in the game folder, run tick by tick with an optional frame after each, and its screens kept as pictures. */
#pragma once
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_random.h"
#include "game/battle/view_fixture.h"
#include "game/model/battle_tables.h"
#include "game/model/side_plan.h"
#include "game/model/simulation.h"
#include "game/model/survey.h"
#include "support/golden.h"
#include "game/battle/battle_runner.h"

class drawn_battle_fixture : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
        // Both sides decide as in a real battle, whatever other tests left installed.
        saved_decide_ = unit_decide_step;
        saved_plan_ = side_plan_step;
        unit_decide_step = unit_decide;
        side_plan_step = plan_side;
        vorlak::surface colours;
        ASSERT_EQ(colours.load_picture("stuff.pcx", nullptr, 10, 246), 0);
        for (int i = 0; i < 256; ++i) {
            const vorlak::rgb_quad& q = colours.colour_table()[i];
            palette_[i] = {q.red, q.green, q.blue};
        }
        // Sprites cast their shadows as they do in a battle drawn in these colours.
        use_battle_shadows(colours.colour_table());
        overlay_input = overlay_input_state{};
        hover_unit = -1;
        selection_flash = 0;
        line_of_sight_mode = 0;
        place_label_mode = 1;
        // The figures' phases and the view's draws start as in a battle loaded afresh,
        // whatever was drawn before in this process.
        invalidate_unit_animation();
        view_random.seed(VIEW_RANDOM_SEED);
    }
    void TearDown() override {
        unit_decide_step = saved_decide_;
        side_plan_step = saved_plan_;
        overlay_input = overlay_input_state{};
        hover_unit = -1;
        selection_flash = 0;
        line_of_sight_mode = 0;
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        terrain_cache_key.x = -1;
        line_of_sight_request = 0;
        view_fixture::TearDown();
    }

    /// Loads the battle of `scenario` with seed 7 and runs `ticks` ticks or until it ends,
    /// calling `frame` (when given) after each with the tick number; the table hash every 16
    /// ticks and after the last. The player's side and selection are the battle's again after
    /// every frame. `ended` tells whether the battle came to its end.
    std::vector<uint64_t> run(int32_t ticks, const std::function<void(int32_t)>& frame = {},
                              const char* scenario = "marro03.scn") {
        runner_options o;
        o.scenario = scenario;
        o.seed = 7;
        EXPECT_EQ(load_headless_battle(o), 0);
        scoped_service_recorder recorder;
        std::vector<uint64_t> hashes;
        const int32_t player = player_side, selected = selected_unit;
        ended = false;
        for (int32_t t = 0; t < ticks && !ended; ++t) {
            ended = run_battle_tick() != 0;
            if (frame) {
                frame(t);
                player_side = player;
                selected_unit = selected;
            }
            if (t % 16 == 15 || ended) hashes.push_back(battle_state_hash());
        }
        shell_effects_started_ = recorder.log.shell_effects;
        return hashes;
    }

    /// Leaves the screen as a picture in the build folder and compares it with the kept
    /// reference of that name (MARRO_UPDATE_GOLDEN=1 writes the reference anew).
    ::testing::AssertionResult kept(const std::string& name) {
        golden::picture p;
        p.width = 800;
        p.height = 600;
        for (int y = 0; y < 600; ++y)
            p.pixels.insert(p.pixels.end(), screen.pixel_address(0, y), screen.pixel_address(0, y) + 800);
        p.palette.assign(palette_, palette_ + 256);
        golden::write_bmp(std::string(MARRO_BINARY_DIR) + "/" + name + ".bmp", p);
        // The kept pictures are found from the folder the tests run in, not the game's.
        if (chdir(old_cwd_.c_str()) != 0) return ::testing::AssertionFailure() << "cannot go back to " << old_cwd_;
        ::testing::AssertionResult same = golden::matches(name, screen.bits(), 800, 600, screen.pitch(), palette_);
        if (chdir(MARRO_GAME_DIR) != 0) return ::testing::AssertionFailure() << "cannot return to the game folder";
        return same;
    }

    std::string old_cwd_;
    unit_decide_fn saved_decide_ = nullptr;
    plan_side_fn saved_plan_ = nullptr;
    plat::rgb palette_[256] = {};
    int32_t shell_effects_started_ = 0;
    bool ended = false;
};
