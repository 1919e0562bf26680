/** @file saved_game_pieces.h Installs the saved games, the battle history, the flat map and the replay into the battle screen's hooks. */
#pragma once
#include <cstdint>

/// The battle report's replay button and the menus' replay entry: the replay of the battle
/// history over the view, then the battle palette again (the report calls it after a
/// battle; nothing happens without history).
void show_battle_replay();

/// The map key: the whole field on the flat map until a key or a click; a click sends the
/// view to the clicked point.
void show_whole_field_map();

/// Installs every piece of this module that another module reaches through a hook: the
/// history recorder, the saves of the battle loop, the menu entries and keys of saving,
/// loading, the flat map and the replay, and the view's overview at zoom 10 and above.
void install_saved_game_pieces();
