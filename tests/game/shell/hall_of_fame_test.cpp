/** @file hall_of_fame_test.cpp The hall of fame: placing scores, the file's layout, damaged files, safe writing, ribbons, and the screen's show, reset and refusal. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/shell/front_screens.h"
#include "game/model/battle_globals.h"
#include "game/model/text_lookup.h"
#include "game/shell/hall_of_fame_file.h"
#include "game/shell/dialog_photo.h"
#include "game/shell/library_look.h"
#include "plat/screen.h"
#include "support/screen_png.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/window/dialog_owner.h"
#include "game/shell/program_fixture.h"
#include "game/shell/save_game.h"
#include "shell_globals_guard.h"

namespace {

// Reads the whole file in binary mode, so the comparisons are byte for byte. A file that cannot be
// opened gives an empty vector, not an error, so a size check or a comparison with a non-empty
// vector still catches it.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds a table whose entry k has the k-th score and the name "E" followed by k, so a test can
// tell by name where an entry went after a shift. The table is emptied first: entries past the
// given scores keep score -1, and scores past HALL_ENTRIES are ignored. The caller gives the
// scores in falling order, as nothing is sorted here.
hall_of_fame_table table_of_scores(const std::vector<int32_t>& scores) {
    hall_of_fame_table t;
    empty_hall_table(t);
    for (size_t k = 0; k < scores.size() && k < HALL_ENTRIES; ++k) {
        t.entries[k].score = scores[k];
        std::snprintf(t.entries[k].name, sizeof t.entries[k].name, "E%zu", k);
    }
    return t;
}

TEST(hall_of_fame_file, a_score_goes_above_the_first_entry_it_reaches) {
    struct place_case {
        int32_t score;
        int32_t place;
    };
    // An equal score takes the higher place: 900 against an existing 900 gives place 0, while 899
    // gives 1. With seven entries the last place is 6, reached by exactly 300; 299 reaches none
    // and gives -1.
    const place_case cases[] = {
        {1000, 0}, {900, 0}, {899, 1}, {700, 2}, {650, 3}, {300, 6}, {299, -1}, {-5, -1},
    };
    for (const place_case& c : cases) {
        // Built anew for each case, because a successful placing shifts the entries and would
        // spoil the next case.
        hall_of_fame_table t = table_of_scores({900, 800, 700, 600, 500, 400, 300});
        const std::vector<uint8_t> before = encode_hall_table(t);
        EXPECT_EQ(place_hall_entry(t, c.score, 1, nullptr), c.place) << c.score;
        if (c.place < 0) {
            EXPECT_EQ(encode_hall_table(t), before) << "nothing changes below entry 6";
            continue;
        }
        EXPECT_EQ(t.entries[c.place].score, c.score);
        EXPECT_EQ(t.entries[c.place].side, 1);
        // The name stays empty after placing; hall_of_fame has the player enter it in a later
        // step.
        EXPECT_STREQ(t.entries[c.place].name, "");
        // Place 6 has no entry below it to look at. For the others the old holder must be one
        // lower: score 700 takes place 2, so "E2" is then found in entry 3.
        if (c.place < HALL_ENTRIES - 1) {
            EXPECT_STREQ(t.entries[c.place + 1].name, ("E" + std::to_string(c.place)).c_str()) << "the rest moved down";
        }
        EXPECT_STRNE(t.entries[HALL_ENTRIES - 1].name, "E6") << "entry 6 dropped out";
    }
    hall_of_fame_table empty;
    empty_hall_table(empty);
    // The score of an empty entry is -1, so even 0 reaches the first one.
    EXPECT_EQ(place_hall_entry(empty, 0, 0, nullptr), 0) << "any score beats an empty table";
}

TEST(hall_of_fame_file, the_file_layout_matches_the_reference_file) {
    const std::string golden = std::string(MARRO_SOURCE_DIR) + "/tests/golden/hiscore_three_campaigns.dta";
    // The reference table has three filled entries. The values picked out pin the place and sign
    // of the fields: level -1 must come back negative from its single byte, and scenario 255 marks
    // an award slot as empty.
    hall_of_fame_table t;
    ASSERT_EQ(read_hall_table(golden.c_str(), t), hall_read::ok);
    EXPECT_EQ(t.entries[0].score, 5400);
    EXPECT_EQ(t.entries[0].side, 1);
    EXPECT_STREQ(t.entries[0].name, "Tobias Harrow");
    EXPECT_EQ(t.entries[0].awards[1].scenario, 1);
    EXPECT_EQ(t.entries[0].awards[1].level, -1);
    EXPECT_EQ(t.entries[0].awards[2].score, 2400);
    EXPECT_EQ(t.entries[0].awards[3].scenario, 255);
    EXPECT_EQ(t.entries[2].awards[0].scenario, 255);
    EXPECT_EQ(t.entries[3].score, -1);
    const std::vector<uint8_t> encoded = encode_hall_table(t);
    // Seven entries of 152 bytes each make 1064. In an entry the score is at byte 0, the side at
    // 4, the name at 8 with 16 bytes, and the awards start at 24.
    ASSERT_EQ(encoded.size(), 1064u);
    EXPECT_EQ(encoded, file_bytes(golden)) << "reading and writing keep every byte";
}

// Gives each test a new folder of its own, so files left by one test or by a parallel run are
// never read by another. It needs no window, unlike the screen tests' fixture.
class hall_folder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six X at the end and writes the real name over them in place, so the
        // string must be a modifiable one of our own.
        std::string templ = (std::filesystem::temp_directory_path() / "marro-hall-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // Replaces the whole file, so a short case written after a longer one leaves no old bytes at
    // its end.
    void write(const char* name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path dir_;
};

// The reader keeps what it can: a file of the wrong length is partial but its complete entries are
// used, while bad values inside a file of the right length are corrected and the result is still
// ok.
TEST_F(hall_folder, damaged_files_read_as_what_can_be_trusted) {
    hall_of_fame_table good = table_of_scores({900, 800, 700});
    good.entries[0].awards[0] = {3, 2, 1200};
    good.entries[0].awards[1] = {255, 0, 0};
    const std::vector<uint8_t> bytes = encode_hall_table(good);
    struct damage_case {
        const char* what;
        std::vector<uint8_t> file;
        hall_read result;
        int32_t entries_read;
    };
    std::vector<uint8_t> no_terminator = bytes;
    // Fills all 16 bytes of entry 0's name, leaving no zero to end it. The reader must cut it to
    // 15 characters and an end.
    std::memset(no_terminator.data() + 8, 'A', 16);
    std::vector<uint8_t> bad_side = bytes;
    bad_side[4] = 7;
    std::vector<uint8_t> bad_level = bytes;
    // The second byte of an award is its level, and entry 0's awards start at byte 24. The value
    // 100 is out of range and must come back as 3, the highest level.
    bad_level[24 + 1] = 100;
    std::vector<uint8_t> longer = bytes;
    longer.resize(2000, 0x55);
    // The third column counts the entries the file holds in full. 200 bytes hold entry 0 (152
    // bytes) and 48 bytes of entry 1, so entry 1 must read as empty although its score, 800, is
    // within those bytes. 2000 bytes hold all seven entries, yet the surplus makes the result
    // partial.
    const damage_case cases[] = {
        {"empty", {}, hall_read::partial, 0},
        {"short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 200), hall_read::partial, 1},
        {"one byte short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), hall_read::partial, 6},
        {"name without end", no_terminator, hall_read::ok, 7},
        {"side 7", bad_side, hall_read::ok, 7},
        {"level 100", bad_level, hall_read::ok, 7},
        {"longer", longer, hall_read::partial, 7},
    };
    for (const damage_case& c : cases) {
        write("hiscore.dta", c.file);
        hall_of_fame_table t;
        EXPECT_EQ(read_hall_table(path("hiscore.dta").c_str(), t), c.result) << c.what;
        // The table passed in was not emptied by the test, so the reader itself must give the
        // entries it could not read the empty score.
        for (int k = c.entries_read; k < HALL_ENTRIES; ++k) EXPECT_EQ(t.entries[k].score, -1) << c.what << " entry " << k;
        for (const hall_of_fame_entry& e : t.entries) {
            EXPECT_LT(std::strlen(e.name), 16u) << c.what;
            EXPECT_TRUE(e.side == 0 || e.side == 1) << c.what;
            for (const hall_award& a : e.awards) EXPECT_TRUE(a.level >= -3 && a.level <= 3) << c.what;
        }
    }
    write("hiscore.dta", bad_level);
    hall_of_fame_table t;
    read_hall_table(path("hiscore.dta").c_str(), t);
    EXPECT_EQ(t.entries[0].awards[0].level, 3);
    write("hiscore.dta", no_terminator);
    read_hall_table(path("hiscore.dta").c_str(), t);
    EXPECT_STREQ(t.entries[0].name, "AAAAAAAAAAAAAAA");
    // The table still holds the entries of the previous read here. A missing file must empty it
    // too, or a caller would show old scores as if they had been read.
    EXPECT_EQ(read_hall_table(path("none.dta").c_str(), t), hall_read::missing);
    EXPECT_EQ(t.entries[0].score, -1);
    EXPECT_EQ(t.entries[0].awards[0].scenario, 255);
}

// The writer returns 0 when the table is in place and 1 when it is not. Both failures, a folder
// under the table's name and a path whose folders do not exist, must come back as 1 and not as an
// exception.
TEST_F(hall_folder, writing_goes_through_a_temporary_file_and_a_failure_keeps_the_old_table) {
    const hall_of_fame_table t = table_of_scores({50, 40});
    ASSERT_EQ(write_hall_table(path("hiscore.dta").c_str(), t), 0);
    EXPECT_EQ(file_bytes(path("hiscore.dta")), encode_hall_table(t));
    EXPECT_FALSE(std::filesystem::exists(path("hiscore.dta.new")));
    // A table that cannot be written into place (the name is a folder) leaves nothing behind.
    std::filesystem::create_directory(path("taken"));
    EXPECT_EQ(write_hall_table(path("taken").c_str(), t), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path("taken")));
    EXPECT_FALSE(std::filesystem::exists(path("taken.new")));
    EXPECT_EQ(write_hall_table(path("no/such/folder/hiscore.dta").c_str(), t), 1);
}

TEST_F(hall_folder, the_table_is_written_as_a_save_is) {
    const hall_of_fame_table first = table_of_scores({50, 40});
    // Differs from the first table in its scores, so the file's bytes tell which of the two writes
    // took effect.
    const hall_of_fame_table second = table_of_scores({90, 50, 40});
    // A file planted at the old fixed temporary name is neither used nor clobbered.
    write("hiscore.dta.new", {1, 2, 3});
    ASSERT_EQ(write_hall_table(path("hiscore.dta").c_str(), first), 0);
    EXPECT_EQ(file_bytes(path("hiscore.dta")), encode_hall_table(first));
    EXPECT_EQ(file_bytes(path("hiscore.dta.new")), (std::vector<uint8_t>{1, 2, 3}));
    // A read-only table is left as it was (even for a user the system lets write it).
    std::filesystem::permissions(path("hiscore.dta"), std::filesystem::perms::owner_read);
    EXPECT_EQ(write_hall_table(path("hiscore.dta").c_str(), second), 1);
    EXPECT_EQ(file_bytes(path("hiscore.dta")), encode_hall_table(first));
    // Write permission is given back to show that the refusal came from the file's mode alone: the
    // same call with the same table then succeeds.
    std::filesystem::permissions(path("hiscore.dta"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(write_hall_table(path("hiscore.dta").c_str(), second), 0);
    EXPECT_EQ(file_bytes(path("hiscore.dta")), encode_hall_table(second));
    size_t files = 0;
    // Each regular file adds one. The two expected are the table and the planted hiscore.dta.new;
    // a temporary under whatever name would make a third.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u) << "no temporary is left behind";
}

// The letter after the folder follows the side, u for 0 and c for 1. The digit is 4 minus the
// level for a positive level and 3 minus the level for a negative one: level 3 gives 1, level -1
// gives 4, level -3 gives 6. The last two characters depend on scenario and side, as 22 gives d1
// for side 0 and d2 for side 1; scenarios outside 0 to 22 give xx.
TEST(hall_of_fame_file, ribbon_digits_follow_the_level_and_unknown_scenarios_are_neutral) {
    struct ribbon_case {
        int32_t scenario, side, level;
        const char* want;
    };
    const ribbon_case cases[] = {
        {0, 0, 1, "flags\\u3a1.pcx"},  {0, 0, 2, "flags\\u2a1.pcx"},  {0, 0, 3, "flags\\u1a1.pcx"},
        {0, 0, -1, "flags\\u4a1.pcx"}, {0, 0, -2, "flags\\u5a1.pcx"}, {0, 0, -3, "flags\\u6a1.pcx"},
        {1, 1, 2, "flags\\c2b1.pcx"},  {22, 0, 1, "flags\\u3d1.pcx"}, {22, 1, -1, "flags\\c4d2.pcx"},
        {23, 0, 1, "flags\\u3xx.pcx"}, {200, 1, -2, "flags\\c5xx.pcx"}, {-1, 0, 3, "flags\\u1xx.pcx"},
    };
    for (const ribbon_case& c : cases) EXPECT_EQ(ribbon_picture(c.scenario, c.side, c.level), c.want) << c.scenario << "," << c.level;
    // The two hits and two misses pin the edges: x 18 is inside and 17 is not, y 205 is inside and
    // 206 is not.
    EXPECT_TRUE(hall_reset_click(33, 198));
    EXPECT_TRUE(hall_reset_click(18, 205));
    EXPECT_FALSE(hall_reset_click(17, 198));
    EXPECT_FALSE(hall_reset_click(33, 206));
}

// Runs the real screen in the main window's test folder, with the game's picture and sound folders
// linked in. The table itself is written by each test, so the game's own data is not touched.
class hall_screen_test : public main_window_test {
protected:
    void SetUp() override {
        // The base must be set up first, because it provides the dir_ that the links are made in.
        main_window_test::SetUp();
        for (const char* folder : {"dialogs", "sounds", "flags"})
            std::filesystem::create_symlink(std::filesystem::path(MARRO_GAME_DIR) / folder, dir_ / folder);
    }
    void TearDown() override {
        // The tests fill the award list with entries no battle writes (0xFF bytes: empty
        // entries carrying a level and a score); left behind, a later save would hold them
        // and its load would refuse the file.
        saved_session = session_before_;
        main_window_test::TearDown();
    }
    // Copied while the fixture is constructed, before SetUp and the test body, so it holds the
    // state from before any change the test makes.
    saved_session_fields session_before_ = saved_session;
    shell_globals_guard kept_globals_;  // the player's side the awards are read for
};

TEST_F(hall_screen_test, a_score_below_the_table_shows_nothing_and_the_reset_writes_seven_empty_records) {
    const hall_of_fame_table full = table_of_scores({900, 800, 700, 600, 500, 400, 300});
    ASSERT_EQ(write_hall_table(HALL_FILE, full), 0);
    const std::vector<uint8_t> before = file_bytes(HALL_FILE);
    // Fills the window with one colour, so a pixel still at 77 after the call shows that the
    // screen was not drawn.
    main_window.clear(77);
    // One below the lowest entry, 300, so no place is won and the call must return without waiting
    // for a key.
    hall_of_fame(299);
    EXPECT_EQ(checkpoint_count("hall_of_fame"), 0);
    EXPECT_EQ(main_window.get_pixel(400, 300), 77);
    EXPECT_EQ(file_bytes(HALL_FILE), before);

    // -1 only shows the table; a key leaves it unchanged.
    harness_start_with_text("wait hall_of_fame_shown\nkey SPACE\n");
    hall_of_fame(-1);
    EXPECT_EQ(checkpoint_count("hall_of_fame_shown"), 1);
    EXPECT_EQ(file_bytes(HALL_FILE), before);

    // A click on the reset button empties the table.
    harness_start_with_text("wait hall_of_fame_shown\nclick 82 495\n");
    hall_of_fame(-1);
    const std::vector<uint8_t> after = file_bytes(HALL_FILE);
    ASSERT_EQ(after.size(), 1064u);
    hall_of_fame_table empty;
    empty_hall_table(empty);
    EXPECT_EQ(after, encode_hall_table(empty));
}

TEST_F(hall_screen_test, a_new_best_score_is_placed_named_and_saved) {
    ASSERT_EQ(write_hall_table(HALL_FILE, table_of_scores({900, 800, 700})), 0);
    // Two awards in the award list: a victory at scenario 0 (level 2), a defeat at 1 (level -1).
    std::memset(saved_session.award_list, 0, sizeof saved_session.award_list);
    // Each award takes 8 bytes: scenario, level, two zero bytes, then the score with its low byte
    // first. 0x10 0x04 is 1040 and 0x84 0x03 is 900; the level byte 0xFF is -1.
    const uint8_t awards[16] = {0, 2, 0, 0, 0x10, 0x04, 0, 0, 1, 0xFF, 0, 0, 0x84, 0x03, 0, 0};
    std::memcpy(saved_session.award_list, awards, sizeof awards);
    // Ends the list at the third award. The memset left zeros there, and scenario 0 is a real
    // scenario, so without the 255 the rest would not read as empty.
    saved_session.award_list[16] = 255;
    player_side = 0;
    // The script waits at each checkpoint before it acts: RETURN accepts the offered name, the
    // picture is taken once the table is shown, and SPACE closes the screen. It must be started
    // before hall_of_fame, which does not return until its keys have come.
    harness_start_with_text("wait hall_of_fame\nkey RETURN\nwait hall_of_fame_shown\nshot " + std::string(MARRO_BINARY_DIR) +
                            "/hall_of_fame.bmp\nkey SPACE\n");
    hall_of_fame(1234);
    hall_of_fame_table t;
    ASSERT_EQ(read_hall_table(HALL_FILE, t), hall_read::ok);
    EXPECT_EQ(t.entries[0].score, 1234);
    // The script types no letters, so the name that RETURN accepts must already be filled in.
    EXPECT_STRNE(t.entries[0].name, "");
    EXPECT_EQ(t.entries[0].awards[0].level, 2);
    EXPECT_EQ(t.entries[0].awards[1].level, -1);
    EXPECT_EQ(t.entries[0].awards[1].score, 900);
    EXPECT_EQ(t.entries[0].awards[2].scenario, 255);
    // The three old entries each moved down by one, from 0 to 2 into 1 to 3, and entry 4 is still
    // empty.
    EXPECT_EQ(t.entries[1].score, 900);
    EXPECT_EQ(t.entries[3].score, 700);
    EXPECT_EQ(t.entries[4].score, -1);
}

// The table found without regard to case is the one read and the one written: a new entry
// joins the others instead of replacing them.
TEST_F(hall_screen_test, a_table_in_capitals_is_read_and_written_as_the_same_file) {
    ASSERT_EQ(write_hall_table(HALL_FILE, table_of_scores({900, 800, 700})), 0);
    std::filesystem::rename(HALL_FILE, "HISCORE.DTA");
    // 0xFF in every byte gives each award the scenario 255, so the new entry has no awards.
    std::memset(saved_session.award_list, 0xFF, sizeof saved_session.award_list);
    player_side = 1;
    harness_start_with_text("wait hall_of_fame\nkey RETURN\nwait hall_of_fame_shown\nkey SPACE\n");
    hall_of_fame(850);
    // A second file in small letters would split the table in two, with the old entries in one and
    // the new one in the other.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "hiscore.dta"));
    hall_of_fame_table t;
    // Decodes the bytes of the exact name instead of calling read_hall_table, so the search
    // without regard to case cannot hide which file was written. The temporary vector lives until
    // the call ends, so its pointer stays valid.
    ASSERT_EQ(decode_hall_table(file_bytes("HISCORE.DTA").data(), file_bytes("HISCORE.DTA").size(), t), hall_read::ok);
    const int32_t want[] = {900, 850, 800, 700, -1};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t.entries[k].score, want[k]) << k;
}

// A place that cannot be written down is not lost without a word: the player is told why
// and the table stays as it was. A pipe of the table's name is neither waited on nor replaced.
TEST_F(hall_screen_test, a_table_that_cannot_be_written_is_told_to_the_player) {
    ::alarm(60);
    apply_library_look();  // as the program's start-up does: the dialogs' fonts and colours
    ASSERT_EQ(write_hall_table(HALL_FILE, table_of_scores({900, 800, 700})), 0);
    // The table can still be read, so 850 wins place 1 and the name is asked for; only the writing
    // afterwards is refused.
    std::filesystem::permissions(HALL_FILE, std::filesystem::perms::owner_read);
    const std::vector<uint8_t> before = file_bytes(HALL_FILE);
    std::memset(saved_session.award_list, 0xFF, sizeof saved_session.award_list);
    player_side = 0;
    harness_start_with_text("wait hall_of_fame\nkey RETURN\nwait hall_of_fame_shown\nkey SPACE\n"
                            "wait hall_of_fame_not_saved\nkey RETURN\n");
    hall_of_fame(850);
    EXPECT_EQ(checkpoint_count("hall_of_fame_not_saved"), 1);
    EXPECT_EQ(file_bytes(HALL_FILE), before);

    // Removing a file needs write permission on its folder, not on the file, so the read-only
    // table does not stand in the way.
    std::filesystem::remove(HALL_FILE);
    // Opening a pipe in the ordinary way waits for the other end, and nobody opens it here. If the
    // reader or writer waited, the alarm set at the start would end the run instead of letting it
    // hang.
    ASSERT_EQ(::mkfifo(HALL_FILE, 0644), 0);
    harness_start_with_text("wait hall_of_fame\nkey RETURN\nwait hall_of_fame_shown\nkey SPACE\n"
                            "await hall_of_fame_not_saved\nkey RETURN\n");
    // Taken just before the call, because the first half of the test has already raised this
    // count; only a message told for the pipe makes it one more.
    const int32_t told = checkpoint_count("hall_of_fame_not_saved");
    hall_of_fame(850);
    EXPECT_EQ(checkpoint_count("hall_of_fame_not_saved"), told + 1);
    // A writer that renamed its temporary over the name would have left a regular file here.
    EXPECT_EQ(std::filesystem::status(HALL_FILE).type(), std::filesystem::file_type::fifo);
    ::alarm(0);
}

// "Clear" on a table that cannot be written is told as a clearing that failed, not as a
// place that was not written down: the player won no place here.
TEST_F(hall_screen_test, a_clear_that_cannot_be_written_says_so) {
    ::alarm(60);
    apply_library_look();
    ASSERT_EQ(write_hall_table(HALL_FILE, table_of_scores({900, 800, 700})), 0);
    std::filesystem::permissions(HALL_FILE, std::filesystem::perms::owner_read);
    const std::vector<uint8_t> before = file_bytes(HALL_FILE);
    // The test compares with this value, so a count raised earlier cannot be taken for a wrong
    // message from the clearing.
    const int32_t not_saved = checkpoint_count("hall_of_fame_not_saved");
    harness_start_with_text("wait hall_of_fame_shown\nclick 82 495\nwait hall_of_fame_not_cleared\nkey RETURN\n");
    hall_of_fame(-1);
    EXPECT_EQ(checkpoint_count("hall_of_fame_not_cleared"), 1);
    EXPECT_EQ(checkpoint_count("hall_of_fame_not_saved"), not_saved);
    EXPECT_EQ(file_bytes(HALL_FILE), before);
    ::alarm(0);
}

// The message in each of the game's languages, as the player sees it.
TEST_F(hall_screen_test, the_message_names_the_file_and_the_reason) {
    for (int32_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        vorlak::set_language(language);
        // The labels of the previous language are dropped and loaded again after the language is
        // set; in the other order the popup would mix two languages.
        vorlak::clear_labels();
        ASSERT_EQ(vorlak::load_labels(), 0);
        apply_library_look();
        g_picture = std::string(MARRO_BINARY_DIR) + "/hall_of_fame_not_saved_" + std::to_string(language) + ".png";
        // A picture left by an earlier run would let the check below pass without a popup having
        // been shown.
        std::filesystem::remove(g_picture);
        // Puts the reason's text into text_buffer, which becomes the second parameter of the
        // message. It must come before the popup is built, as the popup's text takes both the
        // file's name and the reason from the parameters.
        ASSERT_EQ(load_text("menu", "FILEREADONLY", 0), 0);
        vorlak::set_text_param(0, "hiscore.dta");
        vorlak::set_text_param(1, text_buffer);
        vorlak::popup_message("menu", "HALLNOTSAVED", 0, photograph_and_close);
        EXPECT_TRUE(std::filesystem::exists(g_picture));
    }
    // Language 0 is set again so that tests run after this one do not start in language 2.
    vorlak::set_language(0);
}

// Checks the text files directly, without the game's loader, so a text forgotten in one language
// is found even if no test shows it.
TEST(hall_of_fame_texts, the_refusals_have_their_words_in_each_language) {
    for (const char* file : {"menu.TXT", "menu.FRE", "menu.GER"}) {
        // Binary mode keeps the line ends as they are. The keys are searched with theirs, so a
        // longer key that begins with the same letters does not count as a match.
        std::ifstream in(std::string(MARRO_GAME_DIR) + "/" + file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const char* key : {"@FILEREADONLY\r\n", "@FILEDISKFULL\r\n", "@FILENOTAFILE\r\n", "@FILELINKLOOP\r\n",
                                "@FILENOTTEXT\r\n", "@FILETOOLARGE\r\n", "@FILENOLINKTARGET\r\n",
                                "@FILEFOLDERREADONLY\r\n"})
            EXPECT_NE(text.find(key), std::string::npos) << file << " " << key;
        for (const char* key : {"@HALLNOTSAVED\r\n", "@HALLNOTCLEARED\r\n", "@DATALEFTOUT\r\n", "@SCENARIOFAILED\r\n",
                                "@SETTINGSNOTSAVED\r\n", "@SETTINGSUNREADABLE\r\n"}) {
            // A missing key must stop the test here, because substr throws when its start is npos.
            const size_t at = text.find(key);
            ASSERT_NE(at, std::string::npos) << file << " " << key;
            // Cuts out this one entry, from its key to the next @END, so a placeholder in a later
            // entry cannot satisfy the check. The placeholder is where text parameter 0, such as
            // the file's name, is put in.
            const std::string entry = text.substr(at, text.find("@END", at) - at);
            EXPECT_NE(entry.find("{%STR0}"), std::string::npos) << file << " " << key << ": what is named";
        }
    }
}

}  // namespace
