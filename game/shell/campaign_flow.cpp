/** @file campaign_flow.cpp The battle start of the main menu, what follows a battle, and the campaign loop over scripts and scenario files. */
#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/battle/tips.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/posture.h"
#include "game/model/random_battle.h"
#include "game/model/scenario.h"
#include "game/shell/data_notices.h"
#include "game/shell/after_action.h"
#include "game/shell/campaign_evening.h"
#include "game/shell/front_end.h"
#include "game/shell/report_rules.h"
#include "game/shell/save_game.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "plat/files.h"
#include "vorlak/core/labels.h"

namespace {

void briefing() {
    if (shell_hook_table.play_objectives_briefing) shell_hook_table.play_objectives_briefing(player_side);
}

/// Clock, view and events of a battle about to start.
void prepare_battle_start() {
    selected_unit = -1;
    game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    elapsed_minutes = 0;
    battle_end_code = 0;
    saved_session.award_count = first_empty_award_entry();
    update_battle_events();
    if (battle_mode_flags & 8) spread_opposing_units();
    tell_data_left_out();
    briefing();
}

void close_session() {
    if (shell_hook_table.close_session) shell_hook_table.close_session();
}

/// A campaign that cannot go on ends with its reason on the screen, as the picker tells it.
void end_campaign_refused(const std::string& reason) {
    tell_battle_refused(reason.c_str());
    checkpoint("campaign_ended");
}

bool ends_in_script(const char* name) {
    const size_t n = std::strlen(name);
    return n > 0 && (name[n - 1] == 'g' || name[n - 1] == 'G');
}

}  // namespace

void start_battle_and_follow() {
    prepare_battle_start();
    for (;;) {
        run_battle();
        close_session();
        if (scenario_flags == 0) break;
        scenario_flags = 0;
        // The places as the map has them, whatever the lesson renamed; a next lesson reads
        // the map again, checked, before it starts.
        read_map_data();
        if (!(battle_mode_flags & 0x10) || scenario_number > 2 || quit_flag) {
            battle_mode_flags &= ~0x10;
            break;
        }
        // The next tutorial follows at once.
        game_clock = 19200;
        game_speed = 1;
        paused = 0;
        quit_flag = 0;
        scenario_flags = 1;
        difficulty = 0;
        battle_mode_flags &= ~0x10;
        reset_battle_tables();
        if (!start_configured_scenario(scenario_number + 1, 0, 0)) return;
        prepare_battle_start();
    }
    after_battle();
}

void go_on_with_saved_network_battle() {
    // The view on the side's first unit, chosen; the loaded clock, deadline and units stand,
    // and the running start minute with them.
    selected_unit = 0;
    if (player_side >= 0 && player_side < SIDE_COUNT)
        for (const unit_record& u : unit_table[player_side])
            if (u.is_used()) {
                view_request = view_centre = {u.x, u.y};
                break;
            }
    reset_ai_assessment_clock();
    reset_tips();
    scenario_number = -1;
    resuming_saved_battle = 1;
    harness_note("saved_network_clock", std::to_string(game_clock) + " " + std::to_string(battle_deadline));
    harness_note("saved_network_side", std::to_string(player_side));
    run_battle();
    close_session();
    after_battle();
}

void after_battle() {
    checkpoint("after_battle");
    // Every battle, single, tutorial or loaded, leads where its winner points; the quit
    // question and the report's main-menu button (the quit flag) keep the menu.
    const int32_t by_winner = battle_winner == 0 ? 0 : battle_winner == 1 ? 1 : 2;
    const int32_t fought = scenario_number;
    scenario_number = checked_next_scenario(campaign_next_scenario[by_winner]);
    // The road of a campaign, battle by battle: what was fought, who won, what comes next.
    harness_note(("campaign_step_" + std::to_string(checkpoint_count("after_battle"))).c_str(),
                 std::to_string(fought) + " " + std::to_string(battle_winner) + " " + std::to_string(scenario_number));
    if (scenario_number == -1) return;
    if (scenario_number >= 90) {
        if (!quit_flag) {
            checkpoint("campaign_end");
            if (shell_hook_table.show_battle_summary) shell_hook_table.show_battle_summary();
            if (shell_hook_table.hall_of_fame) shell_hook_table.hall_of_fame(campaign_score);
            clear_award_list();
        }
        return;
    }
    if (network_mode & 1) return;
    std::snprintf(campaign_script_name, sizeof campaign_script_name, "%c%02u.dlg", player_side == 1 ? 'c' : 'u',
                  static_cast<unsigned>(scenario_number % 100));
    run_campaign_loop();
}

void run_campaign_loop() {
    // A script that names itself again and again would never reach a battle.
    int32_t scripts_in_a_row = 0;
    while (!quit_flag) {
        if (ends_in_script(campaign_script_name)) {
            if (++scripts_in_a_row > 32) {
                end_campaign_refused(std::string(campaign_script_name) +
                                     ": the campaign's scripts name each other and never a battle");
                return;
            }
            show_evening_before(campaign_script_name);
            const int32_t missing = shell_hook_table.run_dialogue_script
                                        ? shell_hook_table.run_dialogue_script(campaign_script_name)
                                        : 1;
            if (missing) {
                // Without its script the campaign cannot know its next battle: it ends.
                end_campaign_refused(std::string(campaign_script_name) + ": the campaign's script cannot be read");
                return;
            }
            continue;
        }
        scripts_in_a_row = 0;
        scenario_number = name_number(campaign_script_name);
        if (scenario_number < 0) return;
        reset_battle_tables();
        // Each battle of a campaign stands on the map as a picked one does: never on a
        // refused one (a blank field, no places, no objectives).
        if (read_battle_map() != vorlak::OK) {
            end_campaign_refused(battle_refusal_text());
            return;
        }
        if (load_scenario(campaign_script_name, false) != vorlak::OK) {
            // A file that is not there leaves no reader's words behind: its name says it.
            const std::string why = battle_refusal_text();
            end_campaign_refused(why.empty() ? std::string(campaign_script_name) + ": the file is missing" : why);
            return;
        }
        prepare_battle_start();
        run_battle();
        after_battle();
        return;
    }
}
