/** @file mixer.cpp Voice mixing: linear-interpolated resampling, ramped gains, clipping. */
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace sound_engine {
namespace {

// Turns a list of voices into clipped stereo output. A started voice holds a fixed-point position
// and step into its source; each mix pass moves it along, blends neighbouring samples, applies the
// gains and adds the result to a 32-bit buffer that is clipped at the end. Control calls find a
// voice by id and change it under the same lock, and volume changes and stops become ramps that
// mix_voice carries out. Voices marked as ended are reported inactive and removed. Gains have 24
// fraction bits, so UNITY is full level.
constexpr int32_t UNITY = 1 << 24;

int32_t clamp_i(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void mixer::targets(int32_t volume, int32_t pan, int32_t& left, int32_t& right) {
    volume = clamp_i(volume, 0, 127);
    pan = clamp_i(pan, -64, 63);
    // Balance law: the middle keeps both sides at full level; turning right fades the left
    // side out linearly (63 = left silent), turning left fades the right (-64 = right silent).
    const int64_t base = static_cast<int64_t>(UNITY) * volume / 127;
    // The divisors differ because the pan range is uneven: pan 63 leaves the left side 0/63 of
    // base, and pan -64 leaves the right side 0/64. Pan -32 puts the right side at half.
    const int64_t l = pan > 0 ? base * (63 - pan) / 63 : base;
    const int64_t r = pan < 0 ? base * (64 + pan) / 64 : base;
    left = static_cast<int32_t>(l);
    right = static_cast<int32_t>(r);
}

uint64_t mixer::step_for(int32_t rate, int32_t cents) {
    // A 22050 Hz source at 0 cents moves half a frame per output frame, a step of 2^31; 1200 cents
    // doubles that to 2^32.
    const double ratio = static_cast<double>(rate) / OUTPUT_RATE * std::exp2(clamp_i(cents, -1200, 1200) / 1200.0);
    return static_cast<uint64_t>(std::llround(ratio * 4294967296.0));
}

mixer::voice* mixer::find(uint32_t id) {
    for (auto& v : voices_)
        if (v.id == id && !v.ended) return &v;
    return nullptr;
}

uint32_t mixer::start(std::shared_ptr<pcm_source> src, const voice_settings& s, std::shared_ptr<voice_status> status) {
    std::lock_guard g(lock_);
    voice v;
    v.id = next_id_++;
    // An id of 0 means no voice to the owners, so the counter skips it when it wraps.
    if (next_id_ == 0) next_id_ = 1;
    // Position and step are read through src, so both must be set before src is moved into the
    // voice.
    v.pos = std::max(src->base_frame, s.from_frame) << 32;
    v.step = step_for(src->pcm.rate, s.pitch);
    v.src = std::move(src);
    v.status = std::move(status);
    v.delay = s.delay_frames;
    v.loop = s.loop;
    v.stream = s.stream;
    v.end_when_dry = s.end_when_dry;
    targets(s.volume, s.pan, v.target_l, v.target_r);
    // Gains begin on their targets, so the first samples of a sound are not faded in.
    v.gain_l = v.target_l;
    v.gain_r = v.target_r;
    if (v.status) *v.status = voice_status{true, v.pos >> 32};
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void mixer::ramp_to(voice& v, int32_t left, int32_t right, uint32_t frames) {
    v.target_l = left;
    v.target_r = right;
    if (frames == 0) frames = 1;
    v.ramp = frames;
    // The division drops its remainder, so mix_voice sets the exact target on the ramp's last
    // frame. From UNITY to 0 over 64 frames, each step is -262144.
    v.inc_l = static_cast<int32_t>((static_cast<int64_t>(left) - v.gain_l) / frames);
    v.inc_r = static_cast<int32_t>((static_cast<int64_t>(right) - v.gain_r) / frames);
}

void mixer::set_gain(uint32_t id, int32_t volume, int32_t pan) {
    std::lock_guard g(lock_);
    voice* v = find(id);
    // A voice that is being stopped ignores volume changes: a new ramp would steer it back to an
    // audible level and put off its end.
    if (!v || v->end_after_ramp) return;
    int32_t l, r;
    targets(volume, pan, l, r);
    ramp_to(*v, l, r, RAMP_FRAMES);
}

void mixer::set_pitch(uint32_t id, int32_t cents) {
    std::lock_guard g(lock_);
    if (voice* v = find(id)) v->step = step_for(v->src->pcm.rate, cents);
}

void mixer::set_loop(uint32_t id, bool on) {
    std::lock_guard g(lock_);
    if (voice* v = find(id)) v->loop = on;
}

void mixer::fade(uint32_t id, uint32_t frames) {
    std::lock_guard g(lock_);
    voice* v = find(id);
    if (!v) return;
    // No ramp advances in these three states, so a fading voice would linger in the mixer and
    // could sound again later.
    if (v->delay > 0 || (suspended_ && !v->stream) || dry(*v)) {
        v->ended = true;
        drop_ended_locked();
        return;
    }
    ramp_to(*v, 0, 0, frames);
    v->end_after_ramp = true;
}

// True when the position has passed the last frame held. A source that does not grow is never dry;
// its voice loops or ends instead.
bool mixer::dry(const voice& v) {
    return v.src->growing && (v.pos >> 32) - v.src->base_frame >= v.src->pcm.frames();
}

void mixer::drop_ended_locked() {
    std::erase_if(voices_, [](const voice& v) {
        if (v.ended && v.status) v.status->active = false;
        return v.ended;
    });
}

size_t mixer::voice_count_locked() {
    drop_ended_locked();
    return voices_.size();
}

// Cuts voices off without a ramp. An owner may still hold the status after its voice is gone, so
// it is marked inactive before the list is cleared.
void mixer::stop_all_locked() {
    for (auto& v : voices_) {
        v.ended = true;
        if (v.status) v.status->active = false;
    }
    voices_.clear();
}

void mixer::stop_all() {
    std::lock_guard g(lock_);
    stop_all_locked();
}

bool mixer::playing(uint32_t id) {
    std::lock_guard g(lock_);
    return find(id) != nullptr;
}

void mixer::set_suspended(bool on) {
    std::lock_guard g(lock_);
    suspended_ = on;
}

bool mixer::suspended() {
    std::lock_guard g(lock_);
    return suspended_;
}

void mixer::append(pcm_source& src, const int16_t* samples, size_t count) {
    std::lock_guard g(lock_);
    src.pcm.samples.insert(src.pcm.samples.end(), samples, samples + count);
    // Drop what every voice of this source has played, keeping one frame for interpolation.
    uint64_t oldest = UINT64_MAX;
    for (const auto& v : voices_)
        if (v.src.get() == &src) oldest = std::min(oldest, v.pos >> 32);
    const size_t ch = static_cast<size_t>(src.pcm.channels);
    // With no voice on this source, nothing is trimmed. The last test also keeps the unsigned
    // subtraction below from wrapping.
    if (oldest == UINT64_MAX || ch == 0 || oldest <= src.base_frame + 1) return;
    const uint64_t drop = oldest - 1 - src.base_frame;
    if (drop < 8192) return;  // trim in large steps only
    // With base_frame 0 and the slowest voice at frame 10001, 10000 frames go, which is 20000
    // samples in stereo, and base_frame becomes 10000. Voice positions are absolute, so they stay
    // valid.
    src.pcm.samples.erase(src.pcm.samples.begin(), src.pcm.samples.begin() + static_cast<ptrdiff_t>(drop * ch));
    src.base_frame += drop;
}

void mixer::mix_voice(voice& v, int32_t* acc, uint32_t frames) {
    const pcm_data& pcm = v.src->pcm;
    const uint64_t n = pcm.frames();
    const uint64_t base = v.src->base_frame;
    const bool stereo = pcm.channels == 2;
    const int16_t* s = pcm.samples.data();
    for (uint32_t i = 0; i < frames; ++i) {
        if (v.delay > 0) {
            --v.delay;
            continue;
        }
        uint64_t idx = (v.pos >> 32) - base;
        if (idx >= n) {
            if (v.loop && n > 0 && !v.src->growing) {
                // Takes off whole passes but keeps the fraction, so a loop does not drift: with n
                // = 1000, frame 2500 becomes 500.
                v.pos -= (n << 32) * ((idx) / n);
                idx = (v.pos >> 32) - base;
            } else if (v.src->growing && !v.end_when_dry && !v.end_after_ramp) {
                // Position and ramp stay as they are, so the voice carries on from here once
                // append has brought more samples.
                return;  // waiting for more data
            } else {
                v.ended = true;
                return;
            }
        }
        uint64_t next = idx + 1;
        // The last frame blends into the first one when looping and into itself otherwise, so no
        // read goes past the end.
        if (next >= n) next = (v.loop && !v.src->growing) ? 0 : idx;
        // Fifteen bits keep the blend within 32 bits: the largest difference, 65535, times 32767
        // is 2147385345, just under the int32_t limit.
        const int32_t frac = static_cast<int32_t>((v.pos & 0xffffffffu) >> 17);  // 15 bits
        int32_t l, r;
        if (stereo) {
            const int32_t l0 = s[2 * idx], l1 = s[2 * next], r0 = s[2 * idx + 1], r1 = s[2 * next + 1];
            l = l0 + (((l1 - l0) * frac) >> 15);
            r = r0 + (((r1 - r0) * frac) >> 15);
        } else {
            const int32_t m0 = s[idx], m1 = s[next];
            l = r = m0 + (((m1 - m0) * frac) >> 15);
        }
        if (v.ramp > 0) {
            if (--v.ramp == 0) {
                v.gain_l = v.target_l;
                v.gain_r = v.target_r;
                if (v.end_after_ramp) {
                    v.ended = true;
                    return;
                }
            } else {
                v.gain_l += v.inc_l;
                v.gain_r += v.inc_r;
            }
        }
        acc[2 * i] += static_cast<int32_t>((static_cast<int64_t>(l) * v.gain_l) >> 24);
        acc[2 * i + 1] += static_cast<int32_t>((static_cast<int64_t>(r) * v.gain_r) >> 24);
        v.pos += v.step;
    }
}

void mixer::mix_locked(int16_t* out, uint32_t frames) {
    acc_.assign(static_cast<size_t>(frames) * 2, 0);
    for (auto& v : voices_) {
        if (v.ended) continue;
        if (suspended_ && !v.stream) continue;  // held, not advanced, while output is suspended
        mix_voice(v, acc_.data(), frames);
        if (v.status) *v.status = voice_status{!v.ended, (v.pos >> 32)};
    }
    drop_ended_locked();
    // Clipping waits until all voices are added, so 30000 + 10000 - 15000 comes out as 25000 and
    // not as a sum clipped halfway.
    for (size_t i = 0; i < acc_.size(); ++i) out[i] = static_cast<int16_t>(clamp_i(acc_[i], -32768, 32767));
}

void mixer::mix(int16_t* out, uint32_t frames) {
    std::lock_guard g(lock_);
    mix_locked(out, frames);
}

}  // namespace sound_engine
