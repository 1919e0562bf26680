/** @file sdl_keys.h SDL key codes to the programs' virtual-key codes. */
#pragma once
#include <SDL.h>

#include <cstdint>

namespace plat::detail {

/// The virtual-key code of an SDL key; 0 for keys the programs do not know.
uint32_t vk_of_sdl_key(SDL_Keycode key);
/// Whether the key types text through SDL's text input (so its character comes from there).
bool sdl_key_types_text(SDL_Keycode key, uint16_t mods);
/// The virtual-key code of a key; a key that types text but has no code of its own (the
/// accented letters of French and German layouts, the symbols of other layouts) is VK_PACKET,
/// so that its key-down is kept and carries the character of its text input.
uint32_t vk_of_typing_key(SDL_Keycode key, bool types_text);

}  // namespace plat::detail
