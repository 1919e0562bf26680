/** @file engine.cpp The engine's global state, rendering and the stand-in capture file. */
#include "engine.h"

#include <cstdlib>
#include <cstring>

namespace sound_engine {

// Keeps the single state that drivers, sound objects and the audio callback share, and fills
// output buffers from it. Each render call mixes the voices, counts the frames that were not
// silent and then, while capture runs from a file, hands the recorders the samples due by now, all
// under the mixer's lock. Whether the output still plays is worked out when asked, and finding it
// lost stops every voice. Capture files become mono at the capture rate before they replace the
// current one.
engine_state& engine() {
    static engine_state* state = new engine_state;  // lives until the process ends: SDL's thread may still run
    return *state;
}

output_kind chosen_output() {
    const char* v = std::getenv("SOUND_ENGINE_OUTPUT");
    return v && std::strcmp(v, "manual") == 0 ? output_kind::manual : output_kind::sdl;
}

bool output_plays() {
    engine_state& e = engine();
    // A loss is noticed on being asked and then sticks: this answers false until the open playback
    // driver is closed or a new open succeeds.
    if (e.output_off) return false;
    if (!e.output_open) return true;
    const bool lost = e.output == output_kind::sdl ? !sdl_output_playing() : e.manual_lost;
    if (lost) output_went_off("the sound device was lost while the program ran");
    return !lost;
}

const std::string& output_off_reason() { return engine().off_reason; }

void lose_manual_output() { engine().manual_lost = true; }

void output_went_off(const std::string& reason) {
    engine_state& e = engine();
    e.output_off = true;
    e.off_reason = reason;
    // stop_all takes the mixer lock itself, so this function must not be called with that lock
    // held.
    e.mix.stop_all();
}

void deliver_capture_locked(const int16_t* samples, size_t count) {
    for (capture_sink* s : engine().sinks) s->captured_locked(samples, count);
}

void render(int16_t* out, uint32_t frames) {
    engine_state& e = engine();
    std::lock_guard g(e.mix.lock());
    e.mix.mix_locked(out, frames);
    // The OR of both sides is zero only when both are, so a frame that sounds on one side alone
    // still counts once.
    for (uint32_t i = 0; i < frames; ++i) e.audible_frames += (out[2 * i] | out[2 * i + 1]) != 0 ? 1 : 0;
    if (!e.capturing || e.capture_wav.empty()) return;
    // The stand-in file runs at real time: half a capture frame per output frame.
    e.capture_out_frames += frames;
    // Working from the running total keeps rounding from adding up. With 441 frames per call, 220
    // samples are due after the first call and 441 after the second, so the second delivers 221.
    const uint64_t due = e.capture_out_frames * CAPTURE_RATE / OUTPUT_RATE;
    const size_t left = e.capture_wav.size() - e.capture_wav_pos;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(due - e.capture_delivered, left));
    if (n == 0) return;
    deliver_capture_locked(e.capture_wav.data() + e.capture_wav_pos, n);
    e.capture_wav_pos += n;
    e.capture_delivered += n;
}

uint64_t audible_frames() {
    engine_state& e = engine();
    std::lock_guard g(e.mix.lock());
    return e.audible_frames;
}

uint32_t voices() {
    engine_state& e = engine();
    std::lock_guard g(e.mix.lock());
    return static_cast<uint32_t>(e.mix.voice_count_locked());
}

std::vector<int16_t> to_mono_rate(const pcm_data& pcm, int32_t to_rate) {
    std::vector<int16_t> mono(pcm.frames());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = pcm.channels == 2 ? static_cast<int16_t>((pcm.samples[2 * i] + pcm.samples[2 * i + 1]) / 2) : pcm.samples[i];
    if (pcm.rate == to_rate || mono.empty()) return mono;
    const size_t out_n = static_cast<size_t>(static_cast<uint64_t>(mono.size()) * static_cast<uint64_t>(to_rate) / static_cast<uint64_t>(pcm.rate));
    std::vector<int16_t> out(out_n);
    for (size_t i = 0; i < out_n; ++i) {
        // The source position is i * rate / to_rate, split into a whole sample and a remainder.
        // From 8000 to 22050, output sample 4 gives 32000: source sample 1 plus 9950/22050 of the
        // way to sample 2.
        const uint64_t num = static_cast<uint64_t>(i) * static_cast<uint64_t>(pcm.rate);
        const size_t a = static_cast<size_t>(num / static_cast<uint64_t>(to_rate));
        // The last sample has no successor, so it is blended with itself.
        const size_t b = std::min(a + 1, mono.size() - 1);
        const int64_t frac = static_cast<int64_t>(num % static_cast<uint64_t>(to_rate));
        out[i] = static_cast<int16_t>(mono[a] + (mono[b] - mono[a]) * frac / to_rate);
    }
    return out;
}

int32_t set_capture_file(const char* path) {
    engine_state& e = engine();
    std::vector<int16_t> samples;
    if (path) {
        wav_sound w;
        if (const int32_t r = read_wav_file(path, w); r != WAV_OK) return r;
        samples = to_mono_rate(w.pcm, CAPTURE_RATE);
    }
    // Reading and converting are done before the lock is taken, so rendering does not wait for
    // them, and a failed read leaves the current file in place. A null path arrives here with no
    // samples, which removes the file.
    std::lock_guard g(e.mix.lock());
    e.capture_wav = std::move(samples);
    e.capture_wav_pos = 0;
    return 0;
}

}  // namespace sound_engine
