/** @file save_dialogs.h Saving and loading a game as the player does it: the file names, the file window, the outcome texts and the popups. */
#pragma once
#include <cstdint>
#include <string>

/// The window in which the player picks a saved game's file: the folder it lists first and
/// the proposed name in, chosen path out; false when the player cancelled. Null while no file
/// window is installed: every choice then counts as cancelled (fixed names still save and load).
extern bool (*saved_game_file_window)(bool saving, const char* folder, const char* proposed, std::string& chosen);

/// The longest name the file window proposes.
constexpr size_t FILE_WINDOW_NAME_MAX = 64;

/// Installs the library's file window as saved_game_file_window: placed at (68, 52) of the
/// 640 x 480 layout, 499 x 304, in font 2, over its frame; ".SAV" files of the folder given.
void install_saved_game_file_window();

/// Saves the game. Types 4, 5 and 6 write "autosave.sav", "quit.sav" and "end.sav"; any
/// other type lets the player choose the file (proposing "<side>_<title> <clock>.sav") and
/// makes the choice "Latest Save". 1 when the player cancelled, else 0, with the outcome
/// (" Game has been saved.\n" or " Game NOT saved.\n" and its reason, then
/// " Press key to continue.\n") in text_buffer.
int save_game_dialog(int type);

/// Loads a game: types 5 and 6 read "quit.sav" and "end.sav", any other type lets the player
/// choose and keeps the choice as "Latest Save". The window opens in the folder of "Latest
/// Save" (the current one when that folder is gone) and proposes its name only when a saved
/// game of that name is there. 0 when a game was
/// loaded, 1 when cancelled or refused (a refused file leaves the game as it was and says why).
int load_game_dialog(int type);

/// save_game_dialog and, unless cancelled, its outcome shown until a key or click.
int32_t save_game_and_report(int32_t type);

/// The outcome of a save that ended with system error `error` (0: saved), as the player
/// reads it: saved or not; for a failure its reason (no write access (13) and a full disk
/// (28) in the game's words, any other in the system's) and the file (fitted to the box);
/// and the request for a key.
std::string save_outcome_text(int error, const std::string& file = std::string());

/// A file's path as a message box shows it: whole when it is short, else its end behind
/// "...", so that the box holds it whatever its length.
std::string fit_path_to_box(const std::string& path);
