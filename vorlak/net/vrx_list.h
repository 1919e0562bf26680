/** @file vrx_list.h The network's voice receivers: one voice_rx per remote player, keyed by
 *  player id. */
#pragma once
#include <cstdint>

#include "vorlak/core/list.h"
#include "vorlak/sound/voice_sound.h"

namespace vorlak {

/// One list entry: the receiver it owns.
struct voice_receiver : public virtual memory_object {
    voice_rx* receiver = nullptr;
};

class vrx_list : public list<voice_receiver, uint32_t> {
public:
    /// Makes a player's receiver; the default makes a plain voice_rx over the sound engine.
    using factory = voice_rx* (*)(uint32_t player);

    vrx_list() = default;
    ~vrx_list() override { clear(); }

    /// Appends a receiver for player `id`; cursor on it. 0, or OUT_OF_MEMORY.
    result add(uint32_t id);
    /// The receiver of player `id` (cursor on it), or none.
    voice_rx* receiver_of(uint32_t id);
    void set_factory(factory f) { make_ = f; }

protected:
    result copy_entry(voice_receiver* entry) override;
    void release_entry(voice_receiver* entry) override;

private:
    uint32_t pending_id_ = 0;
    factory make_ = nullptr;
};

}  // namespace vorlak
