/** @file history.cpp The battle history: storage, recording and the encoding of its words. */
#include "game/shell/history.h"

#include "game/model/battle_tables.h"

// Records the battle as a flat run of 32-bit words, one frame per call of record_history. A frame
// is a word for each recorded unit followed by a closing word with place owners and clock; the
// first frame is preceded by a word holding the starting clock. history_count is both the length
// and the next free slot, so reset_history must run before a new battle is recorded.
int32_t history_buffer[HISTORY_LIMIT];
int32_t history_count = 0;

namespace {

constexpr uint32_t FLAG_NOT_ON_FIELD = 0x20000;
constexpr uint32_t FLAG_FALLING_BACK = 0x8000;
constexpr int RECORDED_PLACES = 6;

// Does no bounds check; record_history tests the limit before each call.
void append(uint32_t word) { history_buffer[history_count++] = static_cast<int32_t>(word); }

}  // namespace

void reset_history() { history_count = 0; }

// Minute 600 gives 600 * 32 = 0x4B00, so the word is 0xF0004B00.
uint32_t history_first_word(int32_t start_minute) {
    return HISTORY_CLOSING + (static_cast<uint32_t>(start_minute) << 5);
}

uint32_t history_unit_word(const unit_record& u, int side) {
    // Rounds sixteenths of a turn to eighths: 1 and 2 give octant 1, while 15 gives 8, which wraps
    // to 0 along with 0.
    const uint32_t octant = (((u.heading >> 28) + 1) / 2) % 8;
    uint32_t formation = u.formation > 3 ? 1u : u.formation;
    if (u.flags & FLAG_FALLING_BACK) formation = 3;
    uint32_t w = (static_cast<uint32_t>(u.y) >> 6 & 0x3FF) | (static_cast<uint32_t>(u.x) >> 6 & 0x3FF) << 10 |
                 octant << 20 | formation << 23 | static_cast<uint32_t>(side & 1) << 25 | (u.kind & 3u) << 26;
    if (u.flags & 0x2000000) w |= 1u << 28;
    if (u.flags & 0x1000000) w |= 1u << 29;
    if (u.flags & 0x40) w |= 1u << 30;
    if (u.flags & 0x200000) w |= 1u << 31;
    return w;
}

uint32_t history_closing_word() {
    uint32_t owners = 0;
    int k = 0;
    for (const place_record& p : place_table) {
        if (k == RECORDED_PLACES) break;
        // Skipped places do not advance k, so the owner bits stay packed.
        if (p.x == -1 || p.value == 0) continue;
        const uint32_t code = p.owner <= 1 ? p.owner : 2u;
        owners |= code << (2 * k);
        ++k;
    }
    return HISTORY_CLOSING | owners << 16 | (static_cast<uint32_t>(game_clock) & 0xFFFF);
}

void record_history() {
    if (elapsed_minutes <= 2 || history_count < 0 || history_count >= HISTORY_LIMIT) return;
    if (history_count == 0) append(history_first_word(scenario_start_minute));
    for (int side = 0; side < SIDE_COUNT; ++side)
        for (const unit_record& u : unit_table[side]) {
            if (u.kind == UNIT_NONE || u.kind == UNIT_COMMANDER || (u.flags & FLAG_NOT_ON_FIELD)) continue;
            // Leaves the last slot for the closing word; units beyond that are dropped from the
            // frame.
            if (history_count < HISTORY_LIMIT - 1) append(history_unit_word(u, side));
        }
    if (history_count < HISTORY_LIMIT) append(history_closing_word());
}
