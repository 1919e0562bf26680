/** @file courier_log.h The courier log: the ring of the battle's reports with their places and times. */
#pragma once
#include <cstdint>

constexpr int COURIER_MESSAGES = 24;
constexpr int COURIER_TEXT_LENGTH = 99;

struct courier_message {
    char text[COURIER_TEXT_LENGTH + 1];
    int32_t a;            ///< side (0, 1) with b a slot, or a map x; -1 none
    int32_t b;            ///< unit slot, or a map y
    int32_t clock;        ///< game_clock when posted; bit 0 set once shown
    int32_t screen_line;  ///< y at which it was last drawn, -1 none
};

struct courier_ring {
    courier_message entries[COURIER_MESSAGES];
    int32_t write_position;  ///< next slot to write; -1 = never used
};

extern courier_ring courier_log;

/// Empties the ring: every text empty, write position -1.
void clear_courier_log();
/// Appends `text` (cut to 99 characters) with its place and game_clock as an unread entry,
/// overwriting the oldest when the ring is full. In a tutorial it is also posted as a
/// message line with (a, b) as the jump point.
void add_courier_message(const char* text, int32_t a, int32_t b);
