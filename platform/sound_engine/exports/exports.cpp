/** @file exports.cpp The C entries of sound.so: the ten ordinals, plus the manual device's
 *  render and the stand-in microphone file for programs and tests without audio hardware, and
 *  what the library logs when the output does not play. */
#include <cstdint>

#include "../engine.h"

#define SOUND_EXPORT extern "C" __attribute__((visibility("default")))

SOUND_EXPORT int32_t ordinal_1(plat::engine_sound** out, const char* path, int32_t kind) {
    return sound_engine::create_sound(out, path, kind);
}
SOUND_EXPORT int32_t ordinal_2(plat::engine_sound* s) { return sound_engine::release_sound(s); }
SOUND_EXPORT int32_t ordinal_3(int32_t a, int32_t b) { return sound_engine::start(a, b); }
SOUND_EXPORT int32_t ordinal_4() { return sound_engine::stop(); }
SOUND_EXPORT int32_t ordinal_5(plat::engine_driver** out, int32_t p) { return sound_engine::create_playback(out, p); }
SOUND_EXPORT int32_t ordinal_6() { return sound_engine::destroy_playback(); }
SOUND_EXPORT int32_t ordinal_7(plat::engine_driver** out, int32_t p) { return sound_engine::create_aux(out, p); }
SOUND_EXPORT int32_t ordinal_8() { return sound_engine::destroy_aux(); }
SOUND_EXPORT int32_t ordinal_9(plat::engine_driver** out, int32_t p) { return sound_engine::create_capture(out, p); }
SOUND_EXPORT int32_t ordinal_10() { return sound_engine::destroy_capture(); }

/// Mixes `frames` stereo frames when the engine runs on the manual device (SOUND_ENGINE_OUTPUT=manual).
SOUND_EXPORT void sound_engine_render(int16_t* out, uint32_t frames) { sound_engine::render(out, frames); }
/// Output frames the engine has mixed with sound in them (a run's proof that it was heard).
SOUND_EXPORT uint64_t sound_engine_audible_frames() { return sound_engine::audible_frames(); }
/// Voices in the mixer now (a sound that has ended and been let go leaves none behind).
SOUND_EXPORT uint32_t sound_engine_voices() { return sound_engine::voices(); }
/// Names a WAV file that stands in for the microphone (null: the real device again).
SOUND_EXPORT int32_t sound_engine_capture_file(const char* path) { return sound_engine::set_capture_file(path); }
/// Why the engine's output does not play (the device refused to open, or was lost), or an
/// empty text while it plays.
SOUND_EXPORT const char* sound_engine_off_reason() {
    sound_engine::output_plays();
    return sound_engine::output_off_reason().c_str();
}
/// The manual device is gone, as an unplugged device would be.
SOUND_EXPORT void sound_engine_lose_output() { sound_engine::lose_manual_output(); }
