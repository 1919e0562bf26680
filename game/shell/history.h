/** @file history.h The battle history: words recorded through the battle that the replay draws on the flat map. */
#pragma once
#include <cstdint>

/// Words the history holds at most; recording stops there.
constexpr int32_t HISTORY_LIMIT = 127990;

extern int32_t history_buffer[HISTORY_LIMIT];
/// Words in use in history_buffer (0..HISTORY_LIMIT).
extern int32_t history_count;
