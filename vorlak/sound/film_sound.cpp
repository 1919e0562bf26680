/** @file film_sound.cpp Film sound over an audio stream. */
#include "vorlak/sound/film_sound.h"

#include <algorithm>

namespace vorlak {
namespace {

void put_u16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xff);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xff);
}
void put_u32(uint8_t* p, uint32_t v) {
    put_u16(p, v & 0xffff);
    put_u16(p + 2, v >> 16);
}

}  // namespace

int32_t film_sound::open(const avi_stream_header&, const avi_stream_header& video, const avi_audio_format& format) {
    // The engine reads the stream's timing and the wave format as the file stores them.
    uint8_t video_bytes[64] = {};
    put_u32(video_bytes + 20, video.scale);
    put_u32(video_bytes + 24, video.rate);
    uint8_t format_bytes[18] = {};
    put_u16(format_bytes, format.format_tag);
    put_u16(format_bytes + 2, format.channels);
    put_u32(format_bytes + 4, format.samples_per_sec);
    put_u32(format_bytes + 8, format.avg_bytes_per_sec);
    put_u16(format_bytes + 12, format.block_align);
    put_u16(format_bytes + 14, format.bits_per_sample);
    close();
    return stream_.open(nullptr, video_bytes, format_bytes, 0);
}

uint8_t* film_sound::get_buffer(uint32_t size) {
    if (pending_) return nullptr;  // one buffer at a time
    pending_ = stream_.get_buffer(static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)));
    return pending_ ? reinterpret_cast<uint8_t*>(pending_->pch_buffer) : nullptr;
}

void film_sound::queue_buffer(uint8_t* buffer, uint32_t used) {
    if (!pending_ || buffer != reinterpret_cast<uint8_t*>(pending_->pch_buffer)) return;
    pending_->pch_end_read = pending_->pch_buffer + std::min<uint32_t>(used, static_cast<uint32_t>(pending_->cch_buffer));
    stream_.queue_buffer(pending_);
    pending_ = nullptr;
}

void film_sound::close() {
    pending_ = nullptr;  // the engine frees what it handed out with the stream
    stream_.close();
}

film_sound& film_sound_track() {
    static film_sound track;
    return track;
}

}  // namespace vorlak
