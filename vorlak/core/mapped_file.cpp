/** @file mapped_file.cpp Whole files mapped into memory. */
#include "vorlak/core/mapped_file.h"

#include <cstdint>

namespace vorlak {

mapped_file::mapped_file(const char* name, bool sequential) { open(name, sequential); }

mapped_file::mapped_file(const char* name) { open(name, false); }

mapped_file::~mapped_file() { close(); }

void* mapped_file::open(const char* name, bool sequential) {
    close();
    plat::map_file(name, sequential, mapping_);
    return mapping_.view;
}

void* mapped_file::create(const char* name, uint32_t size, bool sequential) {
    close();
    // A file grown from nothing reads back as zeros, so the new view needs no clearing.
    plat::map_new_file(name, size, sequential, mapping_);
    return mapping_.view;
}

void mapped_file::close() { plat::unmap_file(mapping_); }

bool mapped_file::truncate(const void* end) {
    const auto start = reinterpret_cast<uintptr_t>(mapping_.view);
    const auto stop = reinterpret_cast<uintptr_t>(end);
    if (!mapping_.view || stop < start || stop - start > mapping_.size) {
        close();
        return false;
    }
    return plat::unmap_and_truncate(mapping_, stop - start);
}

}  // namespace vorlak
