/** @file settings_test.cpp The configuration file: the preferences word, first runs, tutorials, clamped settings and checked names. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/model/battle_tables.h"
#include "game/shell/program_fixture.h"
#include "game/shell/settings.h"
#include "game/shell/shell_services.h"
#include "game/shell/shell_globals_guard.h"

namespace {

/// The preferences land in the shell's settings: each test leaves them as it found them.
class settings : public ::testing::Test {
    shell_globals_guard kept_globals_;
};

TEST_F(settings, the_preferences_word_unpacks_into_checked_fields) {
    struct entry {
        uint32_t word;
        int32_t variant, level, options, side;
    };
    const entry cases[] = {
        {0x80000000u, 0, 0, 0, 0},
        {0x80000000u | 2u << 16 | 3u << 18 | 1u << 24, 2, 3, 0, 1},
        {0x80000000u | 3u << 16, 2, 0, 0, 0},        // no fourth variant
        {0x80000000u | 3u << 20, 0, 0, 0, 0},        // both choices of a pair: neither
        {0x80000000u | 0xEu << 20, 0, 0, 2, 0},      // 2, then 3: the second pair reads 0
        {0x80000000u | 0x6u << 20, 0, 0, 6, 0},
        {0x00000001u | 1u << 18, 0, 1, 0, 0},        // any non-zero word is not a first run
    };
    for (const entry& c : cases) {
        unpack_interface_prefs(c.word);
        EXPECT_EQ(first_run, 0) << std::hex << c.word;
        EXPECT_EQ(variant_option, c.variant) << std::hex << c.word;
        EXPECT_EQ(difficulty, c.level) << std::hex << c.word;
        EXPECT_EQ(opponent_style, c.options) << std::hex << c.word;
        EXPECT_EQ(player_side, c.side) << std::hex << c.word;
    }
}

TEST_F(settings, packing_keeps_the_option_bits_and_the_marker_and_puts_the_fields_in) {
    unpack_interface_prefs(0x80000000u | 0x0FFFu | 1u << 12 | 0x7Eu << 24);
    variant_option = 1;
    difficulty = 3;
    opponent_style = 9;
    player_side = 1;
    EXPECT_EQ(pack_interface_prefs(), 0x80000000u | 0x1FFFu | 1u << 16 | 3u << 18 | 9u << 20 | 1u << 24);
}

TEST_F(settings, a_zero_word_is_a_first_run_with_a_random_side) {
    bool seen[2] = {false, false};
    for (int i = 0; i < 64; ++i) {
        unpack_interface_prefs(0);
        EXPECT_EQ(first_run, 1);
        EXPECT_EQ(static_cast<uint32_t>(interface_prefs), PREFS_SET_MARKER);
        ASSERT_TRUE(player_side == 0 || player_side == 1);
        seen[player_side] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

class settings_file : public game_folder_test {
    shell_globals_guard kept_globals_;
};

TEST_F(settings_file, a_first_run_saved_is_no_first_run_at_the_next_start) {
    load_interface_prefs();
    ASSERT_EQ(first_run, 1);
    scenario_flags = 0;
    save_interface_prefs();
    load_interface_prefs();
    EXPECT_EQ(first_run, 0);
    EXPECT_EQ(static_cast<uint32_t>(interface_prefs) & PREFS_SET_MARKER, PREFS_SET_MARKER);
}

TEST_F(settings_file, nothing_is_written_during_a_tutorial) {
    write_settings("Interface Pref.=-2147483648\r\n");
    load_interface_prefs();
    difficulty = 3;
    scenario_flags = 1;
    save_interface_prefs();
    scenario_flags = 0;
    EXPECT_EQ(read_file("Marrowdale.INI"), "[Tolvane's Marrowdale]\r\nInterface Pref.=-2147483648\r\n");
}

// The preferences and the volume are numbers, read as numbers alone: an editor's comment after
// them stays byte for byte, and the lines of other keys are not touched.
TEST_F(settings_file, saved_preferences_keep_a_comment_after_their_numbers) {
    write_settings("Interface Pref. = -2147483648 ; mine\r\nMaster Volume=2\t; loud\r\nNet Name=Bob ; me\r\n");
    load_interface_prefs();
    scenario_flags = 0;
    difficulty = 3;
    master_volume = 4;
    save_interface_prefs();
    const int32_t word = static_cast<int32_t>(pack_interface_prefs());
    EXPECT_EQ(read_file("Marrowdale.INI"), "[Tolvane's Marrowdale]\r\nInterface Pref. = " + std::to_string(word) +
                                               " ; mine\r\nMaster Volume=4\t; loud\r\nNet Name=Bob ; me\r\n");
    difficulty = 0;
    master_volume = 2;
    load_interface_prefs();
    EXPECT_EQ(difficulty, 3);
    EXPECT_EQ(master_volume, 4);
}

TEST_F(settings_file, volume_and_numbers_out_of_range_are_clamped) {
    struct entry {
        const char* text;
        int32_t volume;
    };
    const entry cases[] = {{"9", 4}, {"-3", 0}, {"99999999999", 4}, {"3", 3}, {"", 2}};
    for (const entry& c : cases) {
        write_settings(std::string("Interface Pref.=5\r\nMaster Volume=") + c.text + "\r\n");
        load_interface_prefs();
        EXPECT_EQ(master_volume, c.volume) << c.text;
    }
}

TEST_F(settings_file, the_latest_save_is_read_whole_and_cut_in_its_last_path_component) {
    struct entry {
        std::string stored;
        std::string expected;
    };
    // A save's path as long as the system takes one: a folder of 125 characters read back cut
    // at 127 once gave the name "U".
    const std::string folder = "/tmp/" + std::string(120, 'f');
    const std::string deepest = "/" + std::string(PATH_MAX - 16, 'd') + "/Union";
    const entry cases[] = {
        {"", "*"},
        {"battle.SAV", "battle"},
        {"saves.old\\camp.1.SAV", "saves.old\\camp"},
        {"a.b/c.d/e", "a.b/c.d/e"},
        {folder + "/Union_Ford 10_30", folder + "/Union_Ford 10_30"},
        {deepest + ".SAV", deepest},
        // Longer than any path the system opens: it names no file, so the default stands.
        {"/" + std::string(PATH_MAX + 20, 'x') + "/Union", "*"},
    };
    for (const entry& c : cases) {
        write_settings(c.stored.empty() ? std::string() : "Latest Save=" + c.stored + "\r\n");
        EXPECT_EQ(read_latest_save(), c.expected) << c.stored.size();
    }
}

TEST_F(settings, next_scenarios_and_numbered_names_are_taken_only_in_their_exact_forms) {
    const struct {
        int32_t value, expected;
    } next[] = {{-1, -1}, {0, 0}, {95, 95}, {96, -1}, {-2, -1}, {1000, -1}};
    for (const auto& c : next) EXPECT_EQ(checked_next_scenario(c.value), c.expected) << c.value;

    const struct {
        const char* name;
        int32_t expected;
    } names[] = {
        {"c07.dlg", 7},      {"U12.DLG", 12},    {"u99.hlg", 99},     {"marro03.scn", 3},
        {"MARRO45.SCN", 45}, {"c7.dlg", -1},     {"c0x.dlg", -1},     {"x07.dlg", -1},
        {"c07.dlgx", -1},    {"c07.txt", -1},    {"marro3.scn", -1},  {"marroab.scn", -1},
        {"marro03.scnx", -1}, {"", -1},          {nullptr, -1},       {"c-1.dlg", -1},
    };
    for (const auto& c : names) EXPECT_EQ(name_number(c.name), c.expected) << (c.name ? c.name : "null");
}

// The settings are written after every save and load: the player's own file stays the
// player's, whatever it is, and a refusal says why.
TEST_F(settings_file, the_settings_file_is_kept_as_the_player_made_it) {
    scenario_flags = 0;
    // Sparse: 300 MB that take no room. Read as no settings at all, and never written back.
    write_settings("Master Volume=4\r\n");
    ASSERT_EQ(::truncate("Marrowdale.INI", 300l << 20), 0);
    load_interface_prefs();
    EXPECT_EQ(master_volume, 2);
    save_interface_prefs();
    EXPECT_EQ(std::filesystem::file_size("Marrowdale.INI"), 300ull << 20);
    EXPECT_EQ(last_settings_refusal(), "Marrowdale.INI not written (Interface Pref.): it is larger than any file of its kind");

    // A link keeps its target, which gets the settings; a read-only file is refused.
    std::filesystem::remove("Marrowdale.INI");
    std::filesystem::create_directory("mine");
    std::ofstream("mine/settings.ini") << "[Tolvane's Marrowdale]\r\nTextOnTop=1\r\n";
    std::filesystem::create_symlink("mine/settings.ini", "Marrowdale.INI");
    master_volume = 3;
    save_interface_prefs();
    EXPECT_TRUE(std::filesystem::is_symlink("Marrowdale.INI"));
    EXPECT_NE(read_file("mine/settings.ini").find("Master Volume=3"), std::string::npos) << read_file("mine/settings.ini");
    EXPECT_EQ(last_settings_refusal(), "");
    std::filesystem::permissions("mine/settings.ini", std::filesystem::perms::owner_read);
    const std::string before = read_file("mine/settings.ini");
    master_volume = 1;
    save_interface_prefs();
    EXPECT_EQ(read_file("mine/settings.ini"), before);
    EXPECT_EQ(last_settings_refusal(), "Marrowdale.INI not written (Interface Pref.): the file is read-only or may not be written");
}

}  // namespace
