/** @file sound_port.h The narrow way from the battle's sound tables to the sound objects: effects and ambient loops by id. */
#pragma once
#include <cstdint>

/// How an effect file is prepared (the sound objects map these to their own load calls).
enum class effect_load : uint8_t {
    setup_now_streamed,  ///< set up with flags 0x11, then loaded at once (the shots)
    setup_now_menu,      ///< set up with flags 6, then loaded at once (the menu click)
    flags_4,             ///< loaded with flags 4
    flags_5,             ///< loaded with flags 5 (the two long bugle calls)
    mode_1,              ///< mode flags 1, then a plain load (burst and ricochet)
};

/// Installed by the owner of the sound objects; every member may be null. Without a port
/// (or without the member) the battle is silent.
struct battle_sound_port {
    bool (*driver_suspended)() = nullptr;
    bool (*effect_playing)(int id) = nullptr;
    /// volume 0..127, pan -64..63, pitch -1200..1200, delay in milliseconds.
    void (*play_effect)(int id, int volume, int pan, int pitch, int delay) = nullptr;
    void (*play_loop)(int id, int volume, int pan) = nullptr;
    void (*fade_loop)(int id) = nullptr;
    /// Fades a playing effect out over `ms`; false when the fade could not start.
    bool (*fade_effect)(int id, int ms) = nullptr;
    void (*stop_effect)(int id) = nullptr;
    bool (*load_effect)(int id, const char* path, effect_load how) = nullptr;
    bool (*load_loop)(int id, const char* path) = nullptr;
    /// Unloads every effect and loop and stops the sound service.
    void (*free_all)() = nullptr;
};

/// Installs the port (null: silent); returns the previous one.
const battle_sound_port* set_battle_sound_port(const battle_sound_port* port);
const battle_sound_port* battle_sound();
