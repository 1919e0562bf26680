/** @file file_reasons.h Why a file could not be read or written, in the player's language. */
#pragma once
#include <string>

#include "vorlak/dialog/popup.h"

/// The reason of a file error for a message to the player: the common reasons from the
/// language's menu texts, any other in the system's words.
std::string player_file_reason(int error);
/// The reason a write of the file `name` was refused, as player_file_reason gives it; but a
/// refusal (EACCES, EPERM) to write a file that is not there is its folder's, which takes no
/// new file, and is told as such.
std::string player_write_reason(int error, const char* name);

/// Shows a message of the section "menu" over the current screen and waits for the player,
/// `idle` running meanwhile (the harness's script when null); `checkpoint_name` is passed
/// first. Its one button is the description's own.
void show_menu_message(const char* key, const char* checkpoint_name, vorlak::idle_function idle = nullptr);
