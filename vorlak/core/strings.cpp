/** @file strings.cpp Bounded string builders, the shared scratch line, trimming and line helpers. */
#include "vorlak/core/strings.h"

#include <cctype>
#include <cstring>

namespace vorlak {

// Builds, trims and cuts NUL-terminated texts in place. The append helpers all end in str_append,
// which measures the text already there, copies what fits and writes the terminator, so the size
// limit is kept in one place. scratch_text is one shared buffer without a lock: its content lasts
// only until another caller clears it or appends to it.
char scratch_text[SCRATCH_TEXT_SIZE];

namespace {

bool is_blank(char c) {
    // The cast matters: isspace is undefined for negative values other than EOF, and a plain char
    // may be negative.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

void str_clear(char* s) {
    if (s != nullptr) s[0] = '\0';
}

char* str_append(char* dst, size_t dst_size, const char* src) {
    if (dst == nullptr || dst_size == 0) return dst;
    // A destination without a terminator inside its size is cut to its last byte first.
    size_t used = strnlen(dst, dst_size);
    if (used == dst_size) {
        dst[dst_size - 1] = '\0';
        return dst;
    }
    if (src == nullptr) return dst;
    // One byte stays reserved for the terminator: size 8 with 5 characters used leaves room for 2.
    const size_t room = dst_size - 1 - used;
    const size_t n = strnlen(src, room);
    // memmove, because src may overlap dst.
    std::memmove(dst + used, src, n);
    dst[used + n] = '\0';
    return dst;
}

char* str_append_number(char* dst, size_t dst_size, int32_t n) {
    // Sign, ten digits and the NUL: "-2147483648" fills all 12 bytes.
    char digits[12];
    char* p = digits + sizeof digits;
    *--p = '\0';
    // Work on the magnitude as unsigned so that INT32_MIN has one too.
    uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    // Digits come lowest first, so they are written backwards; the test at the end lets 0 still
    // give "0".
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (n < 0) *--p = '-';
    return str_append(dst, dst_size, p);
}

char* str_append_space(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, " ");
}
char* str_append_comma(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, ", ");
}
char* str_append_period(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, ". ");
}
char* str_append_open_paren(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, "(");
}
char* str_append_close_paren(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, ")");
}
char* str_append_open_brace(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, "{");
}
char* str_append_close_brace(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, "}");
}
char* str_append_percent(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, "%");
}
char* str_append_colon(char* dst, size_t dst_size) {
    return str_append(dst, dst_size, ": ");
}

void scratch_text_clear() {
    scratch_text[0] = '\0';
}

void scratch_text_append(const char* src) {
    str_append(scratch_text, SCRATCH_TEXT_SIZE, src);
}

void trim_right(char* s) {
    if (s == nullptr) return;
    size_t n = std::strlen(s);
    while (n > 0 && is_blank(s[n - 1])) --n;
    s[n] = '\0';
}

void trim_spaces(char* s) {
    if (s == nullptr) return;
    trim_right(s);
    size_t lead = 0;
    while (s[lead] != '\0' && is_blank(s[lead])) ++lead;
    // The + 1 brings the terminator along.
    if (lead != 0) std::memmove(s, s + lead, std::strlen(s + lead) + 1);
}

void cut_at_newline(char* s) {
    if (s == nullptr) return;
    // Only the last line feed counts: "a\nb\n" becomes "a\nb".
    char* last = std::strrchr(s, '\n');
    if (last != nullptr) *last = '\0';
}

char* append_newline(char* s, size_t s_size) {
    if (s == nullptr) return nullptr;
    str_append(s, s_size, "\n");
    // When the line feed did not fit, this is the old end of the text.
    return s_size == 0 ? s : s + strnlen(s, s_size);
}

}  // namespace vorlak
