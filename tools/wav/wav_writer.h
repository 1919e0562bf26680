/** @file wav_writer.h Writing RIFF "WAVE" files: 8- or 16-bit PCM, mono or stereo, any rate,
 *  with optional cue points (briefing narration marks) and extra chunks. Header only. */
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wav_tools {

struct extra_chunk {
    std::string id;  ///< four characters
    std::vector<uint8_t> bytes;
};

struct wav_format {
    int32_t rate = 22050;
    int32_t channels = 1;   ///< 1 or 2
    int32_t bits = 16;      ///< 8 or 16
    std::vector<uint32_t> cues;       ///< frame positions of cue points
    std::vector<extra_chunk> extras;  ///< written between "fmt " and "data"
};

inline void put_u16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(static_cast<uint8_t>(v & 0xff));
    o.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
inline void put_u32(std::vector<uint8_t>& o, uint32_t v) {
    put_u16(o, v & 0xffff);
    put_u16(o, v >> 16);
}
inline void put_id(std::vector<uint8_t>& o, const char* id) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(id[i]));
}
/// Appends a chunk with its header and, for an odd length, the pad byte.
inline void put_chunk(std::vector<uint8_t>& o, const char* id, const std::vector<uint8_t>& body) {
    put_id(o, id);
    put_u32(o, static_cast<uint32_t>(body.size()));
    o.insert(o.end(), body.begin(), body.end());
    if (body.size() & 1) o.push_back(0);
}

/// The whole file image; samples are interleaved 16-bit values (turned into unsigned
/// 8-bit for bits = 8).
inline std::vector<uint8_t> make_wav(const wav_format& s, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> fmt;
    const uint32_t align = static_cast<uint32_t>(s.channels * s.bits / 8);
    put_u16(fmt, 1);
    put_u16(fmt, static_cast<uint32_t>(s.channels));
    put_u32(fmt, static_cast<uint32_t>(s.rate));
    put_u32(fmt, static_cast<uint32_t>(s.rate) * align);
    put_u16(fmt, align);
    put_u16(fmt, static_cast<uint32_t>(s.bits));
    std::vector<uint8_t> data;
    for (int16_t v : samples) {
        if (s.bits == 8)
            data.push_back(static_cast<uint8_t>((v >> 8) + 128));
        else
            put_u16(data, static_cast<uint16_t>(v));
    }
    std::vector<uint8_t> body;
    put_id(body, "WAVE");
    put_chunk(body, "fmt ", fmt);
    if (!s.cues.empty()) {
        std::vector<uint8_t> cue;
        put_u32(cue, static_cast<uint32_t>(s.cues.size()));
        for (size_t i = 0; i < s.cues.size(); ++i) {
            put_u32(cue, static_cast<uint32_t>(i + 1));  // id
            put_u32(cue, s.cues[i]);                     // play order position
            put_id(cue, "data");
            put_u32(cue, 0);  // chunk start
            put_u32(cue, 0);  // block start
            put_u32(cue, s.cues[i]);
        }
        put_chunk(body, "cue ", cue);
    }
    for (const auto& e : s.extras) put_chunk(body, e.id.c_str(), e.bytes);
    put_chunk(body, "data", data);
    std::vector<uint8_t> file;
    put_id(file, "RIFF");
    put_u32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

/// Writes the file; false when it cannot be written whole.
inline bool write_wav(const char* path, const wav_format& s, const std::vector<int16_t>& samples) {
    const std::vector<uint8_t> bytes = make_wav(s, samples);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace wav_tools
