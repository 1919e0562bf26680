/** @file replay.h The replay of the battle history over the battlefield view: frames of the history, the video-recorder controls and the drawing of one frame. */
#pragma once
#include <cstdint>
#include <vector>

/// Artillery drawn in the replay (1) or left out (0); both toggles start set.
extern int32_t show_replay_artillery;
/// Objective labels with their owners drawn in the replay.
extern int32_t show_replay_objectives;
/// 1 while the replay runs.
extern int32_t replay_running;

/// Control modes; they are also the button numbers, left to right (2 is the pause button,
/// which toggles `paused` instead of being a mode).
enum replay_mode : int32_t {
    REPLAY_REWIND = 0,
    REPLAY_BACK = 1,
    REPLAY_PAUSE = 2,
    REPLAY_STOP = 3,
    REPLAY_PLAY = 4,
    REPLAY_FAST_FORWARD = 5,
};

/// Where the replay stands. `frame` counts frames of the history (a frame is the words up
/// to and including a closing word); frame 0 is the battle's first word.
struct replay_controls {
    int32_t frame = 0;
    int32_t frame_count = 1;
    int32_t mode = REPLAY_PLAY;
    int32_t direction = 1;
    int32_t paused = 0;
    int32_t speed = 3;
    int32_t running = 1;  ///< 0 once the replay is to end
};

/// First word of every frame of the history words, in order (empty for no words).
std::vector<int32_t> history_frame_starts(const int32_t* words, int32_t count);

/// A button of the bar (0..5); other numbers do nothing.
void press_replay_button(replay_controls& c, int32_t button);
/// A character typed during the replay: Enter and Esc end it, Space play, "b" back, "f" fast
/// forward, "p" pause, "r" rewind, "-" and "=" the speed (not below 1), "x" and "z" zoom in
/// (up to 8) and out (down to 4). 1 when the character was a control.
int32_t replay_character(replay_controls& c, int32_t character);
/// After a frame: moves one frame in the direction unless paused; the first and the last
/// frame stay where the direction would leave the history.
void step_replay(replay_controls& c);
/// Hundredths of a second to wait after a frame: 45 / speed in the modes that pace, none
/// while rewinding or fast-forwarding.
int32_t replay_frame_wait(const replay_controls& c);

/// A click on the bar at pixel x (the bar's row already told): toggles left of x 127
/// (objectives right of 64, artillery from 64 leftwards), buttons from x 193 (69 pixels
/// each). 1 when the click changed something.
int32_t replay_bar_click(replay_controls& c, int32_t pixel_x);

/// Draws frame `c.frame` of the history over the view around view_centre, with the bar, the
/// frame's clock and (when shown) the objectives' owners; no present. Slot 199 of each side
/// draws the recorded units and holds its own unit again afterwards.
void draw_replay_frame(const replay_controls& c, const std::vector<int32_t>& starts, int32_t margin, int32_t stop_lit);

/// Runs the replay over the view until the player ends it; nothing without history or screen.
void run_replay();
