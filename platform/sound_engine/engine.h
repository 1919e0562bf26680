/** @file engine.h The engine's one global state: the mixer, the output and capture devices
 *  and the voice recorders; also the C++ face of the ordinal entries for in-process use. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mixer.h"
#include "plat/sound_engine.h"

namespace sound_engine {

/// Where the mixed sound goes: SDL's audio device, or nowhere until someone calls render
/// (tests, and programs without audio hardware).
enum class output_kind { sdl, manual };

/// A voice-transmit object receiving captured sound (22,050 Hz mono 16-bit).
class capture_sink {
public:
    virtual void captured_locked(const int16_t* samples, size_t count) = 0;

protected:
    ~capture_sink() = default;
};

constexpr int32_t CAPTURE_RATE = 22050;

struct engine_state {
    mixer mix;
    output_kind output = output_kind::manual;
    bool output_open = false;
    uint32_t sdl_output = 0, sdl_capture = 0;
    bool capturing = false;
    std::vector<capture_sink*> sinks;       ///< under the mixer lock
    std::vector<int16_t> capture_wav;       ///< a file standing in for the microphone
    size_t capture_wav_pos = 0;
    uint64_t capture_out_frames = 0;        ///< output frames mixed since capture started
    uint64_t capture_delivered = 0;
    uint64_t audible_frames = 0;            ///< output frames mixed with a sample not zero
    bool output_off = false;                ///< the device refused to open, or was lost since
    std::string off_reason;                 ///< why, while output_off
    bool manual_lost = false;               ///< the manual device was told it is gone
};

engine_state& engine();

/// The output choice: SOUND_ENGINE_OUTPUT=manual selects the manual device; SDL otherwise.
output_kind chosen_output();
/// Whether what the engine mixes reaches a device that plays it: false once the device
/// refused to open, or was lost while it ran (SDL reports it no longer playing, or the manual
/// device was told it is gone). A device that was never opened counts as playing: its owner
/// renders by hand. Going off stops every voice, since nothing will take their sound.
bool output_plays();
/// Why the output does not play; empty while it plays.
const std::string& output_off_reason();
/// The manual device is gone, as an unplugged device would be (tests).
void lose_manual_output();
/// Records that the output is off for `reason` and stops every voice.
void output_went_off(const std::string& reason);
/// Mixes frames for the manual device (or for SDL's callback), and feeds the stand-in
/// capture file at its real-time pace.
void render(int16_t* out, uint32_t frames);
/// Output frames mixed so far in which either side was not silent: what a listener heard.
uint64_t audible_frames();
/// Voices still in the mixer.
uint32_t voices();
/// Reads a WAV to stand in for the microphone (converted to 22,050 Hz mono); 0 or a code.
int32_t set_capture_file(const char* path);
/// Hands captured samples to every recorder (lock held).
void deliver_capture_locked(const int16_t* samples, size_t count);

// SDL devices (device_sdl.cpp).
/// 0, or the refusal (its reason recorded with output_went_off).
int32_t open_sdl_output();
void close_sdl_output();
/// False once SDL no longer plays the open output device (it was removed or failed).
bool sdl_output_playing();
int32_t open_sdl_capture();
void close_sdl_capture();

// The ordinal entries.
int32_t create_sound(plat::engine_sound** out, const char* path, int32_t kind);
int32_t release_sound(plat::engine_sound* s);
int32_t start(int32_t a, int32_t b);
int32_t stop();
int32_t create_playback(plat::engine_driver** out, int32_t param);
int32_t create_aux(plat::engine_driver** out, int32_t param);
int32_t create_capture(plat::engine_driver** out, int32_t param);
int32_t destroy_playback();
int32_t destroy_aux();
int32_t destroy_capture();

/// Converts samples to `to_rate` mono by linear interpolation (capture files).
std::vector<int16_t> to_mono_rate(const pcm_data& pcm, int32_t to_rate);

}  // namespace sound_engine
