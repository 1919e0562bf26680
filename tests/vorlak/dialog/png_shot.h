/** @file png_shot.h Writes a part of the virtual screen as a PNG picture (stored, uncompressed blocks) for a person to look at. */
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "plat/screen.h"

namespace dlg {

namespace png_detail {

inline uint32_t crc(const uint8_t* data, size_t n, uint32_t c = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c;
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

inline void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    put32(out, uint32_t(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
}

}  // namespace png_detail

/// The screen rectangle (x, y, w, h) through the screen palette into an RGB PNG. False when
/// the rectangle leaves the screen or the file cannot be written.
inline bool write_screen_png(const std::string& path, int x, int y, int w, int h) {
    const int sw = plat::screen_width(), sh = plat::screen_height();
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > sw || y + h > sh) return false;
    plat::rgb colours[256];
    plat::get_screen_palette(0, 256, colours);
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
    const uint8_t* pixels = plat::screen_pixels();
    for (int row = 0; row < h; ++row) {
        raw.push_back(0);  // no filter
        for (int col = 0; col < w; ++col) {
            const plat::rgb c = colours[pixels[size_t(y + row) * size_t(sw) + size_t(x + col)]];
            raw.insert(raw.end(), {c.r, c.g, c.b});
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (last) break;
    }
    png_detail::put32(z, (b << 16) | a);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    png_detail::put32(header, uint32_t(w));
    png_detail::put32(header, uint32_t(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    png_detail::chunk(out, "IHDR", header);
    png_detail::chunk(out, "IDAT", z);
    png_detail::chunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

}  // namespace dlg
