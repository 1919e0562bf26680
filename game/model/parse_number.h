/** @file parse_number.h The number syntax of the game's text files (scenarios, orders of battle, scripts). */
#pragma once
#include <cstdint>

/// Reads one number from `text` in base 10 or 16 and returns the position after its
/// separator (',', '.' or ':'), or the position of the end of the line.
/// Digits 0-9 and letters A-G / a-g count 0..16 in either base; '-' anywhere makes the
/// number negative; 'x' switches base 10 to base 16 (in base 16 it is a digit worth 15);
/// every other character is skipped. A null text reads 0 and returns null.
const char* parse_number(const char* text, int32_t& value, int32_t base);

/// The same, also telling whether the number did not fit: a decimal number must fit a
/// signed 32-bit value, a hexadecimal one 32 bits. An overflowing number reads 0.
const char* parse_number(const char* text, int32_t& value, int32_t base, bool& overflow);
