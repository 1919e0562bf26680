/** @file game_messages_lobby.cpp Reads the lobby's battle choice from the configuration file. */
#include "game/multiplayer/game_messages_lobby.h"

#include <cctype>

#include "plat/profile.h"
#include "vorlak/core/strings.h"

namespace {

constexpr const char* SECTION = "NXCONFIG";
constexpr int32_t RANDOM_TYPE_FROM_CODE = 4;

int32_t kind_of_letter(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'a': return 1;
    case 'b': return 3;
    case 'e': return 2;
    default: return 0;
    }
}

}  // namespace

vorlak::result read_lobby_setup(const char* file, lobby_setup& out) {
    if (file == nullptr) return vorlak::INVALID_PARAM;
    lobby_setup s;
    const int32_t d = plat::get_private_profile_int(SECTION, "DIFFICULTY", 0, file);
    const int32_t scenario = plat::get_private_profile_int(SECTION, "SCENARIO", 0, file);
    const int32_t type = plat::get_private_profile_int(SECTION, "RANDOM TYPE", 0, file);
    // The lobby counts difficulty 1..4; the scenario reader's variant draw only ends for 0..3.
    if (d < 0 || d > 4 || scenario < 0 || scenario > LOBBY_SCENARIO_COUNT || type < 0 ||
        type > RANDOM_TYPE_FROM_CODE)
        return vorlak::INVALID_PARAM;
    s.difficulty = d == 0 ? 2 : d - 1;
    s.difficulty_locked = d != 0;
    s.scenario = scenario;
    if (type == RANDOM_TYPE_FROM_CODE) {
        char code[128] = {};
        plat::get_private_profile_string(SECTION, "RANDOM CODE", "000000", code, sizeof code, file);
        // The settings keep a code as it was typed, blanks around it included (between
        // quotes); the battle it names is the same whatever blanks stand around it.
        vorlak::trim_spaces(code);
        // At most 9 characters: the letter and up to 8 digits always fit the seed.
        code[9] = '\0';
        s.random_kind = kind_of_letter(code[0]);
        int32_t seed = 0;
        for (const char* p = code[0] ? code + 1 : code; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            seed = seed * 10 + (*p - '0');
        s.random_seed = seed;
    } else {
        s.random_kind = type;
    }
    out = s;
    return vorlak::OK;
}
