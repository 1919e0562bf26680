/** @file fed_voice.cpp Starting, stopping and tuning the voice of a fed source. */
#include "fed_voice.h"

namespace sound_engine {

// Runs the one mixer voice of a source, with voice_ at 0 while there is none; volume and pan are
// kept here so that they also apply to a voice started later.
void fed_voice_object::stop_voice() {
    if (voice_) engine().mix.stop(voice_);
    voice_ = 0;
}

void fed_voice_object::start_voice(bool stream, uint64_t from) {
    voice_settings s;
    s.volume = volume_;
    s.pan = pan_;
    s.stream = stream;
    s.end_when_dry = !stream;
    s.from_frame = from;
    voice_ = engine().mix.start(src_, s, status_);
}

bool fed_voice_object::shared_op(int k, intptr_t a, intptr_t& answer) {
    answer = RES_OK;
    switch (k) {
    // release_op may have deleted this object, so no member may be touched after it; answer
    // belongs to the caller.
    case 1: answer = release_op(a); return true;
    case 7: stop_voice(); return true;
    case 12:
    case 13:
        (k == 12 ? volume_ : pan_) = k == 12 ? clamp32(a, 0, 127) : clamp32(a, -64, 63);
        if (voice_) engine().mix.set_gain(voice_, volume_, pan_);
        return true;
    case 18: answer = voice_ && engine().mix.playing(voice_) ? 1 : 0; return true;
    default: return false;
    }
}

}  // namespace sound_engine
