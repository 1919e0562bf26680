/** @file strings_test.cpp Bounded builders, the scratch line, trimming and line helpers. */
#include "vorlak/core/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vorlak;

TEST(strings, builders_append_their_texts) {
    char s[64] = "x";
    using builder = char* (*)(char*, size_t);
    struct builder_case {
        builder fn;
        const char* appended;
    };
    const builder_case cases[] = {
        {str_append_space, " "},       {str_append_comma, ", "},      {str_append_period, ". "},
        {str_append_open_paren, "("},  {str_append_close_paren, ")"}, {str_append_open_brace, "{"},
        {str_append_close_brace, "}"}, {str_append_percent, "%"},     {str_append_colon, ": "},
    };
    std::string expected = "x";
    // The builders share one buffer, so each case also checks that the earlier text survives; the
    // line ends as "x , . (){}%: ".
    for (const auto& c : cases) {
        EXPECT_EQ(c.fn(s, sizeof s), s);
        expected += c.appended;
        EXPECT_EQ(std::string(s), expected);
    }
    str_clear(s);
    EXPECT_STREQ(s, "");
}

TEST(strings, numbers_are_signed_decimal_of_at_most_eleven_characters) {
    struct number_case {
        int32_t n;
        const char* text;
    };
    const number_case cases[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {1000, "1000"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        // The longest case needs 14 bytes: 2 for "n=", 11 for INT32_MIN and the terminator.
        char s[16] = "n=";
        str_append_number(s, c.n);
        EXPECT_EQ(std::string(s), std::string("n=") + c.text);
    }
}

TEST(strings, builders_stop_at_the_destination_size_and_stay_terminated) {
    struct bound_case {
        const char* start;
        const char* src;
        size_t size;
        const char* result;
    };
    // The size counts the terminator, so 4 leaves room for three characters and "ab" + "cdef"
    // becomes "abc"; a size of 1 holds only the terminator.
    const bound_case cases[] = {
        {"", "abcdef", 4, "abc"}, {"ab", "cdef", 4, "abc"}, {"abc", "d", 4, "abc"},
        {"", "abc", 4, "abc"},    {"a", "", 4, "a"},        {"", "x", 1, ""},
    };
    for (const auto& c : cases) {
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.start);
        str_append(buffer, c.size, c.src);
        EXPECT_STREQ(buffer, c.result) << c.start << " + " << c.src << " in " << c.size;
        // Nothing past the size was touched.
        for (size_t i = c.size; i < sizeof buffer; ++i) {
            // Bytes up to the terminator of the start text were written by strcpy, not by the
            // append, so they are left out of the check.
            if (i > std::strlen(c.start)) {
                EXPECT_EQ(buffer[i], '#') << "byte " << i;
            }
        }
    }
    // Six bytes hold five characters, so a number is cut like any other text. Nothing marks the
    // cut: "-2147" reads as a valid but different number, so callers need 12 bytes for a full
    // int32_t.
    char small[6] = "";
    str_append_number(small, INT32_MIN);
    EXPECT_STREQ(small, "-2147");
    str_append_colon(small);
    EXPECT_STREQ(small, "-2147");
}

TEST(strings, an_unterminated_destination_is_cut_not_overrun) {
    // There is no terminator within the size, so the last byte is given up for one: 'd' is lost
    // and "e" finds no room.
    char s[4] = {'a', 'b', 'c', 'd'};
    str_append(s, sizeof s, "e");
    EXPECT_EQ(s[3], '\0');
    EXPECT_STREQ(s, "abc");
}

TEST(strings, null_arguments_are_left_alone) {
    char s[8] = "ab";
    EXPECT_EQ(str_append(s, sizeof s, nullptr), s);
    EXPECT_STREQ(s, "ab");
    EXPECT_EQ(str_append(nullptr, 8, "x"), nullptr);
    str_clear(nullptr);
    trim_right(nullptr);
    trim_spaces(nullptr);
    cut_at_newline(nullptr);
    EXPECT_EQ(append_newline(nullptr, 4), nullptr);
    char z[1] = {'q'};
    str_append(z, 0, "x");  // a size of 0 leaves the byte as it is
    EXPECT_EQ(z[0], 'q');
}

