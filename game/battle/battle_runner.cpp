/** @file battle_runner.cpp Loading a battle for a headless run and running it tick by tick. */
#include "game/battle/battle_runner.h"

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/place_control.h"
#include "game/model/service_recorder.h"
#include "game/model/battle_code.h"
#include "game/model/battle_tables.h"
#include "game/model/geometry.h"
#include "game/model/map_files.h"
#include "game/model/posture.h"
#include "game/model/random_battle.h"
#include "game/model/scenario.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "game/model/scenario_text.h"
#include "vorlak/core/random.h"

#include <cstring>

namespace {

/// Globals of the front end and the loop as a fresh single battle starts them.
void reset_battle_globals(const runner_options& o) {
    reset_battle_tables();
    // Every battle's end notes its objectives and forces for a campaign's next battle; a run
    // is no campaign battle, and its random armies must not avoid the last run's.
    clear_campaign_lists();
    clear_courier_log();
    post_message_line("");
    battle_mode_flags = 0;
    scenario_flags = 0;
    network_mode = 0;
    session_host = 0;
    local_player_index = 0;
    interface_prefs = 0;
    variant_option = 0;
    difficulty = o.difficulty;
    lowest_difficulty = o.difficulty;
    player_side = o.player_side;
    human_side_mask = 0;
    selected_unit = -1;
    view_request = {-1, -1};
    view_direction = -1;
    paused = 0;
    game_speed = 3;
    battle_end_code = 0;
    battle_ended = 0;
    battle_end_handled = 0;
    status_flags = 0;
    victory_state = -1;
    battle_winner = -1;
    victory_level = 0;
    campaign_next_scenario[0] = campaign_next_scenario[1] = campaign_next_scenario[2] = -1;
}

struct unit_memory {
    int16_t men;
    uint8_t kind;
    uint8_t formation;
    uint32_t flags;
};

unit_memory g_before[SIDE_COUNT][UNITS_PER_SIDE];
bool g_end_report_shown = false;

/// The report as the loop calls it, noting when the end report closed the battle.
int32_t report_and_note_end(int32_t mode) {
    const int32_t r = evaluate_battle_report(mode);
    if (mode == 1 && r <= 0) g_end_report_shown = true;
    return r;
}

void remember_units() {
    for (int s = 0; s < SIDE_COUNT; ++s)
        for (int i = 0; i < UNITS_PER_SIDE; ++i) {
            const unit_record& u = unit_table[s][i];
            g_before[s][i] = {u.men, u.kind, u.formation, u.flags};
        }
}

void count_changes(runner_counts& c) {
    for (int s = 0; s < SIDE_COUNT; ++s)
        for (int i = 0; i < UNITS_PER_SIDE; ++i) {
            const unit_record& u = unit_table[s][i];
            const unit_memory& b = g_before[s][i];
            if (b.kind == UNIT_NONE) continue;
            if (u.kind == UNIT_NONE) {
                ++c.units_lost;
                continue;
            }
            const bool in_melee = (u.flags & 0x100000) != 0;
            if (in_melee && !(b.flags & 0x100000)) ++c.melee_engagements;
            if (u.men < b.men && !in_melee) ++c.fire_hits;
            if (u.kind != UNIT_COMMANDER && u.formation == 3 && b.formation != 3) ++c.breaks;
        }
}

}  // namespace

namespace {

// The clock that new battles draw from stands still at a value of the run's seed, so that a
// random-army scenario or a kind request gives the same battle for the same seed.
uint32_t g_draw_clock = 0;
uint32_t runner_draw_clock() { return g_draw_clock; }

std::string save_refusal(const std::string& file, int error) {
    return file + ": " + (error > 0 ? std::strerror(error) : "cannot be written");
}

std::string g_autosave_folder;
std::string g_autosave_failure;

/// The battle's own saves as the program makes them, into the run's folder.
void write_own_save(int32_t type) {
    if (!runner_file_calls.fixed_save_name || !runner_file_calls.write_save_file) {
        g_autosave_failure = g_autosave_folder + ": the battle's own saves cannot be written";
        return;
    }
    const char* name = runner_file_calls.fixed_save_name(type);
    if (name == nullptr) return;
    const std::string path = g_autosave_folder + "/" + name;
    const int error = runner_file_calls.write_save_file(path.c_str());
    if (error != 0 && g_autosave_failure.empty()) g_autosave_failure = save_refusal(path, error);
}

}  // namespace

runner_file_hooks runner_file_calls = {};

namespace {
std::string g_load_refusal;

/// A failed read: the data error the readers left when it names this file, else the code.
vorlak::result refuse_load(const std::string& file, vorlak::result r) {
    const std::string& data_error = last_data_error();
    if (!data_error.empty()) g_load_refusal = data_error;
    else if (r == vorlak::FILE_NOT_FOUND) g_load_refusal = file + ": cannot be opened";
    else g_load_refusal = file + ": refused (result " + std::to_string(r) + ")";
    return r;
}
}  // namespace

const std::string& headless_load_refusal() { return g_load_refusal; }

