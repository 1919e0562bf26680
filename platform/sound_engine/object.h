/** @file object.h The engine's sound objects: one numbered-operation table for all kinds,
 *  each kind answering its operations in `op`. */
#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include "plat/sound_engine.h"

namespace sound_engine {

constexpr intptr_t RES_OK = 0, RES_NO_DEVICE = 3, RES_BAD_FILE_OPEN = 8, RES_BAD_PARAM = 10, RES_NO_SUPPORT = 11,
                   RES_NO_MEM = 16, RES_BAD_FORMAT = 17, RES_NOT_LOADED = 19, RES_NOT_ACTIVE = 20;

class object : public plat::engine_sound {
public:
    object();
    virtual ~object() = default;
    virtual intptr_t op(int k, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
    /// Still sounding (an orphan waits for this to end before it is freed).
    virtual bool busy() = 0;
    /// The kind it was made as (1, 2, 4, 5, 6, 7).
    virtual int32_t kind() const = 0;

protected:
    /// Operation 1 of every kind: with bit 0 of `a` set the caller is done with the object,
    /// which is freed at once (and taken off the orphan list). Answers RES_OK.
    intptr_t release_op(intptr_t a);
};

/// The caller lets go of the object (unloading or closing a sound that may still play):
/// it is silenced with a short ramp and freed once quiet, or by release_sound.
void orphan(object* o);
/// Frees the orphans that have fallen quiet.
void sweep_orphans();
/// Takes the object off the orphan list (it is being released); false when it was not on it.
bool forget_orphan(object* o);

/// What an operation answers while the output does not play (output_plays), so that nobody
/// waits on a sound that cannot be heard: a play, a stream's or voice's open, start or data is
/// refused with RES_NO_DEVICE, nothing counts as playing, a film stream has no position (-1),
/// a voice receiver holds no buffers and a narration's cue count is unknown (-1). False for
/// the operations that answer as usual (settings, loading, stopping, release, recording).
bool silent_answer(int32_t kind, int k, intptr_t& answer);

/// Makes the object of a kind (1, 2, 4, 5, 6, 7) or null for another kind.
object* make_object(int32_t kind, const char* path);

inline int32_t clamp32(intptr_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : static_cast<int32_t>(v));
}
/// Milliseconds to output frames (negative counts as 0, long delays are capped at a minute).
inline uint32_t ms_to_frames(intptr_t ms) { return static_cast<uint32_t>(clamp32(ms, 0, 60000)) * 441u / 10u; }

}  // namespace sound_engine
