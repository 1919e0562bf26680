/** @file files.h The file service: one resolver for every name the programs open or write, text-mode streams and mapped files. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "plat/file_bounds.h"

namespace plat {

/// The host path of a program file name. The programs write names the DOS way: "\" separates
/// folders and a leading ".\" means the current directory. When the exact name does not exist,
/// each path component is matched without regard to ASCII case ("MENU.TXT" finds "menu.txt");
/// components that match nothing are kept as written, so the result also names a file to create.
/// An empty or null name gives an empty path.
std::string resolve_path(const char* name);

/// The absolute path of the current directory ("." when it cannot be had).
std::string current_directory();

/// Makes the folder (a program name, resolved like any other) the current directory; false
/// when it cannot be entered, the current directory then unchanged.
bool set_current_directory(const char* name);

/// Whether the name resolves to an existing regular file.
bool file_exists(const char* name);

/// Whether the name resolves to an existing directory.
bool directory_exists(const char* name);

/// Size in bytes of an existing regular file, -1 when there is none.
int64_t file_size(const char* name);

/// Removes a file; false when it cannot be removed.
bool remove_file(const char* name);

/// Opens a C stream with the C library's mode text ("r", "rt", "w+b", "a" ...) after resolving
/// the name. A plain read in text mode ("r" or "rt": no "b", no "+") sees the file the way the
/// programs' text readers expect: it ends at the first byte 0x1A, and a CR LF pair reads as one LF.
/// Positions of such a stream (ftell/fseek) count the bytes it delivers; such a read takes at
/// most TEXT_FILE_MAX_BYTES. Only regular files
/// are opened, and never by waiting: a folder gives EISDIR, a pipe, device or socket ENODEV.
/// Null on failure, with errno set.
FILE* open_file(const char* name, const char* mode);

/// Reads a whole file into memory in binary: the one way the programs read a file whole.
/// Only a regular file is read, without blocking (a folder gives EISDIR, a pipe, device or
/// socket ENODEV), and it is sized first: one of more than `max_size` bytes is not read at
/// all (EFBIG). False, with errno set and `out` empty, when it cannot be opened or read.
bool read_whole_file(const char* name, std::string& out, size_t max_size = SIZE_MAX);

/// Writes a whole file in binary as replace_file does (a synced temporary renamed over it),
/// so that readers never see half a file; false, with errno set, when it cannot be written.
bool write_whole_file(const char* name, const void* data, size_t size);

/// The reason of a file error in a player's words ("the file is read-only", "it is a pipe
/// or a device, not a file" ...), for the system error numbers the file service gives.
std::string file_error_text(int error);

/// A file mapped into memory in full.
struct file_mapping {
    void* view = nullptr;    ///< first byte of the mapped file, null when nothing is mapped
    size_t size = 0;         ///< bytes mapped
    int handle = -1;         ///< the open file, -1 when none
    bool read_only = false;  ///< the file could only be opened for reading: writes to the view stay private
};

/// Maps an existing file for reading and writing. When the file or its folder is read-only the
/// file is mapped copy-on-write instead: the view can still be read and written, but changes are
/// not saved. `sequential` hints the expected access order. An empty file cannot be mapped.
/// False, with the record left empty, on any failure.
bool map_file(const char* name, bool sequential, file_mapping& out);

/// Creates (or empties) a file of `size` bytes, all zero, and maps it for reading and writing.
/// A size of 0 cannot be mapped. False, with the record left empty, on any failure.
bool map_new_file(const char* name, size_t size, bool sequential, file_mapping& out);

/// Unmaps and closes what the record holds; the record becomes empty.
void unmap_file(file_mapping& mapping);

/// Unmaps, cuts the file to `length` bytes and closes it; the record becomes empty. False when
/// the cut could not be made (a copy-on-write mapping is never cut) or `length` exceeds the size.
bool unmap_and_truncate(file_mapping& mapping, size_t length);

}  // namespace plat
