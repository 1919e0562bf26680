/** @file sound_errors_test.cpp The boxes that name sound and library results. */
#include <gtest/gtest.h>

#include "plat/msgbox.h"
#include "vorlak/sound/sound_errors.h"

using namespace vorlak;

namespace {

// Compares the text for sound and library result codes, trailing blanks included, then reads back
// the last message box to see that the box functions show the same padded text.
TEST(SoundErrors, NamesArePaddedAsTheBoxShowsThem) {
    // Sound texts are 24 characters long, and the codes 4, 25 and -1 share one fallback text
    // without a colon.
    const std::pair<sound_result, const char*> sound_cases[] = {
        {1, "SNDERR_NO_DRIVER:       "},  {27, "SNDERR_BAD_DSB_PLAY:    "},
        {23, "SNDERR_WINAPI_FAILURE:  "}, {4, "SNDERR_UNDEFINED        "},
        {25, "SNDERR_UNDEFINED        "}, {-1, "SNDERR_UNDEFINED        "},
    };
    for (const auto& [code, text] : sound_cases) EXPECT_EQ(sound_error_text(code), text) << code;
    // Library names are padded to 15 characters, so the 16 of OUT_OF_RESOURCES carry no blank.
    const std::pair<result, const char*> library_cases[] = {
        {SYSTEM, "SYSTEM         "}, {OUT_OF_RESOURCES, "OUT_OF_RESOURCES"}, {5, "UNDEFINED      "}, {0, "UNDEFINED      "},
    };
    for (const auto& [code, text] : library_cases) EXPECT_EQ(library_error_text(code), text) << code;
}

TEST(SoundErrors, BoxesShowTheText) {
    show_sound_error(SNDERR_NOT_LOADED);
    EXPECT_STREQ(plat::last_message_box_text(), "SNDERR_NOT_LOADED:      ");
    show_library_error(FILE_NOT_FOUND);
    EXPECT_STREQ(plat::last_message_box_text(), "FILE_NOT_FOUND ");
}

}  // namespace
