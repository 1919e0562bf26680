/** @file log_file.h Plain-text log files, opened, appended to and closed for every line. */
#pragma once
#include <cstdint>
#include <cstdio>

#include "vorlak/core/result.h"

namespace vorlak {

/// Set to stop all log output of the library.
inline bool logging_off = false;

/// A plain-text log file. Each line is appended with the file opened and closed around it, so
/// other processes may read the log while the program runs.
class log_file {
public:
    log_file() = default;
    /// Names the log and creates or empties its file (see set_name).
    explicit log_file(const char* name);
    ~log_file();
    log_file(const log_file&) = delete;
    log_file& operator=(const log_file&) = delete;

    /// Takes a copy of the name and creates or empties the file. 0; 16 for a null name; 4 when
    /// the copy cannot be had; 6 when the file cannot be written.
    result set_name(const char* name);

    /// Appends "text text2 a b c" (or "text a b c" when text2 is null) as decimal numbers; a null
    /// text writes as empty. Nothing when unnamed, disabled or logging_off; a line the file does
    /// not take (it cannot be opened, the disk is full, the file size limit is reached) is dropped,
    /// and the first such is told on stderr with its reason.
    void write(const char* text, const char* text2, int32_t a, int32_t b, int32_t c);
    /// write without a second text.
    void write_values(const char* text, int32_t a, int32_t b, int32_t c) { write(text, nullptr, a, b, c); }
    /// As write, the numbers as at least four hexadecimal digits.
    void write_hex(const char* text, const char* text2, int32_t a, int32_t b, int32_t c);

    /// Empties the file.
    void clear();
    void set_enabled(bool on) { disabled_ = !on; }

    const char* file_name() const { return file_name_; }
    bool disabled() const { return disabled_; }

private:
    /// Closes a line's stream (null: it could not be opened) and tells on stderr, once, why a
    /// line could not be written.
    void closed(std::FILE* f);

    char* file_name_ = nullptr;
    bool disabled_ = false;
    bool write_refused_ = false;
};

/// The library's general log, "logfile.txt" in the current directory. It is created (emptied)
/// by its first use in the process.
log_file& global_log();

void log(const char* text, const char* text2, int32_t a, int32_t b, int32_t c);
void log_values(const char* text, int32_t a, int32_t b, int32_t c);
void log_hex(const char* text, const char* text2, int32_t a, int32_t b, int32_t c);
void log_hex_values(const char* text, int32_t a, int32_t b, int32_t c);
void clear_log();
void enable_log(bool on);

}  // namespace vorlak
