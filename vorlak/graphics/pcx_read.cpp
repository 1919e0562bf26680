/** @file pcx_read.cpp The bounded PCX decoder: header checks, run-length rows, colours. */
#include <algorithm>
#include <cstring>

#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

namespace {

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// PCX header, little-endian, offsets from the start of the PCX data:
//   0 manufacturer (10)   1 version   2 encoding (1: run-length)   3 bits per pixel per plane
//   4 x min  6 y min  8 x max  10 y max (u16)   65 planes   66 bytes per line per plane (u16)
// The rest of the 128 bytes is not used here. The colours are the file's last 768 bytes.
result surface::decode_pcx(const uint8_t* data, size_t size, palette* target,
                           int32_t first_colour, int32_t count) {
    if (!data) return INVALID_PARAM;
    if (first_colour < 0 || first_colour > 255 || count < 0 || count > 256 - first_colour)
        return INVALID_PARAM;
    size_t offset = 0;
    if (size >= PICTURE_TAG_LENGTH && std::memcmp(data, PICTURE_TAG, PICTURE_TAG_LENGTH) == 0)
        offset = PICTURE_TAG_LENGTH + picture_tag_extra();
    if (size < offset || size - offset < PCX_HEADER_SIZE + PCX_PALETTE_SIZE) return INVALID_PARAM;
    const uint8_t* header = data + offset;
    if (header[0] != 10 || header[2] != 1) return INVALID_PARAM;
    if (target && header[1] < 4) return INVALID_PARAM;
    const int bits_per_pixel = header[3];
    const int planes = header[65];
    if (bits_per_pixel < 1 || bits_per_pixel > 8 || (planes << bits_per_pixel) != 256)
        return INVALID_PARAM;
    const int32_t image_width = int32_t{read_u16(header + 8)} - read_u16(header + 4) + 1;
    const int32_t image_height = int32_t{read_u16(header + 10)} - read_u16(header + 6) + 1;
    if (image_width < 1 || image_height < 1 || image_width > PCX_MAX_SIDE ||
        image_height > PCX_MAX_SIDE)
        return INVALID_PARAM;
    const int64_t row_length = int64_t{8 / bits_per_pixel} * planes * read_u16(header + 66);
    // A row must code at least the pixels the header promises.
    if (row_length < image_width) return INVALID_PARAM;

    // A code pair yields at most 63 bytes and a single code one: a file whose codes cannot
    // fill the image is refused before its surface is made, so a small file cannot claim a
    // huge surface.
    const int64_t code_bytes = static_cast<int64_t>(size - offset) - PCX_HEADER_SIZE - PCX_PALETTE_SIZE;
    if (code_bytes / 2 * 63 + code_bytes % 2 < int64_t{image_height} * row_length) return INVALID_PARAM;

    result made = init(image_width, image_height);
    if (made != OK) return made;
    if (!bits_) return NOT_INITED;

    // Codes are read up to the colour block at the end of the file, never into it. Each decoded
    // byte lands at column `column` of the current row: columns below the width are pixels,
    // the rest is row padding and is dropped, and a run that passes the row's end carries on
    // in the next row.
    const uint8_t* code = header + PCX_HEADER_SIZE;
    const uint8_t* end = data + size - PCX_PALETTE_SIZE;
    int64_t left = int64_t{image_height} * row_length;
    int64_t column = 0;
    uint8_t* row = bits_;
    while (left > 0 && code < end) {
        uint8_t value = *code++;
        int64_t n = 1;
        if (value >= 192) {
            if (code >= end) break;
            n = value & 63;
            value = *code++;
        }
        value = static_cast<uint8_t>(value + first_colour);
        n = std::min(n, left);
        while (n > 0) {
            const int64_t here = std::min(n, row_length - column);
            if (column < image_width)
                std::memset(row + column, value, static_cast<size_t>(std::min(here, image_width - column)));
            column += here;
            n -= here;
            left -= here;
            if (column == row_length) {
                column = 0;
                if (left > 0) row += pitch_;
            }
        }
    }

    // Data that ran out before the image was complete: the rows decoded so far stay, the
    // colours and the palette are not touched.
    if (left > 0) return INVALID_PARAM;

    const uint8_t* colours = data + size - PCX_PALETTE_SIZE;
    for (int32_t j = 0; j < count; ++j)
        info_.colours[first_colour + j] = {colours[3 * j + 2], colours[3 * j + 1], colours[3 * j], 0};
    first_colour_ = static_cast<uint8_t>(first_colour);
    if (target) {
        result taken = target->set_free_range(&info_);
        if (taken != OK) return taken;
        set_colors(target);
    }
    return OK;
}

}  // namespace vorlak
