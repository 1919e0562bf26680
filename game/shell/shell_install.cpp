/** @file shell_install.cpp The shell's calls in the battle's tables: what the battle screen and the headless runner ask of the shell. */
#include "game/shell/shell_install.h"

#include <string>

#include "game/battle/battle_runner.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/shell/history.h"
#include "game/shell/save_game.h"
#include "game/shell/screen_hooks.h"
#include "game/shell/settings.h"

void install_shell_calls() {
    battle_shell_calls.save_interface_prefs = save_interface_prefs;
    battle_shell_calls.reset_history = reset_history;
    // The menu's own hooks answer, as they stand when the battle asks.
    battle_shell_calls.show_battle_summary = [] {
        if (shell_hook_table.show_battle_summary) shell_hook_table.show_battle_summary();
    };
    battle_shell_calls.hall_of_fame = [](int32_t score) {
        if (shell_hook_table.hall_of_fame) shell_hook_table.hall_of_fame(score);
    };
    runner_file_calls.load_game_file = [](const char* path, std::string* error_text) {
        return load_game_file(path, error_text);
    };
    runner_file_calls.write_save_file = write_save_file;
    runner_file_calls.fixed_save_name = fixed_save_name;
}
