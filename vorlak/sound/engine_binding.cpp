/** @file engine_binding.cpp Binding the engine by ordinal; sound start and stop. */
#include "vorlak/sound/engine_binding.h"

#include "vorlak/core/log_file.h"
#include "vorlak/core/pump.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/sound_object.h"

namespace vorlak {

// Binds the sound library and runs the sound service from start to shutdown. sound_init loads the
// library, fills this table, starts the engine, opens the drivers and then sets sound_initialised,
// which the calls that create and release engine objects test first. sound_shutdown stops the
// engine, releases the listed sounds, closes the drivers and unbinds last. Without a library the
// entries stay null and callers get error codes while the game runs silently.
void* sound_dll_entries[11] = {};
int32_t sound_initialised = 0;

namespace {

plat::library g_library = nullptr;

void clear_entries() {
    for (auto& e : sound_dll_entries) e = nullptr;
}

int is_suspended_query() { return playback.is_suspended(); }

// Limits the log to one line per run; sound_init clears it again.
bool sound_off_told = false;

/// Why the output does not play, in the engine's words when it has them.
const char* sound_off_reason() {
    if (!g_library) return "no sound engine could be loaded";
    using reason_entry = const char* (*)();
    // Looked up by name and allowed to be absent, unlike the ten ordinals, which must all be
    // there.
    auto* entry = reinterpret_cast<reason_entry>(plat::library_symbol(g_library, "sound_engine_off_reason"));
    const char* why = entry ? entry() : nullptr;
    return why && why[0] ? why : "the sound engine has no playing device";
}

}  // namespace

plat::library sound_dll_handle() { return g_library; }

uint64_t sound_audible_frames() {
    using count_entry = uint64_t (*)();
    auto* entry = reinterpret_cast<count_entry>(plat::library_symbol(g_library, "sound_engine_audible_frames"));
    return entry ? entry() : 0;
}

int32_t load_sound_dll() {
    // Loads are not counted: a repeated call changes nothing, and a single unload_sound_dll
    // unbinds the engine.
    if (g_library) return 0;
    g_library = plat::load_library("sound.dll");
    if (!g_library) return 1;
    for (int k = 1; k <= 10; ++k) {
        sound_dll_entries[k] = plat::library_ordinal(g_library, k);
        if (!sound_dll_entries[k]) {
            // One missing entry means the engine is unusable: run silent.
            plat::free_library(g_library);
            g_library = nullptr;
            // If ordinal 7 is missing, entries 1 to 6 are already filled and would point into the
            // freed library.
            clear_entries();
            sound_initialised = 0;
            return 1;
        }
    }
    return 0;
}

void unload_sound_dll() {
    sound_initialised = 0;
    plat::free_library(g_library);
    g_library = nullptr;
    clear_entries();
}

sound_result sound_dll_start(int32_t a, int32_t b) {
    if (!g_library || !sound_dll_entries[3]) return SNDERR_ENGINE_MISSING;
    return reinterpret_cast<plat::start_entry>(sound_dll_entries[3])(a, b);
}

sound_result create_engine_object(plat::engine_sound** out, const char* path, int32_t kind) {
    if (!sound_initialised || !sound_dll_entries[1]) return SNDERR_NO_DRIVER;
    return reinterpret_cast<plat::create_sound_entry>(sound_dll_entries[1])(out, path, kind);
}

sound_result release_engine_object(plat::engine_sound* object) {
    if (!sound_initialised || !sound_dll_entries[2]) return SNDERR_NO_DRIVER;
    return reinterpret_cast<plat::release_sound_entry>(sound_dll_entries[2])(object);
}

bool sound_output_plays() {
    const bool plays = sound_initialised && playback.op22() != 0;
    if (!plays && !sound_off_told) {
        sound_off_told = true;
        log("Sound is off, the game goes on silently:", sound_off_reason(), 0, 0, 0);
    }
    return plays;
}

sound_result sound_init(plat::hwnd window, int32_t flags) {
    // The game's pumps follow the playback driver from now on; with no engine the driver
    // counts as suspended, as before.
    set_playback_suspended_query(&is_suspended_query);
    set_game_notification_rules(true);
    sound_off_told = false;
    if (const int32_t r = load_sound_dll(); r != 0) {
        // Called for its log line; the answer is not needed.
        sound_output_plays();
        return r;
    }
    sound_dll_start(0, 0);
    // A driver that fails to open does not stop the service. With no playback driver op22 gives 0,
    // and sound_output_plays below then logs the silence.
    playback.open(window, flags);
    if (flags & 8) capture.open(window, 0);
    if (flags & 2) aux.open(window, 2);
    // Must come before sound_output_plays, which would otherwise answer false and log sound as
    // off.
    sound_initialised = 1;
    sound_output_plays();
    return 0;
}

sound_result sound_shutdown() {
    if (!sound_initialised) return SNDERR_NO_DRIVER;
    reinterpret_cast<plat::stop_entry>(sound_dll_entries[4])();
    // Each pass unlinks the head, which is what ends the loop. The sound objects themselves are
    // not deleted; a null engine_object keeps them from using or releasing it again.
    while (sound_object* head = sound_list.head) {
        if (head->engine_object) release_engine_object(head->engine_object);
        head->engine_object = nullptr;
        head->name.clear();
        head->unlink();
    }
    // close() does nothing on a driver that is not open, so aux and capture need no check of the
    // flags given at start.
    playback.close();
    capture.close();
    aux.close();
    // Comes last because the steps above still call into the library, and release_engine_object
    // refuses once sound_initialised is cleared.
    unload_sound_dll();
    return 0;
}

}  // namespace vorlak
