/** @file text_file.h The reader of the programs' sectioned text files, and its index of sections. */
#pragma once
#include <cstdint>
#include <cstdio>

#include "vorlak/core/memory.h"
#include "vorlak/core/result.h"

namespace vorlak {

/// Bytes of a text file name, extension included (at most 79 characters).
constexpr size_t TEXT_FILE_NAME_SIZE = 80;
/// Longest section name: the "@" line is matched in an 80-byte work area.
constexpr size_t TEXT_SECTION_NAME_MAX = 78;
/// Bytes of the global reader's line and field buffers; a line is read in pieces of two less.
constexpr size_t TEXT_LINE_BUFFER_SIZE = 512;

/**
 * Reads a text file divided into sections: a section starts after a line "@name" (compared
 * without regard to case) and the caller reads its lines until its own format says stop.
 * Lines are cut at their line feed and trimmed; a long line comes back in pieces. A line
 * splits into comma-separated fields on demand.
 */
class text_file {
public:
    /// Takes both buffers of `buffer_size` bytes (at least 4) from the heap; see status().
    explicit text_file(size_t buffer_size = TEXT_LINE_BUFFER_SIZE);
    ~text_file();
    text_file(const text_file&) = delete;
    text_file& operator=(const text_file&) = delete;

    /// 0, or 4 when the buffers could not be had (the reader is then unusable).
    result status() const { return line_ ? OK : OUT_OF_MEMORY; }

    /// Opens `file` (the language extension added when the name has no ".") and, with a
    /// section, positions the reader after that section's "@" line. A null file continues in
    /// the open file from the current position. 0 on success; 1 otherwise, the file then closed.
    /// A name of 80 bytes or more, or a section name of more than 78 characters, gives 1.
    int32_t open(const char* file, const char* section);
    /// The next line, trimmed; an empty line when a read finds nothing more; none once the end
    /// had already been reached, or when no file is open.
    char* next_line();
    /// The next comma-separated field of the current line, trimmed; empty once the line is used up.
    char* next_field();
    /// Closes the file when one is open.
    void close();
    /// Closes the file and frees both buffers.
    void release();

    const char* file_name() const { return file_name_; }
    bool is_open() const { return file_ != nullptr; }
    /// The line (from 1) of the file that the last line read (or the section's "@" line) lies
    /// on, for a reader that refuses what it found there; after a search or read that met the
    /// end, the file's last line. 0 when the section was reached through the index.
    int32_t line_number() const { return line_number_; }
    /// Whether the last next_line met the end of the file instead of a line.
    bool at_end() const { return at_end_; }

private:
    bool read(char* buf);

    int32_t line_number_ = 0;
    int32_t lines_ended_ = 0;  ///< line ends read since the start; -1 when unknown
    bool at_end_ = false;
    char file_name_[TEXT_FILE_NAME_SIZE] = {};
    char* field_cursor_ = nullptr;
    FILE* file_ = nullptr;
    char* line_ = nullptr;
    char* field_ = nullptr;
    size_t buffer_size_ = 0;
};

/// The library's one reader, with buffers of 512 bytes, made on first use.
text_file& global_text_file();

// Global forms on the library's reader.
int32_t open_text_section(const char* file, const char* section);
char* next_text_line();
/// The next line added to the label table; its label handle.
const char* next_text_line_label();
char* next_text_field();
/// The next field added to the label table; its label handle.
const char* next_text_field_label();
int32_t next_text_field_number();
uint32_t next_text_field_binary();
uint32_t next_text_field_hex();
void close_text_file();

/// `name` with the language extension when it has no "." anywhere, written to `out`. False,
/// with `out` empty, when the result does not fit in `out_size` bytes or name is null.
bool text_file_full_name(const char* name, char* out, size_t out_size);

/// Remembers where every section of a file starts (sections named with a capital first letter).
struct section_index {
    char file_name[TEXT_FILE_NAME_SIZE] = {};
    int32_t section_count = 0;
    memory_pool pool;  ///< per section: 32-bit offset of its "@" line, then its name and a NUL

    /// Indexes the file. 0; 1 when the file cannot be opened or its name is too long; 4 when
    /// the index has no room.
    int32_t build(const char* file);
    /// Offset of the section's "@" line (a leading "@" of `section` is ignored); -1 when this
    /// record is not of `file` or has no such section.
    int32_t find(const char* file, const char* section) const;
    void clear();
};

/// Number of section indexes the library keeps.
constexpr int SECTION_INDEX_CACHE_SIZE = 8;

/// Indexes a file in the first empty record of the cache; nothing when all are in use. The
/// result of the build, or 15 when no record was free.
int32_t index_text_file(const char* file);
/// The offset from the first record that indexes the file and holds the section; -1 when none.
int32_t find_section_offset(const char* file, const char* section);
/// Empties every record of the cache.
void clear_section_indexes();

}  // namespace vorlak
