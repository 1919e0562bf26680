/** @file shell_globals_guard.h The settings and tables the shell's screens read, kept while a test runs and put back after it, so that no test sees what another left behind. */
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "game/battle/view_state.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables.h"
#include "game/model/campaign_state.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/settings.h"

/// Takes the shell's settings and the place table when made and puts them back when gone.
/// A test that reads one of them still sets it first: this only keeps it from leaking on.
/// What the settings file's notices hold goes back to a new run's: a refused write's notice
/// left pending would open the next test's menu with its box, before the menu it waits for.
class shell_globals_guard {
public:
    shell_globals_guard() { std::copy(std::begin(place_table), std::end(place_table), std::begin(places_)); }
    ~shell_globals_guard() {
        interface_prefs = interface_prefs_;
        master_volume = master_volume_;
        player_side = player_side_;
        difficulty = difficulty_;
        variant_option = variant_option_;
        opponent_style = opponent_style_;
        battle_mode_flags = battle_mode_flags_;
        network_mode = network_mode_;
        scenario_flags = scenario_flags_;
        first_run = first_run_;
        map_shown = map_shown_;
        text_on_top = text_on_top_;
        zoom_level = zoom_level_;
        view_direction = view_direction_;
        view_centre = view_centre_;
        perspective_centre = perspective_centre_;
        view_depth_divisor = view_depth_divisor_;
        view_centre_height = view_centre_height_;
        view_angle_override = view_angle_override_;
        std::copy(std::begin(places_), std::end(places_), std::begin(place_table));
        forget_settings_notices();
    }
    shell_globals_guard(const shell_globals_guard&) = delete;
    shell_globals_guard& operator=(const shell_globals_guard&) = delete;

private:
    int32_t interface_prefs_ = interface_prefs;
    int32_t master_volume_ = master_volume;
    int32_t player_side_ = player_side;
    int32_t difficulty_ = difficulty;
    int32_t variant_option_ = variant_option;
    int32_t opponent_style_ = opponent_style;
    int32_t battle_mode_flags_ = battle_mode_flags;
    int32_t network_mode_ = network_mode;
    int32_t scenario_flags_ = scenario_flags;
    int32_t first_run_ = first_run;
    int32_t map_shown_ = map_shown;
    int32_t text_on_top_ = text_on_top;
    int32_t zoom_level_ = zoom_level;
    int32_t view_direction_ = view_direction;
    map_point view_centre_ = view_centre;
    // What a drawing's aim leaves: a later projection reads it until the next drawing aims.
    map_point perspective_centre_ = perspective_centre;
    int32_t view_depth_divisor_ = view_depth_divisor;
    int32_t view_centre_height_ = view_centre_height;
    int32_t view_angle_override_ = view_angle_override;
    place_record places_[PLACE_COUNT];
};
