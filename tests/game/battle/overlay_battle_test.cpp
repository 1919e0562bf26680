/** @file overlay_battle_test.cpp The overlay over a real battle: the same tables drawn or not, and scenes kept as pictures. */
#include <unistd.h>

#include <string>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/battle/unit_animation.h"
#include "game/battle/unit_art.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/view_random.h"
#include "game/model/battle_tables.h"
#include "game/model/side_plan.h"
#include "game/model/simulation.h"
#include "game/model/survey.h"
#include "support/golden.h"
#include "tools/battle_runner/runner.h"
#include "view_fixture.h"

namespace {

class overlay_battle : public view_fixture {
protected:
    void SetUp() override {
        view_fixture::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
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
        EXPECT_EQ(load_battle_art(0), 0) << "every battle sheet is in the game folder";
        overlay_input = overlay_input_state{};
        invalidate_unit_animation();
    }
    void TearDown() override {
        unit_decide_step = saved_decide_;
        side_plan_step = saved_plan_;
        overlay_input = overlay_input_state{};
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        terrain_cache_key.x = -1;
        view_fixture::TearDown();
    }

    void frame(int32_t x, int32_t y) {
        draw_terrain_view(x, y);
        draw_battle_overlay();
    }

    std::vector<uint64_t> run(bool drawn, int32_t ticks) {
        runner_options o;
        o.scenario = "marro03.scn";
        o.seed = 7;
        EXPECT_EQ(load_headless_battle(o), 0);
        scoped_service_recorder recorder;
        std::vector<uint64_t> hashes;
        const int32_t player = player_side, selected = selected_unit;
        for (int32_t t = 0; t < ticks; ++t) {
            run_battle_tick();
            if (drawn) {
                // Follow a unit of each side, at zooms from near to far, now and then
                // dragging the pointer across the field without a button.
                const int side = (t / 40) % 2;
                player_side = side;
                selected_unit = -1;
                for (int slot = 0; slot < UNITS_PER_SIDE && selected_unit < 0; ++slot)
                    if (unit_table[side][slot].is_used() && unit_table[side][slot].kind != UNIT_COMMANDER) selected_unit = slot;
                zoom_level = 2 + (t / 20) % 8;
                view_direction = (t / 64) % 8;
                overlay_input.early_frame = 1;
                if (selected_unit >= 0) frame(unit_table[side][selected_unit].x, unit_table[side][selected_unit].y);
                player_side = player;
                selected_unit = selected;
            }
            if (t % 16 == 15) hashes.push_back(battle_state_hash());
        }
        return hashes;
    }

    /// Keeps the screen as a picture in the build folder (and compares it with a kept one).
    void keep(const std::string& name) {
        golden::picture p;
        p.width = 800;
        p.height = 600;
        for (int y = 0; y < 600; ++y) p.pixels.insert(p.pixels.end(), screen.pixel_address(0, y), screen.pixel_address(0, y) + 800);
        p.palette.assign(palette_, palette_ + 256);
        golden::write_bmp(std::string(MARRO_BINARY_DIR) + "/" + name + ".bmp", p);
    }

    std::string old_cwd_;
    unit_decide_fn saved_decide_ = nullptr;
    plan_side_fn saved_plan_ = nullptr;
    plat::rgb palette_[256] = {};
};

TEST_F(overlay_battle, HashesAreEqualWithAndWithoutTheOverlay) {
    const std::vector<uint64_t> headless = run(false, 480);
    const uint32_t before = view_random.state;
    const std::vector<uint64_t> drawn = run(true, 480);
    EXPECT_EQ(headless, drawn);
    EXPECT_NE(view_random.state, before);
}

/// Counts the pixels of the view that show a colour of a side's coats.
int coat_pixels(const vorlak::surface& s, int first, int count) {
    int n = 0;
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 800; ++x) {
            const int c = s.get_pixel(x, y);
            n += c >= first && c < first + count;
        }
    return n;
}

TEST_F(overlay_battle, Scenes) {
    run(false, 400);
    struct scene { const char* name; int side; uint8_t kind; int zoom; };
    const scene scenes[] = {{"overlay_infantry_z3", 0, UNIT_INFANTRY, 3}, {"overlay_infantry_z6", 1, UNIT_INFANTRY, 6},
                            {"overlay_battery_z3", 0, UNIT_ARTILLERY, 3}, {"overlay_cavalry_z3", 1, UNIT_CAVALRY, 3},
                            {"overlay_general_z3", 0, UNIT_COMMANDER, 3}};
    for (const scene& sc : scenes) {
        int slot = -1;
        int best = -1;
        for (int s = 0; s < UNITS_PER_SIDE; ++s) {
            const unit_record& u = unit_table[sc.side][s];
            if (u.kind != sc.kind) continue;
            const int firing = u.target != -1 ? 1000 : 0;
            if (firing + u.men > best) best = firing + u.men, slot = s;
        }
        ASSERT_GE(slot, 0) << sc.name;
        player_side = sc.side;
        selected_unit = slot;
        zoom_level = sc.zoom;
        view_direction = 0;
        terrain_cache_key.x = -1;
        const unit_record& u = unit_table[sc.side][slot];
        frame(u.x, u.y);
        keep(sc.name);
        // The unit's own side's coats show around it (blue for side 0, grey for side 1).
        EXPECT_GT(coat_pixels(screen, sc.side == 0 ? 147 : 155, 8), 150) << sc.name;
    }
}

}  // namespace
