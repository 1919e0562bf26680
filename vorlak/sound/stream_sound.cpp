/** @file stream_sound.cpp Audio streams. */
#include "vorlak/sound/stream_sound.h"

#include "vorlak/sound/engine_binding.h"

namespace vorlak {

// Forwards an audio stream's work to an engine object through numbered engine calls. The first
// successful open creates that object and keeps it, and while there is none the forwarding methods
// return fixed results instead of calling. stop and start_at drop the engine's own result and
// report 0, whereas open and queue_buffer pass it on.
void close_streaming_object(sound_object& s, plat::engine_sound*& engine_object) {
    if (engine_object) {
        if (plat::engine_call(engine_object, 18) == 0)
            release_engine_object(engine_object);
        else
            plat::engine_call(engine_object, 10);
        // The parameter is a reference, so this clears the caller's own member: a later stop does
        // nothing and a later open creates a new engine object.
        engine_object = nullptr;
    }
    s.unlink();
}

audio_stream::audio_stream() {
    set_type(4);
    create_kind = 4;
}

audio_stream::~audio_stream() {
    // The engine object's own destructor (slot 1, argument 1) frees it.
    if (engine_object) engine(1, 1);
    engine_object = nullptr;
}

sound_result audio_stream::stop() {
    if (engine_object) engine(7);
    return 0;
}

sound_result audio_stream::close() {
    close_streaming_object(*this, engine_object);
    return 0;
}

sound_result audio_stream::open(const void* a, const void* b, const void* c, intptr_t d) {
    sound_result r = 0;
    if (!engine_object) r = create_engine_object(&engine_object, nullptr, 4);
    // Only a failed creation leaves here, before link; a reused engine object skips creation and
    // goes straight to engine 28.
    if (r != 0) return r;
    r = static_cast<sound_result>(engine(28, reinterpret_cast<intptr_t>(a), reinterpret_cast<intptr_t>(b),
                                         reinterpret_cast<intptr_t>(c), d));
    if (r != 0) drop_engine_object();
    link();
    return r;
}

sound_result audio_stream::start_at(int32_t frame) {
    if (engine_object) engine(29, frame);
    return 0;
}

plat::mmio_info* audio_stream::get_buffer(int32_t size) {
    return engine_object ? reinterpret_cast<plat::mmio_info*>(engine(30, size)) : nullptr;
}

sound_result audio_stream::queue_buffer(plat::mmio_info* record) {
    return engine_object ? static_cast<sound_result>(engine(31, reinterpret_cast<intptr_t>(record))) : SNDERR_UNINITIALIZED;
}

intptr_t audio_stream::position() { return engine_object ? engine(32) : -1; }
intptr_t audio_stream::op33() { return engine_object ? engine(33) : 0; }

}  // namespace vorlak
