/** @file simulation_fixture.h A small battlefield for the simulation tests: empty tables, flat open ground, known globals. */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/simulation.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

class simulation_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        reset_battle_tables();
        clear_terrain();
        game_clock = 0;
        elapsed_minutes = 0;
        difficulty = 2;
        network_mode = 0;
        human_side_mask = 0;
        player_side = 0;
        local_player_index = 0;
        side_first_player[0] = 0;
        side_first_player[1] = 0;
        for (auto& p : player_table) p.difficulty = 2;
        scenario_number = 1;
        scenario_flags = 0;
        selected_unit = -1;
        interface_prefs = 0;
        zoom_level = 0;
        unit_decide_step = nullptr;
        side_plan_step = nullptr;
        vorlak::random_seed(1234);
    }

    void TearDown() override {
        unit_decide_step = nullptr;
        side_plan_step = nullptr;
        human_side_mask = 0;
        network_mode = 0;
        clear_terrain();
    }

    /// Creates a unit and fails the test when the side is full.
    static int add_unit(int side, int kind, int32_t x, int32_t y, int men, int32_t id, int facing16,
                        int formation) {
        const int slot = create_unit(side, kind, x, y, men, id, facing16, formation);
        EXPECT_GE(slot, 0);
        return slot;
    }

    static unit_record& unit(int side, int slot) { return unit_table[side][slot]; }

    /// Sets every terrain plane byte of the cell under (x, y).
    static void set_cell(int32_t x, int32_t y, uint8_t type, uint8_t feature, uint8_t road) {
        const int32_t i = terrain_index(x, y);
        ASSERT_GE(i, 0);
        terrain_type_grid[i] = type;
        terrain_feature_grid[i] = feature;
        road_grid[i] = road;
    }

    /// A generator state whose next draws of random_range(0, span) give the listed values,
    /// so that a case can name the luck it needs.
    static uint32_t seed_for_draws(std::initializer_list<std::pair<int32_t, int32_t>> draws) {
        for (uint32_t seed = 0; seed < 0x40000; ++seed) {
            vorlak::random_generator g;
            g.seed(seed);
            bool ok = true;
            for (const auto& d : draws) {
                if (g.range(0, d.first) != d.second) {
                    ok = false;
                    break;
                }
            }
            if (ok) return seed;
        }
        ADD_FAILURE() << "no generator state gives the wanted draws";
        return 0;
    }
};
