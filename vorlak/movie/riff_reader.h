/** @file riff_reader.h A bounds-checked walk over the chunks of a RIFF file, read through the file service. */
#pragma once
#include <cstdint>
#include <cstdio>

#include "vorlak/core/result.h"

namespace vorlak {

/// A four-character code as it lies in the file (first character in the low byte).
constexpr uint32_t fourcc(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

/// One chunk: its id, its data size, the type of a "RIFF" or "LIST" chunk, and where its data
/// starts (for a list, at its type field).
struct chunk_info {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t form_type = 0;
    uint32_t data_offset = 0;
    uint32_t flags = 0;
    /// First byte after the chunk's data (padding excluded).
    uint32_t end() const { return data_offset + size; }
};

/// The walk. Every chunk must lie inside its parent and inside the file: a chunk that
/// claims more is refused as damaged rather than read past its end.
class riff_reader {
public:
    riff_reader() = default;
    ~riff_reader() { close(); }
    riff_reader(const riff_reader&) = delete;
    riff_reader& operator=(const riff_reader&) = delete;

    /// Opens for reading with a read buffer of `buffer_size` bytes. FILE_NOT_FOUND (6) when
    /// there is no such file, LIBERR_GENERAL (1) when it cannot be read, NULL_ARGUMENT for null.
    result open(const char* path, size_t buffer_size);
    void close();
    bool is_open() const { return file_ != nullptr; }
    uint32_t file_size() const { return size_; }

    /// Descends into the next chunk at the current position, inside `parent` (null: the file).
    /// With a non-zero `id` the walk skips chunks until one has that id (and, for "RIFF" and
    /// "LIST", the form type `type` when non-zero). After a list or form the position is past
    /// its type field, else at the data. 0; 1 when none is left; INVALID_PARAM (3) for a chunk
    /// that overruns its parent or the file.
    result descend(chunk_info& out, const chunk_info* parent, uint32_t id = 0, uint32_t type = 0);
    /// Moves past the chunk (and its pad byte). 0, or 1 when it cannot seek.
    result ascend(const chunk_info& chunk);
    /// Moves to a file offset within the file. 0 or 1.
    result seek(uint32_t offset);
    uint32_t position() const { return position_; }
    /// Reads up to `count` bytes (never past the file's end); the number read.
    size_t read(void* out, size_t count);

private:
    FILE* file_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
};

}  // namespace vorlak
