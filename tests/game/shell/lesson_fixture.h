/** @file lesson_fixture.h A lesson's battle on the main window for the tests that play the lessons: the after-action pieces a lesson's end reaches, and a lesson set up as the menu's Tutorial row sets it up. */
#pragma once

#include <gtest/gtest.h>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/zoom_box.h"
#include "game/model/battle_tables.h"
#include "game/shell/after_action.h"
#include "game/shell/front_end.h"
#include "game/shell/shell_services.h"
#include "game/shell/tutorial.h"
#include "program_fixture.h"
#include "shell_globals_guard.h"
#include "vorlak/core/random.h"

template <class Param>
class lesson_fixture : public main_window_test, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        // A lesson's battle draws on the one generator: from the state a fresh process has, it
        // plays as it does alone.
        vorlak::random_seed(0);
        main_window_test::SetUp();
        install_after_action_pieces();
        zoom_box::set_step_ms(0);
        for (int32_t& n : campaign_next_scenario) n = -1;
    }
    void TearDown() override {
        battle_loop_calls.after_pass = nullptr;
        tutorial_stop();
        scenario_flags = 0;
        // The box's pause measures the time a later battle's script spends on each tip.
        zoom_box::set_step_ms(zoom_step_ms_);
        game_speed = game_speed_;
        vorlak::random_seed(random_state_);
        main_window_test::TearDown();
    }
    /// Lesson `number` set up at the easiest level with the player's preferences untouched;
    /// `game_speed` is then the top speed.
    static void set_up_lesson(int32_t number) {
        battle_mode_flags = 0;
        reset_battle_tables();
        scenario_flags = 1;
        difficulty = 0;
        opponent_style = 0;  // the enemy as the lesson is written for, with no style chosen
        interface_prefs = static_cast<int32_t>(0x80000000u);
        ASSERT_EQ(start_configured_scenario(number, 0, 0), 1);
        game_speed = 3;
    }

private:
    shell_globals_guard settings_;
    const int32_t game_speed_ = game_speed;
    const uint32_t random_state_ = vorlak::random_state();
    const int32_t zoom_step_ms_ = zoom_box::step_ms();
};
