/** @file riff_reader.cpp The chunk walk: headers read as little-endian words, sizes checked against their parents. */
#include "vorlak/movie/riff_reader.h"

#include "plat/files.h"

namespace vorlak {

// Walks a RIFF file chunk by chunk while keeping its own count of the position. Opening refuses
// files over INT32_MAX bytes, so every offset fits the long that fseek takes. A caller descends
// into a chunk, reads from it and ascends past it before seeking the next sibling. Seeking and
// reading both keep position_ within size_, which the subtractions elsewhere depend on.
result riff_reader::open(const char* path, size_t buffer_size) {
    close();
    if (path == nullptr) return NULL_ARGUMENT;
    if (!plat::file_exists(path)) return FILE_NOT_FOUND;
    const int64_t size = plat::file_size(path);
    if (size < 0 || size > INT32_MAX) return LIBERR_GENERAL;
    file_ = plat::open_file(path, "rb");
    if (file_ == nullptr) return LIBERR_GENERAL;
    // The buffer must be set before the first read or seek on the stream.
    if (buffer_size > 0) std::setvbuf(file_, nullptr, _IOFBF, buffer_size);
    size_ = static_cast<uint32_t>(size);
    position_ = 0;
    return OK;
}

void riff_reader::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
    position_ = 0;
}

result riff_reader::seek(uint32_t offset) {
    if (file_ == nullptr || offset > size_) return LIBERR_GENERAL;
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return LIBERR_GENERAL;
    position_ = offset;
    return OK;
}

size_t riff_reader::read(void* out, size_t count) {
    if (file_ == nullptr || out == nullptr) return 0;
    const size_t left = size_ - position_;
    if (count > left) count = left;
    const size_t got = std::fread(out, 1, count, file_);
    position_ += static_cast<uint32_t>(got);
    return got;
}

// Searches forward from the current position, not from the parent's start. An id or type of 0
// matches anything. It returns 1 when no match is left and INVALID_PARAM when a size overruns the
// parent. After a match the reader stands behind the header, or behind the type field for a list.
result riff_reader::descend(chunk_info& out, const chunk_info* parent, uint32_t id, uint32_t type) {
    if (file_ == nullptr) return LIBERR_GENERAL;
    const uint32_t limit = parent != nullptr ? parent->end() : size_;
    if (limit > size_) return INVALID_PARAM;
    for (;;) {
        if (position_ > limit || limit - position_ < 8) return 1;
        uint8_t head[8];
        if (read(head, 8) != 8) return 1;
        chunk_info c;
        c.id = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
        c.size = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
        c.data_offset = position_;
        if (c.size > limit - position_) return INVALID_PARAM;
        const bool is_list = c.id == fourcc("RIFF") || c.id == fourcc("LIST");
        if (is_list) {
            if (c.size < 4) return INVALID_PARAM;
            uint8_t t[4];
            if (read(t, 4) != 4) return INVALID_PARAM;
            c.form_type = uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
        }
        if ((id == 0 || c.id == id) && (type == 0 || c.form_type == type)) {
            out = c;
            return OK;
        }
        if (ascend(c) != OK) return 1;
    }
}

result riff_reader::ascend(const chunk_info& chunk) {
    uint32_t next = chunk.end();
    // Chunks are padded to even length: one of 5 bytes is followed by a pad byte that its size
    // leaves out.
    if (next < size_ && (chunk.size & 1)) ++next;
    return seek(next < size_ ? next : size_);
}

}  // namespace vorlak
