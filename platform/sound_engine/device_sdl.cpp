/** @file device_sdl.cpp SDL's audio device for output (44.1 kHz stereo 16-bit) and capture
 *  (22,050 Hz mono 16-bit). Only the audio subsystem is started and stopped here: the
 *  program's window keeps its video subsystem. */
#include <SDL.h>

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

}  // namespace

int32_t open_sdl_output() {
    engine_state& e = engine();
    if (e.sdl_output) return 0;
    if (!start_audio()) return 3;  // no device
    SDL_AudioSpec want{}, have{};
    want.freq = OUTPUT_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = output_callback;
    e.sdl_output = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!e.sdl_output) {
        stop_audio_if_idle();
        return 7;  // the device would not open
    }
    SDL_PauseAudioDevice(e.sdl_output, 0);
    return 0;
}

void close_sdl_output() {
    engine_state& e = engine();
    if (e.sdl_output) SDL_CloseAudioDevice(e.sdl_output);
    e.sdl_output = 0;
    stop_audio_if_idle();
}

int32_t open_sdl_capture() {
    engine_state& e = engine();
    if (e.sdl_capture) return 0;
    if (!start_audio()) return 3;
    SDL_AudioSpec want{}, have{};
    want.freq = CAPTURE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = capture_callback;
    e.sdl_capture = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!e.sdl_capture) {
        stop_audio_if_idle();
        return 3;
    }
    SDL_PauseAudioDevice(e.sdl_capture, 0);
    return 0;
}

void close_sdl_capture() {
    engine_state& e = engine();
    if (e.sdl_capture) SDL_CloseAudioDevice(e.sdl_capture);
    e.sdl_capture = 0;
    stop_audio_if_idle();
}

}  // namespace sound_engine
