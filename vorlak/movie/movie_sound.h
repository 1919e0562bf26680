/** @file movie_sound.h The sound stream a movie hands its sound chunks to and takes its pace from. */
#pragma once
#include <cstdint>

#include "vorlak/movie/avi_format.h"

namespace vorlak {

/// A film's sound output. The movie opens it with the two stream headers and the wave format,
/// feeds it each sound chunk in file order, starts it at the first shown frame and, while it
/// plays, asks it which video frame is due.
class movie_sound {
public:
    virtual ~movie_sound() = default;
    /// 0 when the stream can play this sound.
    virtual int32_t open(const avi_stream_header& audio, const avi_stream_header& video,
                         const avi_audio_format& format) = 0;
    /// Starts playing from the sound that belongs to video frame `frame`.
    virtual int32_t start_at(int32_t frame) = 0;
    /// A buffer of `size` bytes to fill, or null when none can be had.
    virtual uint8_t* get_buffer(uint32_t size) = 0;
    /// Hands back a filled buffer with `used` bytes of sound.
    virtual void queue_buffer(uint8_t* buffer, uint32_t used) = 0;
    /// The video frame due by the sound played so far.
    virtual int32_t position() = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
};

}  // namespace vorlak
