/** @file effect_sound.cpp Effects. */
#include "vorlak/sound/effect_sound.h"

#include "vorlak/core/data_file.h"
#include "vorlak/sound/engine_binding.h"

namespace vorlak {

// Loads and plays effects through an engine object that is created on first need. load, load_now
// and load_named first call ensure_engine_object, then send the mode word with operation 22, and
// only then load. setup stores the name and mode bits they work from and creates the engine object
// itself only for a preloaded effect. Playing and the other forwarded operations need that object.
effect_sound::effect_sound() {
    set_type(1);
    create_kind = 1;
}

effect_sound::~effect_sound() {
    name.clear();
    // The sound list holds plain pointers, so the effect must leave it before its memory goes.
    unlink();
}

// Builds the word for operation 22 from the stored state: a looping effect with EFFECT_MODE_BIT0
// gives 1 + 2 = 3. Only load_now asks for bit 2 to be counted; load and load_named leave it out.
int32_t effect_sound::mode_word(bool with_bit2) {
    int32_t w = (mode & EFFECT_MODE_BIT0) ? 1 : 0;
    if (is_looping() != 0) w += 2;
    if (with_bit2 && (mode & EFFECT_MODE_BIT2)) w += 0x11;
    return w;
}

sound_result effect_sound::ensure_engine_object(const char* path) {
    // An existing object is reused whatever the path; path matters only for creating one.
    if (engine_object) return 0;
    return create_engine_object(&engine_object, path, 1);
}

sound_result effect_sound::load(const char* path) {
    if (const sound_result r = ensure_engine_object(path); r != 0) return r;
    engine(22, mode_word(false));
    return sound_object::load(path);
}

sound_result effect_sound::unload() {
    return base_unload((mode & EFFECT_PRELOADED) != 0);  // a preloaded effect stays listed
}

sound_result effect_sound::play() { return engine_object ? static_cast<sound_result>(engine(6)) : SNDERR_NOT_LOADED; }
intptr_t effect_sound::op11() { return engine_object ? engine(11) : 0; }
int32_t effect_sound::is_loaded() { return engine_object ? static_cast<int32_t>(engine(19)) : 0; }

// Flags are only added: a bit missing from f leaves the stored state alone. The values in f are
// not those of mode: 4 is stored as EFFECT_PRELOADED (0x2), and 0x10 as EFFECT_MODE_BIT2 (0x4)
// unless 4 is given too.
sound_result effect_sound::set_mode_flags(int32_t f) {
    if (f & 2) loop = 1;
    if (f & 1) mode |= EFFECT_MODE_BIT0;
    if (f & 4) mode |= EFFECT_PRELOADED;
    if ((f & 0x10) && !(f & 4)) mode |= EFFECT_MODE_BIT2;
    engine(22, f);
    return 0;
}

int32_t effect_sound::mode_flags() {
    int32_t m = engine_object ? static_cast<int32_t>(engine(23)) : 0;
    if (loop) m += 2;
    if (mode & EFFECT_MODE_BIT0) m += 1;
    return m;
}

sound_result effect_sound::create_preloaded(const char* n) {
    if (engine_object) return SNDERR_ALREADY_OPEN;
    const sound_result r = create_engine_object(&engine_object, n, 1);
    if (r == 0) {
        engine(22, mode_flags());
        // Once listed, the effect is found by sound_shutdown, which releases its engine object
        // although nothing was loaded.
        link();
    }
    return r;
}

sound_result effect_sound::setup(const char* n, int32_t f) {
    // Preloading and 0x10 exclude each other: f = 0x14 changes nothing and still answers 0.
    if ((f & 4) && (f & 0x10)) return 0;
    // The game's build stores the path the data-file search found; a missing file leaves
    // the effect as it was.
    const char* found = find_sound_file(n);
    if (!found) return 0;
    name = found;
    mode = 0;
    if (f & 4) {
        mode |= EFFECT_PRELOADED;
        // The result can be dropped because the next line tests engine_object itself.
        if (!engine_object) create_preloaded(name.c_str());
        if (engine_object) engine(22, f);
    }
    if (f & 1) mode |= EFFECT_MODE_BIT0;
    if ((f & 0x10) && !(f & 4)) mode |= EFFECT_MODE_BIT2;
    if (f & 2) set_loop(1);
    return 0;
}

sound_result effect_sound::load_now() {
    if (name.empty()) return SNDERR_BAD_FILE_OPEN;
    const std::string n = name;
    if (const sound_result r = ensure_engine_object(n.c_str()); r != 0) return r;
    engine(22, mode_word(true));
    return sound_object::load(n.c_str());
}

// Loads through operation 28 instead of sound_object::load, so it does the bookkeeping itself:
// loaded flag, list entry and loop setting.
sound_result effect_sound::load_named() {
    if (name.empty()) return SNDERR_BAD_FILE_OPEN;
    if (const sound_result r = ensure_engine_object(name.c_str()); r != 0) return r;
    engine(22, mode_word(false));
    const auto r = static_cast<sound_result>(engine(28));
    // An effect already marked as loaded is not linked a second time.
    if (r == 0 && !(flags & SOUND_LOADED)) {
        flags |= SOUND_LOADED;
        link();
        if (loop) engine(14, 1);
    }
    return r;
}

// With flag 4 the effect is only prepared, and load_named can load it later. If setup finds no
// file, load_now works with the name stored before, or answers SNDERR_BAD_FILE_OPEN when there is
// none.
sound_result effect_sound::load_with_flags(const char* n, int32_t f) {
    setup(n, f);
    if (f & 4) return 0;
    return load_now();
}

sound_result effect_sound::op32(int32_t v) { return engine_object ? static_cast<sound_result>(engine(32, v)) : SNDERR_NOT_LOADED; }

sound_result effect_sound::set_pitch(int32_t cents) {
    // Limits the pitch to one octave either way, so 1500 becomes 1200. The value is kept even when
    // there is no engine object to send it to.
    pitch = cents < -1200 ? -1200 : (cents > 1200 ? 1200 : cents);
    if (engine_object) engine(33, pitch);
    return 0;
}

sound_result effect_sound::op34(int32_t) { return SNDERR_NO_SUPPORT; }
sound_result effect_sound::op35() { return SNDERR_NO_SUPPORT; }
sound_result effect_sound::op36(int32_t, int32_t, int32_t) { return SNDERR_NO_SUPPORT; }
sound_result effect_sound::op37(int32_t, int32_t, int32_t) { return SNDERR_NO_SUPPORT; }
sound_result effect_sound::op38(int32_t, int32_t, int32_t) { return SNDERR_NO_SUPPORT; }
sound_result effect_sound::op39(int32_t, int32_t, int32_t) { return SNDERR_NO_SUPPORT; }
intptr_t effect_sound::op40(int32_t v) { return engine_object ? engine(40, v) : 0; }
// Without an object the answer is -1, which stays distinct from a count of 0.
intptr_t effect_sound::op41() { return engine_object ? engine(41) : -1; }
intptr_t effect_sound::op42() { return engine_object ? engine(42) : 0; }

intptr_t effect_sound::op43(char* text, int32_t b, int32_t c) {
    if (engine_object) return engine(43, reinterpret_cast<intptr_t>(text), b, c);
    // Without an object the caller's text still becomes an empty string, provided c is non-zero.
    if (c != 0 && text) text[0] = '\0';
    return 1;
}

intptr_t effect_sound::op44() { return engine_object ? engine(44) : 0; }

}  // namespace vorlak
