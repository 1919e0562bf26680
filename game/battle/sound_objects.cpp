/** @file sound_objects.cpp The battle's 81 effects and 17 ambient loops as the library's sound objects, behind the battle sound port. */
#include "game/battle/sound_names.h"
#include "game/battle/sound_port.h"
#include "vorlak/sound/sound.h"

namespace {

// Made on first use, so that no sound object is built before the library is.
vorlak::effect_sound& effect(int id) {
    // The first call for any id builds the whole array. The index is not checked here, so callers
    // test it with valid_effect first.
    static vorlak::effect_sound effects[SOUND_EFFECT_COUNT];
    return effects[id];
}

vorlak::ambient_sound& loop(int id) {
    static vorlak::ambient_sound loops[AMBIENT_LOOP_COUNT];
    return loops[id];
}

// The id is used directly as the array index, so the count itself is already out of range.
bool valid_effect(int id) { return id >= 0 && id < SOUND_EFFECT_COUNT; }
bool valid_loop(int id) { return id >= 0 && id < AMBIENT_LOOP_COUNT; }

// The lambdas capture nothing, which lets them convert to the port's plain function pointers.
// Members not assigned here, fade_effect and stop_effect, keep their null default, so callers must
// test for null.
battle_sound_port objects_port() {
    battle_sound_port p;
    p.driver_suspended = [] { return vorlak::playback.is_suspended() != 0; };
    // The range test comes first and short-circuits, so a bad id reads as not playing and never
    // reaches the array.
    p.effect_playing = [](int id) { return valid_effect(id) && effect(id).is_playing() != 0; };
    // All four settings are written before play, so none carries over from the previous use of the
    // same object.
    p.play_effect = [](int id, int volume, int pan, int pitch, int delay) {
        if (!valid_effect(id)) return;
        vorlak::effect_sound& e = effect(id);
        e.set_pitch(pitch);
        e.set_volume(volume);
        e.set_pan(pan);
        e.set_delay(delay);
        e.play();
    };
    p.play_loop = [](int id, int volume, int pan) {
        if (!valid_loop(id)) return;
        vorlak::ambient_sound& a = loop(id);
        a.set_volume(volume);
        a.set_pan(pan);
        // The port's loop call has no delay parameter, so the delay is set to zero each time.
        a.set_delay(0);
        a.play();
    };
    p.fade_loop = [](int id) {
        if (valid_loop(id)) loop(id).fade();
    };
    // Success means the library's load call returned 0; a bad id counts as a failed load.
    p.load_effect = [](int id, const char* path, effect_load how) {
        if (!valid_effect(id)) return false;
        vorlak::effect_sound& e = effect(id);
        switch (how) {
        case effect_load::setup_now_streamed: e.setup(path, 0x11); return e.load_now() == 0;
        case effect_load::setup_now_menu: e.setup(path, 6); return e.load_now() == 0;
        case effect_load::flags_5: return e.load_with_flags(path, 5) == 0;
        case effect_load::mode_1: e.set_mode_flags(1); return e.load(path) == 0;
        // Takes flags_4 as well as any value not named above.
        default: return e.load_with_flags(path, 4) == 0;
        }
    };
    p.load_loop = [](int id, const char* path) { return valid_loop(id) && loop(id).load(path) == 0; };
    // Every object is unloaded before the sound service is shut down.
    p.free_all = [] {
        for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) effect(id).unload();
        for (int id = 0; id < AMBIENT_LOOP_COUNT; ++id) loop(id).unload();
        vorlak::sound_shutdown();
    };
    return p;
}

}  // namespace

/// The port over the library's sound objects: the battle's default (silent without the engine).
const battle_sound_port* sound_objects_port() {
    // Built once on the first call; the returned pointer stays valid until program exit and is not
    // the caller's to free.
    static const battle_sound_port port = objects_port();
    return &port;
}
