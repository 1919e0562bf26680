/** @file bmp_write.cpp Writing a surface as an 8-bit uncompressed BMP file. */
#include <plat/files.h>

#include <string>

#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

namespace {

constexpr uint32_t BMP_PIXEL_OFFSET = 14 + 40 + 1024;

void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

// Layout: 14-byte file header ("BM", file size, two reserved words, pixel offset 1078), the
// 40-byte information header (positive height: rows bottom-up), 256 colours (blue, green,
// red, 0), then the rows from the bottom one up, each pitch bytes long.
std::vector<uint8_t> encode_bmp(const surface& source) {
    std::vector<uint8_t> out;
    if (!source.has_pixels()) return out;
    const uint32_t pitch = static_cast<uint32_t>(source.pitch());
    const uint32_t height = static_cast<uint32_t>(source.height());
    const uint32_t image_size = pitch * height;
    out.reserve(BMP_PIXEL_OFFSET + image_size);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, BMP_PIXEL_OFFSET + image_size);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u32(out, BMP_PIXEL_OFFSET);
    put_u32(out, 40);
    put_u32(out, static_cast<uint32_t>(source.width()));
    put_u32(out, height);
    put_u16(out, 1);
    put_u16(out, 8);
    put_u32(out, 0);
    put_u32(out, image_size);  // the padded rows, as stored
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 256);
    put_u32(out, 256);
    const rgb_quad* table = source.colour_table();
    for (int i = 0; i < 256; ++i) {
        out.push_back(table[i].blue);
        out.push_back(table[i].green);
        out.push_back(table[i].red);
        out.push_back(0);
    }
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* row = source.bits() + static_cast<size_t>(y) * pitch;
        out.insert(out.end(), row, row + pitch);
    }
    return out;
}

result surface::save_bmp(const char* name) const {
    // Checked before anything touches the file, so an existing picture is never emptied.
    if (!bits_ || !name) return INVALID_PARAM;
    std::vector<uint8_t> bytes = encode_bmp(*this);
    const std::string path = std::string(name) + ".bmp";
    if (!plat::write_whole_file(path.c_str(), bytes.data(), bytes.size())) return LIBERR_GENERAL;
    return OK;
}

}  // namespace vorlak
