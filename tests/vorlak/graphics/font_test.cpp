/** @file font_test.cpp The library font: creation, metrics, measuring, the module start, line breaks. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "plat/fonts.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/surface.h"

namespace {

using namespace vorlak;

TEST(font, a_created_font_keeps_its_size_style_and_metrics) {
    font f;
    ASSERT_EQ(f.create("Times New Roman", 16, FONT_FLAG_BOLD | FONT_FLAG_ITALIC), OK);
    EXPECT_NE(f.handle(), 0u);
    EXPECT_EQ(f.size(), 16);
    EXPECT_EQ(f.logical_height(), -16);
    EXPECT_EQ(f.weight(), 700);
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(f.underline());
    EXPECT_EQ(f.letter_height(), f.ascent() + f.descent());
    EXPECT_EQ(f.internal_leading(), f.letter_height() - f.size());
    EXPECT_EQ(f.line_step(), f.letter_height());
    // It is the bold italic face, not the plain one.
    EXPECT_EQ(std::filesystem::path(plat::font_file(f.handle())).filename(), "LiberationSerif-BoldItalic.ttf");

    font plain("Times New Roman", 16, 0);
    EXPECT_EQ(plain.weight(), 0);
    EXPECT_FALSE(plain.italic());
    EXPECT_LT(plain.text_width("Marrowdale"), f.text_width("Marrowdale"));
}

TEST(font, creation_failures_leave_a_clear_state) {
    font f("Arial", 12, 0);
    ASSERT_NE(f.handle(), 0u);
    // A null face changes nothing.
    EXPECT_EQ(f.create(nullptr, 20, 0), INVALID_PARAM);
    EXPECT_NE(f.handle(), 0u);
    EXPECT_EQ(f.size(), 12);
    // An unknown face or an impossible size leaves the font empty.
    const uintptr_t old = f.handle();
    EXPECT_EQ(f.create("No Such Face At All", 12, 0), FONT_NOT_FOUND);
    EXPECT_EQ(f.handle(), 0u);
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.letter_height(), 0);
    EXPECT_FALSE(plat::get_font_metrics(old, nullptr));  // the old platform font is gone
    EXPECT_EQ(f.create("Arial", 0, 0), FONT_NOT_FOUND);
    EXPECT_EQ(f.text_width("abc"), 0);
    // A face name longer than the platform takes is cut, not overrun.
    const std::string longer = "Arial" + std::string(300, ' ') + "x";
    EXPECT_EQ(f.create(longer.c_str(), 12, 0), OK);
}

TEST(font, release_and_recreate) {
    font f("Arial", 14, 0);
    const uintptr_t first = f.handle();
    ASSERT_EQ(f.create("Arial", 18, 0), OK);
    EXPECT_NE(f.handle(), first);
    EXPECT_FALSE(plat::get_font_metrics(first, nullptr));
    f.release();
    EXPECT_EQ(f.handle(), 0u);
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.ascent(), 0);
    EXPECT_EQ(f.descent(), 0);
    EXPECT_EQ(f.letter_height(), 0);
}

TEST(font, measuring_cuts_the_count_to_the_text) {
    font f("Times New Roman", 18, 0);
    const char* t = "Brigade";
    EXPECT_EQ(f.text_width_n(t, 100), f.text_width(t));
    EXPECT_EQ(f.text_width_n(t, 3), plat::font_text_width(f.handle(), t, 3));
    EXPECT_LT(f.text_width_n(t, 3), f.text_width(t));
    EXPECT_EQ(f.text_width_n(t, 0), 0);
    EXPECT_EQ(f.text_width_n(t, -4), 0);
    EXPECT_EQ(f.text_width(nullptr), 0);
    EXPECT_EQ(f.text_width_n(nullptr, 3), 0);
}

TEST(font, the_module_start_is_counted_and_sets_the_default_font) {
    font first, second;
    EXPECT_EQ(start_fonts(nullptr), INVALID_PARAM);
    EXPECT_EQ(default_font(), nullptr);
    ASSERT_EQ(start_fonts(&first), OK);
    EXPECT_EQ(default_font(), &first);
    EXPECT_EQ(first.size(), 12);  // made as the library's default face
    EXPECT_EQ(std::filesystem::path(plat::font_file(first.handle())).filename(), "LiberationSerif-Regular.ttf");
    EXPECT_EQ(default_surface_font, &first);
    {
        surface s;
        EXPECT_EQ(s.text().fonts[0], &first);
    }
    EXPECT_EQ(start_fonts(&second), OK);  // counted only
    EXPECT_EQ(default_font(), &first);
    EXPECT_EQ(second.handle(), 0u);
    stop_fonts();
    EXPECT_EQ(default_font(), &first);
    stop_fonts();
    EXPECT_EQ(default_font(), nullptr);
    EXPECT_EQ(default_surface_font, nullptr);
    EXPECT_NE(first.handle(), 0u);  // the font itself belongs to the caller
    stop_fonts();                   // one stop too many does no harm
    // A font already made is kept as it is.
    font own("Arial", 20, 0);
    ASSERT_EQ(start_fonts(&own), OK);
    EXPECT_EQ(own.size(), 20);
    stop_fonts();
}

class private_font_file : public ::testing::Test {
protected:
    void SetUp() override {
        plat::font_match m;
        ASSERT_TRUE(plat::resolve_font("Liberation Sans", plat::FONT_BOLD, &m));
        system_ = m.file;
        dir_ = std::filesystem::temp_directory_path() / ("font_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        copy_ = (dir_ / "own-sans-bold.ttf").string();
        std::filesystem::copy_file(system_, copy_, std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string system_, copy_;
};

TEST_F(private_font_file, lives_as_long_as_its_font) {
    font f;
    EXPECT_EQ(f.create_from_file(nullptr, "Liberation Sans", 12, 1), NULL_ARGUMENT);
    EXPECT_EQ(f.create_from_file(copy_.c_str(), nullptr, 12, 1), NULL_ARGUMENT);
    ASSERT_EQ(f.create_from_file(copy_.c_str(), "Liberation Sans", 12, FONT_FLAG_BOLD), OK);
    ASSERT_NE(f.file(), nullptr);
    EXPECT_STREQ(f.file(), copy_.c_str());
    EXPECT_EQ(plat::font_file(f.handle()), copy_);
    plat::font_match m;
    ASSERT_TRUE(plat::resolve_font("Liberation Sans", plat::FONT_BOLD, &m));
    EXPECT_EQ(m.file, copy_);
    // A second create gives the file back.
    ASSERT_EQ(f.create("Liberation Sans", 12, FONT_FLAG_BOLD), OK);
    EXPECT_EQ(f.file(), nullptr);
    ASSERT_TRUE(plat::resolve_font("Liberation Sans", plat::FONT_BOLD, &m));
    EXPECT_EQ(m.file, system_);
}

TEST_F(private_font_file, a_file_that_cannot_be_added_is_not_reported) {
    font f;
    // The face exists anyway: made from the installed fonts.
    EXPECT_EQ(f.create_from_file((dir_ / "missing.ttf").string().c_str(), "Arial", 12, 0), OK);
    EXPECT_EQ(f.file(), nullptr);
    // It does not: not found.
    EXPECT_EQ(f.create_from_file((dir_ / "missing.ttf").string().c_str(), "Own Face", 12, 0), FONT_NOT_FOUND);
    // A name longer than a path may be is cut and fails quietly too.
    const std::string huge = (dir_ / std::string(400, 'a')).string();
    EXPECT_EQ(f.create_from_file(huge.c_str(), "Arial", 12, 0), OK);
}

// Line breaks measured with a font of fixed advances, so that rooms are counted in characters.
class line_break : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mono_.create("Courier New", 10, 0), OK);
        a_ = mono_.text_width(" ");
        ASSERT_GT(a_, 0);
        for (const char* c : {"a", "W", "i", ".", "b"}) ASSERT_EQ(mono_.text_width(c), a_) << c;
    }
    struct outcome {
        int32_t at;  ///< offset of the break, -1 for none
        int32_t left;
    };
    outcome run(const char* text, int32_t room_chars, int32_t length = -1, bool line_has_text = false) {
        int32_t width = room_chars * a_;
        const int32_t n = length < 0 ? int32_t(std::strlen(text)) : length;
        const char* q = mono_.next_line_break(text, &width, n, line_has_text);
        return {q ? int32_t(q - text) : -1, width};
    }
    font mono_;
    int32_t a_ = 0;
};

TEST_F(line_break, cases_with_fixed_advances) {
    struct {
        const char* text;
        int32_t room;     ///< in characters
        int32_t length;   ///< -1: the whole text
        bool line_has_text;
        int32_t at;       ///< -1: fits
        int32_t left;     ///< in characters
    } table[] = {
        {"aaa bbb ccc", 7, -1, false, 8, 0},      // room for two words: the third starts the next line
        {"aaa bbb ccc", 8, -1, false, 8, 0},      // the space after the second does not change that
        {"aaa bbb ccc", 11, -1, false, -1, 0},    // exactly fitting fits
        {"aaa bbb", 10, -1, false, -1, 3},        // fits with room over
        {"aaa bbb", 3, -1, false, 4, 0},          // only the first word fits
        {"aaa bbb", 5, -1, false, 4, 0},
        {"abcdef", 3, -1, false, -1, 0},          // one word too wide stays, never broken
        {"abcdef", 10, -1, false, -1, 4},         // one word that fits takes only its room
        {"abcdef", 3, -1, true, 0, 0},            // behind text it goes to the next line
        {"abcdef", 10, -1, true, -1, 4},          // unless it fits
        {"abcdef gh", 3, -1, false, 7, 0},        // a first word too wide stays alone
        {"abcdef gh", 3, -1, true, 0, 0},         // or moves on behind text
        {" abcdef", 3, -1, true, 1, 0},           // moving on, it leaves its leading space behind
        {" abcdef gh", 3, -1, true, 1, 0},
        {"aaa bbb ccc", 0, -1, false, 4, 0},      // no room at all: one word a line
        {"aaa bbb ccc", -5, -1, false, 4, 0},
        {"aaa bbb ccc", 7, 7, false, -1, 0},      // only the characters asked about count
        {"aaa bbb ccc", 5, 7, false, 4, 0},
        {"aaa bbb", 7, 500, false, -1, 0},        // a count past the end stops at the end
        {"aaa  bbb", 4, -1, false, 5, 0},         // two spaces: the line ends at the second
        {"aaa ", 4, -1, false, -1, 0},
        {" aaa bbb", 4, -1, false, 5, 0},         // a leading space belongs to the first word
        {"aaa bbb", 7, 0, false, -1, 7},          // nothing to consider: the room stays
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::string(c.text) + " room " + std::to_string(c.room) + " length " + std::to_string(c.length) +
                     (c.line_has_text ? " behind text" : ""));
        const outcome o = run(c.text, c.room, c.length, c.line_has_text);
        EXPECT_EQ(o.at, c.at);
        EXPECT_EQ(o.left, c.left * a_);
    }
}

TEST_F(line_break, missing_arguments) {
    int32_t width = 50;
    EXPECT_EQ(mono_.next_line_break(nullptr, &width, 5), nullptr);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(mono_.next_line_break("aaa bbb", nullptr, 7), nullptr);
}

TEST_F(line_break, a_break_always_moves_on_when_the_line_is_empty) {
    // Whatever the room, a line that starts empty takes at least one character.
    const char* texts[] = {"a", "abc def", "  x", "a b c d e f", "averyveryverylongword and more"};
    for (const char* t : texts)
        for (int32_t room = -2; room < 40; ++room) {
            int32_t width = room * a_ / 2;
            const char* q = mono_.next_line_break(t, &width, int32_t(std::strlen(t)));
            if (q) {
                EXPECT_GT(q, t) << t << " room " << room;
            }
            EXPECT_GE(width, 0);
        }
}

}  // namespace
