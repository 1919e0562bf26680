/** @file battle_events.cpp The once-a-minute battle events: places, minute counters and warnings, arrivals, early victory and the end. */
#include "game/battle/arrivals.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/place_control.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/players.h"

namespace {

void send_status() {
    if (network_battle() && battle_hooks.send_status) battle_hooks.send_status();
}

void update_minute_counters(int32_t minute) {
    quarter_hour = (game_clock + 160) / 480 % QUARTER_HOURS_PER_DAY;
    battle_day.hour = game_clock / 1920 % 24;
    elapsed_minutes = clamp(minute - scenario_start_minute, 0, 150);
    minutes_to_end = clamp(scenario_end_minute - minute, -30, 151);
    minutes_left = (battle_deadline - game_clock) / TICKS_PER_MINUTE;
    if (elapsed_minutes < 10 || difficulty < lowest_difficulty) lowest_difficulty = difficulty;
    int warning = -1;
    switch (minutes_left) {
        case 30: warning = SOUND_HALF_HOUR; break;
        case 15: warning = SOUND_15MINUTES; break;
        case 10: warning = SOUND_10MINUTES; break;
        case 5: warning = SOUND_5MINUTES; break;
        default: break;
    }
    if (warning >= 0) play_sound(warning, 100, 0, 0, 0);
}

/// At the easiest level a player who has clearly won before the end need not wait for it.
void test_early_victory() {
    if (network_mode != 0 || difficulty != 0 || scenario_flags != 0) return;
    if (minutes_to_end >= elapsed_minutes) return;
    if (!battle_hooks.show_battle_report) return;
    battle_hooks.show_battle_report(-1);
    if (player_side >= 0 && victory_state == (player_side | 2)) {
        battle_end_code = 1;
        paused = 0;
        game_clock = battle_deadline = scenario_end_minute * TICKS_PER_MINUTE;
    }
}

void test_battle_end(int32_t minute, bool ending = false) {
    if (battle_end_handled) return;
    const bool decides_clock = !network_battle() || session_host != 0 || battle_end_code != 0;
    const bool time_up = minute >= scenario_end_minute && game_clock >= battle_deadline && decides_clock;
    if (!ending && !time_up && !(network_battle() && battle_ended)) return;
    // A lesson always closes with its own words: when the clock, not the lesson, ends the
    // battle, the lesson says them before the report.
    if ((scenario_flags & 1) && time_up && !ending && battle_end_code == 0 && battle_hooks.tutorial_time_up)
        battle_hooks.tutorial_time_up();
    if ((scenario_flags & 1) && battle_hooks.tutorial_stop) battle_hooks.tutorial_stop();
    // Every machine of a network battle reports an end at the same time. An end command or
    // word puts the clock on the end's last tick and the pass that takes it moves it on one,
    // but not a pass that stands paused (a pause key pressed as the word came). A host whose
    // end came later (a deadline put off by a capture, a player made the host after he had
    // passed the end minute) stands past it, while the others, told of the end, stand on it:
    // the end minute is the time every machine shows, and saves.
    if (network_battle()) game_clock = scenario_end_minute * TICKS_PER_MINUTE;
    if (network_battle() && battle_hooks.sync_battle_end) battle_hooks.sync_battle_end();
    const int32_t result = battle_hooks.show_battle_report ? battle_hooks.show_battle_report(1) : 0;
    if (result > 0) {
        battle_end_code = 0;
    } else {
        battle_end_handled = 1;
        if (scenario_number != -1) battle_end_code = 1;
    }
}

}  // namespace

void end_battle_missed_by_host() {
    // Only the host tests the time, at each minute's tick. A player made the host after he
    // passed that tick as a client (the old host went inside its end, before its word of the
    // end reached him) is past an end he would have tested: he ends at it now, not a minute on.
    if (!network_battle() || session_host == 0 || battle_end_code != 0 || battle_ended) return;
    const int32_t minute = game_clock / TICKS_PER_MINUTE;
    if (minute >= scenario_end_minute && minute * TICKS_PER_MINUTE >= battle_deadline) test_battle_end(minute);
}

void end_network_battle_now() {
    if (!network_battle() || !battle_end_code || battle_end_handled) return;
    test_battle_end(scenario_end_minute, true);
}

void update_battle_events() {
    int32_t minute = game_clock / TICKS_PER_MINUTE;
    if (battle_end_code != 0) {
        send_status();
        minute = scenario_end_minute;
    } else if (!network_battle() || session_host != 0) {
        update_place_control();
        send_status();
    } else {
        send_status();  // a client leaves the places to the host
    }
    update_minute_counters(minute);
    run_arrivals(minute);
    test_early_victory();
    test_battle_end(minute);
}
