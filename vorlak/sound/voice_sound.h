/** @file voice_sound.h Voice chat sound: the receiver plays buffers handed to it, the
 *  transmitter records buffers (22,050 Hz mono 16-bit) while output is suspended. */
#pragma once
#include "vorlak/sound/sound_object.h"

namespace vorlak {

class voice_rx : public sound_object {
public:
    voice_rx();
    ~voice_rx() override;

    sound_result unload() override;               // 4
    sound_result stop() override;                 // 7
    sound_result close() override;                // 10
    intptr_t op11() override { return 0; }        // 11
    sound_result set_mode_flags(int32_t) override { return SNDERR_NO_SUPPORT; }  // 22
    int32_t mode_flags() override { return 0; }   // 23
    virtual sound_result open(int32_t buffer_size, int32_t b, int32_t c);  // 28
    virtual sound_result start();                                          // 29
    /// Plays the record's bytes; they are copied, the record lives only for the call.
    virtual sound_result add_buffer(plat::mmio_info* record);              // 30
    virtual intptr_t op31();                                               // 31
    /// The game's build: received buffers waiting to be heard.
    virtual intptr_t op32();                                               // 32
};

class voice_tx : public sound_object {
public:
    voice_tx();
    ~voice_tx() override;

    sound_result unload() override;               // 4
    sound_result stop() override;                 // 7: stop_recording
    sound_result close() override;                // 10
    intptr_t op11() override { return 0; }        // 11
    sound_result set_mode_flags(int32_t) override { return SNDERR_NO_SUPPORT; }  // 22
    int32_t mode_flags() override { return 0; }   // 23
    virtual sound_result open(int32_t buffer_size, int32_t b, int32_t c);  // 28
    /// The next recorded buffer (pch_buffer .. pch_end_read) or null; give it back with
    /// release_buffer.
    virtual plat::mmio_info* next_buffer();                                // 29
    virtual sound_result release_buffer(plat::mmio_info* record);          // 30
    /// Suspends output, starts the capture and the engine's recording.
    virtual sound_result start_recording();                                // 31

    sound_result stop_recording() { return stop(); }
    bool recording() const { return state & 1; }

    uint32_t state = 0;  ///< bit 0: recording
};

}  // namespace vorlak
