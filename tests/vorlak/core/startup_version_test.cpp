/** @file startup_version_test.cpp The version check before the library starts, and the set-up offer of this platform. */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "plat/msgbox.h"
#include "vorlak/core/log_file.h"
#include "vorlak/core/startup_directx.h"
#include "vorlak/core/version.h"

namespace {

// The text must match character for character: a shorter or longer number, a trailing blank, an
// empty text and null all give LIBERR_GENERAL and the mismatch box. The earlier box is shown anew
// for each case, because the text left by one mismatch would otherwise pass for the next.
TEST(StartupVersion, OnlyTheExactTextPasses) {
    struct version_case {
        const char* text;
        vorlak::result expected;
    };
    const version_case cases[] = {
        {"4.00", vorlak::OK},         {"4.0", vorlak::LIBERR_GENERAL},  {"4.000", vorlak::LIBERR_GENERAL},
        {"4.00 ", vorlak::LIBERR_GENERAL}, {"3.99", vorlak::LIBERR_GENERAL}, {"", vorlak::LIBERR_GENERAL},
        {nullptr, vorlak::LIBERR_GENERAL},
    };
    for (const version_case& c : cases) {
        // A box shown before tells whether the check showed one of its own.
        plat::message_box(0, "earlier box", "", plat::MB_OK);
        EXPECT_EQ(vorlak::check_library_version(c.text), c.expected) << (c.text ? c.text : "(null)");
        const std::string shown = plat::last_message_box_text();
        if (c.expected == vorlak::OK)
            EXPECT_EQ(shown, "earlier box") << "a matching version shows nothing";
        else
            EXPECT_EQ(shown, vorlak::VERSION_MISMATCH_TEXT);
    }
}

TEST(StartupVersion, SetUpOfferWithoutTheDialogsGivesUpAndSaysSoInTheLog) {
    // Emptied first, so that the entry found below can come only from this run.
    vorlak::clear_log();
    vorlak::setup_checks checks;
    checks.data_present = [] { return false; };
    vorlak::set_setup_checks(checks);
    EXPECT_EQ(vorlak::offer_directx_setup(), 0);
    // The checks outlive this test, so the replaced set is put back to defaults before anything
    // else can use it.
    vorlak::set_setup_checks({});
    std::ifstream in("logfile.txt");
    // The extra parentheses keep this from being parsed as a function declaration. If the log
    // could not be opened the text is empty and the search below fails.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FILEFIND_NOCD"), std::string::npos) << text;
}

}  // namespace
