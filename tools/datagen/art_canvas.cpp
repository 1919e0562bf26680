/** @file art_canvas.cpp PCX and PNG writing of the battle sheets. */
#include "art_canvas.h"

#include <cstdlib>
#include <fstream>

#include "art_palette.h"
#include "pcx_writer.h"
#include "tools/png/png_writer.h"

namespace datagen {

// Draws lines and copies images on a canvas of palette indices, then encodes it as PCX or as an
// enlarged RGB PNG for write_bytes to store. The key colour marks holes: blit skips it and
// encode_png paints it as a checker, while encode_pcx hands the pixels on unchanged.
void canvas::line(int x0, int y0, int x1, int y1, int c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests below use this value from before either step, so one pass can move
        // diagonally: from (0,0) to (2,2) each pass advances x and y.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void canvas::blit(const canvas& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) {
            const int c = src.get(i, j);
            if (c != art::KEY_COLOUR) set(x + i, y + j, c);
        }
}

std::string encode_pcx(const canvas& c) {
    return encode_pcx_pixels(c.width(), c.height(), c.pixels(), battle_palette());
}

std::string encode_png(const canvas& c, int zoom) {
    const palette_table& pal = battle_palette();
    const int width = c.width() * zoom, height = c.height() * zoom;
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (3 * width + 1));
    for (int y = 0; y < height; ++y) {
        // PNG puts a filter type byte before each row, 0 meaning unfiltered; it is the + 1 in the
        // reserve above.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // Integer division repeats each pixel: at zoom 3, x 0 to 2 read column 0.
            const int v = c.get(x / zoom, y / zoom);
            // The key colour shows as a checker so that holes are visible.
            const rgb col = v == art::KEY_COLOUR ? (((x / 4 + y / 4) & 1) ? rgb{90, 0, 90} : rgb{60, 0, 60})
                                                 : pal[static_cast<size_t>(v)];
            raw.push_back(static_cast<char>(col.r));
            raw.push_back(static_cast<char>(col.g));
            raw.push_back(static_cast<char>(col.b));
        }
    }
    return png_tools::encode_rgb_png(width, height, raw);
}

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace datagen
