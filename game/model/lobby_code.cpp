/** @file lobby_code.cpp Reading a lobby's battle code. */
#include "game/model/lobby_code.h"

#include "game/model/random_battle.h"

vorlak::result parse_lobby_code(const char* text, int32_t& type, int32_t& seed) {
    if (text == nullptr) return vorlak::INVALID_PARAM;
    if (text[0] == '\0' || text[1] == '\0') return vorlak::INVALID_TEXT;
    const char first = text[0];
    const int32_t t = (first == 'A' || first == 'a')   ? 1
                      : (first == 'E' || first == 'e') ? 2
                      : (first == 'B' || first == 'b') ? 3
                                                       : 0;
    int32_t value = 0;
    for (const char* p = text + 1; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return vorlak::INVALID_TEXT;
        value = value * 10 + (*p - '0');
        // The generator makes no battle from a larger seed, nor could the battle's code show it.
        if (value >= RANDOM_SEED_LIMIT) return vorlak::INVALID_TEXT;
    }
    type = t;
    seed = value;
    return vorlak::OK;
}
