/** @file video_decoder.cpp Film frames through libavcodec, turned into palette indices by a remap or a colour lookup. */
// Built as a module of its own (plat_video.so) that the platform library loads on the first
// film: the codec library drags in a hundred more libraries, and every program and test
// process would otherwise pay for loading them at start even when it never plays a film.
#include <cstring>
#include <vector>

#include "plat/video.h"
#include "video_calls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace plat {

// Decodes film frames with libavcodec into one byte per pixel. Opening checks the sizes, picks a
// codec and prepares its context; after that each decode call sends one packet and takes at most
// one frame. Palettised frames go through the remap, others through RGB and the colour lookup. The
// decoder object holds all state between calls, and the picture handed out points into its own
// buffer, so a later frame overwrites it and closing frees it. The platform library reaches these
// functions through the table the exported entry returns.
class video_decoder {
public:
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    bool palettised = false;
    bool palette_pending = false;  ///< the format's colours still go out with the next packet
    uint32_t palette[256] = {};    ///< 0xAARRGGBB, as the codec library keeps palettes
    uint8_t remap[256] = {};
    std::vector<uint8_t> lookup;
    std::vector<uint8_t> rgb_rows;  ///< converted picture of a non-palettised frame
    std::vector<uint8_t> pixels;    ///< the picture handed out
    int32_t width = 0, height = 0;
    bool has_picture = false;

    // Each of these calls accepts null, so a decoder abandoned halfway through opening can be
    // deleted the same way. The context takes its extradata with it.
    ~video_decoder() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

namespace {

// Longest side accepted, which keeps the RGB copy within 4096 * 4096 * 3 bytes, or 48 MiB.
constexpr int32_t MAX_SIDE = 4096;

// Works on each byte by itself, so 'cvid' becomes 'CVID' while digits and other bytes stay as they
// are.
uint32_t to_fourcc_upper(uint32_t tag) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t c = (tag >> (8 * i)) & 0xFF;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        out |= c << (8 * i);
    }
    return out;
}

/// The codec of a stream: the bitmap compression first, then the stream handler.
AVCodecID choose_codec(const video_stream_info& info) {
    if (info.compression == VIDEO_RGB) return AV_CODEC_ID_RAWVIDEO;
    if (info.compression == VIDEO_RLE8 || info.compression == VIDEO_RLE4) return AV_CODEC_ID_MSRLE;
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    for (uint32_t tag : {info.compression, to_fourcc_upper(info.compression), info.handler,
                         to_fourcc_upper(info.handler)}) {
        if (tag == 0) continue;
        AVCodecID id = av_codec_get_id(tables, tag);
        if (id != AV_CODEC_ID_NONE) return id;
    }
    return AV_CODEC_ID_NONE;
}

/// The 8-bit picture of a palettised frame through the remap.
void remap_frame(video_decoder& d, const AVFrame& f) {
    for (int32_t y = 0; y < d.height; ++y) {
        // Source rows are found by linesize, which may include padding or be negative for rows
        // stored bottom-up, hence the signed offset. The output rows are packed at the picture
        // width.
        const uint8_t* src = f.data[0] + static_cast<ptrdiff_t>(y) * f.linesize[0];
        uint8_t* dst = d.pixels.data() + static_cast<size_t>(y) * d.width;
        for (int32_t x = 0; x < d.width; ++x) dst[x] = d.remap[src[x]];
    }
}

/// The 8-bit picture of any other frame: RGB through the scaler, then the colour lookup.
bool convert_frame(video_decoder& d, const AVFrame& f) {
    // Reuses the scaler while sizes and format stay the same and otherwise replaces it, freeing
    // the old one, so the result must be stored back.
    d.scaler = sws_getCachedContext(d.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format), d.width,
                                    d.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (d.scaler == nullptr) return false;
    d.rgb_rows.resize(static_cast<size_t>(d.width) * d.height * 3);
    uint8_t* planes[4] = {d.rgb_rows.data(), nullptr, nullptr, nullptr};
    int strides[4] = {d.width * 3, 0, 0, 0};
    if (sws_scale(d.scaler, f.data, f.linesize, 0, f.height, planes, strides) <= 0) return false;
    for (size_t i = 0, n = static_cast<size_t>(d.width) * d.height; i < n; ++i) {
        const uint8_t* p = d.rgb_rows.data() + i * 3;
        // The top five bits of each channel form a key from 0 to 32767, red highest: (255, 128, 8)
        // gives 31 * 1024 + 16 * 32 + 1 = 32257.
        const uint32_t key = (uint32_t(p[0] >> 3) << 10) | (uint32_t(p[1] >> 3) << 5) | uint32_t(p[2] >> 3);
        d.pixels[i] = d.lookup.empty() ? 0 : d.lookup[key];
    }
    return true;
}

}  // namespace

