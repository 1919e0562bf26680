/** @file replay_controls_test.cpp The replay's controls over the frames of a history: buttons, keys, bar clicks, stepping and pacing. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/shell/history.h"
#include "game/shell/replay.h"

namespace {

// Drives the replay's control state directly, with no window or game folder. Frame starts are
// found in raw history words. The other tests put a replay_controls into a known state, send it
// button presses, keys, bar clicks or steps, and read back its frame, mode, direction, pause and
// running flags. Zoom and the two overlay toggles are globals outside that state, so the tests
// that touch them set them first.
constexpr int32_t C = static_cast<int32_t>(HISTORY_CLOSING);

// A frame runs up to and including its closing word, so the next one starts just after it. Closing
// words at 0, 3, 5 and 6 give starts 0, 1, 4 and 6; the first and last frames are a closing word
// alone. The low bits of a closing word don't affect the split.
TEST(ReplayFrames, EachClosingWordEndsAFrame) {
    const int32_t words[] = {C | 600 * 32, 0x123, 0x456, C | 1, 0x789, C | 2, C | 3};
    const std::vector<int32_t> starts = history_frame_starts(words, 7);
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 1, 4, 6}));
    EXPECT_TRUE(history_frame_starts(words, 0).empty());
    // Unit words after the last closing word make no frame of their own.
    const int32_t open_end[] = {C, 0x1, 0x2};
    EXPECT_EQ(history_frame_starts(open_end, 3), (std::vector<int32_t>{0}));
}

// One button press: the state before it, the button, and the whole state wanted after it. The
// REPLAY_ constants serve both as modes and as button numbers.
struct control_case {
    const char* what;
    int32_t frame, mode, paused;  // before
    int32_t button;
    int32_t want_frame, want_mode, want_direction, want_paused, want_running;
};

// The same button can act differently by mode and frame. Stop pauses a wind that is still under
// way, but ends the replay in play mode or once the wind has reached its last frame.
TEST(ReplayControls, ButtonsActAsTheBarSays) {
    // A history of ten frames: 0 .. 9.
    const control_case cases[] = {
        {"rewind starts winding back", 5, REPLAY_PLAY, 0, REPLAY_REWIND, 5, REPLAY_REWIND, -1, 0, 1},
        {"rewind twice gives the first frame", 5, REPLAY_REWIND, 0, REPLAY_REWIND, 0, REPLAY_REWIND, -1, 0, 1},
        {"back at the first frame starts from the last", 0, REPLAY_PLAY, 0, REPLAY_BACK, 9, REPLAY_BACK, -1, 0, 1},
        {"back in the middle plays backward", 4, REPLAY_PLAY, 0, REPLAY_BACK, 4, REPLAY_BACK, -1, 0, 1},
        {"pause pauses", 4, REPLAY_PLAY, 0, REPLAY_PAUSE, 4, REPLAY_PLAY, 1, 1, 1},
        {"pause again resumes forward", 4, REPLAY_PLAY, 1, REPLAY_PAUSE, 4, REPLAY_PLAY, 1, 0, 1},
        {"stop during a wind pauses in play mode", 4, REPLAY_FAST_FORWARD, 0, REPLAY_STOP, 4, REPLAY_PLAY, 1, 1, 1},
        {"stop while rewinding in the middle pauses", 3, REPLAY_REWIND, 0, REPLAY_STOP, 3, REPLAY_PLAY, 1, 1, 1},
        {"stop while playing ends the replay", 4, REPLAY_PLAY, 0, REPLAY_STOP, 4, REPLAY_PLAY, 1, 0, 0},
        {"stop at the end of a wind ends the replay", 9, REPLAY_FAST_FORWARD, 0, REPLAY_STOP, 9, REPLAY_FAST_FORWARD, 1, 0, 0},
        {"play at the end restarts", 9, REPLAY_PLAY, 0, REPLAY_PLAY, 0, REPLAY_PLAY, 1, 0, 1},
        {"play in the middle goes on", 4, REPLAY_BACK, 0, REPLAY_PLAY, 4, REPLAY_PLAY, 1, 0, 1},
        {"fast forward starts winding on", 2, REPLAY_PLAY, 0, REPLAY_FAST_FORWARD, 2, REPLAY_FAST_FORWARD, 1, 0, 1},
        {"fast forward twice gives the last frame", 2, REPLAY_FAST_FORWARD, 0, REPLAY_FAST_FORWARD, 9, REPLAY_FAST_FORWARD, 1, 0, 1},
        {"a number past the bar does nothing", 4, REPLAY_PLAY, 0, 6, 4, REPLAY_PLAY, 1, 0, 1},
    };
    for (const control_case& k : cases) {
        replay_controls c;
        c.frame_count = 10;
        c.frame = k.frame;
        c.mode = k.mode;
        // Direction must agree with the mode beforehand, since some presses are expected to leave
        // both as they were.
        c.direction = k.mode == REPLAY_REWIND || k.mode == REPLAY_BACK ? -1 : 1;
        c.paused = k.paused;
        press_replay_button(c, k.button);
        EXPECT_EQ(c.frame, k.want_frame) << k.what;
        EXPECT_EQ(c.mode, k.want_mode) << k.what;
        EXPECT_EQ(c.direction, k.want_direction) << k.what;
        EXPECT_EQ(c.paused, k.want_paused) << k.what;
        EXPECT_EQ(c.running, k.want_running) << k.what;
    }
}

TEST(ReplayControls, StepsStayInsideTheHistory) {
    replay_controls c;
    c.frame_count = 3;
    step_replay(c);
    step_replay(c);
    EXPECT_EQ(c.frame, 2);
    step_replay(c);
    EXPECT_EQ(c.frame, 2) << "the last frame stays moving forward";
    // The first press only starts the wind from frame 2; the steps then go to 1, 0 and 0.
    press_replay_button(c, REPLAY_REWIND);
    step_replay(c);
    step_replay(c);
    step_replay(c);
    EXPECT_EQ(c.frame, 0) << "rewind at the first frame stays on it";
    press_replay_button(c, REPLAY_PAUSE);
    press_replay_button(c, REPLAY_PLAY);  // play lifts the pause
    step_replay(c);
    EXPECT_EQ(c.frame, 1);
    press_replay_button(c, REPLAY_PAUSE);
    step_replay(c);
    EXPECT_EQ(c.frame, 1) << "a paused replay stays on its frame";
}

TEST(ReplayControls, KeysAndPacing) {
    replay_controls c;
    c.frame_count = 10;
    EXPECT_EQ(replay_frame_wait(c), 15);
    // More presses than the range needs, so the limit is tested and not just the step.
    for (int i = 0; i < 50; ++i) replay_character(c, '=');
    EXPECT_EQ(replay_frame_wait(c), 0) << "beyond speed 45 a frame waits nothing";
    for (int i = 0; i < 80; ++i) replay_character(c, '-');
    EXPECT_EQ(c.speed, 1);
    EXPECT_EQ(replay_frame_wait(c), 45);
    replay_character(c, 'f');
    EXPECT_EQ(c.mode, REPLAY_FAST_FORWARD);
    // Winding ignores the speed: at speed 1 play waits 45, fast forward 0.
    EXPECT_EQ(replay_frame_wait(c), 0);
    replay_character(c, 'r');
    EXPECT_EQ(c.mode, REPLAY_REWIND);
    replay_character(c, 'p');
    EXPECT_EQ(c.paused, 1);
    replay_character(c, ' ');
    EXPECT_EQ(c.mode, REPLAY_PLAY);
    EXPECT_EQ(c.paused, 0);
    replay_character(c, 'b');
    EXPECT_EQ(c.mode, REPLAY_BACK);
    zoom_level = 8;
    replay_character(c, 'x');
    EXPECT_EQ(zoom_level, 8);
    // Repeated presses stop at 4, the lowest zoom.
    for (int i = 0; i < 6; ++i) replay_character(c, 'z');
    EXPECT_EQ(zoom_level, 4);
    zoom_level = 7;
    EXPECT_EQ(replay_character(c, 'q'), 0);
    EXPECT_EQ(c.running, 1);
    // Escape and carriage return each get fresh controls, because the first would already have
    // cleared running. The cast gives both list elements one type, which the loop needs.
    for (int32_t end : {27, int32_t{'\r'}}) {
        replay_controls e;
        replay_character(e, end);
        EXPECT_EQ(e.running, 0) << end;
    }
}

TEST(ReplayControls, BarClicks) {
    replay_controls c;
    c.frame_count = 10;
    show_replay_artillery = show_replay_objectives = 1;
    EXPECT_EQ(replay_bar_click(c, 30), 1);
    EXPECT_EQ(show_replay_artillery, 0);
    EXPECT_EQ(show_replay_objectives, 1);
    EXPECT_EQ(replay_bar_click(c, 100), 1);
    EXPECT_EQ(show_replay_objectives, 0);
    EXPECT_EQ(replay_bar_click(c, 150), 0) << "between the toggles and the buttons nothing";
    EXPECT_EQ(replay_bar_click(c, 192), 0);
    // Buttons are 69 pixels apart from x 193: 548 - 193 = 355, and 355 / 69 gives index 5, fast
    // forward.
    EXPECT_EQ(replay_bar_click(c, 193 + 69 * 5 + 10), 1);
    EXPECT_EQ(c.mode, REPLAY_FAST_FORWARD);
    EXPECT_EQ(replay_bar_click(c, 193 + 69 * 6 + 10), 0) << "past the sixth button";
    // Away from the last frame, so that stop pauses the wind instead of ending the replay.
    c.frame = 4;
    EXPECT_EQ(replay_bar_click(c, 193 + 69 * 3 + 1), 1);
    EXPECT_EQ(c.paused, 1) << "stop during the wind";
    EXPECT_EQ(c.running, 1);
    // The toggles outlive this test, so both are switched on again.
    show_replay_artillery = show_replay_objectives = 1;
}

}  // namespace
