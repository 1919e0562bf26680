/** @file log_file.cpp Plain-text log files and the library's general log. */
#include "vorlak/core/log_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vorlak/core/memory.h"
#include "vorlak/core/stream_file.h"

namespace vorlak {
namespace {

// Writes log lines to a named text file, opening and closing it for each line so that nothing
// stays buffered between calls. Setting a name empties the file, and later writes append to it.
// Both write methods end in closed(), which finishes the file and reports the first failure on
// stderr. The free functions pass their calls to one shared log, created when first used.
bool truncate_file(const char* name) {
    FILE* f = open_stream_file(name, "w");
    if (!f) return false;
    return std::fclose(f) == 0;
}

const char* or_empty(const char* s) { return s ? s : ""; }

}  // namespace

log_file::log_file(const char* name) { set_name(name); }

log_file::~log_file() { global_free(file_name_); }

result log_file::set_name(const char* name) {
    global_free(file_name_);
    file_name_ = nullptr;
    if (!name) return NULL_ARGUMENT;
    const size_t n = std::strlen(name) + 1;
    file_name_ = static_cast<char*>(global_alloc(n));
    if (!file_name_) return OUT_OF_MEMORY;
    std::memcpy(file_name_, name, n);
    // When emptying fails the name is still kept, so later writes try the file again.
    return truncate_file(file_name_) ? OK : FILE_NOT_FOUND;
}

void log_file::closed(FILE* f) {
    int error = errno;  // of the open that failed, or of a write
    if (f) {
        const bool write_failed = std::ferror(f) != 0;
        // Saved before fclose, which may overwrite errno.
        const int write_error = errno;
        // Buffered text may reach the disk only here, so a full disk can show up as a failed close
        // after a successful fprintf.
        const bool close_failed = std::fclose(f) != 0;
        if (!write_failed && !close_failed) return;
        error = close_failed ? errno : write_error;
    }
    // A failure that left no error code is reported as a general I/O error.
    if (error == 0) error = EIO;
    if (write_refused_) return;
    // A line that cannot be written is dropped, and the program goes on; why is said once.
    write_refused_ = true;
    std::fprintf(stderr, "%s: the log cannot be written: %s\n", file_name_, std::strerror(error));
}

void log_file::write(const char* text, const char* text2, int32_t a, int32_t b, int32_t c) {
    if (!file_name_ || disabled_ || logging_off) return;
    // Cleared so that closed() cannot report an error left by earlier, unrelated calls.
    errno = 0;
    FILE* f = open_stream_file(file_name_, "a");
    if (f && text2)
        std::fprintf(f, "%s %s %d %d %d\n", or_empty(text), text2, a, b, c);
    else if (f)
        std::fprintf(f, "%s %d %d %d\n", or_empty(text), a, b, c);
    // Called even when the open failed: a null f makes closed() report the errno of that open.
    closed(f);
}

void log_file::write_hex(const char* text, const char* text2, int32_t a, int32_t b, int32_t c) {
    if (!file_name_ || disabled_ || logging_off) return;
    errno = 0;
    FILE* f = open_stream_file(file_name_, "a");
    // %x takes unsigned values; 10 prints as 000a, while -1 prints as ffffffff, since four digits
    // are only the minimum width.
    const auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b), uc = static_cast<uint32_t>(c);
    if (f && text2)
        std::fprintf(f, "%s %s %04x %04x %04x\n", or_empty(text), text2, ua, ub, uc);
    else if (f)
        std::fprintf(f, "%s %04x %04x %04x\n", or_empty(text), ua, ub, uc);
    closed(f);
}

void log_file::clear() {
    if (file_name_) truncate_file(file_name_);
}

log_file& global_log() {
    // Built on the first call, whichever log function makes it, and that empties the file of the
    // previous run.
    static log_file general("logfile.txt");
    return general;
}

void log(const char* text, const char* text2, int32_t a, int32_t b, int32_t c) {
    global_log().write(text, text2, a, b, c);
}
void log_values(const char* text, int32_t a, int32_t b, int32_t c) { global_log().write(text, nullptr, a, b, c); }
void log_hex(const char* text, const char* text2, int32_t a, int32_t b, int32_t c) {
    global_log().write_hex(text, text2, a, b, c);
}
void log_hex_values(const char* text, int32_t a, int32_t b, int32_t c) {
    global_log().write_hex(text, nullptr, a, b, c);
}
void clear_log() { global_log().clear(); }
void enable_log(bool on) { global_log().set_enabled(on); }

}  // namespace vorlak
