/** @file scenario_numbers_test.cpp The data files' number syntax and line reading. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/parse_number.h"
#include "game/model/scenario_text.h"

namespace {

// Pins the number syntax and the line splitting that the data files rest on. Each number_case
// gives a text and a starting base, and parse_number must return the value, the position where
// reading stopped and whether the number overflowed. The reader tests pass a whole text through
// all_lines, which gathers every line with its number in the file, so that later error reports can
// point at the right line.
struct number_case {
    const char* text;
    int32_t base;
    int32_t value;
    const char* rest;  // what follows the returned position
    bool overflow;
};

TEST(ParseNumber, ReadsTheGameSyntax) {
    const number_case cases[] = {
        {"12.50", 10, 12, "50", false},       // a '.' ends the number; the fraction follows
        {"-3", 10, -3, "", false},
        {"1-2", 10, -12, "", false},          // '-' anywhere makes it negative
        {"0x1F", 10, 31, "", false},          // 'x' switches to base 16
        {"7F,rest", 16, 0x7F, "rest", false},
        {"xx", 16, 0xFF, "", false},          // in base 16 'x' is a digit worth 15
        {"9:15,2", 10, 9, "15,2", false},
        {" 4 2 ,", 10, 42, "", false},        // blanks are skipped
        {"a", 10, 10, "", false},             // letters count in base 10 too
        {"G", 16, 16, "", false},
        {"", 10, 0, "", false},
        {",5", 10, 0, "5", false},
        {"2147483647", 10, 2147483647, "", false},
        {"-2147483648", 10, INT32_MIN, "", false},
        {"2147483648", 10, 0, "", true},
        {"99999999999999999999999", 10, 0, "", true},
        {"ffffffff", 16, -1, "", false},      // a full variant mask
        {"1ffffffff", 16, 0, "", true},
        {"-1", 16, -1, "", false},
    };
    for (const number_case& c : cases) {
        // Starts away from every expected value, so a case that expects 0, on overflow or empty
        // text, proves that parse_number wrote it.
        int32_t value = 12345;
        bool overflow = false;
        const char* rest = parse_number(c.text, value, c.base, overflow);
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
    }
}

TEST(ParseNumber, NullTextReadsZero) {
    int32_t value = 7;
    EXPECT_EQ(parse_number(nullptr, value, 10), nullptr);
    EXPECT_EQ(value, 0);
}

// The number is taken right after next_line, while it still belongs to the line just returned.
std::vector<std::pair<std::string, int32_t>> all_lines(const std::string& content) {
    data_text_reader reader("f.txt", content);
    std::vector<std::pair<std::string, int32_t>> lines;
    std::string line;
    while (reader.next_line(line)) lines.emplace_back(line, reader.line_number());
    return lines;
}

TEST(DataTextReader, SkipsWhiteSpaceAfterEachLine) {
    const auto lines = all_lines(" first \r\n\r\n   \t second\n\nthird\n   ");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, " first ");  // the first line keeps its leading blank
    EXPECT_EQ(lines[1].first, "second");
    EXPECT_EQ(lines[1].second, 3);
    EXPECT_EQ(lines[2].first, "third");
    EXPECT_EQ(lines[2].second, 5);
}

TEST(DataTextReader, StopsAtControlZAndCutsLongLines) {
    const std::string long_line(300, 'q');
    // The literal is split after \x1A because the 'a' of "after" would otherwise be read as
    // another hex digit. Of the 300 letters 255 are kept, and the other 45 do not come back as a
    // line of their own.
    const auto lines = all_lines(long_line + "\nnext\n\x1A" "after the end\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, std::string(255, 'q'));
    EXPECT_EQ(lines[1].first, "next");
}

TEST(DataTextReader, LeadingEmptyLinesDoNotCount) {
    const auto lines = all_lines("\r\n\nfirst\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "first");
    EXPECT_EQ(lines[0].second, 3);
}

TEST(DataTextReader, ReportNamesFileAndLine) {
    clear_data_error();
    report_data_error("obu.txt", 17, "unknown quality letter");
    EXPECT_EQ(last_data_error(), "obu.txt:17: unknown quality letter");
}

}  // namespace
