/** @file pcx_write.cpp Writing a surface as an 8-bit run-length PCX file. */
#include <plat/files.h>

#include <string>

#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

namespace {

void put_u16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

/// One row's codes. Runs end with the row, as the format asks, so that every reader sees
/// the same rows; values of 192 and above always go out as a run of one.
void encode_row(const uint8_t* row, int32_t length, std::vector<uint8_t>& out) {
    int32_t i = 0;
    while (i < length) {
        const uint8_t v = row[i];
        if (v >= 192) {
            out.push_back(193);
            out.push_back(v);
            ++i;
            continue;
        }
        int32_t run = 1;
        while (i + run < length && run < 63 && row[i + run] == v) ++run;
        if (run > 1) out.push_back(static_cast<uint8_t>(192 + run));
        out.push_back(v);
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> encode_pcx(const surface& source) {
    std::vector<uint8_t> out;
    if (!source.has_pixels()) return out;
    const int32_t pitch = source.pitch(), height = source.height();
    out.reserve(PCX_HEADER_SIZE + 2 * static_cast<size_t>(pitch) * static_cast<size_t>(height) + 1 +
                PCX_PALETTE_SIZE);
    out.assign(PCX_HEADER_SIZE, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version with a 256-colour palette
    out[2] = 1;   // run-length
    out[3] = 8;   // bits per pixel
    put_u16(out, 8, static_cast<uint32_t>(pitch - 1));    // x max: rows are written pitch wide
    put_u16(out, 10, static_cast<uint32_t>(height - 1));  // y max
    out[65] = 1;                                          // planes
    put_u16(out, 66, static_cast<uint32_t>(pitch));       // bytes per line
    for (int32_t y = 0; y < height; ++y)
        encode_row(source.bits() + static_cast<size_t>(y) * static_cast<size_t>(pitch), pitch, out);
    out.push_back(12);
    const rgb_quad* table = source.colour_table();
    for (int i = 0; i < 256; ++i) {
        out.push_back(table[i].red);
        out.push_back(table[i].green);
        out.push_back(table[i].blue);
    }
    return out;
}

result surface::save_pcx(const char* name) const {
    if (!bits_ || !name) return INVALID_PARAM;
    std::vector<uint8_t> bytes = encode_pcx(*this);
    const std::string path = std::string(name) + ".pcx";
    if (!plat::write_whole_file(path.c_str(), bytes.data(), bytes.size())) return OUT_OF_MEMORY;
    return OK;
}

}  // namespace vorlak
