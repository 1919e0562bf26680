/** @file device_sdl.cpp SDL's audio device for output (44.1 kHz stereo 16-bit) and capture
 *  (22,050 Hz mono 16-bit). Only the audio subsystem is started and stopped here: the
 *  program's window keeps its video subsystem. */
#include <SDL.h>

#include <string>

#include "engine.h"

namespace sound_engine {
namespace {

bool audio_started = false;

void output_callback(void*, Uint8* stream, int len) {
    render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len / 4));
}

void capture_callback(void*, Uint8* stream, int len) {
    engine_state& e = engine();
    std::lock_guard g(e.mix.lock());
    if (e.capturing) deliver_capture_locked(reinterpret_cast<const int16_t*>(stream), static_cast<size_t>(len / 2));
}

bool start_audio() {
    if (audio_started) return true;
    // The engine is a guest in its host's process: SDL's audio start also starts its event
    // part, which would turn a terminate or interrupt signal into a quit event that a host
    // drawing without SDL never reads, and the process could no longer be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audio_started = true;
    return true;
}

void stop_audio_if_idle() {
    engine_state& e = engine();
    if (audio_started && !e.sdl_output && !e.sdl_capture) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_started = false;
    }
}

/// Opens one device (0 output, 1 capture) of 16-bit sound into `slot` and starts it: 0, 3
/// without audio, `refused` when the device would not open; `why` tells which and SDL's word.
int32_t open_device(uint32_t& slot, int capture, int rate, int channels, SDL_AudioCallback callback, int32_t refused,
                    std::string& why) {
    if (slot) return 0;
    if (!start_audio()) {
        why = std::string("SDL's audio driver would not start: ") + SDL_GetError();
        return 3;  // no device
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    want.callback = callback;
    slot = SDL_OpenAudioDevice(nullptr, capture, &want, &have, 0);
    if (!slot) {
        why = std::string("no sound device would open (SDL's driver \"") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none") +
              "\": " + SDL_GetError() + ")";
        stop_audio_if_idle();
        return refused;
    }
    SDL_PauseAudioDevice(slot, 0);
    return 0;
}

void close_device(uint32_t& slot) {
    if (slot) SDL_CloseAudioDevice(slot);
    slot = 0;
    stop_audio_if_idle();
}

}  // namespace

int32_t open_sdl_output() {
    std::string why;
    const int32_t r = open_device(engine().sdl_output, 0, OUTPUT_RATE, 2, output_callback, 7, why);
    if (r != 0) output_went_off(why);
    return r;
}

bool sdl_output_playing() {
    const uint32_t slot = engine().sdl_output;
    return slot != 0 && SDL_GetAudioDeviceStatus(slot) == SDL_AUDIO_PLAYING;
}

void close_sdl_output() { close_device(engine().sdl_output); }

int32_t open_sdl_capture() {
    std::string why;  // a missing microphone leaves the output as it is
    return open_device(engine().sdl_capture, 1, CAPTURE_RATE, 1, capture_callback, 3, why);
}

void close_sdl_capture() { close_device(engine().sdl_capture); }

}  // namespace sound_engine
