/** @file battle_code_test.cpp Reading and writing battle codes. */
#include "game/model/battle_code.h"

#include <gtest/gtest.h>

#include "game/model/random_battle.h"

namespace {

// Runs battle codes through the parser and the writer. A code is a letter for the type (S, A, E, B
// for 0 to 3) followed by a seed of up to 999999, or by M, U or C for a requested kind of battle.
// The parser takes either case and one leading #; the writer's output must parse back to the same
// pair.
TEST(BattleCodeTest, CodesAsPlayersTypeThem) {
    struct row {
        const char* text;
        vorlak::result result;
        int32_t type, seed;
    };
    const row rows[] = {
        {"a12345", vorlak::OK, 1, 12345},
        {"A12345", vorlak::OK, 1, 12345},
        {"#a12345", vorlak::OK, 1, 12345},
        {"S0", vorlak::OK, 0, 0},
        {"e999999", vorlak::OK, 2, 999999},
        {"B007", vorlak::OK, 3, 7},
        {"SM", vorlak::OK, 0, RANDOM_REQUEST_MEETING},
        {"au", vorlak::OK, 1, RANDOM_REQUEST_U_DEFEND},
        {"BC", vorlak::OK, 3, RANDOM_REQUEST_C_DEFEND},
        {"AX", vorlak::INVALID_TEXT, -9, -9},
        {"X123", vorlak::INVALID_TEXT, -9, -9},
        {"A", vorlak::INVALID_TEXT, -9, -9},
        {"", vorlak::INVALID_TEXT, -9, -9},
        {"#", vorlak::INVALID_TEXT, -9, -9},
        {"A1000000", vorlak::INVALID_TEXT, -9, -9},
        {"A12x", vorlak::INVALID_TEXT, -9, -9},
        {"SMX", vorlak::INVALID_TEXT, -9, -9},
        {"A-12", vorlak::INVALID_TEXT, -9, -9},
        {"##A1", vorlak::INVALID_TEXT, -9, -9},
    };
    for (const row& r : rows) {
        // Both start at -9 so that rejected text is seen to leave the outputs untouched.
        int32_t type = -9;
        int32_t seed = -9;
        EXPECT_EQ(parse_battle_code(r.text, type, seed), r.result) << r.text;
        EXPECT_EQ(type, r.type) << r.text;
        EXPECT_EQ(seed, r.seed) << r.text;
    }
    int32_t type = 0;
    int32_t seed = 0;
    EXPECT_EQ(parse_battle_code(nullptr, type, seed), vorlak::INVALID_PARAM);
}

// The seeds include both ends of the range, 0 and 999999. Codes are written without padding, so
// B007 would come back as B7.
TEST(BattleCodeTest, WrittenCodesReadBack) {
    char code[BATTLE_CODE_LENGTH + 1];
    for (int32_t type = 0; type < 4; ++type) {
        for (int32_t seed : {0, 7, 123456, 999999}) {
            format_battle_code(type, seed, code, sizeof code);
            int32_t t = -1;
            int32_t s = -1;
            ASSERT_EQ(parse_battle_code(code, t, s), vorlak::OK) << code;
            EXPECT_EQ(t, type);
            EXPECT_EQ(s, seed);
        }
    }
    format_battle_code(2, 5, code, sizeof code);
    EXPECT_STREQ(code, "E5");
    // A type past 3 or a negative seed has no code, and the buffer becomes an empty string.
    format_battle_code(4, 5, code, sizeof code);
    EXPECT_STREQ(code, "");
    format_battle_code(0, -3, code, sizeof code);
    EXPECT_STREQ(code, "");
    // S12345 needs seven bytes with its terminator; in three the result is empty, not a shortened
    // code that would parse as another battle.
    char tiny[3];
    format_battle_code(0, 12345, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "");
}

}  // namespace
