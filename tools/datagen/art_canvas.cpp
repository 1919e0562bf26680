/** @file art_canvas.cpp PCX and PNG writing of the battle sheets. */
#include "art_canvas.h"

#include <array>
#include <cstdlib>
#include <fstream>

#include "art_palette.h"

namespace datagen {

void canvas::line(int x0, int y0, int x1, int y1, int c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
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

namespace {

void put_u16(std::string& out, size_t at, int v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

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

void png_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32_be(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    put_u32_be(out, crc32(out, start));
}

}  // namespace

std::string encode_pcx(const canvas& c) {
    const int width = c.width(), height = c.height();
    const int line_bytes = width + (width & 1);
    std::string out(128, '\0');
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    put_u16(out, 8, width - 1);
    put_u16(out, 10, height - 1);
    put_u16(out, 12, 72);
    put_u16(out, 14, 72);
    out[65] = 1;
    put_u16(out, 66, line_bytes);
    put_u16(out, 68, 1);
    std::vector<uint8_t> row(static_cast<size_t>(line_bytes));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < line_bytes; ++x)
            row[static_cast<size_t>(x)] = static_cast<uint8_t>((x < width ? c.get(x, y) : art::KEY_COLOUR) - 10);
        for (size_t x = 0; x < row.size();) {
            size_t run = 1;
            while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || row[x] >= 192) out.push_back(static_cast<char>(192 + run));
            out.push_back(static_cast<char>(row[x]));
            x += run;
        }
    }
    out.push_back(12);
    const palette_table& pal = battle_palette();
    for (int v = 0; v < 256; ++v) {
        const rgb& col = pal[static_cast<size_t>((v + 10) & 0xFF)];
        out.push_back(static_cast<char>(col.r));
        out.push_back(static_cast<char>(col.g));
        out.push_back(static_cast<char>(col.b));
    }
    return out;
}

std::string encode_png(const canvas& c, int zoom) {
    const palette_table& pal = battle_palette();
    const int width = c.width() * zoom, height = c.height() * zoom;
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (3 * width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const int v = c.get(x / zoom, y / zoom);
            // The key colour shows as a checker so that holes are visible.
            const rgb col = v == art::KEY_COLOUR ? (((x / 4 + y / 4) & 1) ? rgb{90, 0, 90} : rgb{60, 0, 60})
                                                 : pal[static_cast<size_t>(v)];
            raw.push_back(static_cast<char>(col.r));
            raw.push_back(static_cast<char>(col.g));
            raw.push_back(static_cast<char>(col.b));
        }
    }
    return encode_rgb_png(width, height, raw);
}

std::string encode_rgb_png(int width, int height, const std::string& raw) {
    // zlib stream of stored blocks.
    std::string z;
    z.push_back(0x78);
    z.push_back(0x01);
    uint32_t a = 1, b = 0;
    for (char ch : raw) {
        a = (a + static_cast<uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0;) {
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
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_u32_be(ihdr, static_cast<uint32_t>(width));
    put_u32_be(ihdr, static_cast<uint32_t>(height));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    png_chunk(out, "IHDR", ihdr);
    png_chunk(out, "IDAT", z);
    png_chunk(out, "IEND", "");
    return out;
}

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace datagen
