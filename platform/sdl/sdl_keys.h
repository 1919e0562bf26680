/** @file sdl_keys.h SDL key codes to the programs' virtual-key codes. */
#pragma once
#include <SDL.h>

#include <cstdint>

namespace plat::detail {

/// The virtual-key code of an SDL key; 0 for keys the programs do not know.
uint32_t vk_of_sdl_key(SDL_Keycode key);
/// Whether the key types text through SDL's text input (so its character comes from there).
bool sdl_key_types_text(SDL_Keycode key, uint16_t mods);

}  // namespace plat::detail
