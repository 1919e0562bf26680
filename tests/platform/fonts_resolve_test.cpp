/** @file fonts_resolve_test.cpp Face names and styles to the font files fontconfig gives, and private font files. */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "plat/fonts.h"

namespace {

using namespace plat;

std::string base_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

struct resolve_case {
    const char* face;
    uint32_t flags;
    const char* file;  ///< null: the face is not found
};

// The faces the programs name, with the metric-compatible files that stand in for them.
const resolve_case resolve_table[] = {
    {"Times New Roman", 0, "LiberationSerif-Regular.ttf"},
    {"Times New Roman", FONT_BOLD, "LiberationSerif-Bold.ttf"},
    {"Times New Roman", FONT_ITALIC, "LiberationSerif-Italic.ttf"},
    {"Times New Roman", FONT_BOLD | FONT_ITALIC, "LiberationSerif-BoldItalic.ttf"},
    {"Times New Roman", FONT_UNDERLINE, "LiberationSerif-Regular.ttf"},
    {"Times New Roman Bold", 0, "LiberationSerif-Bold.ttf"},
    {"Times New Roman Bold", FONT_ITALIC, "LiberationSerif-BoldItalic.ttf"},
    {"Times New Roman Bold", FONT_ITALIC | FONT_UNDERLINE, "LiberationSerif-BoldItalic.ttf"},
    {"Times New Roman Italic", 0, "LiberationSerif-Italic.ttf"},
    {"Times New Roman Bold Italic", 0, "LiberationSerif-BoldItalic.ttf"},
    {"times new roman bold", 0, "LiberationSerif-Bold.ttf"},
    {"Arial", 0, "LiberationSans-Regular.ttf"},
    {"Arial", FONT_BOLD, "LiberationSans-Bold.ttf"},
    {"Arial Bold", 0, "LiberationSans-Bold.ttf"},
    {"Arial Bold", FONT_ITALIC, "LiberationSans-BoldItalic.ttf"},
    {"Arial Italic", 0, "LiberationSans-Italic.ttf"},
    {"Arial Oblique", 0, "LiberationSans-Italic.ttf"},
    {"Arial Regular", 0, "LiberationSans-Regular.ttf"},
    {"  Arial   Bold ", 0, "LiberationSans-Bold.ttf"},
    {"Courier New", 0, "LiberationMono-Regular.ttf"},
    {"Courier New Bold", 0, "LiberationMono-Bold.ttf"},
    // Without a metric-compatible font the face is not found, rather than some other face.
    {"Tahoma", 0, nullptr},
    {"No Such Face At All", 0, nullptr},
    {"Bold", 0, nullptr},
    {"", 0, nullptr},
};

TEST(fonts_resolve, face_names_and_styles_lead_to_the_metric_compatible_files) {
    for (const resolve_case& c : resolve_table) {
        SCOPED_TRACE(std::string(c.face) + " flags " + std::to_string(c.flags));
        font_match m;
        const bool found = resolve_font(c.face, c.flags, &m);
        if (!c.file) {
            EXPECT_FALSE(found) << m.file;
            EXPECT_EQ(create_font(c.face, 12, c.flags), 0u);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(base_name(m.file), c.file);
        EXPECT_FALSE(m.synthetic_bold);
        EXPECT_FALSE(m.synthetic_italic);
        EXPECT_FALSE(m.private_file);
        // A font made from the name uses that same file.
        const font_id f = create_font(c.face, 12, c.flags);
        ASSERT_NE(f, 0u);
        EXPECT_EQ(base_name(font_file(f)), c.file);
        destroy_font(f);
    }
}

TEST(fonts_resolve, refuses_null_arguments) {
    font_match m;
    EXPECT_FALSE(resolve_font(nullptr, 0, &m));
    EXPECT_FALSE(resolve_font("Arial", 0, nullptr));
    EXPECT_EQ(create_font(nullptr, 12, 0), 0u);
}

class private_font_files : public ::testing::Test {
protected:
    void SetUp() override {
        font_match system;
        ASSERT_TRUE(resolve_font("Liberation Serif", FONT_BOLD, &system));
        system_file_ = system.file;
        dir_ = std::filesystem::temp_directory_path() / ("fonts_private_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        copy_ = (dir_ / "private-serif-bold.ttf").string();
        std::filesystem::copy_file(system_file_, copy_, std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::string system_file_;
    std::string copy_;
};

TEST_F(private_font_files, an_added_file_is_found_first_until_removed) {
    ASSERT_TRUE(add_font_file(copy_.c_str()));
    font_match m;
    ASSERT_TRUE(resolve_font("Liberation Serif Bold", 0, &m));
    EXPECT_EQ(m.file, copy_);
    EXPECT_TRUE(m.private_file);
    // The regular face is asked for but only the bold file is private: it is used, and
    // nothing is made lighter than the file.
    ASSERT_TRUE(resolve_font("Liberation Serif", 0, &m));
    EXPECT_EQ(m.file, copy_);
    // Asked italic, the upright private file is slanted.
    ASSERT_TRUE(resolve_font("Liberation Serif", FONT_ITALIC, &m));
    EXPECT_TRUE(m.synthetic_italic);
    const font_id f = create_font("Liberation Serif Bold", 14, 0);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(font_file(f), copy_);

    // Added twice, it takes two removes.
    ASSERT_TRUE(add_font_file(copy_.c_str()));
    ASSERT_TRUE(remove_font_file(copy_.c_str()));
    ASSERT_TRUE(resolve_font("Liberation Serif Bold", 0, &m));
    EXPECT_EQ(m.file, copy_);
    ASSERT_TRUE(remove_font_file(copy_.c_str()));
    ASSERT_TRUE(resolve_font("Liberation Serif Bold", 0, &m));
    EXPECT_EQ(m.file, system_file_);
    EXPECT_FALSE(remove_font_file(copy_.c_str()));
    // A font made while the file was there keeps working.
    EXPECT_GT(font_text_width(f, "Abc", 3), 0);
    destroy_font(f);
}

TEST_F(private_font_files, files_that_are_not_fonts_are_refused) {
    const std::string junk = (dir_ / "junk.ttf").string();
    std::ofstream(junk) << "this is not a font file at all";
    EXPECT_FALSE(add_font_file(junk.c_str()));
    EXPECT_FALSE(add_font_file((dir_ / "missing.ttf").string().c_str()));
    EXPECT_FALSE(add_font_file(""));
    EXPECT_FALSE(add_font_file(nullptr));
    EXPECT_FALSE(remove_font_file(junk.c_str()));
    EXPECT_FALSE(remove_font_file(nullptr));
}

}  // namespace
