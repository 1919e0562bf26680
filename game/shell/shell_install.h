/** @file shell_install.h Installs the shell into the battle's tables of calls upward. */
#pragma once

/// Fills battle_shell_calls (preferences, history, the summary and the hall of fame) and
/// runner_file_calls (saved games of a headless run).
void install_shell_calls();
