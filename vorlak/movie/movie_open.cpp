/** @file movie_open.cpp Opening a film: the header walk, the index, the decoder and the movie surface. */
#include <algorithm>
#include <cstring>

#include "plat/clock.h"
#include "plat/video.h"
#include "plat/window.h"
#include "vorlak/core/log_file.h"
#include "vorlak/movie/movie.h"
#include "vorlak/movie/movie_sound.h"

namespace vorlak {

namespace {

// Turns an AVI file into a film that is ready to play. The headers are read first, because they
// name the streams and locate the movi list. The sound stream is then tried, the index is checked
// and counted into frames, and the reader goes back to the start of the list and stops at the
// first picture chunk. The surface is made before the decoder, whose colour mapping is worked out
// from the surface's colour table. A failure in any of these steps closes everything again.
constexpr size_t FILE_BUFFER = 512000;
constexpr int32_t MAX_PICTURE_SIDE = 4096;

/// Two upper-case hexadecimal digits of the stream number, then the suffix.
uint32_t stream_chunk_id(int stream, const char* suffix) {
    const char* digits = "0123456789ABCDEF";
    // The first character goes in the lowest byte, the order in which riff_reader assembles ids,
    // so the two compare directly. Stream 1 with "wb" gives the digits '0' and '1' and so the id
    // "01wb".
    return uint32_t(uint8_t(digits[(stream >> 4) & 15])) | uint32_t(uint8_t(digits[stream & 15])) << 8 |
           uint32_t(uint8_t(suffix[0])) << 16 | uint32_t(uint8_t(suffix[1])) << 24;
}

/// Reads a whole chunk of at most `limit` bytes; false when it is larger or cut short.
bool read_chunk(riff_reader& file, const chunk_info& c, size_t limit, std::vector<uint8_t>& out) {
    if (c.size > limit) return false;
    out.resize(c.size);
    return file.read(out.data(), c.size) == c.size;
}

}  // namespace

// The low 16 bits of an id hold the two stream digits and the high 16 bits the suffix. The digits
// must match the film's video stream; the suffix may be dc, db or whatever read_index took from
// the first index entry. Until a video stream is known the id is 0 and nothing matches.
bool movie::is_video_chunk(uint32_t id) const {
    if (video_chunk_id_ == 0 || (id & 0xFFFF) != (video_chunk_id_ & 0xFFFF)) return false;
    const uint32_t suffix = id >> 16;
    return suffix == (fourcc("00dc") >> 16) || suffix == (fourcc("00db") >> 16) || suffix == (video_chunk_id_ >> 16);
}

result movie::open(const char* path, int32_t) {
    // A null path is refused before close_all, so a film that is already open stays open.
    if (path == nullptr) return NULL_ARGUMENT;
    close_all();
    const result r = open_file(path);
    if (r != OK) close_all();
    return r;
}

// The order matters: advance_frame hands over sound chunks that lie before the first picture, so
// the sound must be open by then, and it stops at frame_count_, which read_index sets.
result movie::open_file(const char* path) {
    result r = file_.open(path, FILE_BUFFER);
    if (r != OK) return r;
    if ((r = read_headers()) != OK) return r;

    // The sound stream, unless the caller asked for the clock.
    if (!(flags_ & MOVIE_CLOCK_TIMED)) {
        // With no sound stream in the film, no sound object, or a sound object that refuses the
        // format, the film falls back to the clock and still plays.
        if (audio_chunk_id_ != 0 && sound_ != nullptr &&
            sound_->open(audio_header_, video_header_, audio_format_) == 0) {
            sound_open_ = true;
        } else {
            flags_ |= MOVIE_CLOCK_TIMED;
        }
    }
    if ((r = read_index()) != OK) return r;
    // The index lies behind the movi list, so the reader has to come back. The 4 bytes skipped are
    // the list's type field; the first chunk header follows it.
    if (file_.seek(movi_.data_offset + 4) != OK) return LIBERR_GENERAL;
    queue_.init(MOVIE_QUEUE_FRAMES);
    // With in_chunk_ cleared, advance_frame neither leaves a stale chunk nor counts it as a frame
    // read.
    in_chunk_ = false;
    at_end_ = false;
    frames_read_ = 0;
    advance_frame();
    current_frame_ = 0;
    current_flags_ = 0;
    make_surface(video_format_.width, std::abs(video_format_.height));
    if (!surface_.has_pixels()) return OUT_OF_MEMORY;
    if ((r = open_decoder()) != OK) return r;
    log("open()", "Opened", static_cast<int32_t>(plat::now_ms()), frame_count_, audio_chunk_id_ != 0);
    return OK;
}

// Each descend leaves the reader inside the chunk it found, so an ascend must follow before a
// sibling can be sought. On success the reader stands just inside the movi list, and movi_ is kept
// as the parent for later descents and the base for index offsets.
result movie::read_headers() {
    chunk_info& riff = riff_;
    chunk_info hdrl, c;
    if (file_.descend(riff, nullptr, fourcc("RIFF"), fourcc("AVI ")) != OK) return INVALID_PARAM;
    if (file_.descend(hdrl, &riff, fourcc("LIST"), fourcc("hdrl")) != OK) return INVALID_PARAM;
    if (file_.descend(c, &hdrl, fourcc("avih")) != OK || c.size < AVI_MAIN_HEADER_SIZE) return INVALID_PARAM;
    uint8_t head[AVI_MAIN_HEADER_SIZE];
    if (file_.read(head, sizeof head) != sizeof head) return INVALID_PARAM;
    parse_main_header(head, sizeof head, main_header_);
    if (file_.ascend(c) != OK) return INVALID_PARAM;
    if (main_header_.streams >= 3) return LIBERR_GENERAL;
    if (main_header_.streams == 0) return INVALID_PARAM;

    std::vector<uint8_t> bytes;
    // The loop counter is also the stream number in the chunk ids, so streams of other types still
    // count. The first video and the first sound stream are taken; a further one of the same type
    // is passed over.
    for (uint32_t i = 0; i < main_header_.streams; ++i) {
        chunk_info strl, strh, strf;
        if (file_.descend(strl, &hdrl, fourcc("LIST"), fourcc("strl")) != OK) return INVALID_PARAM;
        if (file_.descend(strh, &strl, fourcc("strh")) != OK) return INVALID_PARAM;
        avi_stream_header header;
        if (!read_chunk(file_, strh, AVI_STREAM_HEADER_MAX, bytes) ||
            !parse_stream_header(bytes.data(), bytes.size(), header))
            return INVALID_PARAM;
        if (file_.ascend(strh) != OK || file_.descend(strf, &strl, fourcc("strf")) != OK) return INVALID_PARAM;
        if (header.type == fourcc("vids") && video_chunk_id_ == 0) {
            if (!read_chunk(file_, strf, AVI_VIDEO_FORMAT_MAX, video_format_bytes_) ||
                !parse_video_format(video_format_bytes_.data(), video_format_bytes_.size(), video_format_))
                return INVALID_PARAM;
            video_header_ = header;
            video_chunk_id_ = stream_chunk_id(static_cast<int>(i), "dc");
        } else if (header.type == fourcc("auds") && audio_chunk_id_ == 0) {
            if (!read_chunk(file_, strf, AVI_AUDIO_FORMAT_MAX, bytes) ||
                !parse_audio_format(bytes.data(), bytes.size(), audio_format_))
                return INVALID_PARAM;
            audio_header_ = header;
            audio_chunk_id_ = stream_chunk_id(static_cast<int>(i), "wb");
        }
        // Leaving through strl also skips an unread format and whatever else the stream list
        // holds.
        if (file_.ascend(strl) != OK) return INVALID_PARAM;
    }
    // A film needs pictures; a scale of 0 would divide the clock by zero.
    if (video_chunk_id_ == 0 || video_header_.scale == 0 || video_header_.rate == 0) return INVALID_PARAM;
    const int32_t h = video_format_.height < 0 ? -video_format_.height : video_format_.height;
    // A negative height is valid in AVI and marks rows stored top-down, so only its magnitude is
    // checked: 1 to 4096 passes.
    if (video_format_.width <= 0 || video_format_.width > MAX_PICTURE_SIDE || h <= 0 || h > MAX_PICTURE_SIDE)
        return INVALID_PARAM;
    if (file_.ascend(hdrl) != OK) return INVALID_PARAM;
    if (file_.descend(movi_, &riff, fourcc("LIST"), fourcc("movi")) != OK) return INVALID_PARAM;
    return OK;
}

result movie::read_index() {
    chunk_info idx;
    if (file_.ascend(movi_) != OK) return LIBERR_GENERAL;
    const result r = file_.descend(idx, &riff_, fourcc("idx1"));
    if (r == INVALID_PARAM) return INVALID_PARAM;
    if (r != OK) return LIBERR_GENERAL;
    std::vector<uint8_t> bytes;
    if (!read_chunk(file_, idx, idx.size, bytes)) return INVALID_PARAM;
    // The first entry of the video stream names its chunks ("dc" or "db").
    video_index_.clear();
    sound_bytes_indexed_ = 0;
    // Entries are 16 bytes each; a shorter remainder at the end is ignored.
    for (size_t at = 0; at + 16 <= bytes.size(); at += 16) {
        const avi_index_entry e = parse_index_entry(bytes.data() + at);
        // sound_end_frame uses this total to tell how long the sound lasts while chunks are still
        // being read.
        if (audio_chunk_id_ != 0 && e.id == audio_chunk_id_) sound_bytes_indexed_ += e.size;
        if ((e.id & 0xFFFF) != (video_chunk_id_ & 0xFFFF)) continue;
        if (video_index_.empty()) video_chunk_id_ = e.id;
        if (!is_video_chunk(e.id)) continue;
        // Offsets count from the list's type field; every chunk must lie inside the list.
        if (e.offset < 4 || e.offset > movi_.size || movi_.size - e.offset < 8 || movi_.size - e.offset - 8 < e.size)
            return INVALID_PARAM;
        // The subtractions in the check above cannot wrap, whatever the file says. In a list of
        // 100 bytes, an entry at offset 80 leaves 20, less 8 for the chunk header, so a size of 12
        // just fits.
        video_index_.push_back(e);
    }
    // Taking the smaller count guarantees an index entry for every frame number below
    // frame_count_, which the key frame searches rely on.
    frame_count_ = static_cast<int32_t>(std::min<size_t>(video_header_.length, video_index_.size()));
    if (frame_count_ <= 0) return INVALID_PARAM;
    return OK;
}

// A window's client area overrides the film's size unless it is empty. The target's pixels are
// copied in as the background around the picture.
void movie::make_surface(int32_t width, int32_t height) {
    if (window_ != 0) {
        const plat::rect r = plat::get_client_rect(window_);
        if (!r.empty()) {
            width = r.width();
            height = r.height();
        }
    }
    surface_.create(width, height);
    if (window_ != 0 && current_palette() != nullptr) surface_.set_colors(current_palette());
    if (target_ != nullptr && target_->has_pixels()) target_->copy_to(&surface_, 0, 0, 0, 0, width, height);
}

result movie::open_decoder() {
    plat::video_stream_info info;
    info.handler = video_header_.handler;
    info.compression = video_format_.compression;
    info.width = video_format_.width;
    info.height = video_format_.height;
    info.bit_count = video_format_.bit_count;
    plat::rgb colours[256];
    for (int i = 0; i < video_format_.colour_count; ++i)
        colours[i] = {video_format_.colours[i][0], video_format_.colours[i][1], video_format_.colours[i][2]};
    info.colours = colours;
    info.colour_count = video_format_.colour_count;
    info.extra = video_format_.extra;
    info.extra_size = video_format_.extra_size;
    decoder_ = plat::open_video_decoder(info);
    if (decoder_ == nullptr) return LIBERR_GENERAL;

    // Colours: the film's own, or matched to the colours the surface shows.
    const bool own = (flags_ & (MOVIE_DOUBLE | MOVIE_OWN_PALETTE)) != 0;
    plat::rgb film[256];
    if (plat::video_palette(decoder_, film)) {
        if (own) {
            rgb_quad quads[256];
            for (int i = 0; i < 256; ++i) quads[i] = {film[i].b, film[i].g, film[i].r, 0};
            palette_.set_rgbquads(quads, 0, 256);
            if (window_ != 0) palette_.apply();
            // Surface and target get the same colours, so picture bytes can be copied between them
            // as plain indices.
            surface_.set_colors(&palette_);
            if (target_ != nullptr) target_->set_colors(&palette_);
        } else if (gdi_palette_handle() != nullptr) {
            // Each film index is mapped to the closest shown colour: if entry 12 is nearest to
            // film colour 7, remap[7] becomes 12.
            palette shown;
            shown.set_rgbquads(surface_.colour_table(), 0, 256);
            uint8_t remap[256];
            for (int i = 0; i < 256; ++i)
                remap[i] = static_cast<uint8_t>(shown.nearest_colour(film[i].r, film[i].g, film[i].b, false));
            plat::set_video_remap(decoder_, remap);
        }
    } else if (gdi_palette_handle() != nullptr) {
        // Full-colour frames: every 15-bit colour to its nearest entry of the shown colours.
        palette shown;
        shown.set_rgbquads(surface_.colour_table(), 0, 256);
        std::vector<uint8_t> lookup(plat::VIDEO_COLOUR_LOOKUP_SIZE);
        // k packs red, green and blue in 5 bits each, red highest. Shifting by 3 and setting 4
        // picks the middle of the eight 8-bit values each step covers: 0 becomes 4 and 31 becomes
        // 252.
        for (uint32_t k = 0; k < lookup.size(); ++k)
            lookup[k] = static_cast<uint8_t>(shown.nearest_colour(static_cast<uint8_t>((k >> 10) << 3 | 4),
                                                                  static_cast<uint8_t>(((k >> 5) & 31) << 3 | 4),
                                                                  static_cast<uint8_t>((k & 31) << 3 | 4), false));
        plat::set_video_colour_lookup(decoder_, lookup.data());
    }
    return OK;
}

}  // namespace vorlak
