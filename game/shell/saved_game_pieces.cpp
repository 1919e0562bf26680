/** @file saved_game_pieces.cpp The hooks through which the battle screen reaches the saved games, the history, the flat map and the replay. */
#include "game/shell/saved_game_pieces.h"

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/view_state.h"
#include "game/battle/battle_services.h"
#include "game/shell/flat_map.h"
#include "game/shell/flat_map_transform.h"
#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "game/shell/history.h"
#include "game/shell/save_dialogs.h"

void show_battle_replay() {
    overview_map_or_replay(0, 1);
    if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
    terrain_cache_key.x = -1;
}

void show_whole_field_map() {
    overview_map_or_replay(7, 1);
    if (battle_screen == nullptr) return;
    checkpoint("flat_map_shown");
    // The map stays up until a key or a click; a click sends the view to that point.
    for (;;) {
        if (quit_flag) break;
        pump_mouse_input();
        if (input_record.button == 1) {
            int32_t x = 0, y = 0;
            map_view_to_world(input_record.design_x, input_record.design_y, x, y);
            view_request = {x, y};
            break;
        }
        if (poll_key()) break;
        wait_hundredths(2, 0);
    }
    flush_input();
}

void install_saved_game_pieces() {
    install_flat_map_view();
    install_saved_game_file_window();
    if (!battle_hooks.record_history) battle_hooks.record_history = record_history;
    if (!battle_hooks.save_game) battle_hooks.save_game = [](int32_t type) { save_game_dialog(type); };
    if (!battle_menu_calls.overview_map_or_replay)
        battle_menu_calls.overview_map_or_replay = [](int32_t shift, int32_t scale) {
            // The map key's whole field waits for the player; the replay runs its own loop.
            if (shift == 7) show_whole_field_map();
            else overview_map_or_replay(shift, scale);
        };
    if (!battle_menu_calls.save_game_dialog) battle_menu_calls.save_game_dialog = save_game_and_report;
    if (!battle_menu_calls.load_game_dialog)
        battle_menu_calls.load_game_dialog = [](int32_t type) -> int32_t { return load_game_dialog(type) == 0 ? 1 : 0; };
}
