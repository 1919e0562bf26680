/** @file saved_game_pieces.cpp The hooks through which the battle screen reaches the saved games, the history, the flat map and the replay. */
#include "game/shell/saved_game_pieces.h"

#include "game/battle/battle_loop.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/view_state.h"
#include "game/shell/flat_map.h"
#include "game/shell/history.h"
#include "game/shell/save_dialogs.h"

void show_battle_replay() {
    overview_map_or_replay(0, 1);
    if (battle_loop_calls.restore_battle_palette) battle_loop_calls.restore_battle_palette();
    terrain_cache_key.x = -1;
}

void install_saved_game_pieces() {
    install_flat_map_view();
    if (!battle_hooks.record_history) battle_hooks.record_history = record_history;
    if (!battle_hooks.save_game) battle_hooks.save_game = [](int32_t type) { save_game_dialog(type); };
    if (!battle_menu_calls.overview_map_or_replay) battle_menu_calls.overview_map_or_replay = overview_map_or_replay;
    if (!battle_menu_calls.save_game_dialog) battle_menu_calls.save_game_dialog = save_game_and_report;
    if (!battle_menu_calls.load_game_dialog)
        battle_menu_calls.load_game_dialog = [](int32_t type) -> int32_t { return load_game_dialog(type) == 0 ? 1 : 0; };
}