video_decoder* open_video_decoder(const video_stream_info& info) {
    // The sign carries only the row order, which matters again for raw pictures below.
    const int32_t height = info.height < 0 ? -info.height : info.height;
    if (info.width <= 0 || info.width > MAX_SIDE || height <= 0 || height > MAX_SIDE) return nullptr;
    if (info.colour_count < 0 || info.colour_count > 256 || (info.colour_count > 0 && info.colours == nullptr))
        return nullptr;
    const AVCodecID id = choose_codec(info);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (codec == nullptr) return nullptr;
    av_log_set_level(AV_LOG_QUIET);

    auto* d = new video_decoder;
    d->width = info.width;
    d->height = height;
    // Indices pass through unchanged until a remap is set.
    for (int i = 0; i < 256; ++i) d->remap[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < info.colour_count; ++i)
        d->palette[i] = 0xFF000000u | uint32_t(info.colours[i].r) << 16 | uint32_t(info.colours[i].g) << 8 |
                        info.colours[i].b;
    d->palettised = info.bit_count <= 8 && (id == AV_CODEC_ID_MSRLE || id == AV_CODEC_ID_RAWVIDEO);
    d->palette_pending = d->palettised;

    d->context = avcodec_alloc_context3(codec);
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (d->context == nullptr || d->packet == nullptr || d->frame == nullptr) {
        delete d;
        return nullptr;
    }
    AVCodecContext* c = d->context;
    c->width = info.width;
    c->height = height;
    c->coded_width = info.width;
    c->coded_height = height;
    c->bits_per_coded_sample = info.bit_count;
    // Compressions up to VIDEO_RLE4 are plain numbers, not four-character tags, so the codec gets
    // no tag for them.
    c->codec_tag = info.compression > VIDEO_RLE4 ? info.compression : 0;
    // Frame threading would hold pictures back by several packets, while each decode call here
    // asks for its frame at once.
    c->thread_count = 1;
    // The codec bytes; raw rows stored bottom-up are marked the way the raw decoder expects.
    const bool bottom_up_raw = id == AV_CODEC_ID_RAWVIDEO && info.height > 0;
    std::vector<uint8_t> extra;
    // Each colour goes out lowest byte first: 0xFF010203 becomes 03 02 01 FF.
    if (info.colour_count > 0 && id == AV_CODEC_ID_MSRLE)
        for (int i = 0; i < info.colour_count; ++i)
            for (int b = 0; b < 4; ++b) extra.push_back(static_cast<uint8_t>(d->palette[i] >> (8 * b)));
    if (info.extra != nullptr) extra.insert(extra.end(), info.extra, info.extra + info.extra_size);
    // The raw decoder looks for this marker at the very end of the extradata, closing zero
    // included, so nothing may be added after it.
    if (bottom_up_raw) extra.insert(extra.end(), {'B', 'o', 't', 't', 'o', 'm', 'U', 'p', 0});
    if (!extra.empty()) {
        // Allocated with the library's own allocator because the context frees it, and with zeroed
        // padding because its readers may run past the end.
        c->extradata = static_cast<uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (c->extradata == nullptr) {
            delete d;
            return nullptr;
        }
        std::memcpy(c->extradata, extra.data(), extra.size());
        c->extradata_size = static_cast<int>(extra.size());
    }
    if (id == AV_CODEC_ID_RAWVIDEO && info.bit_count == 8) c->pix_fmt = AV_PIX_FMT_PAL8;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        delete d;
        return nullptr;
    }
    d->pixels.assign(static_cast<size_t>(d->width) * d->height, 0);
    return d;
}

void close_video_decoder(video_decoder* decoder) { delete decoder; }

