/** @file zoom_box.h The box that grows from a point with the tutor's picture (tutorials, tips and the objectives fly-over), and puts the screen back when it closes. */
#pragma once
#include <cstdint>

namespace vorlak {
class sprite;
class surface;
}

struct zoom_box_state {
    int32_t shown = 0;
    int32_t x = 0, y = 0;          ///< centre
    int32_t width = 0, height = 0;
    int32_t step = 0;
    vorlak::sprite* picture = nullptr;
    uint8_t colours[256] = {};
    vorlak::surface* target = nullptr;  ///< the main window's surface
};

namespace zoom_box {
/// Grows a box of width x height (-1: the picture's size) around (x, y) in 6 steps.
void open(int32_t x, int32_t y, int32_t width, int32_t height);
/// Shrinks it in 5 steps and puts the saved background back.
void close();
/// One step: the background restored, the picture drawn into the square of half-size
/// `half` around the centre, the area shown.
void draw_step(int32_t half);
zoom_box_state& state();
/// Step pause in milliseconds (tests set 0, and put back what they found).
void set_step_ms(int32_t ms);
int32_t step_ms();
}  // namespace zoom_box
