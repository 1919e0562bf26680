/** @file screen_png.cpp An uncompressed PNG writer (stored deflate blocks) over the virtual screen. */
#include "support/screen_png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "plat/screen.h"

namespace golden {

namespace {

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

void put_be32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    put_be32(out, crc32(out, start));
}

}  // namespace

bool save_screen_png(const std::string& path, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        x = 0;
        y = 0;
        width = plat::screen_width();
        height = plat::screen_height();
    }
    x = std::clamp(x, 0, plat::screen_width());
    y = std::clamp(y, 0, plat::screen_height());
    width = std::min(width, plat::screen_width() - x);
    height = std::min(height, plat::screen_height() - y);
    if (width <= 0 || height <= 0) return false;
    plat::rgb pal[256];
    plat::get_screen_palette(0, 256, pal);
    const uint8_t* pixels = plat::screen_pixels();
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (3 * static_cast<size_t>(width) + 1));
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);
        const uint8_t* line = pixels + static_cast<size_t>(y + row) * plat::screen_width() + x;
        for (int col = 0; col < width; ++col) {
            const plat::rgb c = pal[line[col]];
            raw.push_back(static_cast<char>(c.r));
            raw.push_back(static_cast<char>(c.g));
            raw.push_back(static_cast<char>(c.b));
        }
    }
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
    put_be32(z, (b << 16) | a);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_be32(header, static_cast<uint32_t>(width));
    put_be32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", "");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

std::string screenshot_path(const std::string& name) { return std::string(MARRO_BINARY_DIR) + "/screens/" + name + ".png"; }

}  // namespace golden
