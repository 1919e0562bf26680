/** @file sound.h The library's sound service in one include, and how the game uses it.
 *
 *  Start-up (once, with the main window): sound_init(main_window, 0xA). It binds sound.so
 *  beside the program (PLAT_LIBRARY_SOUND names another file), opens the playback, capture
 *  and aux drivers and makes the message pumps follow the playback driver. Without the engine
 *  it answers 1 and every sound object stays silent; nothing else changes for the caller.
 *  Without a device that plays (none would open, or it was lost while the game ran) the
 *  engine refuses plays with 3, nothing counts as playing, a film stream has no position (-1)
 *  and a narration's cues are unknown (-1), so that no caller waits on a sound nobody hears;
 *  sound_output_plays() tells it, and the log says once that sound is off and why.
 *  Shutdown: unload the sounds, then sound_shutdown().
 *
 *  Effects (`effect_sound`, WAV files found through the data-file search, e.g.
 *  "sounds\\pistol1.wav"): load with setup(name, 0x11) + load_now(), load_with_flags(name, 4)
 *  (read lazily at the first play) or set_mode_flags(1) + load(name). To play: set_pitch
 *  (cents, -1200..1200), set_volume (0..127), set_pan (-64..63), set_delay (ms), play(). Up to
 *  four plays of one effect overlap. is_playing() answers while any is heard. op41() counts
 *  the cue points the narration has passed (-1 before it was read).
 *
 *  Ambient loops (`ambient_sound`, ".amb" files in WAV form): load(name), set_volume,
 *  set_pan, play(); fade_out(ms) or fade() (over the fade time) silences without a click.
 *
 *  Films (`audio_stream`): open(audio header, video header, wave format, 0), get_buffer(n) /
 *  queue_buffer(record) per sound chunk, start_at(frame), position() = the video frame due;
 *  stop(), close(). Around a film: playback.suspend_output() / resume_output() (streams keep
 *  sounding, everything else holds).
 *
 *  Voice (`voice_tx`, `voice_rx`): open(4096, 0, 0); transmit: start_recording(),
 *  next_buffer() / release_buffer(), stop_recording(); receive: start(), add_buffer(record)
 *  (copied at once), op32() = buffers waiting to be heard. */
#pragma once

#include "vorlak/sound/drivers.h"
#include "vorlak/sound/effect_sound.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/sound/file_sound.h"
#include "vorlak/sound/sound_errors.h"
#include "vorlak/sound/sound_object.h"
#include "vorlak/sound/sound_result.h"
#include "vorlak/sound/stream_sound.h"
#include "vorlak/sound/voice_sound.h"
