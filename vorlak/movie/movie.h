/** @file movie.h The AVI movie player: reads, decodes and shows a film's frames in small steps run by the message pumps. */
#pragma once
#include <cstdint>
#include <vector>

#include "plat/types.h"
#include "vorlak/core/result.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/movie/avi_format.h"
#include "vorlak/movie/fifo.h"
#include "vorlak/movie/riff_reader.h"

namespace plat {
class video_decoder;
}

namespace vorlak {

class movie_sound;

// movie flags.
constexpr uint32_t MOVIE_CLOCK_TIMED = 0x1;         ///< paced by the clock (no sound in use)
constexpr uint32_t MOVIE_RESTORE_BACKGROUND = 0x2;  ///< restore the target's background under the last frame
constexpr uint32_t MOVIE_DOUBLE = 0x4;              ///< show at double size
constexpr uint32_t MOVIE_OWN_PALETTE = 0x8;         ///< show the film in its own colours
constexpr uint32_t MOVIE_READ_ONLY = 0x10;          ///< the service step only reads ahead
constexpr uint32_t MOVIE_SECOND_STATE = 0x20;       ///< implies MOVIE_DOUBLE
constexpr uint32_t MOVIE_FRAME_WAITING = 0x1000;    ///< a decoded frame waits to be shown
constexpr uint32_t MOVIE_PLAYING = 0x8000;

/// Movies that can be registered with the pumps at once.
constexpr int32_t MOVIE_TABLE_SIZE = 10;
/// Frames read ahead of decoding.
constexpr int32_t MOVIE_QUEUE_FRAMES = 40;

/// The player. attach registers it with the pumps (whose service_movies then steps it),
/// open prepares a file, play starts it; it stops after showing its last frame.
class movie {
public:
    movie();
    virtual ~movie();
    movie(const movie&) = delete;
    movie& operator=(const movie&) = delete;

    /// Resets, stores the target window, position and flags, and registers. NULL_ARGUMENT for
    /// no window; 1 when ten movies are registered (this one stays unregistered).
    result attach(int32_t x, int32_t y, plat::hwnd window, uint32_t flags);
    /// The same with a drawn window's surface as the target: frames are copied into it and
    /// presented through it.
    result attach_drawn(int32_t x, int32_t y, surface* target, plat::hwnd window, uint32_t flags);
    /// Opens and prepares a film: 0; NULL_ARGUMENT; FILE_NOT_FOUND; INVALID_PARAM (3) for a
    /// damaged or unusable file; OUT_OF_MEMORY; 1 for anything else. A failed open leaves the
    /// movie reset but registered.
    result open(const char* path, int32_t unused = 0);
    /// Reads ahead, decodes the first frame and starts the clock (or the sound). NOT_INITED
    /// without an open file.
    result play();
    /// Shows the first frame at (x, y) without playing; the current frame number.
    int32_t show_first_frame(int32_t x, int32_t y);
    void stop();
    bool is_playing() const { return (flags_ & MOVIE_PLAYING) != 0; }
    /// Positions at `frame` (decoding from the key frame before it). 0; NOT_INITED; 1.
    result seek(int32_t frame);
    result rewind() { return seek(0); }
    /// Unregisters and closes everything.
    void reset();
    /// One step: show the due frame, else decode one ahead, else read one ahead.
    void service();

    /// Video frames from `n` on (back from `n`) to the first key frame; -1 when none.
    int32_t key_frame_after(int32_t n) const;
    int32_t key_frame_before(int32_t n) const;

    /// Hands the sound chunks to `sound` and paces by it; null (the default) paces by the clock.
    void set_sound(movie_sound* sound) { sound_ = sound; }

