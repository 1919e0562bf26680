/** @file battle_install.h Installs the battle screen into the battle model's table of calls. */
#pragma once

/// Fills model_hook_table with the battle screen's sounds, shell flights, tips, the reset of
/// its own state and the generator's progress line. Every entry it serves is replaced.
void install_battle_calls();
