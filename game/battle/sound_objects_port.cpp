/** @file sound_objects_port.cpp The battle's effects and loops as sound objects. */
#include "game/battle/sound_objects_port.h"

#include "game/model/sound_names.h"
#include "vorlak/sound/sound.h"

namespace {

// Implements the battle sound port with free functions that look up a library sound object by id
// and forward the call. Ids are checked before the lookup, so a bad one does nothing or returns
// false. The two object arrays are allocated on first use and shared by all the functions. Loading
// comes before playing, and free_all comes last because it also shuts the sound service down.
vorlak::effect_sound& effect(int id) {
    static vorlak::effect_sound* effects = new vorlak::effect_sound[SOUND_EFFECT_COUNT];
    return effects[id];
}

vorlak::ambient_sound& loop(int id) {
    // The array is held by a plain pointer and not deleted, so no destructor runs for it at
    // program exit; free_all does the unloading.
    static vorlak::ambient_sound* loops = new vorlak::ambient_sound[AMBIENT_LOOP_COUNT];
    return loops[id];
}

bool valid_effect(int id) { return id >= 0 && id < SOUND_EFFECT_COUNT; }
bool valid_loop(int id) { return id >= 0 && id < AMBIENT_LOOP_COUNT; }

bool driver_suspended() { return vorlak::playback.is_suspended() != 0; }

bool effect_playing(int id) { return valid_effect(id) && effect(id).is_playing() != 0; }

void play_effect(int id, int volume, int pan, int pitch, int delay) {
    if (!valid_effect(id)) return;
    vorlak::effect_sound& e = effect(id);
    e.set_pitch(pitch);
    e.set_volume(volume);
    e.set_pan(pan);
    e.set_delay(delay);
    e.play();
}

void play_loop(int id, int volume, int pan) {
    if (!valid_loop(id)) return;
    vorlak::ambient_sound& l = loop(id);
    l.set_volume(volume);
    l.set_pan(pan);
    l.set_delay(0);
    l.play();
}

void fade_loop(int id) {
    if (valid_loop(id)) loop(id).fade();
}

// The library's 0 becomes true here, so false covers both a bad id and a fade that did not start.
bool fade_effect(int id, int ms) { return valid_effect(id) && effect(id).fade_out(ms) == 0; }

void stop_effect(int id) {
    if (valid_effect(id)) effect(id).stop();
}

// Each case picks one library load sequence. In the setup cases only the result of load_now
// decides success.
bool load_effect(int id, const char* path, effect_load how) {
    if (!valid_effect(id)) return false;
    vorlak::effect_sound& e = effect(id);
    switch (how) {
        case effect_load::setup_now_streamed: e.setup(path, 0x11); return e.load_now() == 0;
        case effect_load::setup_now_menu: e.setup(path, 6); return e.load_now() == 0;
        case effect_load::flags_4: return e.load_with_flags(path, 4) == 0;
        case effect_load::flags_5: return e.load_with_flags(path, 5) == 0;
        case effect_load::mode_1: e.set_mode_flags(1); return e.load(path) == 0;
    }
    // Reached only when how holds a value outside the named enumerators.
    return false;
}

bool load_loop(int id, const char* path) { return valid_loop(id) && loop(id).load(path) == 0; }

void free_all() {
    for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) effect(id).unload();
    for (int id = 0; id < AMBIENT_LOOP_COUNT; ++id) loop(id).unload();
    vorlak::sound_shutdown();
}

// The entries are matched to the struct's members by position. fade_loop and stop_effect share a
// signature, so swapping those two would still compile.
const battle_sound_port port{&driver_suspended, &effect_playing, &play_effect, &play_loop, &fade_loop,
                             &fade_effect,      &stop_effect,    &load_effect, &load_loop, &free_all};

}  // namespace

const battle_sound_port* sound_objects_port() { return &port; }
