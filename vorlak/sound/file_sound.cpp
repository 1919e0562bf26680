/** @file file_sound.cpp File sounds and ambient loops. */
#include "vorlak/sound/file_sound.h"

#include "vorlak/sound/engine_binding.h"

namespace vorlak {

// Plays sounds from a file through an engine object that load creates with create_kind: 2 from
// here, or 5 once the ambient constructor, which runs afterwards, has replaced it. setup only
// stores a name and load_now loads it. unload forgets the engine object, so the next load creates
// a new one.
file_sound::file_sound() {
    flags |= 0x8;
    create_kind = 2;
}

file_sound::~file_sound() { name.clear(); }

sound_result file_sound::load(const char* path) {
    if (!engine_object)
        if (const sound_result r = create_engine_object(&engine_object, path, create_kind); r != 0) return r;
    return sound_object::load(path);
}

sound_result file_sound::unload() {
    sound_result r = 0;
    if (engine_object) {
        // The object is released here only when operation 18 answers 0; otherwise operation 4 is
        // sent alone and its result returned.
        if (engine(18) == 0) {
            engine(4);
            release_engine_object(engine_object);
        } else {
            r = static_cast<sound_result>(engine(4));
        }
        engine_object = nullptr;
    }
    // Runs without an engine object too, so the sound is off the list and marked as not loaded in
    // every case.
    unlink();
    flags &= ~SOUND_LOADED;
    return r;
}

sound_result file_sound::play() { return engine_object ? static_cast<sound_result>(engine(6)) : SNDERR_NOT_LOADED; }

void file_sound::set_volume(int32_t v) { engine(12, v); }

sound_result file_sound::setup(const char* n, int32_t) {
    // A std::string must not be assigned from null. Whether the file exists is not checked here.
    if (!n) return SNDERR_BAD_PARAM;
    name = n;
    mode = 0;
    return 0;
}

sound_result file_sound::load_now() {
    if (name.empty()) return SNDERR_BAD_FILE_OPEN;
    const std::string n = name;
    return load(n.c_str());
}

intptr_t file_sound::op30(int32_t v) { return engine_object ? engine(30, v) : 0; }
sound_result file_sound::op31(int32_t a, int32_t b) {
    return engine_object ? static_cast<sound_result>(engine(31, a, b)) : SNDERR_NOT_LOADED;
}
sound_result file_sound::op32(int32_t a, int32_t b, int32_t c) {
    return engine_object ? static_cast<sound_result>(engine(32, a, b, c)) : SNDERR_NOT_LOADED;
}
sound_result file_sound::op33(int32_t v) { return engine_object ? static_cast<sound_result>(engine(33, v)) : SNDERR_NOT_LOADED; }
sound_result file_sound::op34(int32_t v) { return engine_object ? static_cast<sound_result>(engine(34, v)) : SNDERR_NOT_LOADED; }

ambient_sound::ambient_sound() {
    set_type(5);
    create_kind = 5;
}

sound_result ambient_sound::load(const char* path) { return file_sound::load(path); }

// Goes straight to the base class, past file_sound::unload and its operation 18 check, and drops
// the result.
sound_result ambient_sound::unload() {
    sound_object::unload();
    return 0;
}

}  // namespace vorlak
