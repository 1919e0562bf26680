/** @file after_action_install.cpp Puts the report, its pages, the summary and the tutorial engine into the hook tables of the battle and the program. */
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_verdict.h"
#include "game/shell/after_action.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/tutorial.h"
#include "game/shell/tutorial_internal.h"

namespace {

/// The menus ask the report in mode 1 for the verdict alone (end now): a status report
/// that neither waits nor stays up, answered with victory_state.
int32_t report_for_menus(int32_t mode) {
    if (mode != 1) return show_battle_report(mode);
    report_asking = 1;
    show_battle_report(0);
    report_asking = 0;
    return victory_state;
}

}  // namespace

void install_after_action_pieces() {
    battle_hooks.show_battle_report = show_battle_report;
    battle_hooks.tutorial_stop = tutorial_stop;
    battle_hooks.tutorial_time_up = tutorial_time_up;
    battle_loop_calls.tutorial_tick = tutorial_tick;
    battle_loop_calls.hide_tutorial_window = tutorial_hide_window;
    battle_loop_calls.show_tutorial_window = tutorial_show_window;
    battle_menu_calls.assign_command_to_player = assign_command_to_player;
    battle_menu_calls.show_battle_report = report_for_menus;
    battle_menu_calls.run_order_of_battle = run_order_of_battle;
    battle_menu_calls.show_courier_log = show_courier_log;
    battle_menu_calls.order_of_battle_click = order_of_battle_click;
    battle_menu_calls.courier_log_click = courier_log_click;
    shell_hook_table.show_battle_summary = show_battle_summary;
    shell_hook_table.load_tutorial_art = [] { load_tutorial_art(); };
}
