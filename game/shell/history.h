/** @file history.h The battle history: words recorded through the battle that the replay draws on the flat map. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"

/// Words the history holds at most; recording stops there.
constexpr int32_t HISTORY_LIMIT = 127990;

extern int32_t history_buffer[HISTORY_LIMIT];
/// Words in use in history_buffer (0..HISTORY_LIMIT).
extern int32_t history_count;

// Words of the history, one frame every 16 ticks from the third minute of a battle:
//  - first word of a battle: 0xF0000000 | scenario_start_minute * 32 (a closing word
//    with no owners and the starting clock);
//  - unit word: bits 0-9 y / 64, 10-19 x / 64, 20-22 heading octant (0 north,
//    clockwise), 23-24 formation code (3 falling back, formation bytes above 3 as 1),
//    25 side, 26-27 kind & 3, 28 flag 0x2000000, 29 flag 0x1000000, 30 flag 0x40,
//    31 flag 0x200000;
//  - closing word: 0xF0000000 | owners << 16 | (game_clock & 0xFFFF), owners holding 2
//    bits (0 side 0, 1 side 1, 2 anyone else) for each of the first six existing valued
//    places, the k-th of them in bits 2k..2k+1. Any word from 0xF0000000 up closes a frame.

constexpr uint32_t HISTORY_CLOSING = 0xF0000000u;

/// Empties the history (a battle starts).
void reset_history();
/// Appends one frame: nothing before the third minute or once the history is full; every
/// unit on the field except commanders, then the closing word. The count never passes
/// HISTORY_LIMIT: unit words stop one short of it so the closing word always fits.
void record_history();

uint32_t history_first_word(int32_t start_minute);
uint32_t history_unit_word(const unit_record& unit, int side);
uint32_t history_closing_word();
