/** @file battle_keys_saved.cpp The battle keys that reach the saved games and the flat map: S saves, L loads, @ shows the whole field. */
#include "game/battle/battle_input.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/battle/view_state.h"
#include "game/model/battle_tables.h"

int32_t saved_game_key(int32_t c) {
    switch (c) {
    case 'S':
        if (battle_menu_calls.save_game_dialog) battle_menu_calls.save_game_dialog(-1);
        return 1;
    case 'L':
        // A loaded battle goes on from its own view.
        if (battle_menu_calls.load_game_dialog && battle_menu_calls.load_game_dialog(-1) == 1) {
            // The loaded battle's own countdown to its end report starts again from half an
            // hour, with the minutes already fought set to the same.
            view_request = view_centre;
            // The load forgot the opponent's plans and planning clock; it plans again from
            // the loaded field now, not when its first commander next decides.
            assess_computer_side_now();
            elapsed_minutes = 30;
            minutes_to_end = 30;
        }
        return 1;
    case '@':
        if (battle_menu_calls.overview_map_or_replay) battle_menu_calls.overview_map_or_replay(7, 1);
        if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
        terrain_cache_key.x = -1;
        return 1;
    default:
        return 0;
    }
}
