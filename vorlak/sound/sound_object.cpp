/** @file sound_object.cpp The base sound object. */
#include "vorlak/sound/sound_object.h"

#include <string>

#include "plat/file_bounds.h"
#include "plat/files.h"
#include "vorlak/core/data_file.h"
#include "vorlak/core/log_file.h"
#include "vorlak/sound/engine_binding.h"

namespace vorlak {

// Keeps a sound's settings and name on the game's side and forwards its operations by number to an
// engine object. load() finds the file, creates the engine object if there is none, lets it read
// the file and links the sound into this list; unloading or destruction undoes that. The setters
// store their value first and forward it only when an engine object exists. The list holds plain
// pointers and owns nothing, so each sound takes itself out.
sound_list_t sound_list;

sound_result sound_settings::set_fade_time(int32_t ms) {
    if (ms == 0) return SNDERR_BAD_PARAM;
    fade_time = ms;
    return 0;
}

sound_object::sound_object() { fade_time = 1000; }

intptr_t sound_object::engine(int k, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
    const intptr_t r = plat::engine_call(engine_object, k, a, b, c, d);
    if (r == SNDERR_NO_DEVICE && (k == 6 || (k >= 28 && k <= 30))) sound_output_plays();
    return r;
}

// A playing sound goes first through base_unload(), which clears the pointer and the loaded flag.
// An idle loaded one is caught by the second test, and an engine object held without the flag is
// released last. The derived part is already gone here, so base versions are used.
sound_object::~sound_object() {
    if (engine_object && engine(18) != 0) base_unload(false);
    if (flags & SOUND_LOADED) base_unload(false);
    name.clear();
    if (engine_object) release_engine_object(engine_object);
    engine_object = nullptr;
    sound_object::unlink();
}

void sound_object::drop_engine_object() {
    if (engine_object) release_engine_object(engine_object);
    engine_object = nullptr;
}

sound_result sound_object::set_fade_time(int32_t ms) {
    if (ms == 0) return SNDERR_BAD_PARAM;
    fade_time = ms;
    if (engine_object) engine(0, ms);
    return 0;
}

sound_result sound_object::op2(int32_t) { return SNDERR_NO_SUPPORT; }

namespace {

/// The engine refuses a sound file larger than any sound of the game and says nothing (it has
/// no log of its own): the log names the file and its size, so that a sound that never plays
/// can be traced.
void log_if_over_bound(const char* found) {
    const int64_t size = plat::file_size(found);
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number and log
    // a false report.
    if (size < 0 || static_cast<uint64_t>(size) <= plat::SOUND_FILE_MAX_BYTES) return;
    const std::string what = std::string(found) + " " + std::to_string(size) + " bytes, more than " +
                             std::to_string(plat::SOUND_FILE_MAX_BYTES);
    log("sound file too large, not played:", what.c_str(), 0, 0, 0);
}

}  // namespace

// An oversized file is only logged; its path is still returned and the caller goes on as usual.
const char* find_sound_file(const char* path) {
    if (!path) return nullptr;
    // A path the data-file search found earlier (stored by setup) is used as it is.
    const char* found = path[0] == '/' ? (plat::file_exists(path) ? path : nullptr) : locate_data_file(path);
    if (found) log_if_over_bound(found);
    return found;
}

sound_result sound_object::load(const char* path) {
    const char* found = find_sound_file(path);
    if (!found) return SNDERR_BAD_FILE_OPEN;
    // Copied because the pointer found may be the caller's own, even one into this object's name,
    // which is assigned below.
    const std::string p = found;
    if (!sound_initialised) return SNDERR_NO_DRIVER;
    if (!engine_object)
        if (const sound_result r = create_engine_object(&engine_object, p.c_str(), create_kind); r != 0) return r;
    if (engine(19) != 0) {
        // Loaded already: the engine object holding the old file is given back, and the sound
        // stays unloaded (is_loaded answers 0) until the next load takes the new file.
        drop_engine_object();
        flags &= ~SOUND_LOADED;
        name = p;
        return 0;
    }
    auto r = static_cast<sound_result>(engine(3, reinterpret_cast<intptr_t>(p.c_str())));
    if (r == 0) {
        if (!(flags & SOUND_LOADED)) {
            flags |= SOUND_LOADED;
            link();
            // set_loop() reaches the engine only while an engine object exists, so a switch set
            // before loading is handed over here.
            if (loop) engine(14, 1);
        }
    } else {
        drop_engine_object();
        flags &= ~SOUND_LOADED;
    }
    // Stored even when the engine refused the file, so a later attempt can start from the name.
    name = p;
    return r;
}

// A silent engine object is released, a playing one gets operation 4 instead, and in both cases
// the pointer is forgotten.
sound_result sound_object::base_unload(bool keep_linked) {
    sound_result r = 0;
    if (engine_object) {
        if (engine(18) == 0)
            release_engine_object(engine_object);
        else
            r = static_cast<sound_result>(engine(4));
        engine_object = nullptr;
    }
    if (!keep_linked) sound_object::unlink();
    flags &= ~SOUND_LOADED;
    return r;
}

// Same steps as base_unload(), but is_playing() and unlink() are virtual calls here, so a derived
// class's versions take part.
sound_result sound_object::unload() {
    sound_result r = 0;
    if (engine_object) {
        if (is_playing() == 0)
            release_engine_object(engine_object);
        else
            r = static_cast<sound_result>(engine(4));
        engine_object = nullptr;
    }
    unlink();
    flags &= ~SOUND_LOADED;
    return r;
}

sound_result sound_object::op5(int32_t value) {
    return engine_object ? static_cast<sound_result>(engine(5, value)) : SNDERR_NOT_LOADED;
}
sound_result sound_object::play() { return engine_object ? static_cast<sound_result>(engine(6)) : SNDERR_NOT_LOADED; }
sound_result sound_object::stop() { return engine_object ? static_cast<sound_result>(engine(7)) : SNDERR_NOT_LOADED; }

// The time is stored, so later fade() calls use it too; 0 is refused and no fade starts.
sound_result sound_object::fade_out(int32_t ms) {
    if (const sound_result r = set_fade_time(ms); r != 0) return r;
    return fade();
}

sound_result sound_object::fade() {
    if (fade_time == 0 || !engine_object) return SNDERR_UNINITIALIZED;
    return static_cast<sound_result>(engine(9));
}

sound_result sound_object::close() { return engine_object ? static_cast<sound_result>(engine(10)) : SNDERR_NOT_LOADED; }

// Values outside the range wrap instead of being clamped: 128 becomes 0 and 200 becomes 72.
void sound_object::set_volume(int32_t v) {
    // Seven bits, as the engine's volume word holds them: callers keep to 0-127.
    volume = v & 127;
    if (engine_object) engine(12, volume);
}

// Clamped to the nearest end, so 100 becomes 63 and -100 becomes -64.
void sound_object::set_pan(int32_t p) {
    pan = p < -64 ? -64 : (p > 63 ? 63 : p);
    if (engine_object) engine(13, pan);
}

void sound_object::set_loop(int32_t on) {
    loop = on;
    if (engine_object) engine(14, on);
}

void sound_object::set_delay(int32_t d) {
    delay = d;
    if (engine_object) engine(15, d);
}

// Type 5 sets 0x28, which includes the 0x8 of type 2, so that bit alone does not tell the two
// apart. A number without a case gives type_code 0 and leaves the flags as they are.
void sound_object::set_type(int32_t t) {
    switch (t) {
    case 1: flags |= 0x4; type_code = 1; break;
    case 2: flags |= 0x8; type_code = 2; break;
    case 4: flags |= 0x10; type_code = 4; break;
    case 5: flags |= 0x28; type_code = 5; break;
    case 6: flags |= 0x100; type_code = 6; break;
    case 7: flags |= 0x80; type_code = 7; break;
    default: type_code = 0; break;
    }
}

int32_t sound_object::is_looping() { return engine_object ? static_cast<int32_t>(engine(17)) : 0; }
int32_t sound_object::is_playing() { return engine_object ? static_cast<int32_t>(engine(18)) : 0; }
int32_t sound_object::is_loaded() { return (flags & SOUND_LOADED) ? 1 : 0; }
sound_object* sound_object::next() { return next_sound; }
sound_object* sound_object::prev() { return prev_sound; }
intptr_t sound_object::op24() { return engine_object ? engine(24) : 0; }
int32_t sound_object::type() { return type_code; }

sound_result sound_object::link() {
    // Makes a second call harmless: a sound whose old file was dropped by load() is still linked
    // when the next load succeeds.
    if (flags & SOUND_LINKED) return 0;
    prev_sound = sound_list.tail;
    next_sound = nullptr;
    if (sound_list.tail)
        sound_list.tail->next_sound = this;
    else
        sound_list.head = this;
    sound_list.tail = this;
    flags |= SOUND_LINKED;
    return 0;
}

// Where a neighbour is missing, the list's head or tail is changed instead, so removing the only
// sound empties both. Afterwards next() answers null: a walk that unloads sounds must fetch the
// successor first.
sound_result sound_object::unlink() {
    if (!(flags & SOUND_LINKED)) return 0;
    (prev_sound ? prev_sound->next_sound : sound_list.head) = next_sound;
    (next_sound ? next_sound->prev_sound : sound_list.tail) = prev_sound;
    prev_sound = next_sound = nullptr;
    flags &= ~SOUND_LINKED;
    return 0;
}

}  // namespace vorlak
