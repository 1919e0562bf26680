/** @file wav.cpp The WAVE reader: walks the chunks with every length checked. */
#include "wav.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plat/file_bounds.h"

namespace sound_engine {
namespace {

bool is(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

void append_pcm_bytes(const uint8_t* bytes, size_t size, int32_t bits, std::vector<int16_t>& out) {
    if (bits == 8) {
        out.reserve(out.size() + size);
        for (size_t i = 0; i < size; ++i) out.push_back(static_cast<int16_t>((bytes[i] - 128) * 256));
    } else {
        out.reserve(out.size() + size / 2);
        for (size_t i = 0; i + 1 < size; i += 2) out.push_back(static_cast<int16_t>(le16(bytes + i)));
    }
}

int32_t read_wav(const uint8_t* bytes, size_t size, wav_sound& out) {
    out = wav_sound{};
    if (!bytes || size < 12 || !is(bytes, "RIFF") || !is(bytes + 8, "WAVE")) return WAV_BAD_FORMAT;
    // The RIFF length is often wrong in files written by careless tools; the chunks decide.
    size_t end = std::min<size_t>(size, static_cast<size_t>(le32(bytes + 4)) + 8);
    if (end < 12) end = size;
    size_t at = 12;
    bool have_fmt = false;
    const uint8_t* data = nullptr;
    size_t data_size = 0;
    int32_t bits = 0, rate = 0, channels = 0;  // kept aside: a file refused later leaves `out` empty
    std::vector<uint32_t> cues;
    while (at + 8 <= end) {
        const uint8_t* head = bytes + at;
        const size_t len = le32(head + 4);
        if (len > end - at - 8) return WAV_BAD_FORMAT;
        const uint8_t* body = head + 8;
        if (is(head, "fmt ")) {
            if (len < 16) return WAV_BAD_FORMAT;
            const uint16_t tag = le16(body), ch = le16(body + 2), align = le16(body + 12);
            const uint32_t hz = le32(body + 4);
            bits = le16(body + 14);
            if (tag != 1 || ch < 1 || ch > 2 || (bits != 8 && bits != 16)) return WAV_BAD_FORMAT;
            if (hz < 1000 || hz > 192000 || align != ch * bits / 8) return WAV_BAD_FORMAT;
            rate = static_cast<int32_t>(hz);
            channels = ch;
            have_fmt = true;
        } else if (is(head, "data")) {
            data = body;
            data_size = len;
        } else if (is(head, "cue ")) {
            if (len < 4) return WAV_BAD_FORMAT;
            const uint32_t count = le32(body);
            if (count > (len - 4) / 24) return WAV_BAD_FORMAT;
            for (uint32_t i = 0; i < count; ++i) cues.push_back(le32(body + 4 + 24 * i + 20));
        }
        at += 8 + len + (len & 1);  // chunks are padded to an even length
    }
    if (!have_fmt || !data) return WAV_BAD_FORMAT;
    out.pcm.rate = rate;
    out.pcm.channels = channels;
    const size_t frame_bytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
    append_pcm_bytes(data, data_size - data_size % frame_bytes, bits, out.pcm.samples);
    std::sort(cues.begin(), cues.end());
    out.cues = std::move(cues);
    return WAV_OK;
}

int32_t read_wav_file(const char* path, wav_sound& out) {
    out = wav_sound{};
    if (!path) return WAV_BAD_FILE_OPEN;
    // The engine is a module of its own, loaded beside the programs: it sizes the file as the
    // programs' reader does before reading a byte, to the bound of sound files, and never
    // waits on a pipe or reads a device of that name.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return WAV_BAD_FILE_OPEN;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<uint64_t>(st.st_size) > plat::SOUND_FILE_MAX_BYTES) {
        ::close(fd);
        return !S_ISREG(st.st_mode) ? WAV_BAD_FILE_OPEN : WAV_BAD_FORMAT;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed) return WAV_BAD_FILE_OPEN;
    bytes.resize(got);  // a file that shrank while it was read is read as far as it went
    return read_wav(bytes.data(), bytes.size(), out);
}

}  // namespace sound_engine
