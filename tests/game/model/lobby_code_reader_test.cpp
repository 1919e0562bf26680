/** @file lobby_code_reader_test.cpp Reading the battle codes a lobby hands over. */
#include "game/model/lobby_code.h"

#include <gtest/gtest.h>

#include "game/model/battle_code.h"
#include "game/model/random_battle.h"

namespace {

TEST(LobbyCodeReader, ReadsTheLobbysRule) {
    struct row {
        const char* text;
        vorlak::result result;
        int32_t type, seed;
    };
    const row rows[] = {
        {"B12345", vorlak::OK, 3, 12345},
        {"b12345", vorlak::OK, 3, 12345},
        {"x7", vorlak::OK, 0, 7},
        {LOBBY_DEFAULT_CODE, vorlak::OK, 0, 0},
        {"A1", vorlak::OK, 1, 1},
        {"a42", vorlak::OK, 1, 42},
        {"E0", vorlak::OK, 2, 0},
        {"e999999", vorlak::OK, 2, 999999},
        {"S7", vorlak::OK, 0, 7},
        {"#7", vorlak::OK, 0, 7},
        {"123456", vorlak::OK, 0, 23456},  // the first character is the kind's, digit or not
        {"A000000000012", vorlak::OK, 1, 12},
        // The rest must be wholly a number below the generator's limit.
        {"A1000000", vorlak::INVALID_TEXT, -9, -9},
        {"A12345678901234567890", vorlak::INVALID_TEXT, -9, -9},
        {"A1 23", vorlak::INVALID_TEXT, -9, -9},
        {"A123x", vorlak::INVALID_TEXT, -9, -9},
        {"#A123", vorlak::INVALID_TEXT, -9, -9},
        {"ABC123", vorlak::INVALID_TEXT, -9, -9},
        {"AM", vorlak::INVALID_TEXT, -9, -9},
        {"A-5", vorlak::INVALID_TEXT, -9, -9},
        {"A+5", vorlak::INVALID_TEXT, -9, -9},
        {" A12", vorlak::INVALID_TEXT, -9, -9},
        {"A12 ", vorlak::INVALID_TEXT, -9, -9},
        {"E", vorlak::INVALID_TEXT, -9, -9},
        {"", vorlak::INVALID_TEXT, -9, -9},
    };
    for (const row& r : rows) {
        int32_t type = -9;
        int32_t seed = -9;
        EXPECT_EQ(parse_lobby_code(r.text, type, seed), r.result) << r.text;
        EXPECT_EQ(type, r.type) << r.text;
        EXPECT_EQ(seed, r.seed) << r.text;
    }
    int32_t type = 0;
    int32_t seed = 0;
    EXPECT_EQ(parse_lobby_code(nullptr, type, seed), vorlak::INVALID_PARAM);
}

// The code a random battle shows is one a lobby can hand over again for the same battle.
TEST(LobbyCodeReader, ABattlesOwnCodeReadsBack) {
    char code[BATTLE_CODE_LENGTH + 1];
    for (int32_t type = 0; type < 4; ++type) {
        for (const int32_t seed : {0, 7, 123456, RANDOM_SEED_LIMIT - 1}) {
            format_battle_code(type, seed, code, sizeof code);
            int32_t t = -1;
            int32_t s = -1;
            ASSERT_EQ(parse_lobby_code(code, t, s), vorlak::OK) << code;
            EXPECT_EQ(t, type) << code;
            EXPECT_EQ(s, seed) << code;
        }
    }
}

}  // namespace
