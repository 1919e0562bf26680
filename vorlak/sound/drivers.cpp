/** @file drivers.cpp The device drivers. */
#include "vorlak/sound/drivers.h"

#include <vector>

#include "vorlak/sound/engine_binding.h"
#include "vorlak/sound/sound_object.h"

namespace vorlak {

// Opens and closes the engine's device drivers and forwards numbered operations to them. create
// and destroy go through the bound entry table, while everything else goes through engine(), which
// needs the engine_driver that create obtained. The wrappers test that pointer and give a fixed
// answer without it. slot() offers the same operations by number: a derived driver handles its own
// numbers and passes the rest to the base.
playback_driver playback;
aux_driver aux;
capture_driver capture;

// After a normal shutdown close() has already nulled engine_driver, so operation 4 goes out here
// only for a driver still open while the library is bound.
sound_driver::~sound_driver() {
    // A driver left open at exit is closed, not destroyed: the engine may be gone already.
    if (engine_driver && sound_dll_handle()) engine(4);
}

sound_result sound_driver::create(int32_t param) {
    // A second create would overwrite the only pointer to the live driver.
    if (engine_driver) return SNDERR_ALREADY_OPEN;
    void* entry = sound_dll_entries[create_entry_];
    if (!entry) return SNDERR_NOT_LOADED;
    return reinterpret_cast<plat::create_driver_entry>(entry)(&engine_driver, param);
}

sound_result sound_driver::destroy() {
    void* entry = sound_dll_entries[destroy_entry_];
    if (!engine_driver || !entry) return SNDERR_NOT_LOADED;
    reinterpret_cast<plat::destroy_driver_entry>(entry)();
    // The destroy entry takes no argument and cannot reset this pointer; left set, the wrappers
    // would go on calling a destroyed driver.
    engine_driver = nullptr;
    return 0;
}

sound_result sound_driver::open(plat::hwnd window, int32_t param) {
    if (const sound_result r = create(param); r != 0) return r;
    const auto r = static_cast<sound_result>(engine(3, window, param));
    if (r != 0) {
        // Without this a failed open would leave engine_driver set, and the next open would be
        // refused with SNDERR_ALREADY_OPEN.
        destroy();
        return r;
    }
    return 0;
}

sound_result sound_driver::close() {
    if (engine_driver) {
        engine(4);
        destroy();
        // destroy() returns early and keeps the pointer when its entry is unbound; clearing it
        // here leaves the driver closed in that case too.
        engine_driver = nullptr;
    }
    return 0;
}

intptr_t sound_driver::slot(int k, intptr_t a, intptr_t b, intptr_t) {
    switch (k) {
    case 0: return create(static_cast<int32_t>(a));
    case 1: return destroy();
    case 3: return open(static_cast<plat::hwnd>(a), static_cast<int32_t>(b));
    case 4: return close();
    // For aux, with 21 slots, slot 20 answers 0 and slot 21 SNDERR_NO_SUPPORT; a negative number
    // is refused as well.
    default: return k >= 0 && k < slot_count() ? 0 : SNDERR_NO_SUPPORT;
    }
}

intptr_t playback_driver::slot(int k, intptr_t a, intptr_t b, intptr_t c) {
    const auto v = [](intptr_t x) { return static_cast<int32_t>(x); };
    switch (k) {
    case 5: return op5();
    case 6: return reload_sounds(v(a));
    case 7: op7(v(a), v(b), v(c)); return 0;
    case 8: op8(v(a)); return 0;
    case 13: op13(); return 0;
    case 14: op14(v(a)); return 0;
    case 15: return op15();
    case 18: op18(); return 0;
    case 19: op19(); return 0;
    case 20: return op20(v(a));
    case 21: return op21();
    case 22: return op22();
    case 24: return resume_output();
    case 25: return suspend_output();
    case 26: return is_suspended();
    // Numbers without a case here, such as 9 or 23, end in the base class's fixed 0 because they
    // lie below 27.
    default: return sound_driver::slot(k, a, b, c);
    }
}

intptr_t capture_driver::slot(int k, intptr_t a, intptr_t b, intptr_t c) {
    // Numbers have a meaning only per kind of driver: 22 starts recording here but reaches op22 on
    // the playback driver.
    if (k == 22) return start_capture();
    if (k == 23) return stop_capture();
    return sound_driver::slot(k, a, b, c);
}

sound_result playback_driver::reload_sounds(int32_t value) {
    if (!engine_driver) return 2;
    std::vector<sound_object*> collected;
    for (sound_object* s = sound_list.head; s;) {
        // Fetched before unload, which may take the sound off the list.
        sound_object* next = s->next();
        const int32_t mode = s->mode_flags();
        // Flags 1 and 3 qualify; 4 and 5 do not, and those sounds stay loaded through operation 6.
        if ((mode & 1) && !(mode & 4)) {
            s->unload();
            collected.push_back(s);
        }
        s = next;
    }
    engine(6, value);
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        // A copy keeps the path valid even if load rewrites the sound's own name.
        const std::string name = (*it)->name;
        (*it)->load(name.c_str());
    }
    return 0;
}

int32_t playback_driver::op5() { return engine_driver ? static_cast<int32_t>(engine(5)) : 0; }
void playback_driver::op7(int32_t a, int32_t b, int32_t c) {
    if (engine_driver) engine(7, a, b, c);
}
void playback_driver::op8(int32_t value) {
    if (engine_driver) engine(8, value);
}
void playback_driver::op13() {
    if (engine_driver) engine(13);
}
void playback_driver::op14(int32_t value) {
    if (engine_driver) engine(14, value);
}
int32_t playback_driver::op15() { return engine_driver ? static_cast<int32_t>(engine(15)) : 0; }
void playback_driver::op18() {
    if (engine_driver) engine(18);
}
void playback_driver::op19() {
    if (engine_driver) engine(19);
}
int32_t playback_driver::op20(int32_t value) { return engine_driver ? static_cast<int32_t>(engine(20, value)) : 3; }
int32_t playback_driver::op21() { return engine_driver ? static_cast<int32_t>(engine(21)) : 3; }
int32_t playback_driver::op22() { return engine_driver ? static_cast<int32_t>(engine(22)) : 0; }

sound_result playback_driver::resume_output() {
    if (engine_driver) engine(24);
    return 0;
}

sound_result playback_driver::suspend_output() {
    if (engine_driver) engine(25);
    return 0;
}

int32_t playback_driver::is_suspended() { return engine_driver ? static_cast<int32_t>(engine(26)) : 1; }

// Without a driver both capture calls answer 0, the same as success, so a 0 does not prove that
// recording runs.
sound_result capture_driver::start_capture() {
    if (engine_driver) return static_cast<sound_result>(engine(22));
    return 0;
}

sound_result capture_driver::stop_capture() {
    if (engine_driver) return static_cast<sound_result>(engine(23));
    return 0;
}

}  // namespace vorlak
