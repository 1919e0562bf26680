/** @file profile.cpp Reading and writing private profile (INI) files the way the programs expect of them. */
#include "plat/profile.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "plat/file_replace.h"
#include "plat/files.h"
#include "plat/text_marks.h"

namespace plat {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

struct ini_file {
    std::vector<std::string> lines;
    std::vector<std::string> ends;  ///< each line's own end as read ("\r\n", "\n", "\r"; "" for a last line without one)
    std::string marks;  ///< the UTF-8 byte-order marks the file began with, written back as they were
    std::string tail;   ///< from an end-of-text mark (0x1A) on: not read, written back as it was
};

/// Whether a byte may stand in a settings line: anything but the control characters other
/// than tab, line and page ends.
bool text_byte(unsigned char c) { return c >= 0x20 ? c != 0x7F : (c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'); }

/// A line holding a byte no text holds (a stray control character) is the player's, but it is
/// no setting: it names no key and no section, and every write keeps it as it stands.
bool damaged(std::string_view line) {
    for (const char c : line)
        if (!text_byte(static_cast<unsigned char>(c))) return true;
    return false;
}

/// A file that is no text of ours at all: a NUL byte, which no text holds and which every
/// other byte of UTF-16 is, or a UTF-16 byte-order mark.
bool no_text(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return true;
    return bytes.find('\0') != std::string_view::npos;
}

// The lines of the file, without their line ends; a missing file has none. False only
// when the file exists but cannot be read, so that a writer never replaces what it could
// not see.
bool load(const char* file, ini_file& ini) {
    std::string bytes;
    if (!read_whole_file(file, bytes, PROFILE_MAX_BYTES)) {
        // A file too large to be settings, or one that is no file at all, is neither read
        // nor written: its reason stays in errno for the caller.
        const int error = errno;
        if (error == ENOENT && !file_exists(file)) return true;
        errno = error;
        return false;
    }
    // The byte-order marks an editor began the text with: the settings after them are read.
    const size_t marks = text_marks_length(bytes);
    ini.marks = bytes.substr(0, marks);
    bytes.erase(0, marks);
    // Text-mode reading ends at an end-of-text mark; what follows is kept, not read.
    const size_t eof = bytes.find('\x1a');
    if (eof != std::string::npos) {
        ini.tail = bytes.substr(eof);
        bytes.resize(eof);
    }
    if (no_text(bytes)) {
        errno = EILSEQ;
        return false;
    }
    // A line ends at LF, CR LF or a CR alone: the last is how old Mac editors end their text
    // lines, and read as anything else every key of such a file would run into one line.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const size_t end_size = end == bytes.size() ? 0 : bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        ini.lines.push_back(bytes.substr(start, end - start));
        ini.ends.push_back(bytes.substr(end, end_size));
        start = end + end_size;
    }
    return true;
}

/// The line end a new line takes: the one most lines of the file end with (CR LF in a file
/// that has none, or as many of it as of another).
std::string new_line_end(const ini_file& ini) {
    const std::string kinds[] = {"\r\n", "\n", "\r"};
    std::string best = kinds[0];
    size_t best_count = 0;
    for (const std::string& kind : kinds) {
        size_t count = 0;
        for (const std::string& end : ini.ends) count += end == kind ? 1 : 0;
        if (count > best_count) {
            best = kind;
            best_count = count;
        }
    }
    return best;
}

/// Puts a new line before line `at`; one put after a last line that had no end gives that line
/// an end first, so that the two never run into one.
void insert_line(ini_file& ini, size_t at, std::string text) {
    const std::string end = new_line_end(ini);
    if (at == ini.lines.size() && !ini.ends.empty() && ini.ends.back().empty()) ini.ends.back() = end;
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    ini.ends.insert(ini.ends.begin() + static_cast<std::ptrdiff_t>(at), end);
}

void erase_lines(ini_file& ini, size_t from, size_t to) {
    ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(from), ini.lines.begin() + static_cast<std::ptrdiff_t>(to));
    ini.ends.erase(ini.ends.begin() + static_cast<std::ptrdiff_t>(from), ini.ends.begin() + static_cast<std::ptrdiff_t>(to));
}

/// The file's bytes: its marks, every line with its own end, and what followed an end-of-text mark.
std::string file_bytes(const ini_file& ini) {
    std::string bytes = ini.marks;
    for (size_t i = 0; i < ini.lines.size(); ++i) bytes += ini.lines[i] + ini.ends[i];
    return bytes + ini.tail;
}

bool section_header(std::string_view line, std::string_view& name) {
    if (damaged(line)) return false;
    line = trim(line);
    // An editor may leave byte-order marks before any line it began a text with, a section
    // pasted in the middle of the file too: before a header they are no part of it.
    while (const size_t marks = text_marks_length(line)) line = trim(line.substr(marks));
    if (line.empty() || line.front() != '[') return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = trim(line.substr(1, close - 1));
    return true;
}

bool key_line(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view name;
    if (damaged(line)) return false;
    line = trim(line);
    if (line.empty() || line.front() == ';' || section_header(line, name)) return false;
    // A line without "=" names no key: it is neither found nor listed.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

/// Whether a line begins a section. A damaged line that begins as a header does too, of a
/// section no name finds: the keys under it are never taken for the section before it.
bool section_start(std::string_view line) {
    std::string_view name;
    if (section_header(line, name)) return true;
    line = trim(line);
    return damaged(line) && !line.empty() && line.front() == '[';
}

// Index of the first header of `section`, or lines.size(); `end` receives the index of the
// next section's start (or lines.size()).
size_t find_section(const ini_file& ini, std::string_view section, size_t& end) {
    size_t found = ini.lines.size();
    std::string_view name;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        if (!section_start(ini.lines[i])) continue;
        if (found < ini.lines.size()) {
            end = i;
            return found;
        }
        if (section_header(ini.lines[i], name) && same_name(name, section)) found = i;
    }
    end = ini.lines.size();
    return found;
}

size_t find_key(const ini_file& ini, size_t header, size_t end, std::string_view key_wanted, std::string_view& value) {
    std::string_view key;
    for (size_t i = header + 1; i < end; ++i)
        if (key_line(ini.lines[i], key, value) && same_name(key, key_wanted)) return i;
    return end;
}

uint32_t copy_text(std::string_view text, char* out, uint32_t out_size) {
    const uint32_t n = text.size() < out_size ? static_cast<uint32_t>(text.size()) : out_size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}

// Names one after the other, each NUL-terminated, and one more NUL after the last.
uint32_t copy_list(const std::vector<std::string_view>& names, char* out, uint32_t out_size) {
    std::string all;
    for (std::string_view n : names) {
        all.append(n);
        all.push_back('\0');
    }
    if (all.size() + 1 <= out_size) {
        std::memcpy(out, all.data(), all.size());
        out[all.size()] = '\0';
        return static_cast<uint32_t>(all.size());
    }
    if (out_size < 2) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, all.data(), out_size - 2);
    out[out_size - 2] = '\0';
    out[out_size - 1] = '\0';
    return out_size - 2;
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

/// A name or value the file could not hold as a line the reader takes: a line break, or a
/// byte that would make its line a damaged one.
bool has_break(const char* s) {
    if (!s) return false;
    for (; *s; ++s)
        if (*s == '\r' || *s == '\n' || !text_byte(static_cast<unsigned char>(*s))) return true;
    return false;
}

// A key that the reader could never find again: blank, or read as a comment or a section.
bool unreadable_key(const char* key) {
    if (!key) return false;
    const std::string_view k = trim(key);
    return k.empty() || k.front() == ';' || k.front() == '[' || k.find('=') != std::string_view::npos;
}

// Digits of one base into an unsigned 64-bit value that stops growing past `limit`.
uint64_t read_digits(const char*& p, unsigned base, uint64_t limit) {
    uint64_t value = 0;
    for (;; ++p) {
        const char c = *p;
        const int digit = c >= '0' && c <= '9'                  ? c - '0'
                          : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                               : -1;
        if (digit < 0) return value;
        value = value * base + static_cast<uint64_t>(digit);
        if (value > limit) value = limit + 1;
    }
}

}  // namespace

