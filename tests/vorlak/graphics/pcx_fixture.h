/** @file pcx_fixture.h Hand-made PCX files for the picture tests. */
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace gfx_test {

/// The fields of a PCX header that the tests vary.
struct pcx_header {
    uint8_t manufacturer = 10;
    uint8_t version = 5;
    uint8_t encoding = 1;
    uint8_t bits_per_pixel = 8;
    uint16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    uint8_t planes = 1;
    uint16_t bytes_per_line = 0;
};

/// Header, the codes as given, the marker 12 (unless left out), and 256 colours where colour
/// j is (j, 255 - j, j / 2).
inline std::vector<uint8_t> pcx_file(const pcx_header& h, const std::vector<uint8_t>& codes, bool marker = true) {
    // Sized once and filled by index: growing the vector by inserts trips a false
    // -Warray-bounds of GCC 12 in optimised builds.
    const size_t colours_at = 128 + codes.size() + (marker ? 1 : 0);
    std::vector<uint8_t> out(colours_at + 768, 0);
    out[0] = h.manufacturer;
    out[1] = h.version;
    out[2] = h.encoding;
    out[3] = h.bits_per_pixel;
    auto put16 = [&](size_t at, uint16_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(4, h.x_min);
    put16(6, h.y_min);
    put16(8, h.x_max);
    put16(10, h.y_max);
    out[65] = h.planes;
    put16(66, h.bytes_per_line);
    for (size_t i = 0; i < codes.size(); ++i) out[128 + i] = codes[i];
    if (marker) out[colours_at - 1] = 12;
    for (size_t j = 0; j < 256; ++j) {
        out[colours_at + 3 * j] = static_cast<uint8_t>(j);
        out[colours_at + 3 * j + 1] = static_cast<uint8_t>(255 - j);
        out[colours_at + 3 * j + 2] = static_cast<uint8_t>(j / 2);
    }
    return out;
}

/// A header for a width x height picture with `bytes_per_line` coded bytes a row.
inline pcx_header header_for(uint16_t width, uint16_t height, uint16_t bytes_per_line) {
    pcx_header h;
    h.x_max = static_cast<uint16_t>(width - 1);
    h.y_max = static_cast<uint16_t>(height - 1);
    h.bytes_per_line = bytes_per_line;
    return h;
}

}  // namespace gfx_test
