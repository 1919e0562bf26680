/** @file opponent_fixture.h A flat, empty battlefield with known globals for the computer opponent's tests.
 */
#pragma once
#include <cstring>

#include "game/model/influence_maps.h"
#include "game/model/posture.h"
#include "simulation_fixture.h"

class opponent_fixture : public simulation_fixture {
protected:
    void SetUp() override {
        simulation_fixture::SetUp();
        for (place_record& p : place_table) {
            std::memset(&p, 0, sizeof p);
            p.x = p.y = -1;
            p.owner = p.initial_owner = NO_OWNER;
        }
        for (scenario_unit_entry& e : scenario_unit_list) {
            std::memset(&e, 0, sizeof e);
            e.side = e.initial_side = 255;
            e.id = -1;
            e.slot = -1;
        }
        reset_computer_opponent();
        // The maps are globals that outlive an assessment: start every case from blank maps.
        std::memset(attack_map, 0, sizeof attack_map);
        std::memset(defence_map, 0, sizeof defence_map);
        std::memset(enemy_fire_map, 0, sizeof enemy_fire_map);
        std::memset(enemy_strength_map, 0, sizeof enemy_strength_map);
        std::memset(own_strength_map, 0, sizeof own_strength_map);
        std::memset(target_map, 0, sizeof target_map);
        std::memset(enemy_defence_map, 0, sizeof enemy_defence_map);
        enemy_centre = {17000, 10000};
        minutes_to_end = 60;
        opponent_style = 0;
        score_margin = 0;
        battle_mode_flags = 0;
        scenario_flags = 0;
        human_side_mask = 1;  // side 0 is the player's, side 1 the computer's
    }

    void TearDown() override {
        opponent_style = 0;
        minutes_to_end = 30;
        simulation_fixture::TearDown();
    }

    static place_record& add_place(int index, int32_t x, int32_t y, int value, int owner) {
        place_record& p = place_table[index];
        p.x = x;
        p.y = y;
        p.value = static_cast<int8_t>(value);
        p.owner = p.initial_owner = static_cast<uint8_t>(owner);
        std::snprintf(p.name, sizeof p.name, "Place %d", index);
        return p;
    }

    /// A brigade commander with his own command record and `regiments` regiments of
    /// `men` men, quality 3, all at (x, y).
    static int add_brigade(int side, int32_t x, int32_t y, int regiments, int men, int32_t id) {
        const int head = add_unit(side, UNIT_COMMANDER, x, y, 40, id, 0, 1);
        int free_record = 0;
        while (free_record < COMMANDS_PER_SIDE && !command_table[side][free_record].is_free()) ++free_record;
        EXPECT_LT(free_record, COMMANDS_PER_SIDE);
        command_table[side][free_record].head_slot = head;
        command_table[side][free_record].posture = POSTURE_NONE;
        unit(side, head).command_index = static_cast<int16_t>(free_record);
        for (int r = 0; r < regiments; ++r) {
            const int slot = add_unit(side, UNIT_INFANTRY, x + 100 * r, y, men, id, 0, 1);
            unit(side, slot).quality = 3;
        }
        return head;
    }
};
