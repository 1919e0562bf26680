/** @file mapped_file.h Whole files mapped into memory for reading and writing. */
#pragma once
#include <cstdint>

#include "plat/files.h"

namespace vorlak {

/// One file mapped in full. Opening or creating closes what the record held before.
/// A file that can only be read (or lies in a read-only folder) is still opened: its view can
/// be read and written, but changes stay in memory.
class mapped_file {
public:
    mapped_file() = default;
    /// Constructs and opens with the given access hint.
    mapped_file(const char* name, bool sequential);
    /// Constructs and opens with the random-access hint.
    explicit mapped_file(const char* name);
    ~mapped_file();
    mapped_file(const mapped_file&) = delete;
    mapped_file& operator=(const mapped_file&) = delete;

    /// Maps an existing file in full; the view, or none (record closed) on failure.
    void* open(const char* name, bool sequential);
    /// Creates the file anew with `size` zero bytes and maps it; the view, or none (record
    /// closed) on failure, a size of 0 included.
    void* create(const char* name, uint32_t size, bool sequential);
    /// Unmaps and closes.
    void close();
    /// Unmaps, cuts the file at `end` - view bytes and closes. When `end` lies before the view or
    /// past its end, or the file cannot be cut, it only closes. True when the file was cut.
    bool truncate(const void* end);

    void* view() const { return mapping_.view; }
    uint32_t size() const { return static_cast<uint32_t>(mapping_.size); }
    /// True when the view is a private copy of a file that cannot be written.
    bool read_only() const { return mapping_.read_only; }

private:
    plat::file_mapping mapping_;
};

}  // namespace vorlak
