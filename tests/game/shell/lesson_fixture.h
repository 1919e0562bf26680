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

template <class Param>
class lesson_fixture : public main_window_test, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        install_after_action_pieces();
        zoom_box::set_step_ms(0);
        for (int32_t& n : campaign_next_scenario) n = -1;
    }
    void TearDown() override {
        battle_loop_calls.after_pass = nullptr;
        tutorial_stop();
        scenario_flags = 0;
        main_window_test::TearDown();
    }
    /// Lesson `number` set up at the easiest level with the player's preferences untouched;
    /// `game_speed` is then the top speed.
    static void set_up_lesson(int32_t number) {
        battle_mode_flags = 0;
        reset_battle_tables();
        scenario_flags = 1;
        difficulty = 0;
        interface_prefs = static_cast<int32_t>(0x80000000u);
        ASSERT_EQ(start_configured_scenario(number, 0, 0), 1);
        game_speed = 3;
    }
};
