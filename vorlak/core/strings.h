/** @file strings.h Bounded string builders, trimming, number parsing and small integer helpers. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "vorlak/core/colour_convert.h"
#include "vorlak/core/rect.h"

namespace vorlak {

// Texts are plain 8-bit NUL-terminated strings in the caller's buffers. Every builder takes the
// destination's whole size in bytes, appends only what fits, and always leaves the destination
// terminated; each also has a form for arrays that takes the size from the array. A null
// source appends nothing; a null destination or a size of 0 is left alone.

/// Size of scratch_text.
constexpr size_t SCRATCH_TEXT_SIZE = 1024;
/// A library-wide work line shared by callers that need a temporary text.
extern char scratch_text[SCRATCH_TEXT_SIZE];

/// s becomes the empty string.
void str_clear(char* s);
char* str_append(char* dst, size_t dst_size, const char* src);
/// Appends n as signed decimal (at most 11 characters).
char* str_append_number(char* dst, size_t dst_size, int32_t n);
char* str_append_space(char* dst, size_t dst_size);        ///< " "
char* str_append_comma(char* dst, size_t dst_size);        ///< ", "
char* str_append_period(char* dst, size_t dst_size);       ///< ". "
char* str_append_open_paren(char* dst, size_t dst_size);   ///< "("
char* str_append_close_paren(char* dst, size_t dst_size);  ///< ")"
char* str_append_open_brace(char* dst, size_t dst_size);   ///< "{"
char* str_append_close_brace(char* dst, size_t dst_size);  ///< "}"
char* str_append_percent(char* dst, size_t dst_size);      ///< "%"
char* str_append_colon(char* dst, size_t dst_size);        ///< ": "

template <size_t N>
char* str_append(char (&dst)[N], const char* src) {
    return str_append(dst, N, src);
}
template <size_t N>
char* str_append_number(char (&dst)[N], int32_t n) {
    return str_append_number(dst, N, n);
}
template <size_t N>
char* str_append_space(char (&dst)[N]) {
    return str_append_space(dst, N);
}
template <size_t N>
char* str_append_comma(char (&dst)[N]) {
    return str_append_comma(dst, N);
}
template <size_t N>
char* str_append_period(char (&dst)[N]) {
    return str_append_period(dst, N);
}
template <size_t N>
char* str_append_open_paren(char (&dst)[N]) {
    return str_append_open_paren(dst, N);
}
template <size_t N>
char* str_append_close_paren(char (&dst)[N]) {
    return str_append_close_paren(dst, N);
}
template <size_t N>
char* str_append_open_brace(char (&dst)[N]) {
    return str_append_open_brace(dst, N);
}
template <size_t N>
char* str_append_close_brace(char (&dst)[N]) {
    return str_append_close_brace(dst, N);
}
template <size_t N>
char* str_append_percent(char (&dst)[N]) {
    return str_append_percent(dst, N);
}
template <size_t N>
char* str_append_colon(char (&dst)[N]) {
    return str_append_colon(dst, N);
}

/// Empties scratch_text.
void scratch_text_clear();
/// Appends src to scratch_text, as far as it fits.
void scratch_text_append(const char* src);

// Trimming and lines. White space is what isspace classifies as such, byte values above 127
// included as the runtime sees them (none in the "C" locale). Trimming works on any length.

/// Removes trailing white space in place.
void trim_right(char* s);
/// Removes trailing, then leading white space in place.
void trim_spaces(char* s);
/// Ends s at its last line feed, when it has one.
void cut_at_newline(char* s);
/// Appends a line feed when it fits; the position of the terminating NUL (none for a null s).
char* append_newline(char* s, size_t s_size);
template <size_t N>
char* append_newline(char (&s)[N]) {
    return append_newline(s, N);
}

// Numbers.

/// A number with an optional prefix: 0b/0B binary, 0d/0D decimal, 0x/0X hexadecimal; a text
/// beginning with another "0" is decimal from its second character; any other is decimal with
/// leading blanks and a sign. Decimal values beyond 32 bits stop at INT32_MIN / INT32_MAX.
/// None gives 0.
int32_t text_to_int(const char* s);
/// Value of the leading run of 0 and 1 digits (wrapping past 32 bits); 0 when none.
uint32_t parse_binary(const char* s);
/// Value of the leading run of hexadecimal digits, either case (wrapping past 32 bits).
uint32_t parse_hex(const char* s);
/// The first character of s in "0".."9"; none for a null s or when there is none.
const char* first_digit(const char* s);
char* first_digit(char* s);
/// The last position p with start < p <= end holding c, searched from end down; none when start
/// or end is none, when end is not after start, or when c is not there.
const char* find_char_backward(const char* start, const char* end, char c);
char* find_char_backward(char* start, char* end, char c);
/// 16.16 fixed-point a / b: (a x 65536) / b truncated towards zero. A quotient beyond 32 bits,
/// and a division by 0 (by the sign of a; 0 for 0 / 0), stop at INT32_MIN / INT32_MAX.
int32_t fixed_div(int32_t a, int32_t b);
/// The number of binary digits of v (0 for 0, 8 for 255); 32 for a negative v.
int32_t bit_count(int32_t v);
/// Exchanges two values; nothing when both name the same variable.
void swap_values(int32_t& a, int32_t& b);
void swap_bytes(uint8_t& a, uint8_t& b);

}  // namespace vorlak
