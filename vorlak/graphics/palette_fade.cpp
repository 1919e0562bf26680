/** @file palette_fade.cpp Blocking palette fades towards another palette or one colour. */
#include <plat/clock.h>

#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/palette_state.h"

namespace vorlak {

namespace {

bool fade_range_ok(int first, int count) {
    return first >= 0 && count >= 1 && first <= 255 && count <= 256 - first;
}

/// Waits until `ms` have passed since `start` on the platform clock. Sleeping instead of
/// spinning also moves the manual clock that tests use.
void wait_frame(uint32_t start, uint32_t ms) {
    for (;;) {
        uint32_t passed = plat::now_ms() - start;
        if (passed >= ms) return;
        plat::sleep_ms(ms - passed);
    }
}

uint8_t mix(int from, int to, int k, int steps) {
    return static_cast<uint8_t>((from * (steps - k) + to * k) / steps);
}

/// Frames k = 0 .. steps: entries of the range move from `start` to `goal`; each frame is
/// shown and lasts at least `ms`.
void run_fade(palette_entry* entries, const palette_entry* start, const palette_entry* goal,
              int first, int count, int steps, uint32_t ms) {
    for (int k = 0; k <= steps; ++k) {
        uint32_t frame_start = plat::now_ms();
        for (int i = first; i < first + count; ++i) {
            // A reference to a system colour is not a colour of its own to blend.
            if (entries[i].flags & PC_EXPLICIT) continue;
            entries[i].red = mix(start[i].red, goal[i].red, k, steps);
            entries[i].green = mix(start[i].green, goal[i].green, k, steps);
            entries[i].blue = mix(start[i].blue, goal[i].blue, k, steps);
        }
        animate_entries(entries, first, count);
        wait_frame(frame_start, ms);
    }
}

}  // namespace

result palette::fade_to(const palette* target, int first, int count, int steps, uint32_t ms) {
    screen_palette_state& state = palette_state();
    if (state.exists && state.system_mode) return OK;
    if (!state.exists) return NOT_INITED;
    if (!target) return NULL_ARGUMENT;
    if (steps < 1 || !fade_range_ok(first, count)) return INVALID_PARAM;
    palette_entry start[256];
    palette_entry goal[256];
    for (int i = 0; i < 256; ++i) {
        start[i] = entries_[i];
        goal[i] = target->entries_[i];
    }
    run_fade(entries_, start, goal, first, count, steps, ms);
    new_serial();
    return OK;
}

result palette::fade_to_colour(int index, int first, int count, int steps, uint32_t ms) {
    screen_palette_state& state = palette_state();
    if (!state.exists) return NOT_INITED;
    if (state.system_mode) return OK;
    if (index < 0 || index > 255 || steps < 1 || !fade_range_ok(first, count))
        return INVALID_PARAM;
    apply();
    palette_entry colour = resolve_entry(entries_[index]);
    palette_entry start[256];
    palette_entry goal[256];
    for (int i = 0; i < 256; ++i) {
        start[i] = entries_[i];
        goal[i] = colour;
    }
    run_fade(entries_, start, goal, first, count, steps, ms);
    new_serial();
    return OK;
}

}  // namespace vorlak
