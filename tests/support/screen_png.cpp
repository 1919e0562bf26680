/** @file screen_png.cpp The virtual screen through its palette into a PNG file. */
#include "support/screen_png.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "plat/screen.h"
#include "tools/png/png_writer.h"

namespace golden {

bool save_screen_png(const std::string& path, int x, int y, int width, int height) {
    // A width or height of zero or less selects the whole screen and drops x and y too: (100, 50,
    // 0, 200) starts at (0, 0).
    if (width <= 0 || height <= 0) {
        x = 0;
        y = 0;
        width = plat::screen_width();
        height = plat::screen_height();
    }
    // The start is clamped first because the size is then cut against it: on a screen 800 wide, x
    // 700 with width 200 keeps 100 columns, and x 800 keeps none, so the call returns false. A
    // negative x moves to 0 without shortening the width.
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
        // PNG wants a filter type byte ahead of each row; 0 means unfiltered, hence the + 1 in the
        // reserve.
        raw.push_back(0);
        // Rows lie a full screen width apart, however narrow the area.
        const uint8_t* line = pixels + static_cast<size_t>(y + row) * plat::screen_width() + x;
        for (int col = 0; col < width; ++col) {
            const plat::rgb c = pal[line[col]];
            raw.push_back(static_cast<char>(c.r));
            raw.push_back(static_cast<char>(c.g));
            raw.push_back(static_cast<char>(c.b));
        }
    }
    const std::string out = png_tools::encode_rgb_png(width, height, raw);
    std::error_code ec;
    // With ec nothing is thrown here; a folder that could not be made shows as a failed open
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

std::string screenshot_path(const std::string& name) { return std::string(MARRO_BINARY_DIR) + "/screens/" + name + ".png"; }

}  // namespace golden
