/** @file battle_schedule.cpp The battle loop's schedule of simulation steps and periodic jobs. */
#include "game/battle/battle_schedule.h"

#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/model/posture.h"
#include "game/model/scenario.h"
#include "game/model/simulation.h"

int32_t battle_end_code = 0;
int32_t battle_start_tick = 0;
int32_t players_at_start = 0;
int32_t player_last_clock[8] = {};
int32_t waited_player = -1;
int32_t network_wait_passes = 0;
int32_t resuming_saved_battle = 0;

battle_loop_hooks battle_hooks = {evaluate_battle_report, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr};

void begin_battle_schedule() {
    if (player_side >= 0 && player_side < SIDE_COUNT &&
        (selected_unit < 0 || selected_unit >= UNITS_PER_SIDE ||
         !unit_table[player_side][selected_unit].is_used()))
        selected_unit = 0;
    // A loaded battle keeps the deadline and countdowns of its file (a capture may have
    // moved the deadline past the scenario's end).
    if (!resuming_saved_battle) {
        battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
        minutes_to_end = 30;
        minutes_left = 30;
    }
    resuming_saved_battle = 0;
    // No end of this battle has been reported yet. The last battle's, ended off a quarter
    // hour (the reserves' countdown clears it only there), would keep this one from its report
    // if it ended before its first quarter hour were out.
    battle_end_handled = 0;
    battle_start_tick = game_clock;
    battle_mode_flags |= BATTLE_RUNNING;
    elapsed_minutes = game_clock / TICKS_PER_MINUTE - scenario_start_minute;
    waited_player = -1;
    network_wait_passes = 0;
    if (network_battle()) {
        // Nobody is heard in this battle yet: a clock left from the last battle in this
        // process would let the lag test run ahead of a player still on his way in.
        for (int32_t& c : player_last_clock) c = -1;
        // Held until the network's first pass has heard everyone; that pass counts the wait.
        paused = 1;
    }
    assess_computer_side_now();
    if (difficulty == 0 && !(scenario_flags & 1)) game_speed = 2;
}

void assess_computer_side_now() {
    if ((!network_battle() || (network_mode & 2)) && player_side >= 0 && player_side < SIDE_COUNT)
        ai_assess_battlefield(1 - player_side, 0);
}

void run_tick_end_jobs() {
    if (game_clock % EVENT_PERIOD_TICKS == 0) update_battle_events();
    else end_battle_missed_by_host();
    if (game_clock % HISTORY_PERIOD_TICKS == 0 && battle_hooks.record_history) battle_hooks.record_history();
    if (network_battle() && game_clock % NETWORK_SAVE_PERIOD_TICKS == 0 && battle_hooks.save_game)
        battle_hooks.save_game(5);
    if (game_clock % RESERVE_PERIOD_TICKS == 0) {
        update_reserve_release();
        if (game_clock / RESERVE_PERIOD_TICKS % QUARTER_HOURS_PER_DAY == 0) ++battle_day.day;
    }
}

int32_t run_battle_tick() {
    if (!paused) {
        update_all_units(-1);
        ++game_clock;
        run_tick_end_jobs();
    }
    if (battle_end_code != 0) {
        finish_battle_schedule();
        return 1;
    }
    return 0;
}

void finish_battle_schedule() {
    if ((scenario_flags & 1) && battle_hooks.tutorial_stop) battle_hooks.tutorial_stop();
    battle_mode_flags &= ~BATTLE_RUNNING;
    if (network_battle() && battle_hooks.send_status) battle_hooks.send_status();
    battle_end_hook();
    if (battle_hooks.save_game) battle_hooks.save_game(5);
}

bool player_pause_on() { return network_battle() ? key_pause != 0 : paused != 0; }

void set_player_pause(bool on) {
    key_pause = on ? 1 : 0;
    // A wait for a lagging player is the network's, not the player's: it ends when he has
    // caught up, and a tick taken past it would run this machine further ahead of him.
    paused = on || network_wait_passes != 0 ? 1 : 0;
}

void lift_pause_for_speed() { set_player_pause(false); }
