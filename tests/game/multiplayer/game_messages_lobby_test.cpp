/** @file game_messages_lobby_test.cpp The lobby's battle choice read from the "NXCONFIG" section. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/multiplayer/game_messages_lobby.h"
#include "plat/profile.h"

namespace {

struct temp_ini {
    std::filesystem::path path;
    explicit temp_ini(const std::string& body) {
        path = std::filesystem::temp_directory_path() /
               ("lobby_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<uintptr_t>(this)) + ".ini");
        std::ofstream(path) << "[NXCONFIG]\n" << body;
    }
    ~temp_ini() { std::filesystem::remove(path); }
};

TEST(LobbySetup, ReadsTheOffer) {
    struct row {
        const char* body;
        int32_t scenario, difficulty;
        bool locked;
        int32_t kind, seed;
    };
    const row rows[] = {
        {"SCENARIO=0\nRANDOM TYPE=4\nRANDOM CODE=B12345\n", 0, 2, false, 3, 12345},
        {"RANDOM TYPE=4\nRANDOM CODE=S7\n", 0, 2, false, 0, 7},
        {"RANDOM TYPE=4\nRANDOM CODE=a42\n", 0, 2, false, 1, 42},
        {"RANDOM TYPE=4\nRANDOM CODE=E0\n", 0, 2, false, 2, 0},
        {"RANDOM TYPE=4\nRANDOM CODE=A999999\n", 0, 2, false, 1, 999999},
        // Any first character other than A, E or B gives kind 0.
        {"RANDOM TYPE=4\nRANDOM CODE=x7\n", 0, 2, false, 0, 7},
        {"RANDOM TYPE=4\nRANDOM CODE=#7\n", 0, 2, false, 0, 7},
        {"RANDOM TYPE=4\nRANDOM CODE=123456\n", 0, 2, false, 0, 23456},
        // No code: the lobby's default "000000", the battle of S0.
        {"SCENARIO=0\nRANDOM TYPE=4\n", 0, 2, false, 0, 0},
        // Leading zeros are part of the number however many stand before it.
        {"RANDOM TYPE=4\nRANDOM CODE=A000000000012\n", 0, 2, false, 1, 12},
        {"RANDOM TYPE=2\nRANDOM CODE=B99\n", 0, 2, false, 2, -1},
        {"RANDOM TYPE=3\nRANDOM CODE=A1 23\n", 0, 2, false, 3, -1},  // a code beside another type is not read
        // A scenario offered leaves the code unread, whatever it holds.
        {"SCENARIO=3\nRANDOM TYPE=4\nRANDOM CODE=A1 23\n", 3, 2, false, 4, -1},
        {"SCENARIO=3\nRANDOM TYPE=4\n", 3, 2, false, 4, -1},
        {"SCENARIO=90\nRANDOM TYPE=4\nRANDOM CODE=A12345678901234567890\n", 90, 2, false, 4, -1},
        {"DIFFICULTY=3\nSCENARIO=12\n", 12, 2, true, 0, -1},
        {"DIFFICULTY=1\nSCENARIO=90\n", 90, 0, true, 0, -1},
        {"DIFFICULTY=4\nSCENARIO=1\n", 1, 3, true, 0, -1},
        {"", 0, 2, false, 0, -1},
    };
    for (const row& r : rows) {
        temp_ini ini(r.body);
        lobby_setup s;
        ASSERT_EQ(read_lobby_setup(ini.path.c_str(), s), vorlak::OK) << r.body;
        EXPECT_EQ(s.scenario, r.scenario) << r.body;
        EXPECT_EQ(s.difficulty, r.difficulty) << r.body;
        EXPECT_EQ(s.difficulty_locked, r.locked) << r.body;
        EXPECT_EQ(s.random_kind, r.kind) << r.body;
        EXPECT_EQ(s.random_seed, r.seed) << r.body;
    }
}

// A code names one battle however blanks stand around it: written as the plug-in writes it
// (a text with a blank at an end goes between quotes) and read as the set-up reads it.
TEST(LobbySetup, BlanksAroundACodeChangeNothing) {
    struct row {
        const char* code;
        int32_t kind, seed;
    };
    const row rows[] = {
        {"A123", 1, 123},   {" A123", 1, 123},  {"A123 ", 1, 123},   {" A123 ", 1, 123},
        {"   B7", 3, 7},    {"\tE42\t", 2, 42}, {"  s7  ", 0, 7},    {" a9 ", 1, 9},
        {" x7 ", 0, 7},     {"\tb12 ", 3, 12},
    };
    for (const row& r : rows) {
        temp_ini ini("SCENARIO=0\nRANDOM TYPE=4\n");
        ASSERT_TRUE(plat::write_private_profile_string("NXCONFIG", "RANDOM CODE", r.code, ini.path.c_str())) << r.code;
        char stored[16] = {};
        plat::get_private_profile_string("NXCONFIG", "RANDOM CODE", "?", stored, sizeof stored, ini.path.c_str());
        ASSERT_STREQ(stored, r.code) << "the file keeps the code as typed";
        lobby_setup s;
        ASSERT_EQ(read_lobby_setup(ini.path.c_str(), s), vorlak::OK) << r.code;
        EXPECT_EQ(s.random_kind, r.kind) << "'" << r.code << "'";
        EXPECT_EQ(s.random_seed, r.seed) << "'" << r.code << "'";
    }
    // As a settings file from an earlier plug-in holds it.
    temp_ini quoted("RANDOM TYPE=4\nRANDOM CODE=\" A123\"\n");
    lobby_setup s;
    ASSERT_EQ(read_lobby_setup(quoted.path.c_str(), s), vorlak::OK);
    EXPECT_EQ(s.random_kind, 1);
    EXPECT_EQ(s.random_seed, 123);
}

// A code is read whole by the lobby's rule: one that names no battle is refused and given
// back as it stood (blanks around it dropped), not read as far as it goes nor cut short.
TEST(LobbySetup, CodesThatNameNoBattleAreRefusedWithTheirText) {
    struct row {
        const char* value;  ///< as the settings file holds it
        const char* told;   ///< the code the player is told of
    };
    const row rows[] = {
        {"A1 23", "A1 23"},
        {"A 2345", "A 2345"},
        {"\"  A1 23 \"", "A1 23"},
        {"A123x", "A123x"},
        {" A123x ", "A123x"},
        {"A1234567", "A1234567"},  // a seed past the largest
        {"A12345678901234567890", "A12345678901234567890"},
        {"A000000001X", "A000000001X"},  // past nine characters: not cut to a code that reads
        {"##A123", "##A123"},
        {"#A123", "#A123"},  // '#' is the kind's character: "A123" is no number
        {" #A123 ", "#A123"},
        {"ABC123", "ABC123"},
        {"E", "E"},
        {"AMM", "AMM"},
        {"em", "em"},
        {"\tAM ", "AM"},
        {"A-5", "A-5"},
        {"", ""},
        {"\"   \"", ""},
    };
    for (const row& r : rows) {
        temp_ini ini(std::string("SCENARIO=0\nDIFFICULTY=2\nRANDOM TYPE=4\nRANDOM CODE=") + r.value + "\n");
        lobby_setup s;
        s.scenario = 33;
        std::string told = "untold";
        EXPECT_EQ(read_lobby_setup(ini.path.c_str(), s, &told), vorlak::INVALID_TEXT) << r.value;
        EXPECT_EQ(told, r.told) << r.value;
        EXPECT_EQ(s.scenario, 33) << "the offer is not taken: " << r.value;
    }
    // A code too long for the reader is refused, not read as far as it was kept.
    const std::string long_code = "A" + std::string(200, '0') + "7";
    temp_ini ini("RANDOM TYPE=4\nRANDOM CODE=" + long_code + "\n");
    lobby_setup s;
    std::string told;
    EXPECT_EQ(read_lobby_setup(ini.path.c_str(), s, &told), vorlak::INVALID_TEXT);
    EXPECT_EQ(told, long_code.substr(0, told.size()));
}

TEST(LobbySetup, OutOfRangeChoicesAreRefused) {
    for (const char* body : {"SCENARIO=91\n", "SCENARIO=-1\n", "DIFFICULTY=5\n", "DIFFICULTY=-1\n",
                             "RANDOM TYPE=5\n"}) {
        temp_ini ini(body);
        lobby_setup s;
        s.scenario = 33;
        EXPECT_EQ(read_lobby_setup(ini.path.c_str(), s), vorlak::INVALID_PARAM) << body;
        EXPECT_EQ(s.scenario, 33) << body;
    }
}

}  // namespace
