/** @file pcx_pixels.h A plain bounded reader of the generated 8-bit PCX sheets, independent of the game's loader. */
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data_check {

struct pcx_picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> stored;                 ///< stored values, row by row
    std::array<std::array<uint8_t, 3>, 256> colours{};
    /// Screen colour of a pixel when loaded from colour 10 on.
    int screen(int x, int y) const { return (stored[static_cast<size_t>(y) * width + x] + 10) & 0xFF; }
};

/// Decodes run-length 8-bit PCX bytes; nullopt when anything is out of bounds.
inline std::optional<pcx_picture> decode_pcx_bytes(const std::string& bytes) {
    if (bytes.size() < 128 + 769) return std::nullopt;
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    auto u16 = [&](size_t i) { return u8(i) | (u8(i + 1) << 8); };
    if (u8(0) != 10 || u8(2) != 1 || u8(3) != 8 || u8(65) != 1) return std::nullopt;
    pcx_picture p;
    p.width = u16(8) - u16(4) + 1;
    p.height = u16(10) - u16(6) + 1;
    const int line = u16(66);
    if (p.width < 1 || p.height < 1 || line < p.width) return std::nullopt;
    const size_t end = bytes.size() - 769;
    if (u8(end) != 12) return std::nullopt;
    p.stored.assign(static_cast<size_t>(p.width) * p.height, 0);
    size_t at = 128;
    for (int y = 0; y < p.height; ++y) {
        int x = 0;
        while (x < line) {
            if (at >= end) return std::nullopt;
            uint8_t v = u8(at++);
            int n = 1;
            if (v >= 192) {
                if (at >= end) return std::nullopt;
                n = v & 63;
                v = u8(at++);
            }
            if (x + n > line) return std::nullopt;  // our writer never runs across rows
            for (int k = 0; k < n; ++k, ++x)
                if (x < p.width) p.stored[static_cast<size_t>(y) * p.width + x] = v;
        }
    }
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) p.colours[static_cast<size_t>(i)][static_cast<size_t>(k)] = u8(end + 1 + 3 * i + k);
    return p;
}

}  // namespace data_check
