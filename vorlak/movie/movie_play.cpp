/** @file movie_play.cpp Playing: reading chunks ahead, decoding, pacing by the clock or the sound, showing, seeking. */
#include <algorithm>
#include <cstring>

#include "plat/clock.h"
#include "plat/dc.h"
#include "plat/video.h"
#include "vorlak/core/log_file.h"
#include "vorlak/movie/movie.h"
#include "vorlak/movie/movie_sound.h"

namespace vorlak {

namespace {

constexpr size_t READ_PIECE = 65536;

int32_t now() { return static_cast<int32_t>(plat::now_ms()); }

}  // namespace

result movie::advance_frame() {
    log_values("Entering advance_frame", now(), 0, 0);
    if (in_chunk_) {
        file_.ascend(chunk_);
        in_chunk_ = false;
        ++frames_read_;
    }
    if (at_end_ || (frame_count_ > 0 && frames_read_ >= frame_count_)) {
        at_end_ = true;
        return 1;
    }
    for (;;) {
        chunk_info c;
        if (file_.descend(c, &movi_) != OK) {
            at_end_ = true;
            return 1;
        }
        if (is_video_chunk(c.id)) {
            chunk_ = c;
            in_chunk_ = true;
            log_values("Exiting advance_frame", now(), 0, 0);
            return OK;
        }
        if (c.id == audio_chunk_id_ && audio_chunk_id_ != 0) {
            log("advance_frame()", "Advancing audio.", now(), static_cast<int32_t>(c.size), 0);
            // A film paced by the clock has no stream to take its sound: it has no buffer either.
            uint8_t* buffer = sound_open_ ? sound_->get_buffer(c.size) : nullptr;
            if (buffer == nullptr) {
                log("advance_frame()", "No mmio!!!", now(), 0, 0);
            } else if (file_.read(buffer, c.size) != c.size) {
                sound_->queue_buffer(buffer, 0);
                at_end_ = true;
                return 1;
            } else {
                sound_->queue_buffer(buffer, c.size);
                sound_bytes_queued_ += c.size;
            }
            file_.ascend(c);
            continue;
        }
        if (c.id == fourcc("LIST")) continue;  // a "rec " list: its chunks follow
        file_.ascend(c);
    }
}

int32_t movie::read_frame() {
    if (!in_chunk_ || queue_.full()) return 0;
    if (chunk_.size == 0) {
        if (queue_.add_copy(nullptr, 0, frames_read_, FIFO_STILL) != OK) return 0;
        log("read_frame()", "Read data--still frame", now(), 0, 0);
    } else {
        uint8_t* block = nullptr;
        const result r = queue_.add(&block, chunk_.size, frames_read_, 0);
        if (r == FIFO_FULL) return 0;
        if (r != OK || block == nullptr) {
            log("read_frame()", "Null data in fifo::add", now(), 0, 0);
            return 0;
        }
        if (file_.seek(chunk_.data_offset) != OK) return 0;
        for (uint32_t done = 0; done < chunk_.size;) {
            const size_t piece = std::min<size_t>(READ_PIECE, chunk_.size - done);
            const size_t got = file_.read(block + done, piece);
            if (got == 0) {
                // The file ends inside the chunk: the film stops short.
                flags_ &= ~MOVIE_PLAYING;
                failed_ = true;
                return 0;
            }
            done += static_cast<uint32_t>(got);
        }
        log("read_frame()", "Read data--normal frame", now(), frames_read_, queue_.count());
    }
    advance_frame();
    return 1;
}

void movie::put_picture() {
    const plat::video_picture p = plat::video_frame_picture(decoder_);
    if (p.pixels == nullptr || !surface_.has_pixels()) return;
    const int32_t s = (flags_ & MOVIE_DOUBLE) ? 2 : 1;
    const int32_t w = p.width * s, h = p.height * s;
    // Keep the picture inside the surface as far as it fits; what still sticks out is cut.
    // A doubled picture may hang over the left and right edges (its window shows a part).
    y_ = std::max(0, std::min(y_, surface_.height() - h));
    if (s == 1) x_ = std::max(0, std::min(x_, surface_.width() - w));
    const int32_t x0 = std::max(0, x_), y0 = std::max(0, y_);
    const int32_t x1 = std::min(surface_.width(), x_ + w), y1 = std::min(surface_.height(), y_ + h);
    if (x1 <= x0 || y1 <= y0) return;
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* src = p.pixels + static_cast<size_t>((y - y_) / s) * p.pitch;
        uint8_t* dst = surface_.pixel_address(0, y);
        if (s == 1) {
            std::memcpy(dst + x0, src + (x0 - x_), static_cast<size_t>(x1 - x0));
        } else {
            for (int32_t x = x0; x < x1; ++x) dst[x] = src[(x - x_) >> 1];
        }
    }
    update_ = {x0, y0, x1, y1};
}

