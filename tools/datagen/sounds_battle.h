/** @file sounds_battle.h Writes the battle's 81 effects, 17 ambient loops and the two anthems into "sounds/". */
#pragma once
#include <string>

namespace datagen {

/// False when a file cannot be written.
bool write_battle_sounds(const std::string& game_dir);

}  // namespace datagen
