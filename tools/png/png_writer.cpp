/** @file png_writer.cpp PNG chunks, their CRC, and a zlib stream of stored blocks. */
#include "tools/png/png_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace png_tools {

namespace {

void put_u32_be(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

uint32_t crc32(const std::string& bytes, size_t from) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

/// Length, type, data and the CRC over type and data.
void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32_be(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    put_u32_be(out, crc32(out, start));
}

/// A zlib stream holding `raw` in stored blocks of at most 65535 bytes; an empty input still
/// gets its one (final, empty) block.
std::string stored_zlib(const std::string& raw) {
    std::string z("\x78\x01", 2);
    uint32_t a = 1, b = 0;
    for (char ch : raw) {
        a = (a + static_cast<uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0;;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        at += n;
        if (last) break;
    }
    put_u32_be(z, (b << 16) | a);
    return z;
}

}  // namespace

std::string encode_rgb_png(int width, int height, const std::string& raw) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32_be(header, static_cast<uint32_t>(width));
    put_u32_be(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", stored_zlib(raw));
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace png_tools
