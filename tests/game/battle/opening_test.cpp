/** @file opening_test.cpp The first battle opens quiet: at Sorrel Hill nobody breaks in the first minutes while the player, on either side, has given no order. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/battle/battle_runner.h"
#include "game/battle/battle_schedule.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/players.h"

namespace fs = std::filesystem;

namespace {

class opening : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        fs::current_path(MARRO_GAME_DIR);
    }
    void TearDown() override {
        human_side_mask = 0;
        fs::current_path(old_);
    }
    fs::path old_;
};

/// Twenty game minutes are about 100 s at the speed the easiest level plays: the player
/// reads the briefing's last lines and looks around before the first order.
constexpr int32_t QUIET_TICKS = 20 * TICKS_PER_MINUTE;

TEST_F(opening, sorrel_hill_breaks_nobody_before_the_players_first_order) {
    std::vector<std::string> broken;
    for (int32_t side = 0; side < SIDE_COUNT; ++side)
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            runner_options o;
            o.scenario = "marro00.scn";
            o.seed = seed;
            o.difficulty = 0;
            o.player_side = side;
            o.begin = false;
            ASSERT_EQ(load_headless_battle(o), vorlak::OK);
            // The player's side is his: the computer plans only the other one.
            human_side_mask = 1 << side;
            begin_battle_schedule();
            for (int32_t t = 0; t < QUIET_TICKS && !battle_end_code; ++t) run_battle_tick();
            for (int32_t s = 0; s < SIDE_COUNT; ++s)
                for (int32_t slot = 0; slot < UNITS_PER_SIDE; ++slot) {
                    const unit_record& u = unit_table[s][slot];
                    if (u.is_used() && u.kind != UNIT_COMMANDER && u.formation == 3)
                        broken.push_back("player side " + std::to_string(side) + " seed " + std::to_string(seed) +
                                         ": side " + std::to_string(s) + " slot " + std::to_string(slot));
                }
        }
    EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
}

}  // namespace
