/** @file vrx_list.cpp The network's voice receivers. */
#include "vorlak/net/vrx_list.h"

#include <new>

namespace vorlak {

// Gives each list entry a receiver of its own: add leaves the player id in pending_id_, because
// copy_entry is handed only the entry and needs the id for the factory.
result vrx_list::add(uint32_t id) {
    pending_id_ = id;
    return list::add(id);
}

result vrx_list::copy_entry(voice_receiver* entry) {
    // The nothrow form yields null on failure, which the next line turns into OUT_OF_MEMORY.
    entry->receiver = make_ != nullptr ? make_(pending_id_) : new (std::nothrow) voice_rx;
    return entry->receiver != nullptr ? OK : OUT_OF_MEMORY;
}

void vrx_list::release_entry(voice_receiver* entry) {
    delete entry->receiver;
    entry->receiver = nullptr;
}

voice_rx* vrx_list::receiver_of(uint32_t id) {
    return find(id) == 1 ? current()->receiver : nullptr;
}

}  // namespace vorlak
