/** @file clock_text.h The battle clock and dates as text, in the player's language. */
#pragma once
#include <cstdint>
#include <string>

/// Appends the clock time of a game_clock value to text_buffer.
void format_clock_time(int32_t ticks);
/// Appends a date to text_buffer (day 0: month and year only).
void format_date(int day, int month, int year);
/// The clock time of a game_clock value on its own, as a line shows it before a comma or a
/// dash: the blank that format_clock_time leaves after a French or German time is not kept.
/// text_buffer is left empty.
std::string clock_time_text(int32_t ticks);
