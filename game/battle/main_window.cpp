/** @file main_window.cpp The main window's event slots. */
#include "game/battle/main_window.h"

#include <cstdio>
#include <cstdlib>

#include "game/battle/harness.h"
#include "game/battle/input_record.h"
#include "plat/screen.h"

// Window events become stored values here: clicks go through store_click into input_record, while
// keys and held buttons go to key_state. Screens pump messages and then read those records. The
// close request is the exception and ends the process at once.
main_window_class main_window;
vorlak::palette main_palette;

void present_screen() {
    main_window.flush();
    plat::present();
}

namespace {

// Integer division drops the fraction: pixel 799 becomes 319, the last design column.
int32_t design(int32_t pixel) { return pixel * 2 / 5; }

}  // namespace

void store_click(int32_t x, int32_t y, int32_t button, int32_t double_click) {
    input_record.design_x = design(x);
    input_record.design_y = design(y);
    input_record.pixel_x = x;
    input_record.pixel_y = y;
    input_record.button = button;
    input_record.fresh = 1;
    input_record.double_click = double_click;
}

void main_window_class::on_close() {
    // The system asked to close: the program ends here, without its shutdown.
    checkpoint("closed");
    // The checkpoint must come first to be in the dump, and the flush must precede _Exit, which
    // runs no destructors or exit handlers and need not write out buffered output.
    harness_finish(3);
    std::fflush(nullptr);
    std::_Exit(3);
}

void main_window_class::on_click(int32_t x, int32_t y) { store_click(x, y, 1, 0); }

void main_window_class::on_left_down(int32_t x, int32_t y) {
    // Each button has its own bit, so releasing one leaves the other held, but both share one
    // press point, which the later press overwrites.
    key_state.mouse_held |= 1;
    input_record.press_x = design(x);
    input_record.press_y = design(y);
}

void main_window_class::on_left_up(int32_t, int32_t) { key_state.mouse_held &= ~1; }

void main_window_class::on_right_click(int32_t x, int32_t y) { store_click(x, y, 2, 0); }

void main_window_class::on_right_down(int32_t x, int32_t y) {
    key_state.mouse_held |= 2;
    input_record.press_x = design(x);
    input_record.press_y = design(y);
}

void main_window_class::on_right_up(int32_t, int32_t) { key_state.mouse_held &= ~2; }

int32_t main_window_class::on_char(int32_t character, int32_t key) {
    key_state.last_key = key;
    // Keypad digits are keys (navigation), never characters.
    key_state.last_char = key >= 96 && key <= 105 ? 0 : character;
    // Shift is 0x10000 and Enter 0x0D; with Ctrl added the key is 0x3000D and does not match.
    key_state.shift_enter = key == 0x1000D ? 1 : 0;
    return 1;
}

int32_t main_window_class::on_key_down(int32_t key) {
    key_state.last_key = key;
    return 0;
}

int32_t main_window_class::on_key_up(int32_t) { return 0; }

void main_window_class::on_left_double_click(int32_t x, int32_t y) { store_click(x, y, 1, 1); }

void main_window_class::on_right_double_click(int32_t x, int32_t y) { store_click(x, y, 2, 1); }
