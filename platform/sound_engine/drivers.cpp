/** @file drivers.cpp The playback, aux and capture drivers and the ordinal entries. */
#include <array>
#include <cstdlib>
#include <utility>

#include "engine.h"
#include "object.h"

namespace sound_engine {
namespace {

// Hands out at most one driver object for each of three kinds and carries out the numbered
// operations called on it. A call enters through the driver's operation table, whose thunks add
// the slot number and pass on to one switch. The playback driver opens and closes the output in
// the shared engine state, the capture driver starts and stops recording there, and the aux driver
// only tracks whether it is open. The entries at the end create and release sound objects, stop
// all voices and sweep up orphans.
enum class driver_kind { playback, aux, capture };

struct driver : plat::engine_driver {
    driver_kind kind;
    bool open = false;
    intptr_t op(int k, intptr_t a, intptr_t b);
};

intptr_t open_playback() {
    engine_state& e = engine();
    e.output = chosen_output();
    if (e.output == output_kind::sdl)
        if (const int32_t r = open_sdl_output(); r != 0) return r;
    // The off state is cleared only once the device has opened. After a refusal it stays as it is,
    // so output_plays keeps answering false and the reason can still be read.
    e.output_open = true;
    e.output_off = e.manual_lost = false;
    e.off_reason.clear();
    return RES_OK;
}

void close_playback() {
    engine_state& e = engine();
    if (e.output == output_kind::sdl) close_sdl_output();
    e.mix.stop_all();
    // Suspension is kept in the mixer, not in the driver, so without this reset a driver opened
    // later would start with its non-stream voices held.
    e.mix.set_suspended(false);
    e.output_open = false;
    // A device that was lost is let go with the driver: the next open starts afresh.
    e.output_off = e.manual_lost = false;
    e.off_reason.clear();
}

intptr_t start_capture() {
    engine_state& e = engine();
    if (const char* file = std::getenv("SOUND_ENGINE_CAPTURE_WAV"); file && *file && e.capture_wav.empty())
        if (const int32_t r = set_capture_file(file); r != 0) return r;
    bool from_file;
    {
        // The lock is held just for this look. It must be free again before the second guard
        // below, because one thread cannot take a std::mutex twice.
        std::lock_guard g(e.mix.lock());
        from_file = !e.capture_wav.empty();
    }
    if (!from_file && e.output == output_kind::sdl)
        if (const int32_t r = open_sdl_capture(); r != 0) return r;
    std::lock_guard g(e.mix.lock());
    e.capturing = true;
    e.capture_out_frames = 0;
    e.capture_delivered = 0;
    e.capture_wav_pos = 0;
    return RES_OK;
}

void stop_capture() {
    engine_state& e = engine();
    close_sdl_capture();
    std::lock_guard g(e.mix.lock());
    e.capturing = false;
}

intptr_t driver::op(int k, intptr_t, intptr_t b) {
    switch (k) {
    case 3:
        if (open) return RES_OK;
        if (kind == driver_kind::playback)
            if (const intptr_t r = open_playback(); r != RES_OK) return r;
        (void)b;
        // Set only after a successful open, so a refused open can be tried again and a close
        // leaves alone a device that did not open.
        open = true;
        return RES_OK;
    case 4:
        if (open && kind == driver_kind::playback) close_playback();
        if (open && kind == driver_kind::capture) stop_capture();
        open = false;
        return RES_OK;
    default: break;
    }
    if (kind == driver_kind::playback) {
        switch (k) {
        case 24: engine().mix.set_suspended(false); return RES_OK;
        case 25: engine().mix.set_suspended(true); return RES_OK;
        case 26: return engine().mix.suspended() ? 1 : 0;
        // More than a plain read: output_plays may find the device lost, and then it stops every
        // voice.
        case 22: return output_plays() ? 1 : 0;
        default: return RES_OK;
        }
    }
    if (kind == driver_kind::capture) {
        // Starting needs an open driver, while operation 23 stops capture whether or not the
        // driver is open.
        if (k == 22) return open ? start_capture() : RES_NOT_ACTIVE;
        if (k == 23) {
            stop_capture();
            return RES_OK;
        }
    }
    return RES_OK;
}

// Every slot gets its own instantiation, so slot 22 calls op with k = 22 although the caller
// passes no number.
template <int K>
intptr_t driver_thunk(plat::engine_driver* d, intptr_t a, intptr_t b, intptr_t, intptr_t) {
    return static_cast<driver*>(d)->op(K, a, b);
}
template <size_t... K>
constexpr std::array<plat::driver_op, sizeof...(K)> make_driver_table(std::index_sequence<K...>) {
    return {&driver_thunk<static_cast<int>(K)>...};
}
constexpr auto driver_table = make_driver_table(std::make_index_sequence<plat::ENGINE_DRIVER_SLOTS>{});

// Indexed by the value of driver_kind, so the array size and the enum belong together: capture is
// 2, the last entry.
driver* slots[3] = {nullptr, nullptr, nullptr};

int32_t create(driver_kind kind, plat::engine_driver** out) {
    if (!out) return RES_BAD_PARAM;
    driver*& slot = slots[static_cast<int>(kind)];
    if (slot) return 12;  // already open
    slot = new driver;
    slot->ops = driver_table.data();
    slot->kind = kind;
    *out = slot;
    return RES_OK;
}

// Closes the driver through operation 4 before deleting it, so an open output or a running capture
// does not outlive it. An empty slot also answers RES_OK, and afterwards create can fill the slot
// again.
int32_t destroy(driver_kind kind) {
    driver*& slot = slots[static_cast<int>(kind)];
    if (slot) {
        slot->op(4, 0, 0);
        delete slot;
        slot = nullptr;
    }
    return RES_OK;
}

}  // namespace

int32_t create_sound(plat::engine_sound** out, const char* path, int32_t kind) {
    sweep_orphans();
    if (!out) return RES_BAD_PARAM;
    object* o = make_object(kind, path);
    if (!o) return RES_BAD_PARAM;
    *out = o;
    return RES_OK;
}

int32_t release_sound(plat::engine_sound* s) {
    if (s) {
        // The object comes off the orphan list before it is deleted; otherwise the sweep below
        // would call busy on freed memory.
        forget_orphan(static_cast<object*>(s));
        delete static_cast<object*>(s);
    }
    sweep_orphans();
    return RES_OK;
}

int32_t start(int32_t, int32_t) { return RES_OK; }

int32_t stop() {
    // Voices go first, so that an orphan kept only by its sounding voice is no longer busy when
    // the sweep asks.
    engine().mix.stop_all();
    sweep_orphans();
    return RES_OK;
}

int32_t create_playback(plat::engine_driver** out, int32_t) { return create(driver_kind::playback, out); }
int32_t create_aux(plat::engine_driver** out, int32_t) { return create(driver_kind::aux, out); }
int32_t create_capture(plat::engine_driver** out, int32_t) { return create(driver_kind::capture, out); }
int32_t destroy_playback() { return destroy(driver_kind::playback); }
int32_t destroy_aux() { return destroy(driver_kind::aux); }
int32_t destroy_capture() { return destroy(driver_kind::capture); }

}  // namespace sound_engine
