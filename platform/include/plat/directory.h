/** @file directory.h Listing the entries of a folder: sub-folders first, then files, each sorted without regard to case. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

/// One entry of a listed folder: its name as it is on disk and whether it is a folder.
struct directory_entry {
    std::string name;
    bool is_folder = false;
};

/// Results of list_directory.
constexpr int32_t DIRECTORY_OK = 0;
constexpr int32_t DIRECTORY_NOT_FOUND = 1;     ///< the name resolves to nothing, or to no folder
constexpr int32_t DIRECTORY_UNREADABLE = 2;    ///< the folder exists but cannot be opened or read
constexpr int32_t DIRECTORY_TOO_MANY = 3;      ///< more entries than the limit: the first `limit` are kept
constexpr int32_t DIRECTORY_BAD_ARGUMENT = 4;  ///< a null or empty name

/// Entries a listing keeps unless the caller asks for another bound.
constexpr size_t DIRECTORY_DEFAULT_LIMIT = 4096;

/**
 * Lists the folder `name` (a program name, resolved like any other; "." is the current
 * directory) into `out`: the sub-folders, then the regular files, each group ordered by name
 * without regard to ASCII case (names equal that way fall back to byte order, so the order never
 * depends on the file system). Names beginning with "." (the folder itself, its parent and
 * hidden entries) and entries that are neither folders nor files are left out. A link counts as
 * what it points to; a broken link is left out. Names are the real ones on disk.
 *
 * At most `limit` entries are kept: with more, the sorted listing is cut there and the result
 * is DIRECTORY_TOO_MANY (folders still come first). On any failure `out` is empty.
 */
int32_t list_directory(const char* name, std::vector<directory_entry>& out, size_t limit = DIRECTORY_DEFAULT_LIMIT);

}  // namespace plat
