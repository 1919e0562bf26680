/** @file battle_code.h Battle codes: a battle type letter and a seed number that rebuild a random battle. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "vorlak/core/result.h"

/// Longest code: a letter and six digits.
constexpr int32_t BATTLE_CODE_LENGTH = 7;

/// Code letter of battle type 0..3: S, A, E, B ('?' for any other type).
char battle_type_letter(int32_t type);

/// Reads a battle code typed by a player: a type letter (S, A, E or B, either case, after an
/// optional '#') followed by the seed number in decimal, or by one of M, U, C for the kind
/// requests -2, -3, -4. OK with the type and the seed (or request); INVALID_TEXT for
/// anything else (unknown letter, no digits, a character after the number or the request,
/// a seed of 1000000 or more); INVALID_PARAM for a null text.
vorlak::result parse_battle_code(const char* text, int32_t& type, int32_t& seed);

/// Writes the code of a battle (type letter and seed in decimal) into out; an empty text
/// when it does not fit or the type or seed is out of range.
void format_battle_code(int32_t type, int32_t seed, char* out, size_t out_size);
