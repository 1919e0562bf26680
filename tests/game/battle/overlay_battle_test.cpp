/** @file overlay_battle_test.cpp The overlay over a real battle: the same tables drawn or not, and scenes kept as pictures. */
#include "game/battle/unit_art.h"
#include "game/battle/view_random.h"
#include "game/model/battle_tables.h"
#include "support/drawn_battle.h"

namespace {

class overlay_battle : public drawn_battle_fixture {
protected:
    void SetUp() override {
        drawn_battle_fixture::SetUp();
        EXPECT_EQ(load_battle_art(0), 0) << "every battle sheet is in the game folder";
    }

    void frame(int32_t x, int32_t y) {
        draw_terrain_view(x, y);
        draw_battle_overlay();
    }

    /// Follows a unit of each side, at zooms from near to far, turning now and then.
    void follow(int32_t t, int early_frame = 1) {
        const int side = (t / 40) % 2;
        player_side = side;
        selected_unit = -1;
        for (int slot = 0; slot < UNITS_PER_SIDE && selected_unit < 0; ++slot)
            if (unit_table[side][slot].is_used() && unit_table[side][slot].kind != UNIT_COMMANDER) selected_unit = slot;
        zoom_level = 2 + (t / 20) % 8;
        view_direction = (t / 64) % 8;
        overlay_input.early_frame = early_frame;
        if (selected_unit >= 0) frame(unit_table[side][selected_unit].x, unit_table[side][selected_unit].y);
    }
};

TEST_F(overlay_battle, HashesAreEqualWithAndWithoutTheOverlay) {
    const std::vector<uint64_t> headless = run(480);
    const uint32_t before = view_random.state;
    const std::vector<uint64_t> drawn = run(480, [this](int32_t t) { follow(t); });
    EXPECT_EQ(headless, drawn);
    EXPECT_NE(view_random.state, before);
}

TEST_F(overlay_battle, AWholeBattleDrawnGivesTheHeadlessBattlesHashes) {
    // A short battle run to its end; the overlay is drawn after every fourth tick, now on an
    // early frame and now not, following both sides at every zoom.
    const char* scenario = "marro06.scn";
    const std::vector<uint64_t> headless = run(20000, {}, scenario);
    ASSERT_TRUE(ended) << "the battle comes to its end";
    const std::vector<uint64_t> drawn = run(20000, [this](int32_t t) {
        if (t % 4 == 0) follow(t / 4, (t / 4) & 1);
    }, scenario);
    EXPECT_TRUE(ended);
    EXPECT_EQ(headless, drawn);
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

/// Figures of the unit that fired in the step just run.
int shots_this_step(const unit_record& u) {
    int n = 0;
    for (int i = 0; i < figure_count(u.men) && i < FIGURE_SLOTS; ++i)
        n += (u.figure_state[i] & FIGURE_PRESENT) && ((u.figure_anim[i] >> 4) & 7) == 7;
    return n;
}

TEST_F(overlay_battle, Scenes) {
    run(600);
    scoped_service_recorder quiet;
    // The cavalry and the general as the battle stands; the others in the first step after
    // which their unit fires (at most 240 more ticks), so that their flashes show.
    struct scene { const char* name; int side; uint8_t kind; int zoom; bool firing; };
    const scene scenes[] = {{"overlay_cavalry_z3", 1, UNIT_CAVALRY, 3, false},
                            {"overlay_general_z3", 0, UNIT_COMMANDER, 3, false},
                            {"overlay_infantry_z3", 0, UNIT_INFANTRY, 3, true},
                            {"overlay_infantry_z6", 1, UNIT_INFANTRY, 6, true},
                            {"overlay_battery_z3", 0, UNIT_ARTILLERY, 3, true}};
    for (const scene& sc : scenes) {
        int slot = -1;
        for (int t = 0; t <= 240 && slot < 0; ++t) {
            if (t > 0) run_battle_tick();
            int best = 0;
            for (int s = 0; s < UNITS_PER_SIDE; ++s) {
                const unit_record& u = unit_table[sc.side][s];
                if (u.kind != sc.kind) continue;
                const int weight = sc.firing ? shots_this_step(u) : (u.target != -1 ? 1000 : 0) + u.men;
                if (weight > best) best = weight, slot = s;
            }
            if (!sc.firing) break;
        }
        ASSERT_GE(slot, 0) << sc.name << (sc.firing ? ": never fired" : "");
        player_side = sc.side;
        selected_unit = slot;
        zoom_level = sc.zoom;
        view_direction = 0;
        terrain_cache_key.x = -1;
        const unit_record& u = unit_table[sc.side][slot];
        frame(u.x, u.y);
        EXPECT_TRUE(kept(sc.name));
        // The unit's own side's coats show around it (blue for side 0, grey for side 1).
        EXPECT_GT(coat_pixels(screen, sc.side == 0 ? 147 : 155, 8), 150) << sc.name;
    }
}

}  // namespace
