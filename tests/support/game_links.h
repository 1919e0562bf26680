/** @file game_links.h A test's game folder: links to what the program reads of the game directory, never to what it writes. */
#pragma once
#include <filesystem>

/// Whether the program writes a file of that name, whatever its case: its settings, its saves,
/// its hall of fame and its logs (as scripts/game_links.sh takes them out). Such a file of a
/// game directory is a player's: the program writes through a link, so a test's folder linking
/// it would write over his.
bool program_writes(const std::filesystem::path& name);

/// Links every regular file of the game directory the program only reads into the folder.
void link_game_files(const std::filesystem::path& game, const std::filesystem::path& folder);