int32_t movie::decode_frame(bool hurry) {
    if (decoder_ == nullptr || (flags_ & MOVIE_FRAME_WAITING) || queue_.count() == 0) return 0;
    size_t size = 0;
    int32_t frame = 0;
    uint32_t entry_flags = 0;
    const uint8_t* data = queue_.peek(&size, &frame, &entry_flags);
    current_frame_ = frame;
    current_flags_ = entry_flags;
    log_values("decode_frame()", now(), frame, 0);
    if (entry_flags & FIFO_STILL) {
        queue_.remove_head();
        if (!hurry) flags_ |= MOVIE_FRAME_WAITING;
        return 1;
    }
    if (data == nullptr) {
        log("decode_frame()", "NULL data", now(), 0, 0);
        queue_.remove_head();
        return 0;
    }
    if ((flags_ & MOVIE_RESTORE_BACKGROUND) && target_ != nullptr && target_->has_pixels())
        target_->copy_to(&surface_, update_.left, update_.top, update_.left, update_.top,
                         update_.right - update_.left, update_.bottom - update_.top);
    const int r = plat::decode_video_frame(decoder_, data, size, hurry);
    queue_.remove_head();
    if (r == plat::VIDEO_FRAME_FAILED) {
        // A film that cannot be decoded stops, and says so.
        log("decode_frame()", "Decode failed!", now(), 0, 0);
        failed_ = true;
        flags_ &= ~MOVIE_PLAYING;
        return 0;
    }
    if (r == plat::VIDEO_FRAME_READY && !hurry) {
        put_picture();
        flags_ |= MOVIE_FRAME_WAITING;
    }
    return 1;
}

int32_t movie::sound_end_frame() const {
    // Before the reader is through, the index says how much sound the film holds.
    const uint64_t bytes = at_end_ ? sound_bytes_queued_ : std::max(sound_bytes_indexed_, sound_bytes_queued_);
    uint32_t block = audio_format_.block_align;
    if (block == 0) block = std::max<uint32_t>(1, audio_format_.channels * audio_format_.bits_per_sample / 8u);
    const uint64_t per_second = static_cast<uint64_t>(video_header_.scale) * audio_format_.samples_per_sec;
    if (per_second == 0) return 0;
    // The rate and the byte counts come from the file: a product that would wrap counts as
    // "past every frame".
    const uint64_t blocks = bytes / block, rate = video_header_.rate;
    const uint64_t frames = (rate != 0 && blocks > UINT64_MAX / rate) ? UINT64_MAX : blocks * rate / per_second;
    return sound_start_frame_ + static_cast<int32_t>(std::min<uint64_t>(frames, INT32_MAX / 2));
}

