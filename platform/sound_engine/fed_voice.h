/** @file fed_voice.h What a film stream and a voice receiver share: one growing source played
 *  through one mixer voice, at the volume and pan its owner set. */
#pragma once
#include <memory>

#include "engine.h"
#include "mixer.h"
#include "object.h"

namespace sound_engine {

class fed_voice_object : public object {
public:
    ~fed_voice_object() override { stop_voice(); }
    bool busy() override { return voice_ && engine().mix.playing(voice_); }

protected:
    void stop_voice();
    /// The source on a new voice at the owner's volume and pan, from source frame `from`; a
    /// stream keeps playing while the output is suspended and waits when it runs dry, a voice
    /// receiver leaves the mixer once it has played everything it was given.
    void start_voice(bool stream, uint64_t from);
    /// The operations both kinds answer alike: release (1, which may free the object), stop
    /// (7), volume (12), pan (13) and playing (18). False for any other operation.
    bool shared_op(int k, intptr_t a, intptr_t& answer);

    std::shared_ptr<pcm_source> src_;
    std::shared_ptr<voice_status> status_ = std::make_shared<voice_status>();
    uint32_t voice_ = 0;
    int32_t volume_ = 127, pan_ = 0;
};

}  // namespace sound_engine
