/** @file sound_objects_port.h The battle's sound port over the library's sound objects: the
 *  81 effects and 17 ambient loops of the sound tables, played through the sound engine. */
#pragma once
#include "game/battle/sound_port.h"

/// The port to install with set_battle_sound_port once the sound service is started
/// (sound_init). Its free_all unloads every effect and loop and stops the sound service.
const battle_sound_port* sound_objects_port();
