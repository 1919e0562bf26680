/** @file sounds_voice.cpp Runs espeak-ng into a temporary WAV file and reads it back (bounded). */
#include "sounds_voice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace datagen {

namespace {

// Text becomes samples by running espeak-ng through the shell into a temporary WAV file, parsing
// that file and trimming its quiet ends. A failed run or a file that cannot be read as 16-bit PCM
// ends as an empty wave, not as an error, while a missing espeak-ng gives a plain tone. Shouts by
// several men are layered from repeated spoken lines with varied voice, pitch, speed and start,
// over a low rumble. The little-endian byte readers check no bounds, so their callers must first
// make sure the bytes are there.
uint32_t u32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) | (static_cast<uint8_t>(b[at + 2]) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
// Low byte first: 0x22 0x56 reads as 0x5622, which is 22050. The casts to uint8_t keep a negative
// char from spreading its sign into the high byte.
uint16_t u16(const std::string& b, size_t at) { return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8)); }

/// 16-bit mono PCM of a WAV file, resampled to SOUND_RATE; empty when it is not one.
wave read_wav(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
    int rate = 0, channels = 0, bits = 0;
    // Walks the chunks after the 12-byte header; each needs 8 bytes for its name and length before
    // it can be read.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        uint32_t len = u32(bytes, at + 4);
        // espeak-ng writes its data length as "unknown" when it streams: take the rest.
        if (len > bytes.size() - at - 8) len = static_cast<uint32_t>(bytes.size() - at - 8);
        // The format fields sit in the first 16 bytes of the chunk body, which the length test
        // guarantees. This chunk has to come before the data, since samples are accepted only once
        // bits, channels and rate are known.
        if (id == "fmt " && len >= 16) {
            channels = u16(bytes, at + 10);
            rate = static_cast<int>(u32(bytes, at + 12));
            bits = u16(bytes, at + 22);
        } else if (id == "data" && bits == 16 && channels >= 1 && rate > 0) {
            // A partial frame at the end is dropped. With several channels only the first is kept,
            // as the loop steps over whole frames.
            const size_t frames = len / (2 * static_cast<size_t>(channels));
            wave in(frames);
            for (size_t i = 0; i < frames; ++i)
                in[i] = static_cast<int16_t>(u16(bytes, at + 8 + i * 2 * channels)) / 32768.0f;
            if (rate == SOUND_RATE) return in;
            wave out(static_cast<size_t>(frames * static_cast<double>(SOUND_RATE) / rate));
            for (size_t i = 0; i < out.size(); ++i) {
                // Linear interpolation between the two nearest input frames. From 16000 Hz, output
                // 3 falls at 2.18 and takes about 82% of frame 2 and 18% of frame 3. The index is
                // capped at the last frame, and with no frames the loop does not run.
                const double src = i * static_cast<double>(rate) / SOUND_RATE;
                const size_t k = static_cast<size_t>(src);
                const double f = src - k;
                out[i] = static_cast<float>(in[std::min(k, frames - 1)] * (1 - f) + in[std::min(k + 1, frames - 1)] * f);
            }
            return out;
        }
        // Chunks are padded to an even length, so one of 5 bytes takes up 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return {};
}

// Within single quotes the shell leaves all characters alone except the quote itself, which is
// written by closing the string, adding an escaped quote and opening it again.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace

bool voice_available() {
    // The static initialiser runs the probe, and prints its message, on the first call only.
    static const bool available = [] {
        const bool ok = std::system("espeak-ng --version >/dev/null 2>&1") == 0;
        if (!ok) std::fprintf(stderr, "datagen: espeak-ng not found: the spoken lines are plain tones\n");
        return ok;
    }();
    return available;
}

wave speak(const std::string& text, const voice_style& style) {
    if (!voice_available()) {
        wave w(static_cast<size_t>(0.4 * SOUND_RATE));
        for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<float>(0.3 * std::sin(6.2831853 * 330.0 * i / SOUND_RATE));
        return w;
    }
    namespace fs = std::filesystem;
    static int serial = 0;
    // The process id separates generators running at the same time, and the counter separates
    // calls within one.
    const fs::path file = fs::temp_directory_path() / ("datagen_voice_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".wav");
    const std::string command = std::string("espeak-ng -v ") + style.voice + " -p " + std::to_string(style.pitch) + " -s " +
                                std::to_string(style.speed) + " -w " + quoted(file.string()) + " " + quoted(text) + " >/dev/null 2>&1";
    wave w;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        w = read_wav(bytes);
    }
    // With an error code, remove does not throw when espeak-ng left no file behind.
    std::error_code ec;
    fs::remove(file, ec);
    // Trim the silence espeak leaves at the ends.
    size_t first = 0, last = w.size();
    while (first < last && std::fabs(w[first]) < 0.01f) ++first;
    while (last > first && std::fabs(w[last - 1]) < 0.01f) --last;
    // If all samples are below 0.01 the two ends meet and the result is empty.
    return wave(w.begin() + static_cast<std::ptrdiff_t>(first), w.begin() + static_cast<std::ptrdiff_t>(last));
}

wave crowd(const std::string& text, int voices, int base_pitch, uint64_t seed) {
    rng r(seed);
    const char* kinds[4] = {"en-us+m3", "en+m1", "en-us+m7", "en+m4"};
    wave w;
    for (int v = 0; v < voices; ++v) {
        voice_style s;
        s.voice = kinds[v % 4];
        // Only the top of the range is capped, so base_pitch should be at least 12 to keep the
        // pitch from going below 0.
        s.pitch = std::min(99, base_pitch + r.range(-12, 13));
        s.speed = 150 + r.range(-20, 30);
        mix_into(w, speak(text, s), r.unit() * 0.35, 0.6);
    }
    // Made exactly as long as the mixed voices, so it has to come after them. A rumble peaks at
    // 0.6, so at this gain it adds at most 0.15 before normalising.
    mix_into(w, rumble(seed, w.size() / static_cast<double>(SOUND_RATE), 900, 1.5), 0, 0.25);
    normalise(w, 0.85);
    return w;
}

}  // namespace datagen
