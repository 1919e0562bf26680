/** @file sdl_keys.cpp The key table of the SDL back end. */
#include "sdl_keys.h"

#include "plat/input.h"

namespace plat::detail {

// Turns SDL key codes into virtual-key codes and tells which presses bring a text-input event. One
// lookup gives the code, another function judges whether the key types, and a third joins them,
// putting VK_PACKET where a typing key has no code. The back end holds a typing key's press until
// its character arrives, so a wrong answer here delays the press or loses its character.
uint32_t vk_of_sdl_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return uint32_t('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return uint32_t('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + uint32_t(k - SDLK_F1);
    // SDL numbers the keypad 1 to 9 with 0 after 9, so 0 has its own case below; keypad 5 gives
    // VK_NUMPAD0 + 1 + 4.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + uint32_t(k - SDLK_KP_1);
    switch (k) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_ENTER:
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

bool sdl_key_types_text(SDL_Keycode k, uint16_t mods) {
    // Right Alt is left out of the mask because as AltGr it types characters on many layouts.
    if (mods & (KMOD_CTRL | KMOD_LALT)) return false;
    // Printable ASCII only: Escape, Tab, Return and Backspace lie below 32, and Delete is 127.
    if (k >= 32 && k < 127) return true;
    if (k >= SDLK_KP_1 && k <= SDLK_KP_0) return true;
    switch (k) {
    case SDLK_KP_MULTIPLY: case SDLK_KP_PLUS: case SDLK_KP_MINUS: case SDLK_KP_PERIOD: case SDLK_KP_DIVIDE:
        return true;
    default:
        // Keys of other layouts carry their Unicode character as key code (accented letters,
        // the symbols of the AZERTY digit row); the text input event brings the character.
        return k >= 0xA0 && (k & SDLK_SCANCODE_MASK) == 0;
    }
}

// An é key (0xE9) has no code in the table, so it becomes VK_PACKET when it types and 0, which the
// back end drops, when Ctrl is held.
uint32_t vk_of_typing_key(SDL_Keycode k, bool types_text) {
    const uint32_t vk = vk_of_sdl_key(k);
    if (vk != 0) return vk;
    return types_text ? VK_PACKET : 0;
}

}  // namespace plat::detail
