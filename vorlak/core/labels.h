/** @file labels.h The label table: short texts kept in one pool and used by handle or by number. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "vorlak/core/memory.h"

namespace vorlak {

/// The text of every invalid handle and of every label number out of range.
constexpr const char* NIL_LABEL = "-Nil-";
/// Bytes the library's start-up reserves for the label table.
constexpr int64_t LABEL_TABLE_START_SIZE = 16384;
/// Most labels a label file may announce; a larger or negative count is refused.
constexpr int32_t MAX_LABELS = 32768;

/**
 * Texts stored one after the other in a pool that never moves; a label handle is the address
 * of a text in it and stays valid until the table is released. The first text of a freshly
 * reserved table is "-Nil-".
 */
class label_table {
public:
    /// Releases the table, reserves `size` bytes and adds "-Nil-". 0, or 1 when the pool cannot be had.
    int32_t reserve(int64_t size);
    /// Frees the pool; no text is left.
    void release();
    /// Copies the text to the end of the pool; its handle, or none when the table is not
    /// reserved or cannot grow. A null text adds an empty text.
    const char* add(const char* text);
    /// The text of a handle: the handle itself when it points into the texts added so far,
    /// otherwise "-Nil-" (null handles included). Never none.
    const char* text(const char* handle) const;
    /// Number of texts added, "-Nil-" included.
    int32_t count() const { return count_; }

private:
    memory_pool pool_;
    int32_t count_ = 0;
};

/// The library's label table.
label_table& global_label_table();

/// Fills the label index from the section "labels" of the file "labels" (language extension
/// added): a count line, then one label per line, an empty line being an empty label.
/// The texts are added to whatever the table holds. 0; 1 when the file cannot be opened or
/// lacks the section, the count is missing, negative or above MAX_LABELS, the file ends before
/// the count's labels, or the index or a text cannot be stored. Each refusal of the file is
/// kept as the last text fault (its name, line and reason); a failure to store is not.
int32_t load_labels();
/// Frees the label index.
void clear_labels();
/// Number of labels in the index.
int32_t label_handle_count();
/// The handle of label number n; none when n is outside the index.
const char* label_handle(int32_t n);
/// The text of label number n; "-Nil-" when n is outside the index.
const char* label_text(int32_t n);

/// Appends the text of a label handle to dst (as far as it fits); returns dst.
char* str_append_label_text(char* dst, size_t dst_size, const char* handle);
/// Appends the text of label number n ("-Nil-" out of range); returns dst.
char* str_append_label(char* dst, size_t dst_size, int32_t n);

template <size_t N> char* str_append_label_text(char (&dst)[N], const char* handle) {
    return str_append_label_text(dst, N, handle);
}
template <size_t N> char* str_append_label(char (&dst)[N], int32_t n) { return str_append_label(dst, N, n); }

}  // namespace vorlak
