/** @file avi_format.cpp Field-by-field little-endian parsing of the AVI headers. */
#include "vorlak/movie/avi_format.h"

namespace vorlak {

// Turns the raw bytes of AVI chunks into the player's records, reading each field at a fixed
// offset through read_le16 and read_le32, so neither the alignment of the data nor the byte order
// of the machine matters. The chunk parsers test pointer and size before they read a byte.
// parse_index_entry and the two readers take no size, so their caller must supply enough bytes: 16
// for an index entry.
uint16_t read_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read_le32(const uint8_t* p) {
    // Each byte is widened before the shift, since a high byte of 0x80 or more would not fit a
    // shifted int. The bytes 78 56 34 12 give 0x12345678.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool parse_main_header(const uint8_t* data, size_t size, avi_main_header& out) {
    if (data == nullptr || size < AVI_MAIN_HEADER_SIZE) return false;
    // The order of this array is the layout of the header: entry i comes from byte 4 * i, so
    // width, entry 8, is read at byte 32. The bytes from 40 on are not read.
    uint32_t* fields[] = {&out.micro_sec_per_frame, &out.max_bytes_per_sec, &out.padding_granularity, &out.flags,
                          &out.total_frames,        &out.initial_frames,    &out.streams,
                          &out.suggested_buffer_size, &out.width,           &out.height};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) *fields[i] = read_le32(data + 4 * i);
    return true;
}

bool parse_stream_header(const uint8_t* data, size_t size, avi_stream_header& out) {
    // Bytes after the first 48 are accepted but not read.
    if (data == nullptr || size < AVI_STREAM_HEADER_MIN || size > AVI_STREAM_HEADER_MAX) return false;
    out = {};
    out.type = read_le32(data);
    out.handler = read_le32(data + 4);
    out.flags = read_le32(data + 8);
    out.priority = read_le16(data + 12);
    out.language = read_le16(data + 14);
    out.initial_frames = read_le32(data + 16);
    out.scale = read_le32(data + 20);
    out.rate = read_le32(data + 24);
    out.start = read_le32(data + 28);
    out.length = read_le32(data + 32);
    out.suggested_buffer_size = read_le32(data + 36);
    out.quality = read_le32(data + 40);
    out.sample_size = read_le32(data + 44);
    return true;
}

bool parse_video_format(const uint8_t* data, size_t size, avi_video_format& out) {
    if (data == nullptr || size < AVI_VIDEO_FORMAT_MIN || size > AVI_VIDEO_FORMAT_MAX) return false;
    out = {};
    out.size = read_le32(data);
    out.width = static_cast<int32_t>(read_le32(data + 4));
    out.height = static_cast<int32_t>(read_le32(data + 8));
    out.planes = read_le16(data + 12);
    out.bit_count = read_le16(data + 14);
    out.compression = read_le32(data + 16);
    out.size_image = read_le32(data + 20);
    out.colours_used = read_le32(data + 32);
    // The header's own size must cover the fields read above and lie within the chunk, or size -
    // at below would wrap around. When this fails, out is already partly filled.
    if (out.size < AVI_VIDEO_FORMAT_MIN || out.size > size) return false;
    // Palettised formats carry their colours right after the header.
    size_t at = out.size;
    if (out.bit_count <= 8) {
        // A count of 0 stands for the full palette of the bit depth: 16 colours for 4 bits, 256
        // for 8.
        uint32_t n = out.colours_used != 0 ? out.colours_used : (1u << out.bit_count);
        if (n > 256) return false;
        // A table cut short by the chunk is taken as far as it goes: 60 bytes with a 40-byte
        // header hold 5 colours, even if 16 are announced.
        if ((size - at) / 4 < n) n = static_cast<uint32_t>((size - at) / 4);
        for (uint32_t i = 0; i < n; ++i, at += 4) {
            // The file stores blue, green, red and a fourth byte, which is skipped.
            out.colours[i][0] = data[at + 2];
            out.colours[i][1] = data[at + 1];
            out.colours[i][2] = data[at];
        }
        out.colour_count = static_cast<int32_t>(n);
    }
    // n was held to the entries present, so at cannot pass size. Above 8 bits no colours are
    // taken, and everything behind the header counts as extra.
    out.extra = at < size ? data + at : nullptr;
    out.extra_size = size - at;
    return true;
}

bool parse_audio_format(const uint8_t* data, size_t size, avi_audio_format& out) {
    // The two further bytes of the 18-byte form are not read.
    if (data == nullptr || size < AVI_AUDIO_FORMAT_MIN || size > AVI_AUDIO_FORMAT_MAX) return false;
    out.format_tag = read_le16(data);
    out.channels = read_le16(data + 2);
    out.samples_per_sec = read_le32(data + 4);
    out.avg_bytes_per_sec = read_le32(data + 8);
    out.block_align = read_le16(data + 12);
    out.bits_per_sample = read_le16(data + 14);
    return true;
}

avi_index_entry parse_index_entry(const uint8_t* p) {
    return {read_le32(p), read_le32(p + 4), read_le32(p + 8), read_le32(p + 12)};
}

}  // namespace vorlak
