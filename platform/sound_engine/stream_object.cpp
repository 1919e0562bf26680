/** @file stream_object.cpp Film sound streams. */
#include "stream_object.h"

#include "engine.h"
#include "wav.h"

namespace sound_engine {

// Plays sound fed in records and reports its progress as a video frame number. Operation 28 sets
// the format and a fresh growing source, 30 hands out an empty record, 31 takes it back and
// appends its samples, 29 starts the voice and 32 asks the position. Opening comes first: without
// it 29 refuses and 30 answers null. If the video header lacks a rate or scale, both are zeroed
// and positions come out in milliseconds.
intptr_t stream_object::open(const uint8_t* video_header, const uint8_t* format) {
    if (!format) return RES_BAD_PARAM;
    const uint16_t tag = le16(format), channels = le16(format + 2), bits = le16(format + 14);
    const uint32_t rate = le32(format + 4);
    if (tag != 1 || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000)
        return RES_BAD_FORMAT;
    stop_voice();
    src_ = std::make_shared<pcm_source>();
    src_->growing = true;
    src_->pcm.rate = static_cast<int32_t>(rate);
    src_->pcm.channels = channels;
    bits_ = bits;
    video_scale_ = video_header ? le32(video_header + 20) : 0;
    video_rate_ = video_header ? le32(video_header + 24) : 0;
    if (video_scale_ == 0 || video_rate_ == 0) video_scale_ = video_rate_ = 0;
    open_ = true;
    return RES_OK;
}

intptr_t stream_object::queue(plat::mmio_info* r) {
    if (!records_.owns(r)) return RES_BAD_PARAM;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    const bool ok = record_bytes(r, bytes, size);
    if (ok && src_) {
        std::vector<int16_t> samples;
        // Part of a frame at the end is dropped: 16-bit stereo has 4-byte frames, so 1026 bytes
        // queue 1024.
        const size_t frame_bytes = static_cast<size_t>(src_->pcm.channels * bits_ / 8);
        append_pcm_bytes(bytes, size - size % frame_bytes, bits_, samples);
        engine().mix.append(*src_, samples.data(), samples.size());
    }
    // Freed even when its bytes were refused, so the caller must not touch an owned record after
    // queueing it.
    records_.free(r);
    return ok ? RES_OK : RES_BAD_PARAM;
}

intptr_t stream_object::position() {
    if (!src_) return -1;
    uint64_t played;
    {
        std::lock_guard g(engine().mix.lock());
        played = voice_ ? status_->frame : 0;
    }
    const uint64_t rate = static_cast<uint64_t>(src_->pcm.rate);
    if (!video_rate_) return static_cast<intptr_t>(played * 1000 / rate);
    // At 22050 Hz with video rate 15 and scale 1, 44100 played frames give 44100 * 15 / 22050 = 30
    // past the start frame.
    return start_frame_ + static_cast<intptr_t>(played * video_rate_ / (static_cast<uint64_t>(video_scale_) * rate));
}

intptr_t stream_object::op(int k, intptr_t a, intptr_t b, intptr_t c, intptr_t) {
    if (intptr_t answer = 0; shared_op(k, a, answer)) return answer;
    switch (k) {
    case 28: return open(reinterpret_cast<const uint8_t*>(b), reinterpret_cast<const uint8_t*>(c));
    case 29: {
        if (!open_) return RES_NOT_ACTIVE;
        stop_voice();
        start_frame_ = a;
        start_voice(true, 0);
        return RES_OK;
    }
    case 30: return reinterpret_cast<intptr_t>(open_ ? records_.make(a) : nullptr);
    case 31: return queue(reinterpret_cast<plat::mmio_info*>(a));
    case 32: return position();
    case 33: return 0;
    case 4:
    case 10:
        stop_voice();
        // Records still with the caller are freed here too.
        records_.clear();
        open_ = false;
        if (k == 10) orphan(this);  // the caller forgets a closed stream
        return RES_OK;
    case 19: return open_ ? 1 : 0;
    default: return RES_NO_SUPPORT;
    }
}

}  // namespace sound_engine
