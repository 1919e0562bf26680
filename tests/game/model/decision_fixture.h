/** @file decision_fixture.h A battlefield for the decision tests: no places, no scenario lines, an empty computer opponent, known clock. */
#pragma once
#include <cstring>
#include <string>

#include "game/model/service_recorder.h"
#include "game/model/influence_maps.h"
#include "game/model/posture.h"
#include "game/model/survey.h"
#include "simulation_fixture.h"

class decision_fixture : public simulation_fixture {
protected:
    // The middle of the battlefield, a cell centre.
    static constexpr int32_t CX = 30 * 512 + 256;
    static constexpr int32_t CY = 50 * 512 + 256;

    void SetUp() override {
        simulation_fixture::SetUp();
        clear_places_and_lines();
        interface_prefs = PREF_NO_MICRO_RELIEF;
        reset_computer_opponent();
        enemy_centre = {CX, 2000};
        enemy_front_heading = 0;
        for (int i = 0; i < COMMANDS_PER_SIDE; ++i) {
            command_heading[i] = -1;
            command_heading_value[i] = 255;
        }
        std::memset(target_map, 0, sizeof target_map);
        std::memset(attack_map, 0, sizeof attack_map);
        std::memset(enemy_fire_map, 0, sizeof enemy_fire_map);
        elapsed_minutes = 30;
        game_clock = 30 * 32 * 60;  // the decisions read the clock's phase bits only
        minutes_to_end = 120;
        battle_deadline = game_clock + 120 * TICKS_PER_MINUTE;
        opponent_style = 0;
        battle_mode_flags = 0;
        variant_option = 0;
        human_side_mask = 0;
    }

    void TearDown() override {
        // Leave no places or scenario lines behind for the suites that run after these.
        clear_places_and_lines();
        interface_prefs = 0;
        simulation_fixture::TearDown();
    }

    static void clear_places_and_lines() {
        for (auto& p : place_table) {
            p.x = -1;
            p.y = -1;
            p.value = 0;
            p.owner = NO_OWNER;
            p.name[0] = '\0';
        }
        for (auto& e : scenario_unit_list) {
            std::memset(&e, 0, sizeof e);
            e.side = 255;
            e.initial_side = 255;
            e.id = -1;
            e.slot = -1;
        }
    }

    /// A unit facing `facing16` sixteenths; visible to the enemy and seen once, so that a
    /// human side's units react to it too.
    static int put(int side, int kind, int32_t x, int32_t y, int men, int32_t id, int facing16, int formation) {
        const int slot = add_unit(side, kind, x, y, men, id, facing16, formation);
        if (slot >= 0) {
            unit_table[side][slot].flags |= 0x80 | 0x200;
            unit_table[side][slot].target = -1;
        }
        return slot;
    }

    /// A survey ready for calling one step of the rules by hand.
    static decision_survey survey_of(int side, int slot) {
        decision_survey s;
        s.side = side;
        s.slot = slot;
        s.computer = side_is_computer(side);
        for (int i = 0; i < 8; ++i) s.threat[i] = 5120;
        for (int i = 0; i < DECISION_DIRECTIONS; ++i) {
            s.target_score[i] = -1;
            s.target_slot[i] = -1;
            s.friend_distance[i] = -1;
            s.friend_slot[i] = -1;
        }
        s.flags_at_start = unit_table[side][slot].flags;
        return s;
    }

    /// A valued place; its index.
    static int put_place(int index, int32_t x, int32_t y, int value, int owner) {
        place_record& p = place_table[index];
        p.x = x;
        p.y = y;
        p.value = static_cast<int8_t>(value);
        p.owner = static_cast<uint8_t>(owner);
        std::strcpy(p.name, "Mill");
        return index;
    }

    /// A command record with its head; the command's index.
    static int put_command(int side, int index, int head, int posture) {
        command_record& c = command_table[side][index];
        c.head_slot = head;
        c.posture = posture;
        c.target_x = -1;
        c.target_y = -1;
        c.strength_ratio = 16;
        unit_table[side][head].command_index = static_cast<int16_t>(index);
        unit_table[side][head].formation_slot = static_cast<uint8_t>(posture & 0xFF);
        return index;
    }
};
