/** @file video_calls.h The table of film-decoding calls that the video module hands the platform library. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/video.h"

namespace plat {

/// Raised whenever the table changes, so that a stale module beside the library is refused.
constexpr uint32_t VIDEO_CALLS_VERSION = 1;

struct video_calls {
    uint32_t version;
    video_decoder* (*open)(const video_stream_info& info);
    void (*close)(video_decoder* decoder);
    bool (*is_palettised)(const video_decoder* decoder);
    void (*set_remap)(video_decoder* decoder, const uint8_t* remap);
    void (*set_colour_lookup)(video_decoder* decoder, const uint8_t* lookup);
    int (*decode)(video_decoder* decoder, const uint8_t* data, size_t size, bool hurry);
    video_picture (*picture)(const video_decoder* decoder);
    bool (*palette)(const video_decoder* decoder, rgb* out);
};

}  // namespace plat

/// The module's one exported entry.
extern "C" const plat::video_calls* plat_video_calls();