TEST(strings, scratch_text_holds_at_most_1023_characters) {
    // The scratch line is shared by its callers, so the test clears it before use and again at the
    // end.
    scratch_text_clear();
    EXPECT_STREQ(scratch_text, "");
    scratch_text_append("12");
    scratch_text_append("34");
    EXPECT_STREQ(scratch_text, "1234");
    const std::string big(2000, 'w');
    scratch_text_append(big.c_str());
    // The text already there is kept and the new text is cut: after "1234" only the part of the
    // 2000 letters that still fits is added.
    EXPECT_EQ(std::strlen(scratch_text), SCRATCH_TEXT_SIZE - 1);
    EXPECT_EQ(std::string(scratch_text, 4), "1234");
    scratch_text_clear();
    EXPECT_STREQ(scratch_text, "");
}

TEST(strings, trimming_rules) {
    struct trim_case {
        const char* in;
        const char* right;
        const char* both;
    };
    const trim_case cases[] = {
        {"  a b  ", "  a b", "a b"},
        {"   ", "", ""},
        {"", "", ""},
        {"word", "word", "word"},
        {"\t\r\n x \r\n", "\t\r\n x", "x"},
        {"\v\fend", "\v\fend", "end"},
        {"a\n", "a", "a"},
        {"mid  dle", "mid  dle", "mid  dle"},
        {"\xA0keep\xA0", "\xA0keep\xA0", "\xA0keep\xA0"},  // not white space in the "C" locale
    };
    for (const auto& c : cases) {
        // Both functions edit in place, so each works on its own copy of the input.
        char r[32];
        char b[32];
        std::strcpy(r, c.in);
        std::strcpy(b, c.in);
        trim_right(r);
        trim_spaces(b);
        EXPECT_STREQ(r, c.right) << '"' << c.in << '"';
        EXPECT_STREQ(b, c.both) << '"' << c.in << '"';
    }
}

TEST(strings, trimming_works_in_place_on_long_lines) {
    // Far past any fixed work area: leading blanks, 3000 characters of text, trailing blanks.
    std::string line = std::string(700, ' ') + std::string(3000, 'q') + "z" + std::string(50, '\t');
    std::string text = line;
    trim_spaces(text.data());
    // The string object still counts its old 3751 characters, since trimming only moves the text
    // and its terminator; strlen gives the new length, 3000 + 1.
    EXPECT_EQ(std::strlen(text.c_str()), 3001u);
    EXPECT_EQ(text.c_str()[0], 'q');
    EXPECT_EQ(text.c_str()[3000], 'z');
}

TEST(strings, cut_at_newline_keeps_everything_before_the_last_line_feed) {
    struct cut_case {
        const char* in;
        const char* out;
    };
    // The cut is made at the last line feed, wherever it stands: "a\nb" loses the "b" too, while
    // the inner line feed of "one\ntwo\n" stays.
    const cut_case cases[] = {
        {"one\ntwo\n", "one\ntwo"}, {"one\n", "one"}, {"none", "none"}, {"\n", ""}, {"a\nb", "a"},
    };
    for (const auto& c : cases) {
        char s[16];
        std::strcpy(s, c.in);
        cut_at_newline(s);
        EXPECT_STREQ(s, c.out);
    }
}

TEST(strings, append_newline_returns_the_new_end_and_respects_the_size) {
    char s[4] = "ab";
    // The size comes from the array, here 4, which "ab", the line feed and the terminator fill
    // exactly. The returned pointer is at the terminator, so further text could be written from
    // there.
    char* end = append_newline(s);
    EXPECT_STREQ(s, "ab\n");
    EXPECT_EQ(end, s + 3);
    EXPECT_EQ(*end, '\0');
    end = append_newline(s);  // full: nothing more fits
    EXPECT_STREQ(s, "ab\n");
    EXPECT_EQ(end, s + 3);
}
