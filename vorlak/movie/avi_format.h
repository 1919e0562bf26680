/** @file avi_format.h The AVI header records the movie player reads, and their little-endian parsers. */
#pragma once
#include <cstddef>
#include <cstdint>

namespace vorlak {

/// "avih": the first 56 bytes. Width and height size the movie surface.
struct avi_main_header {
    uint32_t micro_sec_per_frame = 0;
    uint32_t max_bytes_per_sec = 0;
    uint32_t padding_granularity = 0;
    uint32_t flags = 0;
    uint32_t total_frames = 0;
    uint32_t initial_frames = 0;
    uint32_t streams = 0;
    uint32_t suggested_buffer_size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};
constexpr size_t AVI_MAIN_HEADER_SIZE = 56;

/// "strh": up to 64 bytes; at least 48 (through the length) must be there.
struct avi_stream_header {
    uint32_t type = 0;
    uint32_t handler = 0;
    uint32_t flags = 0;
    uint16_t priority = 0;
    uint16_t language = 0;
    uint32_t initial_frames = 0;
    uint32_t scale = 0;  ///< time unit: rate / scale units a second
    uint32_t rate = 0;
    uint32_t start = 0;
    uint32_t length = 0;  ///< in units (video: frames)
    uint32_t suggested_buffer_size = 0;
    uint32_t quality = 0;
    uint32_t sample_size = 0;
};
constexpr size_t AVI_STREAM_HEADER_MIN = 48;
constexpr size_t AVI_STREAM_HEADER_MAX = 64;

/// Video "strf": a bitmap information header (40 bytes) and up to 256 colours.
struct avi_video_format {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bit_count = 0;
    uint32_t compression = 0;
    uint32_t size_image = 0;
    uint32_t colours_used = 0;
    uint8_t colours[256][3] = {};  ///< red, green, blue
    int32_t colour_count = 0;
    const uint8_t* extra = nullptr;  ///< codec bytes behind the colours (inside the raw copy)
    size_t extra_size = 0;
};
constexpr size_t AVI_VIDEO_FORMAT_MIN = 40;
constexpr size_t AVI_VIDEO_FORMAT_MAX = 1064;

/// Audio "strf": the wave format (16 or 18 bytes).
struct avi_audio_format {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t samples_per_sec = 0;
    uint32_t avg_bytes_per_sec = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
};
constexpr size_t AVI_AUDIO_FORMAT_MIN = 16;
constexpr size_t AVI_AUDIO_FORMAT_MAX = 18;

/// One 16-byte "idx1" record.
struct avi_index_entry {
    uint32_t id = 0;
    uint32_t flags = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};
constexpr uint32_t AVI_KEY_FRAME = 0x10;

uint16_t read_le16(const uint8_t* p);
uint32_t read_le32(const uint8_t* p);

/// The parsers take the bytes of one chunk; false when the size is outside the record's bounds.
bool parse_main_header(const uint8_t* data, size_t size, avi_main_header& out);
bool parse_stream_header(const uint8_t* data, size_t size, avi_stream_header& out);
/// `out.extra` points into `data`, which must outlive its use.
bool parse_video_format(const uint8_t* data, size_t size, avi_video_format& out);
bool parse_audio_format(const uint8_t* data, size_t size, avi_audio_format& out);
avi_index_entry parse_index_entry(const uint8_t* p);

}  // namespace vorlak
