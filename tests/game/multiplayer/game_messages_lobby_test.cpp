/** @file game_messages_lobby_test.cpp The lobby's battle choice read from the "NXCONFIG" section. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/multiplayer/game_messages_lobby.h"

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
        {"RANDOM TYPE=4\nRANDOM CODE=x7\n", 0, 2, false, 0, 7},
        {"RANDOM TYPE=4\nRANDOM CODE=a42\n", 0, 2, false, 1, 42},
        {"RANDOM TYPE=4\nRANDOM CODE=E\n", 0, 2, false, 2, 0},
        {"RANDOM TYPE=4\n", 0, 2, false, 0, 0},  // default code "000000"
        {"RANDOM TYPE=2\nRANDOM CODE=B99\n", 0, 2, false, 2, -1},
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