int32_t movie::due_frame() {
    int64_t due;
    due_from_sound_ = false;
    if (flags_ & MOVIE_CLOCK_TIMED) {
        const uint32_t elapsed = plat::now_ms() - start_time_;
        due = static_cast<int64_t>(uint64_t(video_header_.rate) * elapsed / video_header_.scale / 1000);
    } else if (sound_over_) {
        const uint32_t elapsed = plat::now_ms() - sound_over_time_;
        due = sound_over_frame_ + static_cast<int64_t>(uint64_t(video_header_.rate) * elapsed / video_header_.scale / 1000);
    } else {
        due = sound_ != nullptr ? sound_->position() : 0;
        if (due < 0) {
            // The sound no longer plays (its device is gone): the clock shows the rest, from
            // the frame on screen, and the stream is let go so that nothing more is fed to it.
            log("play_frame()", "Sound lost", now(), shown_frame_, 0);
            sound_->stop();
            sound_->close();
            sound_open_ = false;
            sound_over_ = true;
            sound_over_frame_ = std::max(shown_frame_, 0);
            sound_over_time_ = plat::now_ms();
            return sound_over_frame_;
        }
        due_from_sound_ = sound_ != nullptr;
        // A sound shorter than the pictures: from its end on, the clock shows the rest.
        if (sound_ != nullptr && due < frame_count_ - 1 && due >= sound_end_frame()) {
            sound_over_ = true;
            sound_over_frame_ = static_cast<int32_t>(due);
            sound_over_time_ = plat::now_ms();
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(due, 0, std::max(0, frame_count_ - 1)));
}

void movie::catch_up(int32_t due) {
    const int32_t key = key_frame_after(due);
    // Behind whichever clock set the due frame: a film without sound is behind no audio.
    log("play_frame()", due_from_sound_ ? "BEHIND AUDIO" : "BEHIND CLOCK", due, current_frame_, key);
    if (key < 0 || due - current_frame_ < key - due) {
        // Decode the frames in between for reference only, then the due one in full.
        for (int32_t guard = 0; guard <= frame_count_ && current_frame_ < due && !failed_; ++guard) {
            if (queue_.count() == 0) {
                if (read_frame() == 0) break;
                continue;
            }
            int32_t head = 0;
            queue_.peek(nullptr, &head, nullptr);
            if (decode_frame(head < due) == 0 && queue_.count() == 0 && !in_chunk_) break;
        }
        return;
    }
    if (frames_read_ <= key) {
        // The key frame is still ahead of the reader: drop the queue and jump there.
        queue_.init(MOVIE_QUEUE_FRAMES);
        while (frames_read_ < key && !at_end_) advance_frame();
        if (read_frame() != 0) decode_frame(false);
        return;
    }
    for (;;) {
        int32_t head = 0;
        if (queue_.peek(nullptr, &head, nullptr) == nullptr && queue_.count() == 0) break;
        if (head >= key) break;
        queue_.remove_head();
    }
    decode_frame(false);
}

void movie::show_waiting() {
    if (!(current_flags_ & FIFO_STILL) && surface_.has_pixels()) {
        const plat::video_picture p = plat::video_frame_picture(decoder_);
        const int32_t s = (flags_ & MOVIE_DOUBLE) ? 2 : 1;
        const int32_t w = p.width * s, h = p.height * s;
        if (target_ != nullptr) {
            surface_.copy_to(target_, x_, y_, x_, y_, w, h);
        } else if (window_ != 0) {
            const plat::dc_handle dc = plat::get_dc(window_);
            plat::dc_blit(dc, x_, y_, w, h, surface_.bits(), surface_.pitch(), surface_.width(), surface_.height(), x_,
                          y_);
            plat::release_dc(window_, dc);
        }
    }
    ++frames_shown_;
    shown_frame_ = current_frame_;
    flags_ &= ~MOVIE_FRAME_WAITING;
    if (current_frame_ >= frame_count_ - 1) {
        // The last frame is on screen: the film is over.
        finished_ = true;
        flags_ &= ~MOVIE_PLAYING;
    }
}

int32_t movie::play_frame() {
    if (!(flags_ & MOVIE_READ_ONLY)) {
        const int32_t due = due_frame();
        if (current_frame_ > due) return 0;
        if (current_frame_ == due && !(flags_ & MOVIE_FRAME_WAITING)) return 0;
        log("play_frame()", "Entering", now(), due - current_frame_, 0);
        if (current_frame_ < due) {
            // A frame decoded ahead that is already late is not worth showing.
            flags_ &= ~MOVIE_FRAME_WAITING;
            if (due - current_frame_ == 1) {
                if (queue_.count() > 0)
                    decode_frame(false);
                else
                    read_frame();
            } else {
                catch_up(due);
            }
        }
    }
    const bool waiting = (flags_ & MOVIE_FRAME_WAITING) != 0;
    if (waiting) show_waiting();
    log("play_frame()", "Exiting", now(), 0, 0);
    return waiting ? 1 : 0;
}

result movie::play() {
    if (!file_.is_open()) return NOT_INITED;
    failed_ = finished_ = false;
    if (!(flags_ & MOVIE_READ_ONLY)) {
        while (read_frame() != 0) {
        }
        decode_frame(false);
    } else {
        read_frame();
    }
    // A film whose reading or decoding has already broken down is not started: it would stay
    // "playing" with nothing more to show.
    if (failed_) return LIBERR_GENERAL;
    log("play()", "Starting", now(), 0, 0);
    if (flags_ & MOVIE_CLOCK_TIMED)
        start_time_ = plat::now_ms();
    else if (sound_ != nullptr) {
        sound_start_frame_ = current_frame_;
        sound_over_ = false;
        sound_->start_at(current_frame_);
    }
    flags_ |= MOVIE_PLAYING;
    return OK;
}

int32_t movie::show_first_frame(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
    for (int32_t guard = 0; !(flags_ & MOVIE_FRAME_WAITING) && guard <= frame_count_ + 1; ++guard) {
        if (decode_frame(false) != 0) continue;
        if (failed_ || at_end_ || read_frame() == 0) break;
    }
    if (flags_ & MOVIE_FRAME_WAITING) show_waiting();
    return current_frame_;
}

void movie::stop() {
    if (sound_open_) sound_->stop();
    flags_ &= ~MOVIE_PLAYING;
}

int32_t movie::decode_frame_process() {
    log("decode_frame_process", "Entering", now(), 0, 0);
    const int32_t shown = play_frame();
    return decode_frame(false) | shown;
}

void movie::read_frame_process() {
    log("read_frame_process", "Entering", now(), 0, 0);
    if (!(flags_ & MOVIE_READ_ONLY))
        while (!failed_ && play_frame() != 0 && decode_frame(false) != 0) {
        }
    read_frame();
}

void movie::service() {
    if (!(flags_ & MOVIE_PLAYING)) return;
    if (!(flags_ & MOVIE_READ_ONLY) && (play_frame() != 0 || decode_frame_process() != 0)) {
        if (failed_) flags_ &= ~MOVIE_PLAYING;
        return;
    }
    read_frame_process();
    // A broken chunk, or the reader running dry with nothing left to show (the file ended
    // before its last frame): the film stops where it is.
    if (failed_ ||
        (at_end_ && !in_chunk_ && queue_.count() == 0 && !(flags_ & MOVIE_FRAME_WAITING) && !finished_)) {
        failed_ = true;
        flags_ &= ~MOVIE_PLAYING;
    }
}

int32_t movie::key_frame_after(int32_t n) const {
    if (n < 0 || n >= frame_count_) return -1;
    for (int32_t i = n; i < frame_count_; ++i)
        if (i == 0 || (video_index_[static_cast<size_t>(i)].flags & AVI_KEY_FRAME)) return i;
    return -1;
}

int32_t movie::key_frame_before(int32_t n) const {
    if (!file_.is_open() || video_index_.empty() || n < 0 || n >= frame_count_) return -1;
    // The first frame has nothing to refer to: it always serves as a key frame.
    for (int32_t i = n; i >= 0; --i)
        if (i == 0 || (video_index_[static_cast<size_t>(i)].flags & AVI_KEY_FRAME)) return i;
    return -1;
}

result movie::seek(int32_t frame) {
    if (!file_.is_open()) return NOT_INITED;
    if (sound_open_) return OK;
    const int32_t key = key_frame_before(frame);
    if (key < 0) return LIBERR_GENERAL;
    const avi_index_entry& e = video_index_[static_cast<size_t>(key)];
    chunk_info c;
    if (file_.seek(movi_.data_offset + e.offset) != OK || file_.descend(c, &movi_) != OK || !is_video_chunk(c.id))
        return LIBERR_GENERAL;
    chunk_ = c;
    in_chunk_ = true;
    at_end_ = false;
    frames_read_ = key;
    queue_.init(MOVIE_QUEUE_FRAMES);
    flags_ &= ~MOVIE_FRAME_WAITING;
    finished_ = false;
    current_frame_ = key;
    for (int32_t guard = 0; guard <= frame_count_ && !(flags_ & MOVIE_FRAME_WAITING) && !failed_; ++guard) {
        if (queue_.count() == 0 && read_frame() == 0) break;
        int32_t head = 0;
        queue_.peek(nullptr, &head, nullptr);
        decode_frame(head < frame);
    }
    return OK;
}

}  // namespace vorlak
