/** @file file_sound.h Sounds played from a file, and the looping ambient sounds built on them. */
#pragma once
#include "vorlak/sound/sound_object.h"

namespace vorlak {

// Defines sounds that keep a file name and load it on demand, and an ambient variant built on
// them. setup stores the name, load_now passes it to load, and play needs the engine object load
// created. ambient_sound shares this path and differs in its type, its kind and the way it
// unloads.
class file_sound : public sound_object {
public:
    file_sound();
    ~file_sound() override;

    sound_result load(const char* path) override;     // 3
    sound_result unload() override;                   // 4
    sound_result play() override;                     // 6
    intptr_t op11() override { return 0; }            // 11
    void set_volume(int32_t v) override;              // 12: forwarded unchanged, not stored
    sound_result set_mode_flags(int32_t) override { return SNDERR_NO_SUPPORT; }  // 22
    // The 0 keeps file sounds out of playback_driver::reload_sounds, which picks only sounds with
    // bit 0x1.
    int32_t mode_flags() override { return 0; }       // 23
    // From here on the numbers differ from effect_sound's: load_now is 29 here and 30 there.
    virtual sound_result setup(const char* name, int32_t flags);  // 28
    virtual sound_result load_now();                               // 29
    virtual intptr_t op30(int32_t value);                          // 30
    virtual sound_result op31(int32_t a, int32_t b);               // 31
    virtual sound_result op32(int32_t a, int32_t b, int32_t c);    // 32
    virtual sound_result op33(int32_t value);                      // 33
    virtual sound_result op34(int32_t value);                      // 34

    int32_t mode = 0;
};

class ambient_sound : public file_sound {
public:
    ambient_sound();
    sound_result load(const char* path) override;  // 3: kind 5
    sound_result unload() override;                // 4: always 0
};

}  // namespace vorlak
