/** @file view_battle_test.cpp Drawing a battle changes nothing in it: the same tables with and without frames. */
#include <unistd.h>

#include <string>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/battle/view_random.h"
#include "game/model/battle_tables.h"
#include "game/model/side_plan.h"
#include "game/model/simulation.h"
#include "game/model/survey.h"
#include "tools/battle_runner/runner.h"
#include "view_fixture.h"

namespace {

class drawn_battle : public view_fixture {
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
    }
    void TearDown() override {
        unit_decide_step = saved_decide_;
        side_plan_step = saved_plan_;
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        terrain_cache_key.x = -1;
        line_of_sight_request = 0;
        view_fixture::TearDown();
    }

    /// A frame as the battle loop draws it: the terrain (redrawn when the view moved), the
    /// terrain sprites back, the shells aged and queued, the queue drawn, the flights.
    void draw_frame(int32_t tick) {
        // Follow a unit of each side in turn, now and then with the sight tint.
        const int side = (tick / 40) % 2;
        int32_t x = 17152, y = 25088;
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot)
            if (unit_table[side][slot].is_used()) {
                x = unit_table[side][slot].x;
                y = unit_table[side][slot].y;
                player_side = side;
                selected_unit = slot;
                break;
            }
        // The zoom is the player's (the battle reads it when it looks for the nearest unit):
        // it stays as the battle has it; the direction turns.
        view_direction = (tick / 64) % 8;
        line_of_sight_request = tick % 50 == 0 ? 1 : 0;
        draw_terrain_view(x, y);
        line_of_sight_request = 0;
        restore_sprite_queue();
        update_shell_effects(-1);
        draw_sprite_queue();
        for (int step = 0; step < 4; ++step) update_shell_effects(step);
        redraws_ += view_redrawn;
    }

    std::vector<uint64_t> run(bool drawn, int32_t ticks) {
        runner_options o;
        o.scenario = "marro03.scn";
        o.seed = 7;
        EXPECT_EQ(load_headless_battle(o), 0);
        scoped_service_recorder recorder;
        std::vector<uint64_t> hashes;
        const int32_t player = player_side;
        for (int32_t t = 0; t < ticks; ++t) {
            run_battle_tick();
            if (drawn) {
                const int32_t selected = selected_unit;
                draw_frame(t);
                // The loop's own choices of side and unit stay the battle's.
                player_side = player;
                selected_unit = selected;
            }
            if (t % 16 == 15) hashes.push_back(battle_state_hash());
        }
        shots_ = recorder.log.shell_effects;
        return hashes;
    }

    std::string old_cwd_;
    unit_decide_fn saved_decide_ = nullptr;
    plan_side_fn saved_plan_ = nullptr;
    int32_t redraws_ = 0;
    int32_t shots_ = 0;
};

TEST_F(drawn_battle, HashesAreEqualWithAndWithoutFrames) {
    const std::vector<uint64_t> headless = run(false, 640);
    const uint32_t view_state_before = view_random.state;
    const std::vector<uint64_t> drawn = run(true, 640);
    EXPECT_EQ(headless, drawn);
    EXPECT_GT(redraws_, 10);
    EXPECT_GT(shots_, 0) << "the guns fired, so shells were scattered and burst";
    EXPECT_NE(view_random.state, view_state_before) << "drawing drew from its own generator";
}

}  // namespace
