/** @file scenario_picker.cpp The picker's flow: list positions, the steps from the list to a loaded battle, and loading a chosen scenario. */
#include "game/shell/scenario_picker.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/shell/picker_screen.h"
#include "game/model/random_battle.h"
#include "game/model/scenario.h"
#include "game/model/scenario_text.h"
#include "game/shell/data_notices.h"
#include "game/shell/shell_services.h"
#include "vorlak/dialog/popup.h"

const int32_t scenario_display_order[PICKER_ORDERED_POSITIONS] = {23, 0,  2,  5,  9,  10, 16, 1,  3,  4,  6,  7,
                                                                  8,  11, 18, 19, 15, 22, 13, 12, 20, 14, 21, 17};
int32_t picker_selection = 1;

namespace {

picker_setup g_setup;

/// The side screen; false when the player backed out (the side played before is kept, so
/// that the screens after the picker never see "no side").
bool ask_side() {
    const int32_t before = player_side;
    choose_side_screen();
    if (player_side == 0 || player_side == 1) return true;
    player_side = before;
    return false;
}

/// Step 8: the side, the difficulty, then the scenario file. 1 loaded, 0 backed out, -1 failed.
int32_t load_chosen(int32_t scenario, int32_t side, int32_t level) {
    const bool tutorial = scenario_flags != 0;
    if (side >= 0) {
        player_side = side > 1 ? 1 : side;
    } else if (scenario == 22 && !tutorial) {
        player_side = 0;  // this battle is only fought from the one side
    } else if (!ask_side()) {
        return 0;
    }
    human_side_mask = 1 << player_side;
    if (level == -1) {
        choose_opponent_and_options();
        if (tutorial) difficulty = 0;  // the lessons are written for the easiest level
    } else {
        difficulty = level;
    }
    if (tutorial) zoom_level = 5;
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d.scn", tutorial ? "tutor" : "marro", static_cast<int>(scenario));
    if (read_scenario(name, 0) == 0) {
        // A file that is not there leaves no reader's words behind: its name says it.
        if (last_data_error().empty()) report_refusal(std::string(name) + ": the file is missing");
        return -1;
    }
    if (tutorial) {
        name[7] = '\0';  // the script is named after the file without its extension
        tutorial_start(name);
    }
    scenario_number = scenario;
    return 1;
}

}  // namespace

void set_picker_setup(const picker_setup& setup) { g_setup = setup; }
const picker_setup& current_picker_setup() { return g_setup; }

int32_t scenario_at_list_position(int32_t position, bool tutorial) {
    if (position < 0 || position >= PICKER_POSITIONS) return -1;
    if (tutorial || position >= PICKER_ORDERED_POSITIONS) return position;
    return scenario_display_order[position];
}

int32_t list_position_of_scenario(int32_t scenario, bool tutorial) {
    for (int32_t p = 0; p < PICKER_POSITIONS; ++p)
        if (scenario_at_list_position(p, tutorial) == scenario) return p;
    return -1;
}

int32_t make_picked_random_battle(int32_t type, int32_t seed) {
    return generate_random_battle(type, seed, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0);
}

int32_t pick_scenario(int32_t scenario, int32_t side, int32_t level, int32_t direct) {
    // The number may come from the settings file: anything the list cannot show is refused.
    if (scenario < -1 || scenario > 99) return 0;
    battle_mode_flags = 0;
    clear_campaign_lists();
    if (read_battle_map() != vorlak::OK) {
        // Without the map no battle can be made: the player hears why, not just nothing.
        if (!direct) tell_battle_refused(nullptr, g_setup.idle);
        return 0;
    }
    if (direct) return load_chosen(scenario, side, level) == 1 ? 1 : 0;

    const bool tutorial = scenario_flags != 0;
    picker_screen screen(g_setup, tutorial);
    picker_selection = tutorial ? 0 : 1;
    if (!tutorial && scenario_number >= 0) {
        const int32_t p = list_position_of_scenario(scenario_number, false);
        if (p >= 0) picker_selection = p;
    }
    if (scenario != -1) {
        const int32_t r = load_chosen(scenario, side, level);
        if (r >= 0) return r;
        screen.show_failure();
    }
    for (;;) {
        const int32_t key = screen.run_list();
        if (key == PICKER_KEY_ESCAPE) return 0;
        if (key == PICKER_KEY_OPTIONS) {
            run_options_screen();
            continue;
        }
        if (picker_selection == PICKER_SAVED_GAME_ROW) {
            // The saved game brings its own waiting lines; a load the player cancels, or a
            // file that is refused, leaves the list and the battle as they were.
            static scenario_unit_entry kept[SCENARIO_ENTRY_COUNT];
            std::copy(std::begin(scenario_unit_list), std::end(scenario_unit_list), kept);
            for (scenario_unit_entry& e : scenario_unit_list) {
                e = scenario_unit_entry{};
                e.side = e.initial_side = 255;
            }
            if (load_game_dialog(-1) != 0) {
                std::copy(std::begin(kept), std::end(kept), scenario_unit_list);
                continue;
            }
            scenario_number = -2;
            return 1;
        }
        if (picker_selection == PICKER_RANDOM_ROW) {
            int32_t type = 0, seed = RANDOM_NEW_SEED;
            if (!ask_random_battle(type, seed)) continue;
            if (side >= 0) {
                player_side = side > 1 ? 1 : side;
            } else if (!ask_side()) {
                continue;
            }
            human_side_mask = 1 << player_side;
            if (level == -1)
                choose_opponent_and_options();
            else
                difficulty = level;
            battle_mode_flags |= 8;
            if (make_picked_random_battle(type, seed) != vorlak::OK) {
                battle_mode_flags &= ~8;
                screen.show_failure();
                continue;
            }
            return 1;
        }
        const int32_t chosen = scenario_at_list_position(picker_selection, tutorial);
        if (chosen < 0) continue;
        const int32_t r = load_chosen(chosen, side, level);
        if (r >= 0) return r;  // loaded, or the player backed out of the side screen
        screen.show_failure();
    }
}
