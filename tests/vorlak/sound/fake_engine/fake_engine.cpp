/** @file fake_engine.cpp A sound engine that records every call and answers what the test
 *  sets. Built twice: whole, and with one ordinal left out (FAKE_ENGINE_SKIP_ORDINAL). */
#include "fake_engine.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>
#include <algorithm>

#include "plat/sound_engine.h"

// C linkage keeps the names unmangled and default visibility exports them, so a symbol lookup by
// plain name finds them.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Static storage starts zeroed, so operations and creation answer 0 until a test sets something
// else.
fake_engine::state g;

// Once the log is full, further calls are dropped and count stays at MAX_CALLS. The entry is
// zeroed before the text is copied, so a path longer than 127 characters is cut and still
// terminated.
void record(int32_t object, int32_t slot, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0,
            const char* text = nullptr) {
    if (g.count >= fake_engine::MAX_CALLS) return;
    fake_engine::call& e = g.calls[g.count++];
    e = {object, slot, a, b, c, d, {}};
    if (text) std::strncpy(e.text, text, sizeof e.text - 1);
}

struct fake_sound : plat::engine_sound {
    int32_t id;
    int32_t kind;
};

// Objects the wrapper let go of by unloading (clips) or closing (streams, voice receive):
// like the real engine, the fake owns them from then on.
std::vector<fake_sound*> taken;

// The sound leaves the taken list before it is deleted, so ordinal_4 cannot meet it again.
void free_sound(fake_sound* f) {
    std::erase(taken, f);
    --g.live_objects;
    delete f;
}
struct fake_driver : plat::engine_driver {
    int32_t kind;
};

// The slot number is a template argument, because the callee is not told through which table entry
// it was reached. Slot 3 takes a path as its first argument, which is logged as text.
template <int K>
intptr_t sound_thunk(plat::engine_sound* s, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
    auto* f = static_cast<fake_sound*>(s);
    record(f->id, K, a, b, c, d, K == 3 ? reinterpret_cast<const char*>(a) : nullptr);
    // Slot 1 with the low bit set destroys the object. It returns at once, since f is gone and the
    // code below reads it.
    if (K == 1 && (a & 1)) {
        free_sound(f);
        return 0;
    }
    const bool clip = f->kind == 1 || f->kind == 2 || f->kind == 5;
    if ((K == 4 && clip) || (K == 10 && (f->kind == 4 || f->kind == 6))) {
        if (std::find(taken.begin(), taken.end(), f) == taken.end()) taken.push_back(f);
    }
    return g.sound_answer[K];
}
// Driver kinds 0, 1 and 2 appear in the log as objects -10, -11 and -12.
template <int K>
intptr_t driver_thunk(plat::engine_driver* d, intptr_t a, intptr_t b, intptr_t c, intptr_t e) {
    record(-10 - static_cast<fake_driver*>(d)->kind, K, a, b, c, e);
    return g.driver_answer[K];
}
// Expands to one thunk per index, so entry K of the table logs slot K.
template <size_t... K>
constexpr auto sound_table(std::index_sequence<K...>) {
    return std::array<plat::sound_op, sizeof...(K)>{&sound_thunk<static_cast<int>(K)>...};
}
template <size_t... K>
constexpr auto driver_table(std::index_sequence<K...>) {
    return std::array<plat::driver_op, sizeof...(K)>{&driver_thunk<static_cast<int>(K)>...};
}
constexpr auto sounds = sound_table(std::make_index_sequence<plat::ENGINE_SOUND_SLOTS>{});
constexpr auto drivers = driver_table(std::make_index_sequence<plat::ENGINE_DRIVER_SLOTS>{});

fake_driver* driver_objects[3];

// Creation is logged under the ordinal of the entry that called it: kinds 0, 1 and 2 give -5, -7
// and -9. destroy_driver gives -6, -8 and -10 in the same way.
int32_t create_driver(int kind, plat::engine_driver** out, int32_t param) {
    record(-1, -(5 + 2 * kind), param);
    auto* d = new fake_driver;
    d->ops = drivers.data();
    d->kind = kind;
    driver_objects[kind] = d;
    *out = d;
    return 0;
}
int32_t destroy_driver(int kind) {
    record(-1, -(6 + 2 * kind));
    delete driver_objects[kind];
    driver_objects[kind] = nullptr;
    return 0;
}

}  // namespace

FAKE_EXPORT fake_engine::state* fake_engine_state() { return &g; }

// The call is logged before the result is chosen, so a refused creation shows in the log too. On
// refusal no object is made and the caller's pointer is left untouched.
FAKE_EXPORT int32_t ordinal_1(plat::engine_sound** out, const char* path, int32_t kind) {
    record(-1, -1, reinterpret_cast<intptr_t>(out), reinterpret_cast<intptr_t>(path), kind, 0, path);
    if (g.create_answer != 0) return g.create_answer;
    auto* s = new fake_sound;
    s->ops = sounds.data();
    s->id = ++g.next_id;
    s->kind = kind;
    ++g.live_objects;
    *out = s;
    return 0;
}
// Null is accepted and logged as id 0; real ids start at 1.
FAKE_EXPORT int32_t ordinal_2(plat::engine_sound* s) {
    record(-1, -2, s ? static_cast<fake_sound*>(s)->id : 0);
    if (s) free_sound(static_cast<fake_sound*>(s));
    return 0;
}
FAKE_EXPORT int32_t ordinal_3(int32_t a, int32_t b) {
    record(-1, -3, a, b);
    return 0;
}
// Frees the sounds the engine took over. The loop ends because free_sound removes each one from
// the list.
FAKE_EXPORT int32_t ordinal_4() {
    record(-1, -4);
    while (!taken.empty()) free_sound(taken.back());
    return 0;
}
FAKE_EXPORT int32_t ordinal_5(plat::engine_driver** out, int32_t p) { return create_driver(0, out, p); }
FAKE_EXPORT int32_t ordinal_6() { return destroy_driver(0); }
#if FAKE_ENGINE_SKIP_ORDINAL != 7
// Leaving this out removes the creation entry for driver kind 1, while its destroy entry,
// ordinal_8, remains.
FAKE_EXPORT int32_t ordinal_7(plat::engine_driver** out, int32_t p) { return create_driver(1, out, p); }
#endif
FAKE_EXPORT int32_t ordinal_8() { return destroy_driver(1); }
FAKE_EXPORT int32_t ordinal_9(plat::engine_driver** out, int32_t p) { return create_driver(2, out, p); }
FAKE_EXPORT int32_t ordinal_10() { return destroy_driver(2); }
