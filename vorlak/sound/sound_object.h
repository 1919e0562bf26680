/** @file sound_object.h Sound objects: proxies of the engine's objects. Slot k forwards to
 *  the engine object's operation k; without an engine object each slot gives a fixed
 *  answer, so the game runs silent when the engine is absent. */
#pragma once
#include <cstdint>
#include <string>

#include "plat/sound_engine.h"
#include "vorlak/sound/sound_result.h"

namespace vorlak {

/// Volume, pan, loop, delay and fade time kept by every sound object.
class sound_settings {
public:
    virtual sound_result set_fade_time(int32_t ms);  // slot 0: 0 is refused with 10
    virtual ~sound_settings() = default;

    int32_t volume = 127;  ///< 0..127
    int32_t pan = 0;       ///< -64..63
    int32_t loop = 0;
    int32_t delay = 0;
    int32_t fade_time = 0;  ///< milliseconds, never 0 once set
};

// Flag bits of sound_object::flags.
constexpr uint32_t SOUND_LOADED = 0x1, SOUND_LINKED = 0x2;

class sound_object : public sound_settings {
public:
    sound_object();
    ~sound_object() override;
    sound_object(const sound_object&) = delete;
    sound_object& operator=(const sound_object&) = delete;

    sound_result set_fade_time(int32_t ms) override;      // 0
    virtual sound_result op2(int32_t value);                // 2
    virtual sound_result load(const char* path);            // 3
    virtual sound_result unload();                          // 4
    virtual sound_result op5(int32_t value);                // 5
    virtual sound_result play();                            // 6
    virtual sound_result stop();                            // 7
    virtual sound_result fade_out(int32_t ms);              // 8
    virtual sound_result fade();                            // 9
    virtual sound_result close();                           // 10
    virtual intptr_t op11() = 0;                            // 11
    virtual void set_volume(int32_t v);                     // 12
    virtual void set_pan(int32_t p);                        // 13
    virtual void set_loop(int32_t on);                      // 14
    virtual void set_delay(int32_t d);                      // 15
    virtual void set_type(int32_t t);                       // 16
    virtual int32_t is_looping();                           // 17
    virtual int32_t is_playing();                           // 18
    virtual int32_t is_loaded();                            // 19
    virtual sound_object* next();                           // 20
    virtual sound_object* prev();                           // 21
    virtual sound_result set_mode_flags(int32_t flags) = 0;  // 22
    virtual int32_t mode_flags() = 0;                       // 23
    virtual intptr_t op24();                                // 24
    virtual int32_t type();                                 // 25
    virtual sound_result link();                            // 26
    virtual sound_result unlink();                          // 27

    plat::engine_sound* engine_object = nullptr;
    uint32_t flags = 0;
    sound_object* prev_sound = nullptr;
    sound_object* next_sound = nullptr;
    std::string name;  ///< the path loaded from (empty: none)
    int32_t type_code = 0;

protected:
    /// Engine operation k; a play, open, start or buffer refused for want of a device tells
    /// the sound service, which logs once that sound is off.
    intptr_t engine(int k, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0);
    /// The kind a fresh engine object of this class is created with.
    int32_t create_kind = 1;
    /// The base unload, asking the engine directly whether the sound plays.
    sound_result base_unload(bool keep_linked);
    /// Releases and forgets the engine object (entry 2).
    void drop_engine_object();
};

/// Every loaded, preloaded or opened sound; sound shutdown walks it.
struct sound_list_t {
    sound_object* head = nullptr;
    sound_object* tail = nullptr;
};
extern sound_list_t sound_list;

/// The file a sound name means: a name relative to the game folder goes through the
/// data-file search; a full path (as stored after a search) is taken when it exists.
const char* find_sound_file(const char* path);

}  // namespace vorlak
