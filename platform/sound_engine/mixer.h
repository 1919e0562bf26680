/** @file mixer.h The mixer: voices reading 16-bit sources at any rate and pitch, summed in
 *  32-bit with clipping into 44.1 kHz stereo. Every method takes the one engine lock except
 *  those marked "locked", which expect the caller to hold it. */
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "wav.h"

namespace sound_engine {

constexpr int32_t OUTPUT_RATE = 44100;
/// Frames over which a volume or pan change or a stop is ramped, so that nothing clicks.
constexpr uint32_t RAMP_FRAMES = 64;

/// What a voice's owner reads back (under the lock).
struct voice_status {
    bool active = false;
    uint64_t frame = 0;  ///< source frames played (position)
};

/// A growing source (streams, voice receive): samples are appended while it plays; frames
/// before `base_frame` were dropped once played.
struct pcm_source {
    pcm_data pcm;
    uint64_t base_frame = 0;
    bool growing = false;  ///< at its end the voice waits for more instead of ending
};

struct voice_settings {
    int32_t volume = 127;  ///< 0..127
    int32_t pan = 0;       ///< -64..63
    int32_t pitch = 0;     ///< cents, -1200..1200
    uint32_t delay_frames = 0;
    bool loop = false;
    bool stream = false;  ///< keeps playing while output is suspended
    /// A growing source's voice ends when it has played everything (voice receive); without
    /// this it waits for more (a film stream that falls behind its pictures for a moment).
    bool end_when_dry = false;
    /// First source frame to play (absolute); never before what the source still holds.
    uint64_t from_frame = 0;
};

class mixer {
public:
    std::mutex& lock() { return lock_; }

    /// Starts a voice; its id (never 0).
    uint32_t start(std::shared_ptr<pcm_source> src, const voice_settings& s, std::shared_ptr<voice_status> status);
    void set_gain(uint32_t id, int32_t volume, int32_t pan);
    void set_pitch(uint32_t id, int32_t cents);
    void set_loop(uint32_t id, bool on);
    /// Ramps to silence over `frames` output frames, then ends the voice. A voice that is not
    /// heard now (still delayed, held while output is suspended, or waiting for data) ends
    /// at once: there is nothing to fade, and more data must not sound again.
    void fade(uint32_t id, uint32_t frames);
    void stop(uint32_t id) { fade(id, RAMP_FRAMES); }
    void stop_all();
    bool playing(uint32_t id);
    void set_suspended(bool on);
    bool suspended();
    /// Appends 16-bit samples to a growing source and drops the frames already played.
    void append(pcm_source& src, const int16_t* samples, size_t count);

    /// Mixes `frames` stereo frames into `out`.
    void mix(int16_t* out, uint32_t frames);
    /// The same with the lock already held.
    void mix_locked(int16_t* out, uint32_t frames);

    // locked
    void stop_all_locked();
    /// Voices still in the mixer (ended ones are dropped first).
    size_t voice_count_locked();

private:
    struct voice {
        uint32_t id = 0;
        std::shared_ptr<pcm_source> src;
        std::shared_ptr<voice_status> status;
        uint64_t pos = 0;   ///< 32.32 fixed point, absolute source frames
        uint64_t step = 0;  ///< 32.32 source frames per output frame
        uint32_t delay = 0;
        bool loop = false, stream = false, end_when_dry = false;
        int32_t gain_l = 0, gain_r = 0;      ///< Q24
        int32_t target_l = 0, target_r = 0;  ///< Q24
        int32_t inc_l = 0, inc_r = 0;
        uint32_t ramp = 0;
        bool end_after_ramp = false;
        bool ended = false;
    };
    voice* find(uint32_t id);
    static void targets(int32_t volume, int32_t pan, int32_t& left, int32_t& right);
    static uint64_t step_for(int32_t rate, int32_t cents);
    void ramp_to(voice& v, int32_t left, int32_t right, uint32_t frames);
    void mix_voice(voice& v, int32_t* acc, uint32_t frames);
    static bool dry(const voice& v);
    void drop_ended_locked();

    std::mutex lock_;
    std::vector<voice> voices_;
    std::vector<int32_t> acc_;
    uint32_t next_id_ = 1;
    bool suspended_ = false;
};

}  // namespace sound_engine
