/** @file library_data_test.cpp The library's own text files in the three languages read through the reader. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files_temp_dir.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_file.h"
#include "vorlak/core/text_params.h"

using namespace vorlak;

namespace {

// Checks the label and text files kept in the source tree's data directory, in English, French and
// German. The fixture copies them to the temporary directory, where the reader and get find them,
// and reserves the global label table. One test compares known labels, an expanded label and a
// section line with expected texts. The other looks at the raw bytes and expands every label.
class library_data : public temp_dir_test {
protected:
    void SetUp() override {
        temp_dir_test::SetUp();
        const std::filesystem::path data = std::filesystem::path(MARRO_SOURCE_DIR) / "data";
        // copy_file throws when a file is missing, so the test fails here and not later with a
        // puzzling label.
        for (const char* name : {"labels.TXT", "labels.FRE", "labels.GER", "vorlak.TXT", "vorlak.FRE", "vorlak.GER"})
            std::filesystem::copy_file(data / name, dir_ / name);
        ASSERT_EQ(global_label_table().reserve(LABEL_TABLE_START_SIZE), 0);
    }
    void TearDown() override {
        // A test may have ended with the text file still open, so it is closed before the base
        // class tears down the directory.
        close_text_file();
        clear_labels();
        global_label_table().release();
        set_language(LANGUAGE_ENGLISH);
        temp_dir_test::TearDown();
    }
};

struct language_case {
    int32_t language;
    const char* file_window_label;
    const char* march;
    const char* general;  // the title before a commander's name: none, his name has his rank
    const char* brigade;  // label 156 with a commander whose name starts with a vowel
};

TEST_F(library_data, every_language_has_its_labels_and_library_texts) {
    // The expected texts are Windows-1252 bytes: \xe4 is the single byte for a with umlaut.
    // English comes first because its count is the measure for the others.
    const language_case cases[] = {
        {LANGUAGE_ENGLISH, "File name:", "March", "", "Ames's Brigade"},
        {LANGUAGE_FRENCH, "Nom du fichier :", "mars", "", "brigade Ames"},
        {LANGUAGE_GERMAN, "Dateiname:", "M\xe4rz", "", "Brigade Ames"},
    };
    int32_t english_count = -1;
    for (const language_case& c : cases) {
        set_language(c.language);
        ASSERT_EQ(load_labels(), 0) << c.language;
        if (english_count < 0) english_count = label_handle_count();
        EXPECT_EQ(label_handle_count(), english_count) << "every language numbers the same labels";
        EXPECT_GT(label_handle_count(), 305);
        // With January as 0, March is month 2.
        EXPECT_STREQ(label_text(6 + 2), c.march);
        EXPECT_STREQ(label_text(103), c.general);
        // Parameter 0 is put into label 156. The word order belongs to each language's label, so
        // the same name gives "Ames's Brigade" and "brigade Ames".
        ASSERT_EQ(set_text_param(0, "Ames"), OK);
        char out[64];
        ASSERT_EQ(expand_text_params(label_text(156), out), OK);
        EXPECT_STREQ(out, c.brigade);

        ASSERT_EQ(open_text_section("vorlak", "FILEWIN"), 0);
        EXPECT_STREQ(next_text_line(), c.file_window_label);
        close_text_file();
    }
}

TEST_F(library_data, the_texts_are_windows_1252_and_every_placeholder_expands) {
    for (const char* name : {"labels.TXT", "labels.FRE", "labels.GER", "vorlak.TXT", "vorlak.FRE", "vorlak.GER"}) {
        const std::string bytes = get(name);
        ASSERT_FALSE(bytes.empty()) << name;
        // UTF-8 would show as a lead byte 0xC2..0xF4 followed by a continuation byte.
        for (size_t i = 0; i + 1 < bytes.size(); ++i) {
            // Where char is signed, bytes from 0x80 up would be negative and no comparison below
            // would hold.
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            // The umlaut of the German March would be C3 A4 in UTF-8 and is caught. In
            // Windows-1252 it is E4 followed by 72, which is no continuation byte.
            ASSERT_FALSE(a >= 0xC2 && a <= 0xF4 && b >= 0x80 && b <= 0xBF) << name << " looks like UTF-8 at " << i;
        }
    }
    for (int32_t lang : {LANGUAGE_ENGLISH, LANGUAGE_FRENCH, LANGUAGE_GERMAN}) {
        set_language(lang);
        ASSERT_EQ(load_labels(), 0);
        for (int32_t n = 0; n < label_handle_count(); ++n) {
            char out[260];
            EXPECT_EQ(expand_text_params(label_text(n), out), OK) << "label " << n << " language " << lang;
        }
    }
}

}  // namespace
