/** @file sound_wav.cpp Fuzz target: the WAVE reader on any bytes. */
#include <cstddef>
#include <cstdint>

#include "wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sound_engine::wav_sound w;
    if (sound_engine::read_wav(data, size, w) == sound_engine::WAV_OK) {
        // What was read must be whole frames with its cue points in order.
        if (w.pcm.channels < 1 || w.pcm.channels > 2 || w.pcm.samples.size() % static_cast<size_t>(w.pcm.channels) != 0) __builtin_trap();
        for (size_t i = 1; i < w.cues.size(); ++i)
            if (w.cues[i - 1] > w.cues[i]) __builtin_trap();
    }
    return 0;
}
