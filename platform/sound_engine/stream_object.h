/** @file stream_object.h A stream fed buffer by buffer by its owner (film sound); its
 *  position tells which video frame is due. */
#pragma once
#include <memory>

#include "fed_voice.h"
#include "records.h"

namespace sound_engine {

class stream_object final : public fed_voice_object {
public:
    intptr_t op(int k, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int32_t kind() const override { return 4; }

private:
    intptr_t open(const uint8_t* video_header, const uint8_t* format);
    intptr_t queue(plat::mmio_info* r);
    intptr_t position();

    record_pool records_;
    int32_t bits_ = 0;
    bool open_ = false;
    uint32_t video_scale_ = 0, video_rate_ = 0;
    intptr_t start_frame_ = 0;
};

}  // namespace sound_engine
