/** @file drivers.h The three device drivers over the engine: playback (suspended while voice
 *  is recorded and while a film plays), aux, and capture for voice recording. */
#pragma once
#include <cstdint>

#include "plat/sound_engine.h"
#include "plat/types.h"
#include "vorlak/sound/sound_result.h"

namespace vorlak {

class sound_driver {
public:
    /// Engine entries that create and destroy this kind of driver (playback 5/6, aux 7/8,
    /// capture 9/10).
    sound_driver(int create_entry, int destroy_entry) : create_entry_(create_entry), destroy_entry_(destroy_entry) {}
    virtual ~sound_driver();

    /// 12 when an engine driver exists, 19 when the entry is not bound, else the entry's result.
    virtual sound_result create(int32_t param);
    /// 0 after destroying the engine driver; 19 when there is none or the entry is unbound.
    virtual sound_result destroy();
    /// Create, then engine 3 (window, param); a failed open destroys the new driver.
    virtual sound_result open(plat::hwnd window, int32_t param);
    /// Engine 4, destroy, forget; 0.
    virtual sound_result close();
    /// Numbered operation k of the driver's table, as a caller holding only the driver uses
    /// it: 0 create(a), 1 destroy, 3 open(a window, b param), 4 close, the kind's own
    /// operations, and a fixed answer of 0 for every other slot of the table, which never
    /// reaches the engine. A slot past the table answers SNDERR_NO_SUPPORT.
    virtual intptr_t slot(int k, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0);
    /// Slots in the table: playback 27, aux 21, capture 24.
    virtual int slot_count() const = 0;

    plat::engine_driver* engine_driver = nullptr;

protected:
    intptr_t engine(int k, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0) {
        return plat::driver_call(engine_driver, k, a, b, c);
    }

private:
    int create_entry_, destroy_entry_;
};

class playback_driver : public sound_driver {
public:
    playback_driver() : sound_driver(5, 6) {}
    // Numbered operations the engine defines; without an engine driver they answer as shown.
    int32_t op5();                                // engine 5, else 0
    void op7(int32_t a, int32_t b, int32_t c);    // engine 7 when present
    void op8(int32_t value);                      // engine 8 when present
    void op13();                                  // engine 13 when present
    void op14(int32_t value);                     // engine 14 when present
    int32_t op15();                               // engine 15, else 0
    void op18();                                  // engine 18 when present
    void op19();                                  // engine 19 when present
    int32_t op20(int32_t value);                  // engine 20, else 3
    int32_t op21();                               // engine 21, else 3
    int32_t op22();                               // engine 22, else 0
    /// Unloads the listed sounds whose mode flags have 0x1 and not 0x4, engine 6 (value),
    /// loads them again (the last collected first); 2 without engine driver.
    sound_result reload_sounds(int32_t value);
    sound_result resume_output();
    sound_result suspend_output();
    /// Non-zero while output is suspended; 1 without engine driver.
    int32_t is_suspended();

    intptr_t slot(int k, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0) override;
    int slot_count() const override { return 27; }
};

class aux_driver : public sound_driver {
public:
    aux_driver() : sound_driver(7, 8) {}
    int slot_count() const override { return 21; }
};

class capture_driver : public sound_driver {
public:
    capture_driver() : sound_driver(9, 10) {}
    sound_result start_capture();
    sound_result stop_capture();

    intptr_t slot(int k, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0) override;
    int slot_count() const override { return 24; }
};

extern playback_driver playback;
extern aux_driver aux;
extern capture_driver capture;

}  // namespace vorlak
