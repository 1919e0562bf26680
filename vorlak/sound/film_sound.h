/** @file film_sound.h A film's sound track played through an audio stream of the sound
 *  engine: the movie player hands its sound chunks here and paces its pictures by it. */
#pragma once
#include "vorlak/movie/movie_sound.h"
#include "vorlak/sound/stream_sound.h"

namespace vorlak {

class film_sound final : public movie_sound {
public:
    ~film_sound() override { close(); }
    /// 0, or the engine's refusal (1 without a sound engine, 3 without a device that plays:
    /// the film then keeps its clock). A position of -1 later means the device was lost.
    int32_t open(const avi_stream_header& audio, const avi_stream_header& video, const avi_audio_format& format) override;
    int32_t start_at(int32_t frame) override { return stream_.start_at(frame); }
    uint8_t* get_buffer(uint32_t size) override;
    void queue_buffer(uint8_t* buffer, uint32_t used) override;
    int32_t position() override { return static_cast<int32_t>(stream_.position()); }
    void stop() override { stream_.stop(); }
    void close() override;

private:
    audio_stream stream_;
    plat::mmio_info* pending_ = nullptr;
};

/// The one film sound of the program (the film window's host hands it to its movies).
film_sound& film_sound_track();

}  // namespace vorlak
