/** @file fake_engine.h The recording fake sound engine's log, as the tests read it through
 *  the library's symbol lookup ("fake_engine_state"). */
#pragma once
#include <cstdint>

namespace fake_engine {

/// One call: an entry (object -1, slot = -ordinal), a sound operation (object id, slot)
/// or a driver operation (object -10 - driver kind, slot).
struct call {
    int32_t object;
    int32_t slot;
    intptr_t a, b, c, d;
    char text[128];  ///< the path of creations and loads
};

constexpr int MAX_CALLS = 8192;  // a screen that waits polls the driver every few milliseconds

struct state {
    call calls[MAX_CALLS];
    int32_t count;
    intptr_t sound_answer[64];   ///< what sound operation k answers (0 by default)
    intptr_t driver_answer[32];  ///< what driver operation k answers
    int32_t create_answer;       ///< entry 1's result
    int32_t live_objects;
    int32_t next_id;
};

}  // namespace fake_engine
