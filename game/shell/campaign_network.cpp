/** @file campaign_network.cpp The next battle by the winner, and the save of a network campaign from the report. */
#include "game/shell/campaign_network.h"

#include <cstdio>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables.h"
#include "game/model/random_battle.h"
#include "game/model/scenario.h"
#include "game/battle/input_record.h"
#include "game/battle/harness.h"
#include "game/shell/save_dialogs.h"
#include "game/shell/save_game.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"

int32_t next_scenario_by_winner() {
    const int32_t index = battle_winner == 0 ? 0 : battle_winner == 1 ? 1 : 2;
    return checked_next_scenario(campaign_next_scenario[index]);
}

void run_campaign_script_for_next() {
    char name[16];
    std::snprintf(name, sizeof name, "%c%02u.dlg", player_side == 1 ? 'c' : 'u',
                  static_cast<unsigned>(scenario_number < 0 ? 0 : scenario_number % 100));
    if (shell_hook_table.run_dialogue_script) shell_hook_table.run_dialogue_script(name);
    scenario_number = next_scenario_by_winner();
}

void save_network_campaign() {
    // The ended battle as it stands: whatever goes wrong below, the report goes on with it.
    const snapshot_ptr ended = capture_game();
    save_game_dialog(SAVE_TYPE_QUIT);
    // A quit save that did not reach its file leaves an older "quit.sav" there (a read-only
    // one, say): that file no longer holds this battle.
    if (text_buffer != save_outcome_text(0)) harness_note("campaign_save", "quit.sav not saved");
    const auto back_to_the_ended_battle = [&] {
        commit_game(*ended);
        battle_end_code = 1;
        battle_ended = 1;
        network_mode = 1;
    };
    run_campaign_script_for_next();
    if (scenario_number == -1 || scenario_number >= 90) return;
    reset_battle_tables();
    if (read_scenario_by_number(scenario_number, 0) != 1) {
        // The next battle cannot be read: nothing of it is offered, nothing of this one lost.
        harness_note("campaign_save", "next scenario unreadable");
        back_to_the_ended_battle();
        return;
    }
    view_request = {-1, -1};
    zoom_level = 7;
    view_direction = -1;
    elapsed_minutes = 0;
    game_speed = 1;
    paused = 0;
    key_pause = 0;
    game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    post_message_line("");
    add_courier_message("", -1, -1);
    battle_ended = 0;
    battle_end_code = 0;
    network_mode = 0;
    quit_flag = 0;
    update_battle_events();
    spread_opposing_units();
    save_game_dialog(-1);
    // The ended battle comes back from the copy kept above, never from "quit.sav", which may
    // hold an older battle when its save failed.
    back_to_the_ended_battle();
}
