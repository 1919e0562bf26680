/** @file battle_code.cpp Reading and writing battle codes. */
#include "game/model/battle_code.h"

#include <cstdio>

#include "game/model/random_battle.h"

namespace {

// Turns a battle type and seed into a short text and back. A letter's index here is the type
// number, and both directions use this table, so they agree. The reader also takes request
// letters, which give negative seeds; the writer answers those with an empty text.
constexpr char TYPE_LETTERS[4] = {'S', 'A', 'E', 'B'};

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

char battle_type_letter(int32_t type) {
    return type >= 0 && type < 4 ? TYPE_LETTERS[type] : '?';
}

// Type and seed are written only on success, so a bad code leaves the caller's values alone.
vorlak::result parse_battle_code(const char* text, int32_t& type, int32_t& seed) {
    if (text == nullptr) return vorlak::INVALID_PARAM;
    const char* p = text;
    if (*p == '#') ++p;
    int32_t t = -1;
    for (int32_t i = 0; i < 4; ++i) {
        if (upper(*p) == TYPE_LETTERS[i]) t = i;
    }
    // An empty text stops here too, before the pointer could step past its end.
    if (t < 0) return vorlak::INVALID_TEXT;
    ++p;
    const char request = upper(*p);
    if (request == 'M' || request == 'U' || request == 'C') {
        if (p[1] != '\0') return vorlak::INVALID_TEXT;
        type = t;
        seed = request == 'M'   ? RANDOM_REQUEST_MEETING
               : request == 'U' ? RANDOM_REQUEST_U_DEFEND
                                : RANDOM_REQUEST_C_DEFEND;
        return vorlak::OK;
    }
    if (*p < '0' || *p > '9') return vorlak::INVALID_TEXT;
    int32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked after each digit, so the product can't overflow however long the number. Leading
        // zeros pass: S007 reads as seed 7.
        if (value >= RANDOM_SEED_LIMIT) return vorlak::INVALID_TEXT;
    }
    if (*p != '\0') return vorlak::INVALID_TEXT;
    type = t;
    seed = value;
    return vorlak::OK;
}

void format_battle_code(int32_t type, int32_t seed, char* out, size_t out_size) {
    if (out == nullptr || out_size == 0) return;
    out[0] = '\0';
    if (type < 0 || type > 3 || seed < 0 || seed >= RANDOM_SEED_LIMIT) return;
    const int n = std::snprintf(out, out_size, "%c%d", battle_type_letter(type), static_cast<int>(seed));
    // A cut-off code would name another battle, so it is emptied: A123 needs 5 bytes.
    if (n < 0 || static_cast<size_t>(n) >= out_size) out[0] = '\0';
}
