/** @file effect_sound.h One-shot effects and spoken lines, with pitch and three ways to load
 *  (at once, preloaded by name, or by path). */
#pragma once
#include "vorlak/sound/sound_object.h"

namespace vorlak {

// effect_sound::mode bits.
constexpr int32_t EFFECT_MODE_BIT0 = 0x1, EFFECT_PRELOADED = 0x2, EFFECT_MODE_BIT2 = 0x4;

class effect_sound : public sound_object {
public:
    effect_sound();
    ~effect_sound() override;

    sound_result load(const char* path) override;     // 3
    sound_result unload() override;                   // 4
    sound_result play() override;                     // 6
    intptr_t op11() override;                         // 11
    int32_t is_loaded() override;                     // 19: the engine's answer
    sound_result set_mode_flags(int32_t f) override;  // 22
    int32_t mode_flags() override;                    // 23
    virtual sound_result load_named();                            // 28
    virtual sound_result setup(const char* name, int32_t f);      // 29
    virtual sound_result load_now();                              // 30
    virtual sound_result load_with_flags(const char* name, int32_t f);  // 31
    virtual sound_result op32(int32_t value);                     // 32
    virtual sound_result set_pitch(int32_t cents);                // 33
    virtual sound_result op34(int32_t value);                     // 34
    virtual sound_result op35();                                  // 35
    virtual sound_result op36(int32_t a, int32_t b, int32_t c);   // 36
    virtual sound_result op37(int32_t a, int32_t b, int32_t c);   // 37
    virtual sound_result op38(int32_t a, int32_t b, int32_t c);   // 38
    virtual sound_result op39(int32_t a, int32_t b, int32_t c);   // 39
    virtual intptr_t op40(int32_t value);                         // 40: progress
    virtual intptr_t op41();                                      // 41: cue points passed
    virtual intptr_t op42();                                      // 42
    virtual intptr_t op43(char* text, int32_t b, int32_t c);      // 43
    virtual intptr_t op44();                                      // 44

    /// Creates the engine object for the name without loading; 12 when one exists.
    sound_result create_preloaded(const char* name);

    int32_t mode = 0;
    int32_t pitch = 0;

private:
    int32_t mode_word(bool with_bit2);
    sound_result ensure_engine_object(const char* path);
};

}  // namespace vorlak