    // What a caller watching the film needs.
    bool is_open() const { return file_.is_open(); }
    /// A frame could not be read or decoded: the film stopped short.
    bool failed() const { return failed_; }
    /// The last frame was shown.
    bool finished() const { return finished_; }
    uint32_t flags() const { return flags_; }
    int32_t frame_count() const { return frame_count_; }
    int32_t current_frame() const { return current_frame_; }
    int32_t frames_read() const { return frames_read_; }
    int32_t frames_shown() const { return frames_shown_; }
    /// The frame on screen (-1 before the first); current_frame() may be decoded ahead of it.
    int32_t shown_frame() const { return shown_frame_; }
    int32_t queued() const { return queue_.count(); }
    const surface& picture() const { return surface_; }
    const palette& film_palette() const { return palette_; }
    const avi_main_header& main_header() const { return main_header_; }
    const avi_stream_header& video_header() const { return video_header_; }
    bool has_sound_stream() const { return audio_chunk_id_ != 0; }
    /// Area of the target the last frame changed (x, y, width, height).
    const rect& update_rect() const { return update_; }

    // Steps (also used by the service and the tests).
    /// Moves the reader to the next video chunk, handing sound chunks on. 0, or 1 at the end.
    result advance_frame();
    /// Reads the current video chunk into the queue: 1 when a frame was queued.
    int32_t read_frame();
    /// Decodes the head of the queue into the movie surface: 1 when it did.
    int32_t decode_frame(bool hurry);
    /// Shows the frame that is due: 1 when one was shown.
    int32_t play_frame();

private:
    result open_file(const char* path);
    result read_headers();
    result read_index();
    result open_decoder();
    void make_surface(int32_t width, int32_t height);
    /// The frame the sound or the clock says is due; once the sound has played all the film
    /// holds, the clock carries the pictures on from where the sound ended.
    int32_t due_frame();
    /// The video frame at which the film's sound ends.
    int32_t sound_end_frame() const;
    void catch_up(int32_t due);
    /// The service's second try: show the due frame, and decode one ahead. 1 when either did.
    int32_t decode_frame_process();
    /// The service's last try: show and decode while both do, then read one frame ahead.
    void read_frame_process();
    void show_waiting();
    void put_picture();
    void close_all();
    bool is_video_chunk(uint32_t id) const;

    palette palette_;
    uint32_t flags_ = 0;
    riff_reader file_;
    chunk_info riff_{};
    chunk_info movi_{};
    chunk_info chunk_{};
    bool in_chunk_ = false;
    bool at_end_ = false;
    plat::video_decoder* decoder_ = nullptr;
    avi_main_header main_header_{};
    avi_stream_header video_header_{};
    avi_stream_header audio_header_{};
    uint32_t video_chunk_id_ = 0;
    uint32_t audio_chunk_id_ = 0;
    std::vector<uint8_t> video_format_bytes_;
    avi_video_format video_format_{};
    avi_audio_format audio_format_{};
    fifo queue_{MOVIE_QUEUE_FRAMES};
    surface surface_;
    int32_t frame_count_ = 0;
    int32_t frames_read_ = 0;     ///< video chunks passed: the number of the frame the reader is at
    int32_t current_frame_ = 0;   ///< the last decoded frame
    uint32_t current_flags_ = 0;  ///< its queue flags
    int32_t frames_shown_ = 0;
    int32_t shown_frame_ = -1;
    uint32_t start_time_ = 0;
    std::vector<avi_index_entry> video_index_;  ///< the video entries of "idx1", in frame order
    plat::hwnd window_ = 0;
    surface* target_ = nullptr;
    int32_t x_ = 0, y_ = 0;
    rect update_{0, 0, 0, 0};
    movie_sound* sound_ = nullptr;
    bool sound_open_ = false;
    uint64_t sound_bytes_indexed_ = 0;  ///< sound chunk bytes the index lists
    uint64_t sound_bytes_queued_ = 0;   ///< sound chunk bytes handed to the stream
    int32_t sound_start_frame_ = 0;
    bool sound_over_ = false;
    int32_t sound_over_frame_ = 0;
    uint32_t sound_over_time_ = 0;
    bool due_from_sound_ = false;  ///< the last due frame was the sound's position
    bool failed_ = false;
    bool finished_ = false;
};

/// Steps every registered movie once, in table order (the pumps' movie service).
void service_registered_movies();
/// Movies registered now.
int32_t registered_movie_count();

}  // namespace vorlak
