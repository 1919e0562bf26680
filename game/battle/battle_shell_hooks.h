/** @file battle_shell_hooks.h What the battle screen asks of the shell and the network battle besides its loop, schedule and menus: installed by them at start-up. */
#pragma once
#include <cstdint>

/// Every entry may be null (the piece above is not there); each says what the battle then does.
struct battle_shell_hooks {
    /// Writes the interface preferences to the configuration file. Absent: they are kept
    /// in memory only.
    void (*save_interface_prefs)();
    /// Empties the battle history as the tables are emptied. Absent: no history is kept.
    void (*reset_history)();
    /// Network battle: sends the game speed to the other players. Absent: nothing.
    void (*send_game_speed)();
    /// The campaign's closing summary. Absent: none.
    void (*show_battle_summary)();
    /// The hall of fame (-1: shown without a new score). Absent: none.
    void (*hall_of_fame)(int32_t score);
};
extern battle_shell_hooks battle_shell_calls;
