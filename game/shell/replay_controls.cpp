/** @file replay_controls.cpp The replay's video-recorder controls: buttons, keys, stepping and pacing over the frames of the history. */
#include "game/battle/battle_services.h"
#include "game/shell/history.h"
#include "game/shell/replay.h"

// Both toggles live outside replay_controls, so a choice made in one replay still holds in the
// next, while mode, speed and frame start afresh.
int32_t show_replay_artillery = 1;
int32_t show_replay_objectives = 1;
int32_t replay_running = 0;

namespace {

int32_t last_frame(const replay_controls& c) { return c.frame_count > 0 ? c.frame_count - 1 : 0; }
bool in_middle(const replay_controls& c) { return c.frame > 0 && c.frame < last_frame(c); }

// Clears the pause as well, so a caller that wants to stand still must set paused after this call.
void go(replay_controls& c, int32_t mode, int32_t direction) {
    c.mode = mode;
    c.direction = direction;
    c.paused = 0;
}

}  // namespace

// A frame counts only once its closing word is found; unit words after the last one are dropped.
// For unit, unit, closing, unit, closing, unit the result is 0 and 3.
std::vector<int32_t> history_frame_starts(const int32_t* words, int32_t count) {
    std::vector<int32_t> starts;
    int32_t start = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<uint32_t>(words[i]) < HISTORY_CLOSING) continue;
        starts.push_back(start);
        start = i + 1;
    }
    return starts;
}

void press_replay_button(replay_controls& c, int32_t button) {
    switch (button) {
    case REPLAY_REWIND:
        // Pressed again while rewinding: straight to the first frame.
        if (c.mode == REPLAY_REWIND && !c.paused) c.frame = 0;
        go(c, REPLAY_REWIND, -1);
        break;
    case REPLAY_BACK:
        // Going back from the first frame starts at the last one, as play from the last frame
        // starts at the first.
        if (c.frame == 0) c.frame = last_frame(c);
        go(c, REPLAY_BACK, -1);
        break;
    case REPLAY_PAUSE:
        if (!c.paused) {
            c.paused = 1;
        } else {
            // Resuming follows the direction, not the mode, so a paused rewind goes on as back and
            // a paused fast forward as play, both at the paced speed.
            go(c, c.direction < 0 ? REPLAY_BACK : REPLAY_PLAY, c.direction < 0 ? -1 : 1);
        }
        break;
    case REPLAY_STOP:
        // In the middle of a wind the stop button only stops the wind.
        if ((c.mode == REPLAY_REWIND || c.mode == REPLAY_FAST_FORWARD) && !c.paused && in_middle(c)) {
            go(c, REPLAY_PLAY, 1);
            // Must follow go, which clears it. The direction is now forward, so the next pause
            // press plays on even after a rewind.
            c.paused = 1;
        } else {
            c.running = 0;
        }
        break;
    case REPLAY_PLAY:
        if (c.frame >= last_frame(c)) c.frame = 0;
        go(c, REPLAY_PLAY, 1);
        break;
    case REPLAY_FAST_FORWARD:
        // Tested before go sets the mode; otherwise the first press would already jump to the end.
        if (c.mode == REPLAY_FAST_FORWARD && !c.paused) c.frame = last_frame(c);
        go(c, REPLAY_FAST_FORWARD, 1);
        break;
    default: break;
    }
}

// A control at its limit still returns 1, so the frame is drawn again without a step. Speed has no
// upper limit here: above 45 the wait becomes 0.
int32_t replay_character(replay_controls& c, int32_t ch) {
    switch (ch) {
    case '\r': case '\n': case 27: c.running = 0; return 1;
    case ' ': press_replay_button(c, REPLAY_PLAY); return 1;
    case 'b': press_replay_button(c, REPLAY_BACK); return 1;
    case 'f': press_replay_button(c, REPLAY_FAST_FORWARD); return 1;
    case 'p': press_replay_button(c, REPLAY_PAUSE); return 1;
    case 'r': press_replay_button(c, REPLAY_REWIND); return 1;
    case '-': if (c.speed > 1) --c.speed; return 1;
    case '=': ++c.speed; return 1;
    case 'x': if (zoom_level < 8) ++zoom_level; return 1;
    case 'z': if (zoom_level > 4) --zoom_level; return 1;
    default: return 0;
    }
}

// At either end the frame stays and the mode is kept, so the replay goes on until it is told to
// stop.
void step_replay(replay_controls& c) {
    if (c.paused) return;
    const int32_t next = c.frame + c.direction;
    if (next < 0 || next > last_frame(c)) return;
    c.frame = next;
}

int32_t replay_frame_wait(const replay_controls& c) {
    if (c.mode == REPLAY_REWIND || c.mode == REPLAY_FAST_FORWARD) return 0;
    // Whole division: speed 3 waits 15 hundredths, speed 4 waits 11.
    return 45 / (c.speed > 0 ? c.speed : 1);
}

int32_t replay_bar_click(replay_controls& c, int32_t x) {
    if (x < 127) {
        if (x > 64) show_replay_objectives = !show_replay_objectives;
        else show_replay_artillery = !show_replay_artillery;
        return 1;
    }
    if (x < 193) return 0;
    // A click at x 400 gives 207 / 69 = 3, the stop button. From x 607 the result is 6 or more,
    // which is the clock's box and is refused.
    const int32_t button = (x - 193) / 69;
    if (button > 5) return 0;
    press_replay_button(c, button);
    return 1;
}
