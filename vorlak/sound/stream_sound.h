/** @file stream_sound.h A sound without a file, fed buffer by buffer by its owner (a film's
 *  sound track); its position says which video frame is due. */
#pragma once
#include "vorlak/sound/sound_object.h"

namespace vorlak {

class audio_stream : public sound_object {
public:
    audio_stream();
    ~audio_stream() override;

    sound_result unload() override { return 0; }  // 4: the stream ends through close
    sound_result stop() override;                 // 7
    sound_result close() override;                // 10
    intptr_t op11() override { return 0; }        // 11
    sound_result set_mode_flags(int32_t) override { return SNDERR_NO_SUPPORT; }  // 22
    int32_t mode_flags() override { return 0; }   // 23
    intptr_t op24() override { return 0; }        // 24
    /// Opens with (audio stream header, video stream header or null, wave format, 0); see
    /// plat/sound_engine.h for the bytes read.
    virtual sound_result open(const void* a, const void* b, const void* c, intptr_t d);  // 28
    virtual sound_result start_at(int32_t frame);                          // 29
    /// A buffer record with room for `size` bytes; null without engine object.
    virtual plat::mmio_info* get_buffer(int32_t size);                     // 30
    /// Hands a filled record back (pch_end_read marks the end of data).
    virtual sound_result queue_buffer(plat::mmio_info* record);            // 31
    /// The video frame due from the sound played; -1 without engine object.
    virtual intptr_t position();                                           // 32
    virtual intptr_t op33();                                               // 33
};

/// Releases the engine object when it is not playing, else hands it engine 10; forgets it,
/// unlinks. Shared by the stream and the voice receiver.
void close_streaming_object(sound_object& s, plat::engine_sound*& engine_object);

}  // namespace vorlak