vorlak::result load_headless_battle(const runner_options& o) {
    g_draw_clock = o.seed * 2654435761u;
    battle_draw_clock = runner_draw_clock;
    reset_battle_globals(o);
    // The tables keep the place owners between battles; a run starts from none, so that
    // it does not depend on what ran before it in the process.
    for (place_record& p : place_table) p.owner = p.initial_owner = NO_OWNER;
    vorlak::random_seed(o.seed);
    g_load_refusal.clear();
    clear_data_error();
    vorlak::result r = read_map_data();
    if (r != vorlak::OK) return refuse_load("the map data", r);
    if (!o.load_file.empty()) {
        // A saved battle goes on from its file alone: nothing of the start runs again.
        std::string error;
        if (!runner_file_calls.load_game_file) return refuse_load(o.load_file, vorlak::FILE_NOT_FOUND);
        const int loaded = runner_file_calls.load_game_file(o.load_file.c_str(), &error);
        if (loaded == 1) return vorlak::OK;
        while (!error.empty() && error.back() == '\n') error.pop_back();
        g_load_refusal = error.empty() ? o.load_file + ": refused" : error;
        return loaded == 0 ? vorlak::FILE_NOT_FOUND : vorlak::INVALID_TEXT;
    }
    if (!o.scenario.empty()) {
        r = load_scenario(o.scenario.c_str(), false);
        if (r != vorlak::OK) return refuse_load(o.scenario, r);
    } else {
        int32_t type = 0, seed = 0;
        r = parse_battle_code(o.code.c_str(), type, seed);
        if (r != vorlak::OK) return refuse_load("battle code " + o.code, r);
        battle_mode_flags |= 8;
        scenario_number = -1;
        r = generate_random_battle(type, seed, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0);
        if (r != vorlak::OK) return refuse_load("battle code " + o.code, r);
    }
    // The scenario's settings may pick a side or pause the start; here nobody plays.
    human_side_mask = 0;
    paused = 0;
    if (player_side < 0 || player_side >= SIDE_COUNT) player_side = 0;
    selected_unit = -1;
    game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    elapsed_minutes = 0;
    update_battle_events();
    if (battle_mode_flags & 8) spread_opposing_units();
    if (!o.begin) return vorlak::OK;
    begin_battle_schedule();
    // Both sides are the computer's: the side the loop does not assess is assessed too.
    if (player_side >= 0 && player_side < SIDE_COUNT) ai_assess_battlefield(player_side, 0);
    return vorlak::OK;
}

void run_headless_battle(const runner_options& o, runner_result& result) {
    scoped_service_recorder recorder;
    result = runner_result{};
    g_end_report_shown = false;
    const battle_loop_hooks saved_hooks = battle_hooks;
    battle_hooks.show_battle_report = report_and_note_end;
    g_autosave_folder = o.autosave_folder;
    g_autosave_failure.clear();
    // Without a folder for them the battle's own saves are not made: a run writes no file.
    battle_hooks.save_game = o.autosave_folder.empty() ? nullptr : write_own_save;
    int32_t last_shells = 0;
    for (;;) {
        if (o.max_ticks >= 0 && result.ticks >= o.max_ticks) break;
        if (result.ticks == o.save_at && !o.save_file.empty()) {
            const int error = runner_file_calls.write_save_file ? runner_file_calls.write_save_file(o.save_file.c_str()) : -1;
            if (error != 0) {
                result.save_failure = save_refusal(o.save_file, error);
                break;
            }
        }
        remember_units();
        const int32_t ended = run_battle_tick();
        ++result.ticks;
        count_changes(result.counts);
        for (int s = 0; s < SIDE_COUNT; ++s) {
            int32_t units = 0;
            for (const unit_record& u : unit_table[s]) units += u.is_used();
            if (units > result.most_units[s]) result.most_units[s] = units;
        }
        result.counts.gun_shots += recorder.log.shell_effects - last_shells;
        last_shells = recorder.log.shell_effects;
        // Nothing reads what the services recorded; keep the log from growing.
        recorder.log.sounds.clear();
        recorder.log.message_lines.clear();
        recorder.log.courier_entries.clear();
        recorder.log.unit_updates.clear();
        recorder.log.context_tips.clear();
        if (o.hash_period > 0 && game_clock % o.hash_period == 0)
            result.hashes.push_back({game_clock, battle_state_hash()});
        if (o.check_invariants && result.invariant_failure.empty()) {
            result.invariant_failure = check_battle_invariants();
            if (!result.invariant_failure.empty()) {
                result.first_failure_tick = game_clock;
                break;
            }
        }
        if (ended) {
            result.ended = true;
            break;
        }
        if (g_end_report_shown) {
            // A battle without a scenario number is not ended by its report: the player
            // leaves it from there, so the run ends here too.
            finish_battle_schedule();
            result.ended = true;
            break;
        }
    }
    battle_hooks = saved_hooks;
    if (!g_autosave_failure.empty() && result.save_failure.empty()) result.save_failure = g_autosave_failure;
}
