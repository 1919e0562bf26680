/** @file records.cpp Buffer records. */
#include "records.h"

#include <algorithm>
#include <cstring>

namespace sound_engine {

// Makes heap records and lists the ones still out, so a pointer coming back is looked up by
// address before anything behind it is read or freed. A new record counts as empty because its
// read end sits at the buffer start. Filling moves that end, and record_bytes measures the data as
// the distance between the two.
plat::mmio_info* record_pool::make(intptr_t size) {
    if (size <= 0 || size > MAX_RECORD_BYTES) return nullptr;
    auto* r = new plat::mmio_info;
    r->cch_buffer = static_cast<int32_t>(size);
    r->pch_buffer = new char[static_cast<size_t>(size)]();
    r->pch_next = r->pch_buffer;
    r->pch_end_read = r->pch_buffer;
    out_.push_back(r);
    return r;
}

plat::mmio_info* record_pool::make_filled(const uint8_t* bytes, size_t size) {
    plat::mmio_info* r = make(static_cast<intptr_t>(size));
    if (!r) return nullptr;
    std::memcpy(r->pch_buffer, bytes, size);
    r->pch_end_read = r->pch_buffer + size;
    return r;
}

bool record_pool::owns(const plat::mmio_info* r) const { return std::find(out_.begin(), out_.end(), r) != out_.end(); }

void record_pool::free(plat::mmio_info* r) {
    auto it = std::find(out_.begin(), out_.end(), r);
    if (it == out_.end()) return;
    out_.erase(it);
    delete[] r->pch_buffer;
    delete r;
}

void record_pool::clear() {
    for (auto* r : out_) {
        delete[] r->pch_buffer;
        delete r;
    }
    out_.clear();
}

bool record_bytes(const plat::mmio_info* r, const uint8_t*& bytes, size_t& size) {
    if (!r || !r->pch_buffer || !r->pch_end_read || r->pch_end_read < r->pch_buffer) return false;
    const ptrdiff_t n = r->pch_end_read - r->pch_buffer;
    // Data may fill the room exactly but not pass it: with cch_buffer 1024, 1024 bytes pass and
    // 1025 are refused.
    if (n > MAX_RECORD_BYTES || (r->cch_buffer > 0 && n > r->cch_buffer)) return false;
    bytes = reinterpret_cast<const uint8_t*>(r->pch_buffer);
    size = static_cast<size_t>(n);
    return true;
}

}  // namespace sound_engine
