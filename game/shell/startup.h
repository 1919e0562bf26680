/** @file startup.h The program's entry: start-up, the menu loop and shutdown. */
#pragma once
#include <cstdint>

/// 0 after a normal end, 1 when start-up failed (the steps that had started are stopped).
int win_main();

/// The pieces of the program into the tables of calls, as the start does once the main window
/// is up: films, the battle screen, the after-action screens, the menu's screens, the picker,
/// and the network battle through shell_hook_table.install_multiplayer_pieces.
void install_program_pieces();

/// The start-up steps that can fail, for tests of the recovery.
enum class win_main_step : int32_t { none, back_end, version, library, labels, window, display };
/// The step, when reached, fails as if its service had refused; none removes the fault.
void inject_win_main_fault(win_main_step step);
