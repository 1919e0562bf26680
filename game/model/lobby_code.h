/** @file lobby_code.h Battle codes as the lobby hands them over: a character for the battle type and the seed number after it. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

/// The code a lobby that names none stands for: type 0, seed 0.
constexpr const char* LOBBY_DEFAULT_CODE = "000000";

/// Reads a battle code as a lobby offers it: its first character gives the battle type (A or
/// a 1, E or e 2, B or b 3, any other character 0) and every character after it is a decimal
/// digit of the seed. OK with the type and the seed; INVALID_TEXT when nothing follows the
/// first character, something other than a digit does, or the seed is too large for the
/// random battle generator (RANDOM_SEED_LIMIT or more); INVALID_PARAM for a null text.
/// Blanks are characters like any other: a caller drops those around the code first.
vorlak::result parse_lobby_code(const char* text, int32_t& type, int32_t& seed);
