/** @file strings_numbers_test.cpp Number texts, searches, fixed-point division and bit helpers. */
#include <gtest/gtest.h>

#include <cstring>

#include "vorlak/core/strings.h"

using namespace vorlak;

TEST(text_to_int, prefix_and_sign_rules) {
    struct number_case {
        const char* text;
        int32_t value;
    };
    const number_case cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"0b101", 5},
        {"0B11", 3},
        {"0d12", 12},
        {"0D-12", -12},  // the decimal form takes a sign after its prefix
        {"012", 12},     // a leading zero alone is not octal
        {"-7", -7},
        {"+7", 7},
        {"-0x10", 0},  // a sign before a prefix: decimal, which stops at the x
        {"0", 0},
        {"0B", 0},
        {"0xG", 0},
        {"", 0},
        {"  42", 42},
        {"\t-3 apples", -3},
        {"12abc", 12},
        {"abc", 0},
        {"0 5", 5},  // after the leading zero the rest is read as decimal
        {"0xFFFFFFFF", -1},
        {"0x123456789", 0x23456789},  // hexadecimal wraps past 32 bits
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},  // decimal stops at the ends of the range
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999", INT32_MAX},
        {"-99999999999999999999999", INT32_MIN},
        {"0d99999999999", INT32_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(text_to_int(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(text_to_int(nullptr), 0);
}

TEST(text_to_int, binary_and_hex_runs) {
    struct run_case {
        const char* text;
        uint32_t binary;
        uint32_t hex;
    };
    const run_case cases[] = {
        {"", 0, 0},
        {"1", 1, 1},
        {"101", 5, 0x101},
        {"1012", 5, 0x1012},
        {"ff", 0, 0xFF},
        {"aF9z", 0, 0xAF9},
        {" 1", 0, 0},                                                     // no leading blanks
        {"-1", 0, 0},                                                     // no sign
        {"111111111111111111111111111111111", 0xFFFFFFFFu, 0x11111111u},  // 33 ones: wraps
        {"g", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_binary(c.text), c.binary) << c.text;
        EXPECT_EQ(parse_hex(c.text), c.hex) << c.text;
    }
    EXPECT_EQ(parse_binary(nullptr), 0u);
    EXPECT_EQ(parse_hex(nullptr), 0u);
}

TEST(strings_numbers, first_digit_finds_the_first_decimal_digit) {
    const char* text = "Brigade 12";
    EXPECT_EQ(first_digit(text), text + 8);
    EXPECT_EQ(first_digit("none"), nullptr);
    EXPECT_EQ(first_digit(""), nullptr);
    EXPECT_EQ(first_digit(static_cast<const char*>(nullptr)), nullptr);
    char mutable_text[] = "x9";
    EXPECT_EQ(first_digit(mutable_text), mutable_text + 1);
}

TEST(strings_numbers, find_char_backward_never_looks_at_start) {
    const char* s = "abca";
    struct back_case {
        int start;
        int end;
        char c;
        int found;  // -1 for none
    };
    const back_case cases[] = {
        {0, 3, 'a', 3},  {0, 3, 'b', 1},  {0, 0, 'a', -1}, {0, 2, 'a', -1},
        {1, 3, 'b', -1}, {0, 3, 'z', -1}, {3, 1, 'a', -1},  // end before start: none
    };
    for (const auto& c : cases) {
        const char* p = find_char_backward(s + c.start, s + c.end, c.c);
        EXPECT_EQ(p, c.found < 0 ? nullptr : s + c.found) << c.start << ".." << c.end << " '" << c.c << "'";
    }
    EXPECT_EQ(find_char_backward(nullptr, s + 3, 'a'), nullptr);
    EXPECT_EQ(find_char_backward(s, nullptr, 'a'), nullptr);
}

TEST(strings_numbers, fixed_div_is_defined_everywhere) {
    struct div_case {
        int32_t a;
        int32_t b;
        int32_t q;
    };
    const div_case cases[] = {
        {1, 2, 32768},           {3, 1, 3 << 16},
        {-1, 2, -32768},         {1, 3, 21845},  // truncated
        {-1, 3, -21845},                         // towards zero
        {7, -2, -229376},        {0, 5, 0},
        {32767, 1, 32767 << 16}, {32768, 1, INT32_MAX},  // past 32 bits
        {-32769, 1, INT32_MIN},  {INT32_MIN, -1, INT32_MAX},
        {5, 0, INT32_MAX},  // division by zero goes to the end of the range by the sign
        {-5, 0, INT32_MIN},      {0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed_div(c.a, c.b), c.q) << c.a << " / " << c.b;
}

TEST(strings_numbers, bit_count_of_every_kind_of_value) {
    struct bits_case {
        int32_t v;
        int32_t bits;
    };
    const bits_case cases[] = {
        {0, 0},   {1, 1},        {2, 2},          {3, 2},   {255, 8},
        {256, 9}, {1 << 30, 31}, {INT32_MAX, 31}, {-1, 32}, {INT32_MIN, 32},
    };
    for (const auto& c : cases) EXPECT_EQ(bit_count(c.v), c.bits) << c.v;
}

TEST(strings_numbers, swaps_exchange_and_a_self_swap_keeps_the_value) {
    int32_t a = 5;
    int32_t b = -9;
    swap_values(a, b);
    EXPECT_EQ(a, -9);
    EXPECT_EQ(b, 5);
    swap_values(a, a);
    EXPECT_EQ(a, -9);
    uint8_t x = 1;
    uint8_t y = 200;
    swap_bytes(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 1);
    swap_bytes(y, y);
    EXPECT_EQ(y, 1);
}
