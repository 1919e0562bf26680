/** @file clock_text_test.cpp The clock time and the date in English, French and German, after midnight as well. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "game/battle/battle_services.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"

namespace fs = std::filesystem;

namespace {

// Runs each test from the game folder, where the label files are found, and afterwards returns to
// the old folder with no labels loaded and language 0, so later tests see none of it.
class clock_text : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        fs::current_path(MARRO_GAME_DIR);
    }
    void TearDown() override {
        vorlak::clear_labels();
        vorlak::global_label_table().release();
        vorlak::set_language(0);
        fs::current_path(old_);
    }
    // Switches the labels to another language. The old ones go first, and the language is set
    // before loading because it decides which labels are read.
    void use_language(int id) {
        vorlak::clear_labels();
        vorlak::set_language(id);
        ASSERT_EQ(vorlak::global_label_table().reserve(vorlak::LABEL_TABLE_START_SIZE), 0);
        ASSERT_EQ(vorlak::load_labels(), 0);
    }
    fs::path old_;
};

// The battle clock runs 32 ticks to the minute, so 1920 to the hour: 9:05 is 17280 + 160 = 17440.
int32_t ticks_of(int hour, int minute) { return hour * 1920 + minute * 32; }

TEST_F(clock_text, TimesInEveryLanguage) {
    struct time_case {
        int language, hour, minute;
        const char* text;
    };
    // Hours from 24 on wrap round, so 25:01 reads 1:01. English subtracts 12 only after 12, which
    // leaves noon as 12:00 p.m. and a quarter past midnight as 0:15 a.m.; French and German end in
    // a blank instead.
    const time_case cases[] = {
        {0, 9, 5, "9:05 a.m."},   {0, 13, 30, "1:30 p.m."}, {0, 12, 0, "12:00 p.m."}, {0, 0, 15, "0:15 a.m."},
        {0, 24, 40, "0:40 a.m."}, {1, 9, 5, "9h05 "},      {1, 18, 45, "18h45 "},    {1, 0, 15, "0h15 "},
        {1, 24, 40, "0h40 "},     {2, 9, 5, "9:05 "},      {2, 21, 10, "21:10 "},    {2, 25, 1, "1:01 "}, {0, 25, 1, "1:01 a.m."},
    };
    for (const time_case& c : cases) {
        use_language(c.language);
        // format_clock_time appends to text_buffer, so the words already there must survive in
        // front of the time.
        std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "At ");
        format_clock_time(ticks_of(c.hour, c.minute));
        EXPECT_EQ(std::string(text_buffer), std::string("At ") + c.text) << c.language << " " << c.hour << ":" << c.minute;
    }
}

TEST_F(clock_text, ATimeOnItsOwnEndsAtItsLastFigureOrItsAmPm) {
    // "Début 9h30 , le 1er septembre": the blank a French or German time leaves for an English
    // a.m. stood before the comma on the network set-up screen.
    const struct {
        int language;
        const char* text;
    } cases[] = {{0, "9:30 a.m."}, {1, "9h30"}, {2, "9:30"}};
    for (const auto& c : cases) {
        use_language(c.language);
        // Old text in the buffer must neither show up in the returned time nor remain afterwards.
        std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "left over");
        EXPECT_EQ(clock_time_text(ticks_of(9, 30)), c.text) << c.language;
        EXPECT_STREQ(text_buffer, "") << "a date appended next starts a text of its own";
    }
}

TEST_F(clock_text, DatesInEveryLanguage) {
    struct date_case {
        int language, day, month, year;
        const char* text;
    };
    // Day 0 means the month and year alone, without a full stop. English needs 11th beside 1st and
    // 22nd, and French writes 1er only for the first.
    const date_case cases[] = {
        {0, 1, 7, 1858, "July 1st."},     {0, 2, 7, 1858, "July 2nd."},  {0, 3, 7, 1858, "July 3rd."},
        {0, 4, 7, 1858, "July 4th."},     {0, 11, 7, 1858, "July 11th."}, {0, 22, 9, 1858, "September 22nd."},
        {0, 0, 9, 1858, "September 1858"}, {1, 1, 7, 1858, "le 1er juillet."}, {1, 2, 7, 1858, "le 2 juillet."},
        {1, 0, 7, 1858, "juillet 1858"},   {2, 3, 7, 1858, "3. Juli."},   {2, 0, 12, 1858, "Dezember 1858"},
    };
    for (const date_case& c : cases) {
        use_language(c.language);
        // format_date appends too, so the buffer is emptied to compare the date alone.
        text_buffer[0] = '\0';
        format_date(c.day, c.month, c.year);
        EXPECT_STREQ(text_buffer, c.text) << c.language << " " << c.day << "/" << c.month;
    }
}

TEST_F(clock_text, AFullBufferIsNotOverrun) {
    use_language(0);
    // Fills the buffer up to its terminator, leaving no room for a single character. An unchanged
    // length then shows that both calls added nothing and kept the end in place.
    std::memset(text_buffer, 'x', TEXT_BUFFER_SIZE - 1);
    text_buffer[TEXT_BUFFER_SIZE - 1] = '\0';
    format_clock_time(ticks_of(10, 0));
    format_date(4, 7, 1858);
    EXPECT_EQ(std::strlen(text_buffer), static_cast<size_t>(TEXT_BUFFER_SIZE - 1));
}

}  // namespace
