/** @file files_directory_test.cpp Folder listings: folders before files, case-blind order, real names, hidden entries, bounds and errors. */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files_temp_dir.h"
#include "plat/directory.h"

namespace {

using listing = std::vector<std::string>;

// "name/" for folders, so order and kind are checked in one comparison.
listing names(const std::vector<plat::directory_entry>& entries) {
    listing out;
    for (const auto& e : entries) out.push_back(e.name + (e.is_folder ? "/" : ""));
    return out;
}

using directory_listing = temp_dir_test;

// Byte order would put "Games/" before "archive/", as 'G' is 0x47 and 'a' is 0x61, so the expected
// list holds only if case is ignored. The two dot names are created but must not appear, one being
// a file and the other a folder.
TEST_F(directory_listing, folders_come_first_then_files_each_ordered_without_regard_to_case) {
    put("beta.sav", "1");
    put("Alpha.SAV", "2");
    put("zulu.txt", "3");
    put("Games/keep", "");
    put("archive/keep", "");
    put("Mixed/keep", "");
    put(".hidden", "x");
    std::filesystem::create_directory(".secret");
    std::vector<plat::directory_entry> entries;
    ASSERT_EQ(plat::list_directory(".", entries), plat::DIRECTORY_OK);
    EXPECT_EQ(names(entries), (listing{"archive/", "Games/", "Mixed/", "Alpha.SAV", "beta.sav", "zulu.txt"}));
}

// When two names differ only in case the case-blind comparison ties, and plain byte order settles
// it: 'S' (0x53) goes before 's' (0x73). This needs a file system that keeps both files apart.
TEST_F(directory_listing, names_equal_but_for_case_keep_a_fixed_order_and_links_count_as_their_target) {
    put("save.sav", "a");
    put("SAVE.sav", "b");
    put("real/keep", "");
    std::filesystem::create_directory_symlink("real", "linked");
    // Nothing named "nowhere" exists, so this link has no target to take a kind from, and the
    // listing leaves it out.
    std::filesystem::create_symlink("nowhere", "broken.sav");
    std::vector<plat::directory_entry> entries;
    ASSERT_EQ(plat::list_directory(".", entries), plat::DIRECTORY_OK);
    EXPECT_EQ(names(entries), (listing{"linked/", "real/", "SAVE.sav", "save.sav"}));
}

TEST_F(directory_listing, a_folder_is_found_by_its_program_name_in_any_case) {
    put("Saves/One.sav", "1");
    put("Saves/sub/keep", "");
    std::vector<plat::directory_entry> entries;
    // The lookup takes a backslash path in the wrong case, while the entries come back spelled as
    // they are on disk.
    ASSERT_EQ(plat::list_directory(".\\SAVES", entries), plat::DIRECTORY_OK);
    EXPECT_EQ(names(entries), (listing{"sub/", "One.sav"}));
}

TEST_F(directory_listing, errors_leave_the_listing_empty) {
    put("file.sav", "1");
    std::filesystem::create_directory("empty");
    // The stale entry proves that the call itself clears the vector, even when the folder holds
    // nothing.
    std::vector<plat::directory_entry> entries{{"stale", false}};
    EXPECT_EQ(plat::list_directory("empty", entries), plat::DIRECTORY_OK);
    EXPECT_TRUE(entries.empty());
    struct row {
        const char* name;
        int32_t expected;
    };
    // A plain file counts as not found, the same as a missing name, while an empty or null name is
    // a bad argument.
    const row rows[] = {
        {"missing", plat::DIRECTORY_NOT_FOUND},
        {"file.sav", plat::DIRECTORY_NOT_FOUND},
        {"", plat::DIRECTORY_BAD_ARGUMENT},
        {nullptr, plat::DIRECTORY_BAD_ARGUMENT},
    };
    for (const row& r : rows) {
        entries = {{"stale", false}};
        EXPECT_EQ(plat::list_directory(r.name, entries), r.expected) << (r.name ? r.name : "null");
        EXPECT_TRUE(entries.empty());
    }
    if (::geteuid() != 0) {  // the super-user reads any folder
        std::filesystem::create_directory("locked");
        ::chmod("locked", 0);
        entries = {{"stale", false}};
        EXPECT_EQ(plat::list_directory("locked", entries), plat::DIRECTORY_UNREADABLE);
        EXPECT_TRUE(entries.empty());
        ::chmod("locked", 0700);
    }
}

TEST_F(directory_listing, a_bound_keeps_the_first_entries_of_the_sorted_listing) {
    for (const char* n : {"d.sav", "c.sav", "b.sav", "a.sav"}) put(n, "");
    put("zz/keep", "");
    std::vector<plat::directory_entry> entries;
    // The files are created in reverse and the folder last, so the first three are right only if
    // sorting comes before the cut. TOO_MANY still hands back those three entries.
    EXPECT_EQ(plat::list_directory(".", entries, 3), plat::DIRECTORY_TOO_MANY);
    EXPECT_EQ(names(entries), (listing{"zz/", "a.sav", "b.sav"}));
    // A bound equal to the number of entries is not exceeded. The size of 5, not 8, also shows
    // that the earlier three were replaced.
    EXPECT_EQ(plat::list_directory(".", entries, 5), plat::DIRECTORY_OK);
    EXPECT_EQ(entries.size(), 5u);
}

}  // namespace
