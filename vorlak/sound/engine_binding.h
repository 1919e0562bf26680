/** @file engine_binding.h The sound engine library bound at run time ("sound.dll", our
 *  sound.so), and the sound service's start and stop. */
#pragma once
#include <cstdint>

#include "plat/library.h"
#include "plat/sound_engine.h"
#include "plat/types.h"
#include "vorlak/sound/sound_result.h"

namespace vorlak {

/// Entry k of the engine bound to ordinal k (index 0 unused); all null while unbound.
extern void* sound_dll_entries[11];
/// Set by sound_init, cleared by unload_sound_dll and by a failed bind.
extern int32_t sound_initialised;

/// 0 when the engine is (already) bound; 1 when the library or one of its ten entries is missing.
int32_t load_sound_dll();
void unload_sound_dll();
/// The engine library's handle while bound (tests reach its extra entries through it).
plat::library sound_dll_handle();
/// Output frames the bound engine has mixed with sound in them; 0 without an engine or
/// without that count (it is ours, not one of the ten entries).
uint64_t sound_audible_frames();
/// Engine entry 3's result, or 4 when the engine library is not loaded.
sound_result sound_dll_start(int32_t a, int32_t b);
/// Engine entry 1, or 1 (out untouched) while the service is not started.
sound_result create_engine_object(plat::engine_sound** out, const char* path, int32_t kind);
/// Engine entry 2, or 1 while the service is not started.
sound_result release_engine_object(plat::engine_sound* object);

/// Whether the sound played is heard: false without a started engine, when its playback
/// device would not open, and once that device is lost. The first false answer of a run writes
/// one line to the log saying that sound is off and why; the game goes on silently.
bool sound_output_plays();

/// Binds the engine, starts it and opens the drivers (flags 2: aux, 8: capture); installs the
/// playback driver's is_suspended as the message pumps' question and switches the game's
/// notification rules on. 1 without an engine. Either way, a run without sound is logged.
sound_result sound_init(plat::hwnd window, int32_t flags);
/// Releases every listed sound's engine object, closes the drivers and unbinds; 1 when the
/// service was not started.
sound_result sound_shutdown();

}  // namespace vorlak
