/** @file records.h Buffer records handed out by streams and voice objects, and the PCM
 *  formats their bytes are in. */
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "plat/sound_engine.h"

namespace sound_engine {

/// Records this object handed out and has not got back; freed with it.
class record_pool {
public:
    ~record_pool() { clear(); }
    /// A record with `size` bytes of room (data empty); null for a size out of range.
    plat::mmio_info* make(intptr_t size);
    /// A record holding a copy of the bytes.
    plat::mmio_info* make_filled(const uint8_t* bytes, size_t size);
    /// Takes back a record this pool made; false for any other pointer.
    bool owns(const plat::mmio_info* r) const;
    void free(plat::mmio_info* r);
    void clear();

private:
    std::vector<plat::mmio_info*> out_;
};

/// The bytes of a record's data, checked against its room; false when inconsistent.
bool record_bytes(const plat::mmio_info* r, const uint8_t*& bytes, size_t& size);

constexpr intptr_t MAX_RECORD_BYTES = 1 << 24;

}  // namespace sound_engine
