/** @file clock_text.h The battle clock and dates as text, in the player's language. */
#pragma once
#include <cstdint>

/// Appends the clock time of a game_clock value to text_buffer.
void format_clock_time(int32_t ticks);
/// Appends a date to text_buffer (day 0: month and year only).
void format_date(int day, int month, int year);
