/** @file pcx_writer.cpp Header, run-length rows and colour table of a generated PCX file. */
#include "pcx_writer.h"

namespace datagen {

namespace {

void put_u16(std::string& out, size_t at, int v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string encode_pcx_pixels(int width, int height, const std::vector<uint8_t>& pixels,
                              const palette_table& screen_colours, int pad_colour) {
    const int line_bytes = width + (width & 1);  // rows are coded in an even number of bytes
    // 128-byte header, little-endian.
    std::string out(128, '\0');
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version with a 256-colour palette
    out[2] = 1;   // run-length coding
    out[3] = 8;   // bits per pixel
    put_u16(out, 8, width - 1);
    put_u16(out, 10, height - 1);
    put_u16(out, 12, 72);
    put_u16(out, 14, 72);
    out[65] = 1;  // planes
    put_u16(out, 66, line_bytes);
    put_u16(out, 68, 1);  // colour palette
    std::vector<uint8_t> row(static_cast<size_t>(line_bytes));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < line_bytes; ++x)
            row[static_cast<size_t>(x)] =
                static_cast<uint8_t>((x < width ? pixels[static_cast<size_t>(y) * width + x] : pad_colour) - 10);
        // Runs end with the row; a value of 192 or more always goes with a count.
        for (size_t x = 0; x < row.size();) {
            size_t run = 1;
            while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || row[x] >= 192) out.push_back(static_cast<char>(192 + run));
            out.push_back(static_cast<char>(row[x]));
            x += run;
        }
    }
    out.push_back(12);
    for (int v = 0; v < 256; ++v) {
        const rgb& col = screen_colours[static_cast<size_t>((v + 10) & 0xFF)];
        out.push_back(static_cast<char>(col.r));
        out.push_back(static_cast<char>(col.g));
        out.push_back(static_cast<char>(col.b));
    }
    return out;
}

}  // namespace datagen
