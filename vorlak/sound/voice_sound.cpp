/** @file voice_sound.cpp Voice receive and transmit. */
#include "vorlak/sound/voice_sound.h"

#include "vorlak/sound/drivers.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/sound/stream_sound.h"

namespace vorlak {

// Connects voice chat to engine objects, one kind for playing received buffers and one for
// recording. The receiver mostly forwards calls, and closes through the same helper as the audio
// stream. The transmitter also switches the sound hardware: start_recording suspends playback
// before it starts the capture, and stop undoes this in reverse, with bit 0 of state telling
// whether there is anything to undo. Recorded buffers are fetched with next_buffer and go back
// through release_buffer.
voice_rx::voice_rx() {
    set_type(6);
    create_kind = 6;
    name = "Voice Rx";
}

voice_rx::~voice_rx() {
    if (engine_object) engine(1, 1);
    engine_object = nullptr;
    name.clear();
}

sound_result voice_rx::unload() { return engine_object ? static_cast<sound_result>(engine(4)) : SNDERR_UNINITIALIZED; }

sound_result voice_rx::stop() {
    if (engine_object) engine(7);
    return 0;
}

sound_result voice_rx::close() {
    close_streaming_object(*this, engine_object);
    return 0;
}

sound_result voice_rx::open(int32_t buffer_size, int32_t b, int32_t c) {
    sound_result r = 0;
    if (!engine_object) r = create_engine_object(&engine_object, nullptr, 6);
    if (r != 0) return r;
    r = static_cast<sound_result>(engine(28, buffer_size, b, c));
    if (r != 0) drop_engine_object();
    link();
    return r;
}

sound_result voice_rx::start() {
    if (engine_object) engine(29);
    return 0;
}

sound_result voice_rx::add_buffer(plat::mmio_info* record) {
    return engine_object ? static_cast<sound_result>(engine(30, reinterpret_cast<intptr_t>(record))) : SNDERR_UNINITIALIZED;
}

intptr_t voice_rx::op31() { return engine_object ? engine(31) : 0; }
intptr_t voice_rx::op32() { return engine_object ? engine(32) : 0; }

voice_tx::voice_tx() {
    name = "Voice Tx";
    set_type(7);
    create_kind = 7;
}

voice_tx::~voice_tx() {
    drop_engine_object();
    name.clear();
}

sound_result voice_tx::unload() {
    // Stopping comes first because stop still sends engine 7 to the object that is dropped below.
    stop();
    close();
    drop_engine_object();
    return 0;
}

sound_result voice_tx::stop() {
    // Without this test, the unload at the start of each open would resume output that was not
    // suspended.
    if (!(state & 1)) return 0;
    // When the capture refuses to stop, bit 0 stays set and output stays suspended, so stop can be
    // tried again.
    if (const sound_result r = capture.stop_capture(); r != 0) return r;
    state &= ~1u;
    playback.resume_output();
    return engine_object ? static_cast<sound_result>(engine(7)) : 0;
}

sound_result voice_tx::close() {
    if (engine_object) engine(10);
    return 0;
}

sound_result voice_tx::open(int32_t buffer_size, int32_t b, int32_t c) {
    unload();
    if (!engine_object)
        if (const sound_result r = create_engine_object(&engine_object, nullptr, 7); r != 0) return r;
    const auto r = static_cast<sound_result>(engine(28, buffer_size, b, c));
    // Code 15 is returned to the caller like other failures, but the engine object is kept and
    // linked.
    if (r != 0 && r != 15) drop_engine_object();
    if (engine_object) link();
    return r;
}

plat::mmio_info* voice_tx::next_buffer() {
    return engine_object ? reinterpret_cast<plat::mmio_info*>(engine(29)) : nullptr;
}

sound_result voice_tx::release_buffer(plat::mmio_info* record) {
    return engine_object ? static_cast<sound_result>(engine(30, reinterpret_cast<intptr_t>(record))) : SNDERR_UNINITIALIZED;
}

sound_result voice_tx::start_recording() {
    if (state & 1) return 0;
    if (const sound_result r = playback.suspend_output(); r != 0) return r;
    sound_result r = capture.start_capture();
    // Without an engine object the capture's result alone decides whether recording has started.
    if (r == 0 && engine_object) {
        r = static_cast<sound_result>(engine(31));
        // The capture is already running here, so it is stopped before the branch below resumes
        // output.
        if (r != 0) capture.stop_capture();
    }
    if (r != 0) {
        // A failed start must not leave the game silent: output comes back.
        playback.resume_output();
        return r;
    }
    // Set only after each step has succeeded, so after a failed start stop returns 0 at once.
    state |= 1;
    return 0;
}

}  // namespace vorlak
