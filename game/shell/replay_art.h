/** @file replay_art.h The replay's bar: six control buttons, two toggles and the clock box, drawn from "replay.pcx". */
#pragma once
#include <cstdint>

namespace vorlak {
class surface;
}

/// What the bar shows.
struct replay_bar_state {
    int32_t mode = 4;        ///< the pressed mode button (0..5)
    int32_t paused = 0;      ///< the pause button pressed
    int32_t stop_lit = 0;    ///< the stop button blinks on at the first and the last frame
    int32_t artillery = 1;   ///< the two toggles
    int32_t objectives = 1;
};

/// Loads "replay.pcx" from the current folder once (the bar's first drawing does it too);
/// without it the bar draws plain plates.
void load_replay_art();
/// Draws the bar at the bottom of the screen, `margin` pixels up (a network game's chat):
/// buttons at x 193 + 69 i, y 564 - margin; toggles at x 3 and 70, y 542 - margin.
void draw_replay_bar(vorlak::surface& target, const replay_bar_state& bar, int32_t margin);
