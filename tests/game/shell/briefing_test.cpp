/** @file briefing_test.cpp The objectives fly-over's stops by difficulty, the battle palette's tint by start time, and panning the view in steps. */
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/shell/briefing.h"
#include "game/shell/program_fixture.h"

namespace {

// Checks the objectives fly-over's stops, the palette tint and the stepped pan against expected
// values. The fly-over test fills the global unit_table through put_unit once clear_units has
// emptied it. The pan test swaps the terrain drawing hook for one that records the points drawn
// and moves view_centre, from which the next pan starts.
void clear_units() {
    for (auto& side : unit_table)
        for (unit_record& u : side) {
            u = unit_record{};
            u.id = -1;
            u.kind = UNIT_NONE;
        }
}

// Writes side 0 alone; fields not passed keep what clear_units left, so call that first.
void put_unit(int slot, int32_t id, uint8_t kind, int16_t men, uint8_t quality, uint32_t flags = 0) {
    unit_record& u = unit_table[0][slot];
    u.id = id;
    u.kind = kind;
    u.men = men;
    u.quality = quality;
    u.flags = flags;
}

TEST(briefing, the_fly_over_stops_by_difficulty) {
    clear_units();
    put_unit(0, 0x110, UNIT_COMMANDER, 0, 3);          // a division's head: no stop
    put_unit(1, 0x111, UNIT_COMMANDER, 0, 3);          // brigade A
    put_unit(2, 0x111, UNIT_INFANTRY, 500, 3);
    put_unit(3, 0x111, UNIT_INFANTRY, 500, 3);         // A weighs 3000
    put_unit(4, 0x112, UNIT_COMMANDER, 0, 3);          // brigade B
    put_unit(5, 0x112, UNIT_INFANTRY, 800, 4);         // B weighs 3200: the strongest
    put_unit(6, 0x112, UNIT_ARTILLERY, 100, 3);        // a battery
    put_unit(7, 0x113, UNIT_COMMANDER, 0, 3, 0x2);     // held back: no stop
    put_unit(8, 0x113, UNIT_INFANTRY, 2000, 5);
    struct stops_case {
        int32_t difficulty;
        std::vector<int32_t> stops;
    };
    // Numbers between -1 and 200 are slots. Harder levels drop the battery, then the weaker
    // brigade: 500*3 + 500*3 = 3000 loses to 800*4 = 3200. The held-back brigade would weigh
    // 2000*5 = 10000, so counting it would show.
    const stops_case cases[] = {
        {0, {-1, 1, 4, 6, 200}},
        {1, {-1, 1, 4, 200}},
        {2, {-1, 4, 200}},
        {3, {-1, 4, 200}},
    };
    const int32_t saved = difficulty;
    for (const stops_case& c : cases) {
        difficulty = c.difficulty;
        EXPECT_EQ(briefing_stops(0), c.stops) << "difficulty " << c.difficulty;
    }
    difficulty = saved;
    EXPECT_EQ(briefing_stops(1), (std::vector<int32_t>{-1, 200})) << "a side without formations";
    clear_units();
}

TEST(briefing, the_battle_palette_is_tinted_by_the_start_minute) {
    struct tint_case {
        int32_t minute, red, green, blue;
    };
    // Both sides of each change are tried: 599 and 600, 1080 and 1081.
    const tint_case cases[] = {
        {0, 100, 100, 75},    {360, 100, 100, 75}, {599, 100, 100, 75}, {600, 100, 100, 100},
        {840, 100, 100, 100}, {1080, 100, 100, 100}, {1081, 80, 80, 100}, {1439, 80, 80, 100},
    };
    for (const tint_case& c : cases) {
        int32_t r = 0, g = 0, b = 0;
        battle_tint_for_minute(c.minute, r, g, b);
        EXPECT_EQ(r, c.red) << c.minute;
        EXPECT_EQ(g, c.green) << c.minute;
        EXPECT_EQ(b, c.blue) << c.minute;
    }
}

std::vector<map_point> g_drawn;

class pan_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        g_drawn.clear();
        battle_loop_calls.draw_terrain_view = [](int32_t x, int32_t y) {
            g_drawn.push_back({x, y});
            view_centre = {x, y};
        };
        view_centre = {1000, 2000};
    }
};

TEST_F(pan_test, panning_takes_steps_by_distance_and_a_key_jumps_to_the_end) {
    struct steps_case {
        int32_t dx, dy, steps;
    };
    // One step per 320 map units, at least 1 and at most 20, whatever the sign.
    const steps_case cases[] = {{0, 0, 1}, {320, 0, 1}, {640, 0, 2}, {3200, 0, 10}, {0, -6400, 20}, {90000, 0, 20}};
    for (const steps_case& c : cases) EXPECT_EQ(pan_steps(c.dx, c.dy), c.steps) << c.dx << "," << c.dy;

    // 3200 units make 10 steps of 320, so the fifth point is 1000 + 5 * 320 = 2600. The answer 0
    // means no key cut the pan short.
    EXPECT_EQ(pan_map_to(4200, 2000), 0);
    ASSERT_EQ(g_drawn.size(), 10u);
    EXPECT_EQ(g_drawn[0].x, 1320);
    EXPECT_EQ(g_drawn[4].x, 2600);
    EXPECT_EQ(g_drawn.back().x, 4200);
    EXPECT_EQ(g_drawn.back().y, 2000);

    g_drawn.clear();
    harness_start_with_text("key SPACE\n");
    // The first pan left the view at (4200, 2000), so 12800 units remain in y, enough for the full
    // 20 steps had no key come.
    EXPECT_EQ(pan_map_to(1000, 2000 + 12800), 1);
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_LT(g_drawn.size(), 20u);
    EXPECT_EQ(g_drawn.back().y, 14800) << "the view ends where the pan was going";
}

}  // namespace
