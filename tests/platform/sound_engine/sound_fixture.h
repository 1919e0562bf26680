/** @file sound_fixture.h Small sound fixtures for the engine's tests: signals, WAV files in a
 *  temporary folder, rendering from the engine. */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine.h"
#include "tools/wav/wav_writer.h"

namespace sound_test {

inline std::vector<int16_t> constant(size_t n, int16_t v) { return std::vector<int16_t>(n, v); }
inline std::vector<int16_t> ramp(size_t n, int16_t step) {
    std::vector<int16_t> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<int16_t>(static_cast<int>(i) * step);
    return r;
}

/// A folder of its own under the system's temporary folder, removed at the end.
class temp_folder {
public:
    temp_folder() {
        path_ = std::filesystem::temp_directory_path() / ("marro_sound_" + std::to_string(getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
    }
    ~temp_folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string wav(const std::string& name, const wav_tools::wav_format& s, const std::vector<int16_t>& samples) const {
        const std::string p = file(name);
        wav_tools::write_wav(p.c_str(), s, samples);
        return p;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

/// Mixes `frames` stereo frames from the engine's manual device.
inline std::vector<int16_t> render(uint32_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    sound_engine::render(out.data(), frames);
    return out;
}

inline wav_tools::wav_format format(int32_t rate, int32_t channels = 1, int32_t bits = 16) {
    wav_tools::wav_format s;
    s.rate = rate;
    s.channels = channels;
    s.bits = bits;
    return s;
}

}  // namespace sound_test
