/** @file labels.cpp The label table and the numbered labels of the label file. */
#include "vorlak/core/labels.h"

#include <cstring>

#include "vorlak/core/strings.h"
#include "vorlak/core/text_file.h"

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

int32_t load_labels() {
    clear_labels();
    if (open_text_section("labels", "labels") != 0) return 1;
    const char* first = next_text_line();
    const int32_t count = first ? next_text_field_number() : -1;
    if (count < 0 || count > MAX_LABELS) {
        close_text_file();
        return 1;
    }
    auto** handles = static_cast<const char**>(global_alloc(sizeof(const char*) * (count > 0 ? count : 1)));
    if (!handles) {
        close_text_file();
        return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        handles[i] = next_text_line_label();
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