uint32_t get_private_profile_string(const char* section, const char* key, const char* default_value, char* out,
                                    uint32_t out_size, const char* file) {
    if (!out || out_size == 0) return 0;
    ini_file ini;
    if (file) load(file, ini);
    std::vector<std::string_view> names;
    std::string_view name;
    if (!section) {
        for (const std::string& line : ini.lines)
            if (section_header(line, name)) names.push_back(name);
        return copy_list(names, out, out_size);
    }
    size_t end = 0;
    const size_t header = find_section(ini, section, end);
    if (!key) {
        std::string_view value;
        for (size_t i = header + 1; i < end; ++i)
            if (key_line(ini.lines[i], name, value) && !name.empty()) names.push_back(name);
        return copy_list(names, out, out_size);
    }
    std::string_view value;
    if (header < ini.lines.size() && find_key(ini, header, end, trim(key), value) < end)
        return copy_text(unquote(value), out, out_size);
    std::string_view fallback = default_value ? default_value : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return copy_text(fallback, out, out_size);
}

int32_t get_private_profile_int(const char* section, const char* key, int32_t default_value, const char* file) {
    if (!section || !key) return default_value;
    char text[64];
    if (get_private_profile_string(section, key, "", text, sizeof text, file) == 0) return default_value;
    const char* p = text;
    while (is_blank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Decimal numbers beyond the 32-bit range are clamped to its ends; hexadecimal is a bit
    // pattern of at most 32 bits (more reads as all ones).
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        uint64_t bits = read_digits(p, 16, 0xFFFFFFFFull);
        if (bits > 0xFFFFFFFFull) bits = 0xFFFFFFFFull;
        const uint32_t value = static_cast<uint32_t>(bits);
        return static_cast<int32_t>(negative ? 0u - value : value);
    }
    const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    uint64_t value = read_digits(p, 10, limit);
    if (value > limit) value = limit;
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

namespace {

/// Whether a write of `key`=`value` into `section` is one the file can hold (errno EINVAL when not).
bool entry_allowed(const char* section, const char* key, const char* value) {
    if (!section || has_break(section) || has_break(key) || has_break(value) || std::strchr(section, ']') ||
        unreadable_key(key)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

/// A text value as its line holds it: one the reader would take otherwise (blanks at an end,
/// which the reader drops, or a pair of matching quotes around it, which the reader takes
/// away) goes between quotes, which the reader takes away again.
std::string stored_text(std::string_view value) {
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (!value.empty() && (quoted || is_blank(value.front()) || is_blank(value.back())))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

/// A key's line with a new value and nothing else changed: its indent, its key as the player
/// spelled it and the blanks around its "=" (its line end is kept apart). A text value ends
/// the line: the reader takes everything after the "=" as the value, so nothing of the old
/// line may follow it. A number may keep a comment after the old number (";" after a blank)
/// with the blanks before it, since the number's reader stops at the first blank.
std::string rewritten_entry(std::string_view line, const char* value, bool number) {
    const size_t eq = line.find('=');
    const std::string_view after = line.substr(eq + 1);
    size_t lead = 0;
    while (lead < after.size() && (after[lead] == ' ' || after[lead] == '\t')) ++lead;
    const std::string head(line.substr(0, eq + 1 + lead));
    if (!number) return head + stored_text(value);
    size_t comment = after.size();
    for (size_t i = 1; i < after.size(); ++i)
        if (after[i] == ';' && (after[i - 1] == ' ' || after[i - 1] == '\t')) {
            comment = i;
            break;
        }
    // The old value ends at its last character that is not a blank, before the comment.
    size_t old_end = comment;
    while (old_end > lead && (after[old_end - 1] == ' ' || after[old_end - 1] == '\t')) --old_end;
    std::string tail(after.substr(old_end));
    // A comment right after the "=" and its blanks keeps a blank before it once a value stands there.
    if (!tail.empty() && tail.front() == ';') tail.insert(tail.begin(), ' ');
    return head + value + tail;
}

/// The lines of the file as write_private_profile_string (or, for a `number`, write_private_profile_int) leaves them.
void set_entry(ini_file& ini, const char* section, const char* key, const char* value, bool number) {
    size_t end = 0;
    const size_t header = find_section(ini, section, end);
    const bool section_found = header < ini.lines.size();
    if (!key || !value) {
        if (!section_found) return;
        if (!key) {
            erase_lines(ini, header, end);
        } else {
            std::string_view old;
            const size_t at = find_key(ini, header, end, trim(key), old);
            if (at < end) erase_lines(ini, at, at + 1);
        }
        return;
    }
    const std::string entry = std::string(trim(key)) + "=" + (number ? std::string(value) : stored_text(value));
    if (section_found) {
        std::string_view old;
        const size_t at = find_key(ini, header, end, trim(key), old);
        if (at < end) {
            ini.lines[at] = rewritten_entry(ini.lines[at], value, number);
            return;
        }
        size_t last = header;  // a new key goes after the section's last non-blank line
        for (size_t i = header + 1; i < end; ++i)
            if (!trim(ini.lines[i]).empty()) last = i;
        insert_line(ini, last + 1, entry);
        return;
    }
    if (!ini.lines.empty() && !trim(ini.lines.back()).empty()) insert_line(ini, ini.lines.size(), "");
    insert_line(ini, ini.lines.size(), "[" + std::string(trim(section)) + "]");
    insert_line(ini, ini.lines.size(), entry);
}

/// What is written must be readable again: a file the reader would refuse is not made.
bool within_bound(const std::string& bytes) {
    if (bytes.size() <= PROFILE_MAX_BYTES) return true;
    errno = EFBIG;
    return false;
}

}  // namespace

namespace {

bool write_entry(const char* section, const char* key, const char* value, const char* file, bool number) {
    if (!file || !entry_allowed(section, key, value)) {
        errno = EINVAL;
        return false;
    }
    ini_file ini;
    if (!load(file, ini)) return false;
    const size_t lines_before = ini.lines.size();
    set_entry(ini, section, key, value, number);
    // Removing what is not there changes nothing, not even the file's date.
    if ((!key || !value) && ini.lines.size() == lines_before) return true;
    const std::string bytes = file_bytes(ini);
    if (!within_bound(bytes)) return false;
    return write_whole_file(file, bytes.data(), bytes.size());
}

}  // namespace

bool write_private_profile_string(const char* section, const char* key, const char* value, const char* file) {
    return write_entry(section, key, value, file, false);
}

bool write_private_profile_int(const char* section, const char* key, int32_t value, const char* file) {
    if (!key) {
        errno = EINVAL;
        return false;
    }
    const std::string text = std::to_string(value);
    return write_entry(section, key, text.c_str(), file, true);
}

namespace {

// The trial write below: the temporary that was made, filled and synced is taken away before
// it can replace anything.
thread_local bool g_trial_reached_rename = false;

void drop_trial_temporary(const char* temp) {
    g_trial_reached_rename = true;
    ::unlink(temp);
}

}  // namespace

bool private_profile_writable(const char* file, const char* section, const profile_entry* entries, size_t count) {
    if (!file || (count > 0 && !entries)) {
        errno = EINVAL;
        return false;
    }
    ini_file ini;
    if (!load(file, ini)) return false;
    // The file as the writes of these entries would leave it, written as every write would
    // write it, up to the rename that the trial never makes: the same checks of the file, the
    // same kind of temporary in the same folder, the same bytes to take and flush. (The file as
    // it is would not do: an empty or missing one is written in no bytes, which a full disk takes.)
    for (size_t i = 0; i < count; ++i) {
        if (!entry_allowed(section, entries[i].key, entries[i].value)) return false;
        set_entry(ini, section, entries[i].key, entries[i].value, entries[i].number);
    }
    const std::string bytes = file_bytes(ini);
    if (!within_bound(bytes)) return false;
    g_trial_reached_rename = false;
    const int error = replace_file(file, bytes.data(), bytes.size(), drop_trial_temporary);
    if (g_trial_reached_rename) return true;
    errno = error != 0 ? error : EIO;
    return false;
}

profile_status private_profile_status(const char* file, int& error) {
    error = 0;
    if (!file) {
        error = EINVAL;
        return profile_status::unreadable;
    }
    struct stat st {};
    if (::lstat(resolve_path(file).c_str(), &st) != 0 && errno == ENOENT) return profile_status::missing;
    ini_file ini;
    errno = 0;
    if (!load(file, ini)) {
        error = errno != 0 ? errno : EIO;
        return profile_status::unreadable;
    }
    // Present as a name but not as a file: a link to nothing.
    if (!file_exists(file)) {
        error = ENOENT;
        return profile_status::unreadable;
    }
    return profile_status::readable;
}

}  // namespace plat
