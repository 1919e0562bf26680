/** @file profile.h Private profile (INI) files: sections of "key=value" lines, read and written by key. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/file_bounds.h"

namespace plat {

// A profile file larger than PROFILE_MAX_BYTES reads as empty, every key its default, and is
// never rewritten (errno EFBIG); a write whose result would pass that bound is refused.

/// Copies the value of `key` in `section` of the INI file `file` into `out` (at most
/// `out_size` - 1 characters, always NUL-terminated) and returns the characters copied.
/// Sections and keys match without regard to case; values lose surrounding blanks and one
/// pair of matching quotes. A missing file, section or key, and a file that cannot be read as
/// text (see private_profile_status), give `default_value` (null counts as "", trailing
/// blanks dropped). A line holding a control character (other than tab, line and page ends)
/// is no key and no section: its key reads as missing, the rest of the file as it stands; a
/// damaged line that begins with "[" ends the section before it. With a null `section` the section names are listed, with
/// a null `key` the section's keys: each name NUL-terminated, the list ending with a second
/// NUL; a list cut short by the buffer returns `out_size` - 2. Nothing is written when `out`
/// is null or `out_size` is 0; the result is then 0.
uint32_t get_private_profile_string(const char* section, const char* key, const char* default_value, char* out,
                                    uint32_t out_size, const char* file);

/// The value of `key` read as a signed decimal integer (or "0x" hexadecimal); `default_value`
/// when the key is missing or its value empty; 0 when the value does not start with a number.
int32_t get_private_profile_int(const char* section, const char* key, int32_t default_value, const char* file);

/// Sets `key` in `section` to `value`, adding the section (at the end of the file) and the key
/// (after the section's last entry) when missing; a null `value` removes the key, a null `key`
/// the whole section. A key's line that is rewritten keeps its indent, its key as spelled there
/// and the blanks around its "=", and ends with the new value: get_private_profile_string reads
/// back exactly what was written (a value with blanks at an end, or between a pair of matching
/// quotes, is put between quotes). The file is created when missing and replaced in one step, other lines
/// (damaged ones too) are kept as they are, each with its own line end (LF, CR LF or a lone
/// CR; a new line ends as most lines of the file do), and the file is replaced as replace_file does. False when the file
/// cannot be read or written (errno then holds the reason: EFBIG for a file larger than
/// PROFILE_MAX_BYTES, ENODEV for a pipe or device, EACCES for a read-only file ...), `section`
/// or `file` is null, or a name or value holds a line break or another control character
/// but tab (or a key "=", or a section "]").
bool write_private_profile_string(const char* section, const char* key, const char* value, const char* file);

/// Sets `key` in `section` to the signed decimal text of `value`, as
/// write_private_profile_string does, except that a rewritten line keeps a comment after its
/// old value (";" after a blank) with the blanks before it: get_private_profile_int reads the
/// number alone. For keys that are only ever read as numbers.
bool write_private_profile_int(const char* section, const char* key, int32_t value, const char* file);

/// One key and its value for private_profile_writable.
struct profile_entry {
    const char* key;
    const char* value;
    bool number = false;  ///< written as write_private_profile_int writes the number `value` holds
};

/// Whether writes of `entries` (`count` of them) into `section` would be taken, found out
/// without changing the file: the writer's own temporary is made beside the file, filled with
/// what the file would then hold and synced, then removed instead of renamed. With no entries
/// the file as it stands is tried. False with errno holding the reason a write would give
/// (EACCES a read-only file or folder, ENOSPC a full disk, EILSEQ a file that is no text,
/// EINVAL an entry the file cannot hold ...).
bool private_profile_writable(const char* file, const char* section = nullptr, const profile_entry* entries = nullptr,
                              size_t count = 0);

/// What a settings file is to its reader.
enum class profile_status {
    missing,     ///< nothing of that name: no settings were ever kept
    readable,    ///< a text whose keys are read (UTF-8 byte-order marks at its start are passed over)
    unreadable,  ///< something of that name that cannot be read as settings: every key reads its default
};

/// Whether the settings file can be read, and why not: `error` receives the reason (EILSEQ no
/// text at all: a NUL byte, or UTF-16; EFBIG larger than
/// PROFILE_MAX_BYTES; EISDIR a folder; ENODEV a pipe or device; ELOOP links in a loop; ENOENT
/// a link to nothing), 0 when there is none.
profile_status private_profile_status(const char* file, int& error);

}  // namespace plat
