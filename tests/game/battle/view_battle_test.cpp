/** @file view_battle_test.cpp Drawing a battle changes nothing in it: the same tables with and without frames. */
#include "game/battle/view_random.h"
#include "support/drawn_battle.h"

namespace {

class drawn_battle : public drawn_battle_fixture {
protected:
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

    int32_t redraws_ = 0;
};

TEST_F(drawn_battle, HashesAreEqualWithAndWithoutFrames) {
    const std::vector<uint64_t> headless = run(640);
    const uint32_t view_state_before = view_random.state;
    const std::vector<uint64_t> drawn = run(640, [this](int32_t t) { draw_frame(t); });
    EXPECT_EQ(headless, drawn);
    EXPECT_GT(redraws_, 10);
    EXPECT_GT(shell_effects_started_, 0) << "the guns fired, so shells were scattered and burst";
    EXPECT_NE(view_random.state, view_state_before) << "drawing drew from its own generator";
}

}  // namespace
