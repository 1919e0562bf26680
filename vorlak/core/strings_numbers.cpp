/** @file strings_numbers.cpp Number texts with prefixes, fixed-point division and bit helpers. */
#include <cctype>
#include <cstdint>

#include "vorlak/core/strings.h"

namespace vorlak {

namespace {

// Turns number texts into 32-bit integers, beside a few integer helpers. text_to_int picks a
// reader by the prefix, and each reader stops at the first character that is not a digit of its
// base. Decimal values and fixed-point quotients are worked out in 64 bits and pass through
// clamp_to_int32, while binary and hexadecimal values wrap.
int32_t clamp_to_int32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Leading blanks, an optional sign, decimal digits; stops growing once past the 32-bit range.
int32_t decimal_value(const char* s) {
    while (std::isspace(static_cast<unsigned char>(*s)) != 0) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        // Once v is past 2147483648 the result is settled by the clamp, so further digits are
        // skipped and v cannot overflow 64 bits.
        if (v <= int64_t{INT32_MAX} + 1) v = v * 10 + (*s - '0');
    }
    return clamp_to_int32(negative ? -v : v);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int32_t text_to_int(const char* s) {
    if (s == nullptr) return 0;
    // A sign or blank hides a prefix: "-0x10" is read as decimal and gives 0.
    if (s[0] != '0') return decimal_value(s);
    switch (s[1]) {
        case 'b':
        case 'B':
            return static_cast<int32_t>(parse_binary(s + 2));
        case 'd':
        case 'D':
            return decimal_value(s + 2);
        case 'x':
        case 'X':
            // The full 32 bits are kept, so "0xFFFFFFFF" gives -1.
            return static_cast<int32_t>(parse_hex(s + 2));
        case '\0':
            return 0;
        default:
            // "007" is read from "07" and gives 7.
            return decimal_value(s + 1);
    }
}

uint32_t parse_binary(const char* s) {
    uint32_t v = 0;
    if (s == nullptr) return 0;
    for (; *s == '0' || *s == '1'; ++s) v = v * 2u + static_cast<uint32_t>(*s - '0');
    return v;
}

uint32_t parse_hex(const char* s) {
    uint32_t v = 0;
    if (s == nullptr) return 0;
    for (int d; (d = hex_digit(*s)) >= 0; ++s) v = v * 16u + static_cast<uint32_t>(d);
    return v;
}

const char* first_digit(const char* s) {
    if (s == nullptr) return nullptr;
    for (; *s != '\0'; ++s) {
        if (*s >= '0' && *s <= '9') return s;
    }
    return nullptr;
}

char* first_digit(char* s) {
    return const_cast<char*>(first_digit(static_cast<const char*>(s)));
}

const char* find_char_backward(const char* start, const char* end, char c) {
    if (start == nullptr || end == nullptr || end <= start) return nullptr;
    // The character at end is read, so it must be readable; the one at start is not tested.
    for (const char* p = end; p > start; --p) {
        if (*p == c) return p;
    }
    return nullptr;
}

char* find_char_backward(char* start, char* end, char c) {
    return const_cast<char*>(
        find_char_backward(static_cast<const char*>(start), static_cast<const char*>(end), c));
}

int32_t fixed_div(int32_t a, int32_t b) {
    if (b == 0) return a > 0 ? INT32_MAX : a < 0 ? INT32_MIN : 0;
    // Widened before the multiplication: 3 / 2 becomes 196608 / 2 = 98304, which is 1.5 in 16.16.
    return clamp_to_int32(int64_t{a} * 65536 / b);
}

int32_t bit_count(int32_t v) {
    if (v < 0) return 32;
    int32_t bits = 0;
    // For 5 (binary 101) the loop runs three times.
    for (auto u = static_cast<uint32_t>(v); u != 0; u >>= 1) ++bits;
    return bits;
}

void swap_values(int32_t& a, int32_t& b) {
    // With one variable under both names, the first XOR would set it to 0.
    if (&a == &b) return;
    a ^= b;
    b ^= a;
    a ^= b;
}

void swap_bytes(uint8_t& a, uint8_t& b) {
    if (&a == &b) return;
    a = static_cast<uint8_t>(a ^ b);
    b = static_cast<uint8_t>(b ^ a);
    a = static_cast<uint8_t>(a ^ b);
}

}  // namespace vorlak
