/** @file game_messages_lobby.cpp Reads the lobby's battle choice from the configuration file. */
#include "game/multiplayer/game_messages_lobby.h"

#include "game/model/lobby_code.h"
#include "plat/profile.h"
#include "vorlak/core/strings.h"

namespace {

constexpr const char* SECTION = "NXCONFIG";
constexpr int32_t RANDOM_TYPE_FROM_CODE = 4;

}  // namespace

vorlak::result read_lobby_setup(const char* file, lobby_setup& out, std::string* unread_code) {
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
    s.random_kind = type;
    // A scenario offered leaves the code unread: only a random battle is built from one.
    if (scenario == 0 && type == RANDOM_TYPE_FROM_CODE) {
        char code[128] = {};
        const uint32_t length =
            plat::get_private_profile_string(SECTION, "RANDOM CODE", LOBBY_DEFAULT_CODE, code, sizeof code, file);
        // The settings keep a code as it was typed, blanks around it included (between
        // quotes); the battle it names is the same whatever blanks stand around it.
        vorlak::trim_spaces(code);
        // The code is read whole: a character the lobby's rule does not read, a seed no battle
        // can be made from, or a value that filled the buffer (its end lost), names no battle
        // this program could set up, and the player is told which code it was.
        if (length + 1 >= sizeof code || parse_lobby_code(code, s.random_kind, s.random_seed) != vorlak::OK) {
            if (unread_code != nullptr) *unread_code = code;
            return vorlak::INVALID_TEXT;
        }
    }
    out = s;
    return vorlak::OK;
}
