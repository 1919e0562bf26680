/** @file movie.cpp The movie's lifetime, its registration with the pumps, and closing. */
#include "vorlak/movie/movie.h"

#include "plat/video.h"
#include "vorlak/core/service_hooks.h"
#include "vorlak/movie/movie_sound.h"

namespace vorlak {

namespace {

// Takes a movie from attach to reset and keeps the attached ones in a table that the pumps step.
// attach resets the movie before registering it, so it holds one slot at most; reset takes it out
// and closes everything through close_all, as does the destructor. The table must stay packed in
// [0, g_count), the range all walks use.
movie* g_table[MOVIE_TABLE_SIZE] = {};
int32_t g_count = 0;

void unregister(movie* m) {
    for (int32_t i = 0; i < g_count; ++i) {
        if (g_table[i] != m) continue;
        // Later movies move down one place, which keeps the table order: A, B, C without A becomes
        // B, C.
        for (int32_t j = i; j + 1 < g_count; ++j) g_table[j] = g_table[j + 1];
        g_table[--g_count] = nullptr;
        return;
    }
}

}  // namespace

void service_registered_movies() {
    // A step may reset a movie (and so change the table): walk a copy.
    movie* now[MOVIE_TABLE_SIZE];
    const int32_t n = g_count;
    for (int32_t i = 0; i < n; ++i) now[i] = g_table[i];
    for (int32_t i = 0; i < n; ++i) {
        bool still_there = false;
        // Only addresses are compared, so a movie destroyed by an earlier step is not touched. One
        // registered during the walk waits for the next call.
        for (int32_t j = 0; j < g_count; ++j) still_there |= g_table[j] == now[i];
        if (still_there) now[i]->service();
    }
}

int32_t registered_movie_count() { return g_count; }

movie::movie() = default;

movie::~movie() { reset(); }

result movie::attach(int32_t x, int32_t y, plat::hwnd window, uint32_t flags) {
    if (window == 0) return NULL_ARGUMENT;
    reset();
    window_ = window;
    x_ = x;
    y_ = y;
    flags_ = flags & ~MOVIE_PLAYING;
    if (flags_ & MOVIE_SECOND_STATE) flags_ |= MOVIE_DOUBLE;
    // The fields are already stored here, so with a full table the movie keeps its window and
    // flags but is not stepped.
    if (g_count >= MOVIE_TABLE_SIZE) return LIBERR_GENERAL;
    g_table[g_count++] = this;
    // The pumps step the registered movies from now on.
    set_service_movies_hook(service_registered_movies);
    return OK;
}

result movie::attach_drawn(int32_t x, int32_t y, surface* target, plat::hwnd window, uint32_t flags) {
    if (target == nullptr) return NULL_ARGUMENT;
    const result r = attach(x, y, window, flags);
    if (r == NULL_ARGUMENT) return r;
    // This must follow attach, whose reset clears target_. A full table still gets the target
    // stored.
    target_ = target;
    return r;
}

void movie::reset() {
    unregister(this);
    close_all();
    window_ = 0;
    target_ = nullptr;
    x_ = y_ = 0;
    flags_ = 0;
}

void movie::close_all() {
    // The sound object is closed but not deleted, and sound_ is kept, so the choice made with
    // set_sound outlasts a reset.
    if (sound_ != nullptr && sound_open_) {
        sound_->stop();
        sound_->close();
    }
    sound_open_ = false;
    palette_.reset();
    video_index_.clear();
    plat::close_video_decoder(decoder_);
    decoder_ = nullptr;
    file_.close();
    queue_.init(MOVIE_QUEUE_FRAMES);
    surface_.release();
    riff_ = movi_ = chunk_ = {};
    in_chunk_ = at_end_ = false;
    main_header_ = {};
    video_header_ = audio_header_ = {};
    video_chunk_id_ = audio_chunk_id_ = 0;
    video_format_bytes_.clear();
    video_format_ = {};
    audio_format_ = {};
    frame_count_ = frames_read_ = current_frame_ = frames_shown_ = 0;
    shown_frame_ = -1;
    current_flags_ = 0;
    start_time_ = 0;
    sound_bytes_indexed_ = sound_bytes_queued_ = 0;
    sound_start_frame_ = sound_over_frame_ = 0;
    sound_over_ = false;
    sound_over_time_ = 0;
    update_ = {0, 0, 0, 0};
    failed_ = finished_ = false;
    // Window, target, position and the other flags stay, because they come from attach and not
    // from the film.
    flags_ &= ~(MOVIE_PLAYING | MOVIE_FRAME_WAITING);
}

}  // namespace vorlak
