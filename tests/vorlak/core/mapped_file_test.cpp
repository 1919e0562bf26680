/** @file mapped_file_test.cpp Whole files mapped into memory through the library's record. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/files_temp_dir.h"
#include "vorlak/core/mapped_file.h"

using namespace vorlak;

namespace {

// Maps one file at a time through a mapped_file, changes bytes through the view and checks with
// get what reached the file. A truncate ends the mapping whether or not the cut is made, so the
// tests open the file again before the next cut.
class mapped_files : public temp_dir_test {};

TEST_F(mapped_files, a_created_file_is_zero_filled_and_cut_where_asked) {
    mapped_file m;
    auto* view = static_cast<char*>(m.create("history.dat", 100, true));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(m.size(), 100u);
    EXPECT_EQ(std::string(view, 100), std::string(100, '\0'));
    std::memcpy(view, "0123456789", 10);
    // The cut is given as a position in the view, and its distance from the start is the new
    // length: 40 bytes, ten digits and thirty zeros.
    EXPECT_TRUE(m.truncate(view + 40));
    EXPECT_EQ(m.view(), nullptr);
    EXPECT_EQ(get("history.dat"), std::string("0123456789") + std::string(30, '\0'));
}

TEST_F(mapped_files, opening_maps_an_existing_file_and_closes_the_previous_one) {
    put("A.DAT", "first");
    put("b.dat", "second file");
    mapped_file m("a.dat");
    ASSERT_NE(m.view(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(m.view()), m.size()), "first");
    static_cast<char*>(m.view())[0] = 'F';
    ASSERT_NE(m.open("B.DAT", true), nullptr);
    EXPECT_EQ(m.size(), 11u);
    EXPECT_EQ(get("A.DAT"), "First");
    // The failed open has still closed b.dat, which is why the size falls from 11 to 0.
    EXPECT_EQ(m.open("missing.dat", false), nullptr);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.create("zero.dat", 0, false), nullptr);
}

TEST_F(mapped_files, a_cut_outside_the_view_only_closes) {
    put("c.dat", "abcdef");
    mapped_file m("c.dat", false);
    auto* view = static_cast<char*>(m.view());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(m.truncate(view - 1));
    EXPECT_EQ(m.view(), nullptr);
    EXPECT_EQ(get("c.dat"), "abcdef");
    view = static_cast<char*>(m.open("c.dat", false));
    ASSERT_NE(view, nullptr);
    // The view holds six bytes, so view + 7 lies one past its end position.
    EXPECT_FALSE(m.truncate(view + 7));
    EXPECT_EQ(get("c.dat"), "abcdef");
    view = static_cast<char*>(m.open("c.dat", false));
    EXPECT_TRUE(m.truncate(view));
    EXPECT_EQ(get("c.dat"), "");
    EXPECT_FALSE(m.truncate(nullptr));  // nothing open
}

}  // namespace
