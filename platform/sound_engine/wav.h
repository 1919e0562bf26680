/** @file wav.h Reading RIFF "WAVE" sound files into 16-bit samples, with their cue points. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound_engine {

/// Interleaved 16-bit samples at their own rate and channel count.
struct pcm_data {
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;
    size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

struct wav_sound {
    pcm_data pcm;
    std::vector<uint32_t> cues;  ///< cue point frame positions, ascending
};

/// Little-endian fields of RIFF chunks.
inline uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr int32_t WAV_OK = 0, WAV_BAD_FILE_OPEN = 8, WAV_BAD_FORMAT = 17;

/// Parses a whole file image. PCM 8 or 16 bit, 1 or 2 channels, any rate; other chunks are
/// skipped. A short or inconsistent file, a missing "fmt " or "data" chunk, or another
/// encoding is WAV_BAD_FORMAT and leaves `out` empty.
int32_t read_wav(const uint8_t* bytes, size_t size, wav_sound& out);
/// Reads the file first; WAV_BAD_FILE_OPEN when it cannot be read.
int32_t read_wav_file(const char* path, wav_sound& out);

/// Appends raw PCM bytes (8-bit unsigned or 16-bit signed little-endian) as 16-bit samples;
/// a trailing partial sample is ignored.
void append_pcm_bytes(const uint8_t* bytes, size_t size, int32_t bits, std::vector<int16_t>& out);

}  // namespace sound_engine
