/** @file loaded_play.h A battle just taken from a saved game, played on briefly the way the program would: drawn, run, reported and awarded. */
#pragma once
#include <cstdint>
#include <string>

/// Draws one frame of the battle at the view the file gave (terrain and overlay, onto
/// battle_screen when one is set), runs `ticks` ticks with the tables checked after each,
/// then evaluates the battle report and the awards. The first broken rule, or "".
std::string play_loaded_battle(int32_t ticks);
