/** @file sound_engine.h The contract of the sound engine library `sound.so`: its ten
 *  ordinal entries, its numbered sound and driver operations and the records they exchange.
 *
 *  The library's sound objects forward wrapper slot k to engine operation k; every operation
 *  takes up to four pointer-sized arguments and answers a pointer-sized value (a result code,
 *  a count, or a record pointer). An operation the engine does not offer answers 11
 *  (not supported).
 *
 *  Ordinals (C symbols "ordinal_<k>"):
 *   1 create_sound (engine_sound** out, const char* path or null, int32 kind) -> result.
 *     Kinds: 1 effect, 2 file, 4 stream, 5 ambient loop, 6 voice receive, 7 voice transmit.
 *     A path is remembered, not read: the data loads lazily at the first play (or by
 *     operation 3 or 28), so a fresh object answers 0 to operation 19.
 *   2 release_sound (engine_sound*) -> 0: stops and frees the object.
 *   3 start (int32, int32) -> 0.      4 stop () -> 0 (stops every voice).
 *   5 / 7 / 9 create playback / aux / capture driver (engine_driver** out, int32 param).
 *   6 / 8 / 10 destroy that driver () -> 0.
 *
 *  Sound operations (slot: meaning; "settings" apply to the next play of an effect and at
 *  once to the other kinds):
 *   0 set_fade_time(ms)   1 destroy(free)   3 load(path)   4 unload   6 play   7 stop
 *   9 fade: ramp to silence over the fade time, then stop   10 close
   (stop, fade, close and release of a stream that ran out of data end it at once: data
   queued afterwards is not heard)
 *   12 set_volume(0..127, clamped)   13 set_pan(-64..63)   14 set_loop(on)
 *   15 set_delay(ms before the next play starts)   17 is_looping   18 is_playing
 *   19 is_loaded (the data is in memory)   22 set_mode(word: bit 1 loop)   23 mode (the word
 *   without bits 0 and 1)   24 progress: milliseconds played by the latest instance
 *   28 effect: load the remembered path; stream: open(audio stream header, video stream
 *      header or null, wave format, 0); voice: open(buffer bytes, 0, 0)
 *   29 stream: start_at(frame); voice receive: start (plays on from the first buffer not yet
      heard; a receiver that has played all it was given stops and answers 0 to 18);
      voice transmit: next_buffer -> record
 *   30 stream: get_buffer(bytes) -> record; voice receive: add_buffer(record) (copies the
 *      bytes); voice transmit: release_buffer(record)
 *   31 stream: queue_buffer(record); voice transmit: start_recording
 *   32 stream: position -> video frame due (milliseconds without a video header);
 *      voice receive: buffers waiting to be heard
 *   33 effect: set_pitch(cents, -1200..1200)
 *   40 effect: progress in milliseconds (as 24)   41 effect: cue points passed by the latest
 *      instance (briefings follow their narration by it)
 *  An effect plays up to four overlapping instances; a fifth play retires the oldest.
 *  Streams and voice data: 16-bit or 8-bit PCM, 1-2 channels, any rate. Voice transmit
 *  records 22,050 Hz mono 16-bit into buffers of the opened size (4096 bytes).
 *
 *  Driver operations: 3 open(window, param) -> result; 4 close; playback 22 output_plays (1
 *  while a device plays what is mixed; 0 once it refused to open or was lost), 24
 *  resume_output, 25 suspend_output (silences every sound but streams), 26 is_suspended;
 *  capture 22 start_capture, 23 stop_capture.
 *
 *  While the output does not play, nothing waits on a sound: play (6) and a stream's or voice
 *  receiver's open, start and buffers (28-30) answer 3 (no device), nothing is playing (18),
 *  a stream has no position (32 -> -1), a voice receiver holds no buffers (32 -> 0) and an
 *  effect's cue count is unknown (41 -> -1). Loading, settings, stop and release answer as
 *  ever.
 *
 *  Byte layouts read from the stream's open arguments (little-endian): the video stream
 *  header has its scale at byte 20 and its rate at byte 24 (frames per second = rate /
 *  scale); the wave format is 18 bytes: format tag (1 = PCM) u16, channels u16, samples per
 *  second u32, average bytes per second u32, block align u16, bits per sample u16, extra
 *  size u16. */
#pragma once
#include <cstdint>

namespace plat {

struct engine_sound;
struct engine_driver;

using sound_op = intptr_t (*)(engine_sound* self, intptr_t a, intptr_t b, intptr_t c, intptr_t d);
using driver_op = intptr_t (*)(engine_driver* self, intptr_t a, intptr_t b, intptr_t c, intptr_t d);

constexpr int ENGINE_SOUND_SLOTS = 45;
constexpr int ENGINE_DRIVER_SLOTS = 27;
constexpr intptr_t ENGINE_NOT_OFFERED = 11;

/// An engine object: its table of numbered operations (a null entry is not offered).
struct engine_sound {
    const sound_op* ops;
};
struct engine_driver {
    const driver_op* ops;
};

/// A buffer record of the voice and stream operations: `pch_buffer` .. `pch_end_read` are
/// the bytes of data, `cch_buffer` the room.
struct mmio_info {
    int32_t cch_buffer = 0;
    char* pch_buffer = nullptr;
    char* pch_next = nullptr;
    char* pch_end_read = nullptr;
};

inline intptr_t engine_call(engine_sound* s, int k, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0) {
    if (!s || k < 0 || k >= ENGINE_SOUND_SLOTS || !s->ops[k]) return ENGINE_NOT_OFFERED;
    return s->ops[k](s, a, b, c, d);
}
inline intptr_t driver_call(engine_driver* d, int k, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t e = 0) {
    if (!d || k < 0 || k >= ENGINE_DRIVER_SLOTS || !d->ops[k]) return ENGINE_NOT_OFFERED;
    return d->ops[k](d, a, b, c, e);
}

// The ordinal entries.
using create_sound_entry = int32_t (*)(engine_sound** out, const char* path, int32_t kind);
using release_sound_entry = int32_t (*)(engine_sound* s);
using start_entry = int32_t (*)(int32_t a, int32_t b);
using stop_entry = int32_t (*)();
using create_driver_entry = int32_t (*)(engine_driver** out, int32_t param);
using destroy_driver_entry = int32_t (*)();

}  // namespace plat
