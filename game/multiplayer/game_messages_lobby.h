/** @file game_messages_lobby.h The host's battle choice as the lobby plug-in left it in the "NXCONFIG" section of the configuration file. */
#pragma once
#include <cstdint>
#include <string>

#include "vorlak/core/result.h"

constexpr int32_t LOBBY_SCENARIO_COUNT = 90;

/// What the lobby offered, ready for the set-up.
struct lobby_setup {
    int32_t scenario = 0;          ///< 1..90 a scenario; 0 a random battle
    int32_t difficulty = 2;        ///< every player's difficulty 0..3: "DIFFICULTY" - 1, 2 when 0
    bool difficulty_locked = false;///< the lobby fixed the difficulty: clicks on it are ignored
    int32_t random_kind = 0;       ///< random battle kind ("RANDOM TYPE", or from the code)
    int32_t random_seed = -1;      ///< -1: drawn; otherwise the code's seed or kind request
};

/// Reads "DIFFICULTY", "SCENARIO", "RANDOM TYPE" and "RANDOM CODE" of section "NXCONFIG".
/// With SCENARIO 0 and RANDOM TYPE 4 the code ("000000" when there is none), blanks around
/// it dropped, gives the kind and the seed as parse_lobby_code reads it (x7: kind 0, seed 7);
/// a scenario offered leaves the code unread. A code it cannot read fails with INVALID_TEXT,
/// the code (blanks dropped) in `unread_code` when given. A scenario number outside 1..90
/// (other than 0, the random battle), a difficulty outside 0..4 or a type outside 0..4 fails
/// with INVALID_PARAM. `out` is untouched on every failure.
vorlak::result read_lobby_setup(const char* file, lobby_setup& out, std::string* unread_code = nullptr);
