/** @file object.cpp The shared operation table and object creation. */
#include "object.h"

#include <algorithm>
#include <vector>

#include "clip_object.h"
#include "engine.h"
#include "stream_object.h"
#include "voice_objects.h"

namespace sound_engine {
namespace {

// Gives sound objects their operation table, creates them by kind and keeps a list of orphans that
// are deleted once they are no longer busy. A call through the table reaches a thunk that knows
// its slot number. The thunk first asks whether the output is off and this operation has a fixed
// answer for that case, and only otherwise calls the object's own op.
template <int K>
intptr_t sound_thunk(plat::engine_sound* s, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
    object* o = static_cast<object*>(s);
    if (intptr_t answer = 0; silent_answer(o->kind(), K, answer)) return answer;
    return o->op(K, a, b, c, d);
}

template <size_t... K>
constexpr std::array<plat::sound_op, sizeof...(K)> make_sound_table(std::index_sequence<K...>) {
    return {&sound_thunk<static_cast<int>(K)>...};
}

constexpr auto sound_table = make_sound_table(std::make_index_sequence<plat::ENGINE_SOUND_SLOTS>{});

}  // namespace

object::object() { ops = sound_table.data(); }

intptr_t object::release_op(intptr_t a) {
    // Only the lowest bit counts: 1 and 3 delete the object, 0 and 2 leave it. It leaves the
    // orphan list first, so that no later sweep deletes it again.
    if (a & 1) {
        forget_orphan(this);
        delete this;
    }
    return RES_OK;
}

namespace {
std::vector<object*>& orphans() {
    static auto* list = new std::vector<object*>;  // kept to the end: the audio thread may still run
    return *list;
}
}  // namespace

void orphan(object* o) {
    // An object listed twice would be deleted twice by the sweep.
    if (std::find(orphans().begin(), orphans().end(), o) == orphans().end()) orphans().push_back(o);
}

void sweep_orphans() {
    std::erase_if(orphans(), [](object* o) {
        if (o->busy()) return false;
        delete o;
        return true;
    });
}

bool forget_orphan(object* o) {
    const auto it = std::find(orphans().begin(), orphans().end(), o);
    if (it == orphans().end()) return false;
    orphans().erase(it);
    return true;
}

namespace {

/// The answer of operation k of a kind while nothing plays, or false when it answers as usual.
bool off_answer(int32_t kind, int k, intptr_t& answer) {
    // The answers depend on the kind as well as the number: 30 gives 0 for kind 4 but
    // RES_NO_DEVICE for kind 6, and among the clip kinds only kind 1 has one for 41.
    switch (kind) {
    case 1: case 2: case 5:
        if (k == 6) answer = RES_NO_DEVICE;
        else if (k == 18) answer = 0;
        else if (k == 41 && kind == 1) answer = -1;
        else return false;
        return true;
    case 4:
        if (k == 28 || k == 29) answer = RES_NO_DEVICE;
        else if (k == 30 || k == 18) answer = 0;
        else if (k == 32) answer = -1;
        else return false;
        return true;
    case 6:
        if (k == 28 || k == 29 || k == 30) answer = RES_NO_DEVICE;
        else if (k == 18 || k == 32) answer = 0;
        else return false;
        return true;
    default: return false;
    }
}

}  // namespace

bool silent_answer(int32_t kind, int k, intptr_t& answer) {
    intptr_t a = 0;
    // off_answer comes first because output_plays can stop every voice when it finds the device
    // lost; operations with no silent answer skip that check. The caller's answer is written only
    // when this returns true.
    if (!off_answer(kind, k, a) || output_plays()) return false;
    answer = a;
    return true;
}

object* make_object(int32_t kind, const char* path) {
    switch (kind) {
    case 1: case 2: case 5: return new clip_object(kind, path);
    case 4: return new stream_object;
    case 6: return new voice_rx_object;
    case 7: return new voice_tx_object;
    // create_sound turns this null into RES_BAD_PARAM.
    default: return nullptr;
    }
}

}  // namespace sound_engine
