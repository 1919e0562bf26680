/** @file battle_fixture.h Empty battle tables on a flat field with known globals, for the rules of the battle screen. */
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/place_control.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_tables.h"
#include "game/model/simulation.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

// Gives a battle test a known starting state, because the rules under test work on global tables
// that outlive a test. SetUp empties the tables, sets clock, sides and modes, and takes the
// decision steps out; TearDown puts the hooks back. Tests then add what they need with add_unit
// and add_place and read the recorder for the sounds that followed. A derived fixture with its own
// SetUp or TearDown has to call these as well.
class battle_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        reset_battle_tables();
        clear_terrain();
        clear_courier_log();
        post_message_line("");
        for (auto& e : scenario_unit_list) {
            // Zero is a valid side, id and slot, so after the clearing the unused entries get 255
            // and -1.
            e = {};
            e.side = e.initial_side = 255;
            e.id = -1;
            e.slot = -1;
        }
        for (auto& p : place_table) {
            p.x = p.y = -1;
            p.owner = p.initial_owner = NO_OWNER;
            p.value = 0;
            p.name[0] = '\0';
        }
        for (auto& side : pending_arrivals) side[0] = side[1] = 0;
        scenario_start_minute = 600;
        scenario_end_minute = 780;
        scenario_variant = 0;
        variant_level = 1;
        // The clock counts ticks while the scenario times count minutes. Start 600 and end 780
        // leave a battle of 180 minutes, with the deadline in ticks to match.
        game_clock = 600 * TICKS_PER_MINUTE;
        elapsed_minutes = 0;
        battle_deadline = 780 * TICKS_PER_MINUTE;
        minutes_to_end = 30;
        battle_end_code = 0;
        battle_end_handled = 0;
        battle_ended = 0;
        battle_mode_flags = 0;
        scenario_flags = 0;
        scenario_number = 1;
        network_mode = 0;
        session_host = 0;
        local_player_index = 0;
        side_first_player[0] = side_first_player[1] = 0;
        player_side = 0;
        human_side_mask = 1;
        difficulty = 2;
        lowest_difficulty = 2;
        selected_unit = -1;
        view_request = {-1, -1};
        view_direction = -1;
        paused = 0;
        status_flags = 0;
        interface_prefs = PREF_NO_MICRO_RELIEF;
        campaign_next_scenario[0] = campaign_next_scenario[1] = campaign_next_scenario[2] = -1;
        // The three are saved before the two step pointers are cleared; the other way round
        // TearDown would restore null.
        saved_hooks_ = battle_hooks;
        saved_decide_ = unit_decide_step;
        saved_plan_ = side_plan_step;
        unit_decide_step = nullptr;
        side_plan_step = nullptr;
        // A fixed seed makes the random draws repeat from run to run.
        vorlak::random_seed(4321);
    }

    void TearDown() override {
        battle_hooks = saved_hooks_;
        unit_decide_step = saved_decide_;
        side_plan_step = saved_plan_;
        human_side_mask = 0;
        network_mode = 0;
        interface_prefs = 0;
        clear_terrain();
    }

    // A refused unit is reported but does not stop the test, so the slot returned can then be
    // negative.
    static int add_unit(int side, int kind, int32_t x, int32_t y, int men, int32_t id, int formation) {
        const int slot = create_unit(side, kind, x, y, men, id, 0, formation);
        EXPECT_GE(slot, 0);
        return slot;
    }

    static place_record& add_place(int index, int32_t x, int32_t y, int value, const char* name,
                                   uint8_t owner = NO_OWNER) {
        place_record& p = place_table[index];
        p.x = x;
        p.y = y;
        p.value = static_cast<int8_t>(value);
        // Both owners start equal, so the place counts as not yet having changed hands.
        p.owner = p.initial_owner = owner;
        std::snprintf(p.name, sizeof p.name, "%s", name);
        return p;
    }

    /// Ids of the sounds played, in order.
    std::vector<int> sound_ids() const {
        std::vector<int> ids;
        for (const recorded_sound& s : rec.log.sounds) ids.push_back(s.id);
        return ids;
    }

    // Lives as long as the fixture object, so it is in place before SetUp and until after
    // TearDown.
    scoped_service_recorder rec;
    battle_loop_hooks saved_hooks_{};
    unit_decide_fn saved_decide_ = nullptr;
    plan_side_fn saved_plan_ = nullptr;
};
