/** @file clip_object.cpp Effects, files and ambient loops. */
#include "clip_object.h"

#include "engine.h"

namespace sound_engine {
namespace {
// Plays one WAV through the engine's mixer and keeps a list of the voices it started. Requests
// come in through op(), and the first play loads the file if nothing has yet. Each voice shares a
// status with the mixer, read here under the mixer's lock to drop finished voices and report
// progress. A voice told to stop is marked as leaving and stays listed until its status turns
// inactive. Kind 1, the effect, may overlap itself; other kinds keep one voice that isn't leaving.
constexpr size_t MAX_INSTANCES = 4;
}

clip_object::clip_object(int32_t kind, const char* path) : kind_(kind), path_(path ? path : "") {
    loop_ = kind == 5;  // ambient loops loop unless told otherwise
}

clip_object::~clip_object() { stop_all(RAMP_FRAMES); }

// Members change only after the file was read, so a failed load leaves the earlier sound, cues and
// path in place.
intptr_t clip_object::load(const char* path) {
    if (!path || !*path) return RES_BAD_FILE_OPEN;
    wav_sound w;
    if (const int32_t r = read_wav_file(path, w); r != WAV_OK) return r;
    auto src = std::make_shared<pcm_source>();
    src->pcm = std::move(w.pcm);
    // Voices hold their own reference: replacing the data never pulls it from under them.
    data_ = std::move(src);
    cues_ = std::move(w.cues);
    path_ = path;
    return RES_OK;
}

void clip_object::prune() {
    std::lock_guard g(engine().mix.lock());
    std::erase_if(instances_, [](const instance& i) { return !i.status->active; });
}

bool clip_object::any_playing() {
    prune();
    return !instances_.empty();
}

void clip_object::stop_all(uint32_t frames) {
    for (auto& i : instances_) {
        engine().mix.fade(i.id, frames);
        i.leaving = true;
    }
}

// Leaving voices are passed over and keep the settings they had.
void clip_object::apply_live() {
    if (kind_ == 1) return;  // an effect's settings shape its next play only
    for (const auto& i : instances_)
        if (!i.leaving) {
            engine().mix.set_gain(i.id, volume_, pan_);
            engine().mix.set_loop(i.id, loop_);
        }
}

intptr_t clip_object::play() {
    if (!data_) {
        // Loading waits for the first play, so objects made at start-up cost nothing.
        if (path_.empty()) return RES_NOT_LOADED;
        // A failed load leaves data_ empty, so the next play tries the file again.
        if (const intptr_t r = load(path_.c_str()); r != RES_OK) return r;
    }
    prune();
    const size_t limit = kind_ == 1 ? MAX_INSTANCES : 1;
    // Only a voice that isn't leaving blocks a new start; a play during a fade-out begins a fresh
    // voice beside the fading one.
    if (kind_ != 1 || loop_) {
        for (const auto& i : instances_)
            if (!i.leaving) return RES_OK;  // already sounding
    }
    size_t sounding = 0;
    for (const auto& i : instances_) sounding += i.leaving ? 0 : 1;
    // Voices are appended, so the first one not leaving is the oldest. With four sounding, a fifth
    // play stops that one and the count stays at four.
    if (sounding >= limit) {
        for (auto& i : instances_)
            if (!i.leaving) {  // the oldest makes room
                engine().mix.stop(i.id);
                i.leaving = true;
                break;
            }
    }
    voice_settings s;
    s.volume = volume_;
    s.pan = pan_;
    s.pitch = kind_ == 1 ? pitch_ : 0;
    s.delay_frames = ms_to_frames(delay_ms_);
    s.loop = loop_;
    auto status = std::make_shared<voice_status>();
    const uint32_t id = engine().mix.start(data_, s, status);
    instances_.push_back({id, status, false});
    // Kept apart from the list, so progress and cues can still be read after the voice has ended
    // and been pruned.
    latest_ = status;
    return RES_OK;
}

intptr_t clip_object::progress_ms() {
    if (!latest_ || !data_ || data_->pcm.rate <= 0) return 0;
    std::lock_guard g(engine().mix.lock());
    // Frame 11025 at a rate of 22050 gives 500 ms.
    return static_cast<intptr_t>(latest_->frame * 1000 / static_cast<uint64_t>(data_->pcm.rate));
}

intptr_t clip_object::cues_passed() {
    if (!data_) return -1;
    if (!latest_) return 0;
    uint64_t frame;
    {
        std::lock_guard g(engine().mix.lock());
        frame = latest_->frame;
    }
    intptr_t n = 0;
    // A cue at frame 100 counts from frame 101 on.
    for (uint32_t c : cues_) n += c < frame ? 1 : 0;  // a cue is passed once its frame was heard
    return n;
}

intptr_t clip_object::op(int k, intptr_t a, intptr_t, intptr_t, intptr_t) {
    switch (k) {
    case 0:
        // Zero and negative fade times are refused, not clamped to 1.
        if (a <= 0) return RES_BAD_PARAM;
        fade_ms_ = clamp32(a, 1, 600000);
        return RES_OK;
    case 1: return release_op(a);
    case 3: return load(reinterpret_cast<const char*>(a));
    case 4:
        // The caller forgets the object after unloading it.
        stop_all(RAMP_FRAMES);
        orphan(this);
        return RES_OK;
    case 10: stop_all(RAMP_FRAMES); return RES_OK;
    case 6: return play();
    case 7: stop_all(RAMP_FRAMES); return RES_OK;
    case 9:
        if (!any_playing()) return RES_NOT_ACTIVE;
        // A fade that converts to zero frames is given one.
        stop_all(ms_to_frames(fade_ms_) ? ms_to_frames(fade_ms_) : 1);
        return RES_OK;
    case 12: volume_ = clamp32(a, 0, 127); apply_live(); return RES_OK;
    case 13: pan_ = clamp32(a, -64, 63); apply_live(); return RES_OK;
    case 14: loop_ = a != 0; apply_live(); return RES_OK;
    case 15: delay_ms_ = clamp32(a, 0, 60000); return RES_OK;
    case 17: return loop_ ? 1 : 0;
    case 18: return any_playing() ? 1 : 0;
    case 19: return data_ ? 1 : 0;
    case 22:
        mode_ = static_cast<int32_t>(a);
        // Bit 2 only switches looping on; without it the loop setting stays as it was, and op 14
        // can turn it off.
        if (a & 2) {
            loop_ = true;
            apply_live();
        }
        return RES_OK;
    // The two low bits are masked out: a mode of 6 reads back as 4.
    case 23: return mode_ & ~3;
    case 24: return progress_ms();
    // Reads the effect's file again even when it is already loaded.
    case 28: return kind_ == 1 ? load(path_.c_str()) : RES_NO_SUPPORT;
    case 33:
        if (kind_ != 1) return RES_NO_SUPPORT;
        pitch_ = clamp32(a, -1200, 1200);
        return RES_OK;
    case 40: return kind_ == 1 ? progress_ms() : RES_NO_SUPPORT;
    case 41: return kind_ == 1 ? cues_passed() : RES_NO_SUPPORT;
    default: return RES_NO_SUPPORT;
    }
}

}  // namespace sound_engine
