/** @file video.h Film frame decoding: compressed video frames of an AVI stream to 8-bit palette indices. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/screen.h"

namespace plat {

/// Compression values of a bitmap format that are not FOURCCs.
constexpr uint32_t VIDEO_RGB = 0;   ///< uncompressed rows
constexpr uint32_t VIDEO_RLE8 = 1;  ///< 8-bit run-length
constexpr uint32_t VIDEO_RLE4 = 2;  ///< 4-bit run-length

/// What the decoder needs of a video stream: the stream header's handler and the stream
/// format (a bitmap information header, its colour table and any codec bytes behind it).
struct video_stream_info {
    uint32_t handler = 0;      ///< the stream header's handler FOURCC (0 when none)
    uint32_t compression = 0;  ///< VIDEO_RGB, VIDEO_RLE8, VIDEO_RLE4 or a FOURCC
    int32_t width = 0;
    int32_t height = 0;  ///< positive: rows stored bottom-up
    uint16_t bit_count = 0;
    const rgb* colours = nullptr;  ///< the format's colour table (palettised streams)
    int32_t colour_count = 0;      ///< 0-256
    const uint8_t* extra = nullptr;  ///< codec bytes behind the colour table
    size_t extra_size = 0;
};

/// One open decoder; see open_video_decoder.
class video_decoder;

/// Opens a decoder for the stream, chosen by its compression (or handler) FOURCC among the
/// decoders the installed codec library offers. Null when none decodes it or the format is
/// unusable (size 0 or above 4096, more than 256 colours).
video_decoder* open_video_decoder(const video_stream_info& info);
void close_video_decoder(video_decoder* decoder);

/// Whether the decoder gives palette indices itself (8-bit run-length or raw 8-bit frames).
bool video_is_palettised(const video_decoder* decoder);

/// Palettised streams: the index a stream colour index becomes (256 entries, copied); null
/// restores the identity.
void set_video_remap(video_decoder* decoder, const uint8_t* remap);

/// Other streams: the index each colour becomes, looked up by its 15-bit value
/// (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3): 32768 entries, copied. Until one is
/// given such frames come out as index 0.
void set_video_colour_lookup(video_decoder* decoder, const uint8_t* lookup);
constexpr size_t VIDEO_COLOUR_LOOKUP_SIZE = 32768;

/// decode_video_frame results.
constexpr int VIDEO_FRAME_READY = 0;   ///< a new picture is available
constexpr int VIDEO_FRAME_FAILED = 1;  ///< the data could not be decoded
constexpr int VIDEO_FRAME_LATER = 2;   ///< accepted, the codec holds its picture back

/// Decodes one compressed frame. With `hurry` the frame only updates the codec's reference
/// picture and the 8-bit picture is not made.
int decode_video_frame(video_decoder* decoder, const uint8_t* data, size_t size, bool hurry);

/// The last picture made, top-down rows of palette indices (null pixels before the first).
struct video_picture {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};
video_picture video_frame_picture(const video_decoder* decoder);

/// The stream's colours as the codec knows them (the format's table, or the last palette a
/// frame brought): 256 entries. False for streams without colours.
bool video_palette(const video_decoder* decoder, rgb* out);

}  // namespace plat
