/** @file clip_object.h Effects, files and ambient loops: a WAV in memory played by up to four
 *  voices (one for files and loops). */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mixer.h"
#include "object.h"

namespace sound_engine {

class clip_object final : public object {
public:
    clip_object(int32_t kind, const char* path);
    ~clip_object() override;
    intptr_t op(int k, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    bool busy() override { return any_playing(); }
    int32_t kind() const override { return kind_; }

private:
    struct instance {
        uint32_t id;
        std::shared_ptr<voice_status> status;
        bool leaving;  ///< stopping or fading
    };
    intptr_t load(const char* path);
    intptr_t play();
    void stop_all(uint32_t frames);
    void prune();
    void apply_live();
    bool any_playing();
    intptr_t progress_ms();
    intptr_t cues_passed();

    int32_t kind_;
    std::string path_;
    std::shared_ptr<pcm_source> data_;
    std::vector<uint32_t> cues_;
    int32_t volume_ = 127, pan_ = 0, pitch_ = 0, delay_ms_ = 0, fade_ms_ = 1000, mode_ = 0;
    bool loop_ = false;
    std::vector<instance> instances_;
    std::shared_ptr<voice_status> latest_;
};

}  // namespace sound_engine
