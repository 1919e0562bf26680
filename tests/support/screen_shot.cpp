/** @file screen_shot.cpp Reading back the screen pictures of harness shots. */
#include "support/screen_shot.h"

#include <cstdio>

namespace golden {

std::vector<plat::rgb> read_shot(const std::string& path, int32_t& width, int32_t& height) {
    std::vector<uint8_t> file;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) file.insert(file.end(), buf, buf + n);
        std::fclose(f);
    }
    // Little-endian and without a bounds check, so it is called only once the size test below has
    // passed.
    auto u32 = [&](size_t at) { return static_cast<int32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24); };
    width = height = 0;
    // 54 bytes are the BMP file header (14) and info header (40); a file that could not be opened
    // is empty and stops here.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || file[28] != 24) return {};
    width = u32(18);
    height = u32(22);
    // Stored rows are padded to a multiple of 4 bytes: 5 pixels take 15, so the stride is 16.
    const size_t offset = static_cast<size_t>(u32(10)), stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (width <= 0 || height <= 0 || offset + stride * static_cast<size_t>(height) > file.size()) return {};
    std::vector<plat::rgb> rows(static_cast<size_t>(width * height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The bottom row is stored first, so y 0 reads the last one; each pixel is blue,
            // green, red, hence the reversed order.
            const size_t at = offset + stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
            rows[static_cast<size_t>(y * width + x)] = {file[at + 2], file[at + 1], file[at]};
        }
    return rows;
}

}  // namespace golden
