/** @file message_log.h The four message lines of the battle and the announcements that post them with a place to jump to. */
#pragma once
#include <cstdint>

constexpr int MESSAGE_LINES = 4;
constexpr int MESSAGE_LINE_LENGTH = 256;
/// Four lines, index 3 the newest; an empty string is an empty line.
extern char message_lines[MESSAGE_LINES][MESSAGE_LINE_LENGTH];
/// Drawn frames each line stays up (20 when posted, 40 while paused); 0 = not shown.
extern int32_t message_counters[MESSAGE_LINES];

/// Posts text_buffer as a message line and sets jump_point: to the unit's position when a is
/// a side (0 or 1) and b its slot, else to the map point (a, b).
void announce_and_mark(int32_t a, int32_t b);
/// Sets jump_point as announce_and_mark does, without posting anything.
void set_jump_point(int32_t a, int32_t b);

/// Pushes `text` as the newest of the four message lines; an empty text clears them.
void post_message_line(const char* text);
/// Adds text_buffer to the courier log at (a, b) and posts it with (a, b) as jump point.
void announce_at_unit(int32_t a, int32_t b);
