/** @file labels.cpp The label table and the numbered labels of the label file. */
#include "vorlak/core/labels.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <cstring>

#include "vorlak/core/strings.h"
#include "vorlak/core/text_fault.h"
#include "vorlak/core/text_file.h"
#include "plat/file_bounds.h"
#include "plat/files.h"

namespace vorlak {
namespace {

const char** g_label_handles = nullptr;
int32_t g_label_handle_count = 0;

}  // namespace

int32_t label_table::reserve(int64_t size) {
    release();
    if (size < 1 || pool_.reserve(size) != 0) {
        pool_.release();
        return 1;
    }
    add(NIL_LABEL);
    return 0;
}

void label_table::release() {
    pool_.release();
    count_ = 0;
}

const char* label_table::add(const char* text) {
    if (!text) text = "";
    if (!pool_.base) return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(pool_.alloc(static_cast<int64_t>(n)));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    ++count_;
    return copy;
}

const char* label_table::text(const char* handle) const {
    // Only the part of the pool filled so far holds texts; the rest and everything outside
    // the pool is no label.
    const auto p = reinterpret_cast<uintptr_t>(handle);
    const auto start = reinterpret_cast<uintptr_t>(pool_.base);
    const auto used_end = reinterpret_cast<uintptr_t>(pool_.next_free);
    if (!handle || !pool_.base || p < start || p >= used_end) return NIL_LABEL;
    return handle;
}

label_table& global_label_table() {
    static label_table table;
    return table;
}

void clear_labels() {
    global_free(g_label_handles);
    g_label_handles = nullptr;
    g_label_handle_count = 0;
}

namespace {

/// Refuses the label file where the reader stopped: the fault is kept and logged.
int32_t refuse_labels(text_fault_kind kind, int32_t expected = 0, int32_t found = 0) {
    text_fault fault;
    fault.kind = kind;
    fault.file = global_text_file().file_name();
    fault.line = global_text_file().line_number();
    fault.section = "labels";
    fault.expected = expected;
    fault.found = found;
    close_text_file();
    report_text_fault(fault);
    return 1;
}

/// The next line that is not empty, or none at the end: what an editor leaves before a
/// section's content (empty lines, page ends, marks) is no part of it.
const char* next_filled_line() {
    for (;;) {
        const char* line = next_text_line();
        if (!line || *line || global_text_file().at_end()) return line;
    }
}

}  // namespace

namespace {
/// Whether the label file cannot be opened at all, and the system's reason (missing, too
/// large, not a file): such a file is told by that reason, not as one without its section.
bool cannot_open(const char* name, std::string& reason) {
    errno = 0;
    if (std::FILE* f = plat::open_file(name, "r")) {
        std::fclose(f);
        return false;
    }
    const int error = errno;
    if (error == 0) return true;
    reason = plat::file_error_text(error);
    if (error == EFBIG)
        reason += " (" + std::to_string(plat::file_size(name)) + " bytes, at most " +
                  std::to_string(plat::TEXT_FILE_MAX_BYTES) + ")";
    return true;
}
}  // namespace

int32_t load_labels() {
    clear_labels();
    if (open_text_section("labels", "labels") != 0) {
        text_fault fault;
        fault.kind = text_fault_kind::section_missing;
        fault.section = "labels";
        char name[TEXT_FILE_NAME_SIZE];
        text_file_full_name("labels", name, sizeof name);
        fault.file = name;
        fault.line = global_text_file().line_number();
        // A file that cannot be opened has no line of its own: the reader's count is still
        // that of the file read before.
        if (!global_text_file().is_open() && cannot_open(name, fault.reason)) {
            fault.kind = text_fault_kind::unreadable;
            fault.line = 0;
        }
        report_text_fault(fault);
        return 1;
    }
    // The count: the first field of the section's first line that is not empty; a line that
    // gives none is refused, never read as no labels at all.
    const char* first = next_filled_line();
    const char* field = first && *first ? next_text_field() : "";
    if (!std::isdigit(static_cast<unsigned char>(field[0]))) return refuse_labels(text_fault_kind::count_missing);
    const int32_t count = text_to_int(field);
    if (count < 0 || count > MAX_LABELS) return refuse_labels(text_fault_kind::count_missing);
    auto** handles = static_cast<const char**>(global_alloc(sizeof(const char*) * (count > 0 ? count : 1)));
    if (!handles) {
        close_text_file();
        return 1;
    }
    // Empty lines between the count and the first label are passed over like those before the
    // count; from the first label on every line is a label, an empty one too, as written.
    for (int32_t i = 0; i < count; ++i) {
        const char* line = i == 0 ? next_filled_line() : next_text_line();
        if (!line || global_text_file().at_end()) {
            global_free(handles);
            return refuse_labels(text_fault_kind::cut_short, count, i);
        }
        handles[i] = global_label_table().add(line);
        if (!handles[i]) {
            global_free(handles);
            close_text_file();
            return 1;
        }
    }
    close_text_file();
    g_label_handles = handles;
    g_label_handle_count = count;
    return 0;
}

int32_t label_handle_count() { return g_label_handle_count; }

const char* label_handle(int32_t n) {
    if (n < 0 || n >= g_label_handle_count) return nullptr;
    return g_label_handles[n];
}

const char* label_text(int32_t n) { return global_label_table().text(label_handle(n)); }

char* str_append_label_text(char* dst, size_t dst_size, const char* handle) {
    return str_append(dst, dst_size, global_label_table().text(handle));
}

char* str_append_label(char* dst, size_t dst_size, int32_t n) { return str_append(dst, dst_size, label_text(n)); }

}  // namespace vorlak
