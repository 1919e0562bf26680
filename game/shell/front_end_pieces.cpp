/** @file front_end_pieces.cpp Installs the briefings and front-end screens into the hooks of the menu, the battle loop and the battle menus. */
#include "game/shell/front_end_pieces.h"

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/shell/briefing.h"
#include "game/shell/dialogue_script.h"
#include "game/shell/front_screens.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "game/shell/screen_hooks.h"

void install_front_end_pieces() {
    shell_hooks& h = shell_hook_table;
    if (!h.run_dialogue_script) h.run_dialogue_script = run_dialogue_script;
    if (!h.play_objectives_briefing) h.play_objectives_briefing = play_objectives_briefing;
    if (!h.restore_battle_palette) h.restore_battle_palette = restore_battle_palette;
    if (!battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette = restore_battle_palette;
    if (!h.hall_of_fame) h.hall_of_fame = hall_of_fame;
    if (!battle_menu_calls.run_options_screen) battle_menu_calls.run_options_screen = [] { run_options_screen(); };
    if (!battle_menu_calls.options_screen_click) battle_menu_calls.options_screen_click = options_screen_click;
    if (!battle_menu_calls.preferences_screen)
        battle_menu_calls.preferences_screen = [] {
            preferences_screen();
            save_interface_prefs();
            // The order sheet brought its own colours: the battle's come back.
            restore_battle_palette();
        };
}
