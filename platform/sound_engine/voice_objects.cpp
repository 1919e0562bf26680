/** @file voice_objects.cpp Voice receive and transmit. */
#include "voice_objects.h"

#include <algorithm>

namespace sound_engine {

// Carries both directions of a voice chat. The receiver appends each record's samples to a growing
// source and notes the frame where they end, so the play position tells how many buffers are still
// unheard. The transmitter joins the engine's capture sinks, cuts incoming samples into buffers of
// the opened size and queues them until operation 29 takes one. Both need operation 28 first, and
// the mixer lock is held while the play position is read.
intptr_t voice_rx_object::add(const plat::mmio_info* r) {
    if (!src_) return RES_NOT_ACTIVE;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!record_bytes(r, bytes, size)) return RES_BAD_PARAM;
    // The caller's record and bytes are gone after this call: keep a copy.
    std::vector<int16_t> samples;
    append_pcm_bytes(bytes, size & ~size_t{1}, 16, samples);
    engine().mix.append(*src_, samples.data(), samples.size());
    std::lock_guard g(engine().mix.lock());
    ends_.push_back(src_->base_frame + src_->pcm.frames());
    return RES_OK;
}

// Drops the ends already reached and counts the rest. Two buffers of 441 frames on a fresh source
// end at 441 and 882; with 500 heard, one is waiting.
intptr_t voice_rx_object::waiting() {
    if (!src_) return 0;
    std::lock_guard g(engine().mix.lock());
    const uint64_t heard = status_->frame;
    while (!ends_.empty() && ends_.front() <= heard) ends_.pop_front();
    return static_cast<intptr_t>(ends_.size());
}

intptr_t voice_rx_object::op(int k, intptr_t a, intptr_t, intptr_t, intptr_t) {
    if (intptr_t answer = 0; shared_op(k, a, answer)) return answer;
    switch (k) {
    case 28:
        if (a <= 0 || a > MAX_RECORD_BYTES) return RES_BAD_PARAM;
        stop_voice();
        status_ = std::make_shared<voice_status>();  // the old voice may still ramp out on the old one
        src_ = std::make_shared<pcm_source>();
        src_->growing = true;
        src_->pcm.rate = CAPTURE_RATE;
        src_->pcm.channels = 1;
        ends_.clear();
        return RES_OK;
    case 29: {
        if (!src_) return RES_NOT_ACTIVE;
        // A start while the voice still sounds changes nothing, so repeating it does not cut the
        // sound.
        if (voice_ && engine().mix.playing(voice_)) return RES_OK;
        uint64_t heard;
        {
            std::lock_guard g(engine().mix.lock());
            heard = status_->frame;
        }
        // Play on from what was heard: a new utterance after a pause, or more after a stop.
        start_voice(false, heard);
        return RES_OK;
    }
    case 30: return add(reinterpret_cast<const plat::mmio_info*>(a));
    case 31: return 0;
    case 32: return waiting();
    case 4:
    case 10:
        stop_voice();
        ends_.clear();
        if (src_) {  // what was given before counts as gone: a later start plays only newer buffers
            std::lock_guard g(engine().mix.lock());
            // The new position is the end of what was given: with 1000 frames appended and 400
            // heard, the next start begins at 1000.
            status_ = std::make_shared<voice_status>(voice_status{false, src_->base_frame + src_->pcm.frames()});
        }
        if (k == 10) orphan(this);  // the caller forgets a closed receiver
        return RES_OK;
    default: return RES_NO_SUPPORT;
    }
}

// The sink list holds a bare pointer to this object, which must be gone before the object is.
voice_tx_object::~voice_tx_object() { stop_recording(); }

void voice_tx_object::stop_recording() {
    std::lock_guard g(engine().mix.lock());
    std::erase(engine().sinks, static_cast<capture_sink*>(this));
    recording_ = false;
    partial_.clear();  // a part-filled buffer is not worth sending
}

// Takes no lock itself: the caller must already hold the mixer lock that guards ready_.
void voice_tx_object::captured_locked(const int16_t* samples, size_t count) {
    if (!recording_ || buffer_bytes_ == 0) return;
    for (size_t i = 0; i < count; ++i) {
        partial_.push_back(static_cast<uint8_t>(samples[i] & 0xff));
        partial_.push_back(static_cast<uint8_t>((samples[i] >> 8) & 0xff));
        // Bytes arrive in pairs, so equality is reached only for even sizes, which is why 28
        // refuses odd ones: a size of 5 would be stepped over from 4 to 6.
        if (partial_.size() == buffer_bytes_) {
            ready_.push_back(std::move(partial_));
            partial_ = {};
            if (ready_.size() > MAX_READY_BUFFERS) ready_.pop_front();
        }
    }
}

intptr_t voice_tx_object::op(int k, intptr_t a, intptr_t, intptr_t, intptr_t) {
    switch (k) {
    case 1: return release_op(a);
    case 28:
        // Whole 16-bit samples only.
        if (a <= 0 || a > MAX_RECORD_BYTES || (a & 1)) return RES_BAD_PARAM;
        // Leaves the sink list before the size changes, so no captured samples are cut against a
        // size being replaced.
        stop_recording();
        buffer_bytes_ = static_cast<size_t>(a);
        {
            std::lock_guard g(engine().mix.lock());
            ready_.clear();
        }
        return RES_OK;
    case 31: {
        if (buffer_bytes_ == 0) return RES_NOT_ACTIVE;
        std::lock_guard g(engine().mix.lock());
        // The flag keeps a repeated start from listing the object twice, which would deliver every
        // sample twice.
        if (!recording_) engine().sinks.push_back(this);
        recording_ = true;
        return RES_OK;
    }
    case 7: stop_recording(); return RES_OK;
    case 29: {
        std::vector<uint8_t> buf;
        {
            std::lock_guard g(engine().mix.lock());
            if (ready_.empty()) return 0;
            buf = std::move(ready_.front());
            ready_.pop_front();
        }
        // The record stays in handed_ until operation 30 returns it, or is freed with the object.
        return reinterpret_cast<intptr_t>(handed_.make_filled(buf.data(), buf.size()));
    }
    case 30: {
        auto* r = reinterpret_cast<plat::mmio_info*>(a);
        if (!handed_.owns(r)) return RES_BAD_PARAM;
        handed_.free(r);
        return RES_OK;
    }
    case 4:
    case 10:
        stop_recording();
        {
            std::lock_guard g(engine().mix.lock());
            ready_.clear();
        }
        return RES_OK;
    case 18: return recording_ ? 1 : 0;
    default: return RES_NO_SUPPORT;
    }
}

}  // namespace sound_engine