bool video_is_palettised(const video_decoder* decoder) { return decoder != nullptr && decoder->palettised; }

// Copies the table, so the caller may drop its own. A picture already made is not redrawn.
void set_video_remap(video_decoder* decoder, const uint8_t* remap) {
    if (decoder == nullptr) return;
    for (int i = 0; i < 256; ++i) decoder->remap[i] = remap != nullptr ? remap[i] : static_cast<uint8_t>(i);
}

void set_video_colour_lookup(video_decoder* decoder, const uint8_t* lookup) {
    if (decoder == nullptr) return;
    if (lookup == nullptr)
        decoder->lookup.clear();
    else
        decoder->lookup.assign(lookup, lookup + VIDEO_COLOUR_LOOKUP_SIZE);
}

int decode_video_frame(video_decoder* decoder, const uint8_t* data, size_t size, bool hurry) {
    // The upper bound also keeps the size within the int that av_new_packet takes.
    if (decoder == nullptr || data == nullptr || size == 0 || size > (1u << 28)) return VIDEO_FRAME_FAILED;
    video_decoder& d = *decoder;
    av_packet_unref(d.packet);
    if (av_new_packet(d.packet, static_cast<int>(size)) < 0) return VIDEO_FRAME_FAILED;
    std::memcpy(d.packet->data, data, size);
    if (d.palette_pending) {
        // The format's colours travel as the first packet's palette, as a demuxer sends them.
        uint8_t* side = av_packet_new_side_data(d.packet, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
        if (side != nullptr) std::memcpy(side, d.palette, AVPALETTE_SIZE);
        d.palette_pending = false;
    }
    if (avcodec_send_packet(d.context, d.packet) < 0) return VIDEO_FRAME_FAILED;
    const int got = avcodec_receive_frame(d.context, d.frame);
    // The codec wants more input before it can give a frame; the last picture stays as it was.
    if (got == AVERROR(EAGAIN)) return VIDEO_FRAME_LATER;
    if (got < 0) return VIDEO_FRAME_FAILED;
    const AVFrame& f = *d.frame;
    // The pixel buffer was sized once at opening, so a frame of other dimensions is refused rather
    // than written into it.
    bool ok = f.width == d.width && f.height == d.height;
    // Keeps video_palette in step with colours that change during the film, even on hurried
    // frames.
    if (ok && f.format == AV_PIX_FMT_PAL8 && f.data[1] != nullptr)
        std::memcpy(d.palette, f.data[1], sizeof d.palette);
    // A hurried frame is still decoded, since later frames may build on it, but the conversion is
    // skipped and the old picture stays.
    if (ok && !hurry) {
        if (f.format == AV_PIX_FMT_PAL8)
            remap_frame(d, f);
        else
            ok = convert_frame(d, f);
        if (ok) d.has_picture = true;
    }
    av_frame_unref(d.frame);
    return ok ? VIDEO_FRAME_READY : VIDEO_FRAME_FAILED;
}

video_picture video_frame_picture(const video_decoder* decoder) {
    // Empty until a first frame has been converted; hurried frames do not count.
    if (decoder == nullptr || !decoder->has_picture) return {};
    return {decoder->pixels.data(), decoder->width, decoder->width, decoder->height};
}

bool video_palette(const video_decoder* decoder, rgb* out) {
    if (decoder == nullptr || !decoder->palettised || out == nullptr) return false;
    for (int i = 0; i < 256; ++i)
        out[i] = {static_cast<uint8_t>(decoder->palette[i] >> 16), static_cast<uint8_t>(decoder->palette[i] >> 8),
                  static_cast<uint8_t>(decoder->palette[i])};
    return true;
}

}  // namespace plat

extern "C" __attribute__((visibility("default"))) const plat::video_calls* plat_video_calls() {
    // The entries are positional and must follow the field order of video_calls. The table is
    // static, so the pointer stays good while the module is loaded.
    static const plat::video_calls calls = {
        plat::VIDEO_CALLS_VERSION,   plat::open_video_decoder, plat::close_video_decoder,
        plat::video_is_palettised,   plat::set_video_remap,    plat::set_video_colour_lookup,
        plat::decode_video_frame,    plat::video_frame_picture, plat::video_palette,
    };
    return &calls;
}
