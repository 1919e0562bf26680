/** @file control.h A small drawn window that can be pressed with the mouse or Space and tells its parent; and the text button. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class font;

/// The library's constants for a new control.
constexpr int32_t CONTROL_FACE_COLOR = 247;
constexpr int32_t CONTROL_LIGHT_COLOR = 7;
constexpr int32_t CONTROL_DARK_COLOR = 248;
constexpr int32_t CONTROL_BEVEL_WIDTH = 2;
constexpr int32_t CONTROL_OUTLINE_COLOR = 0;
constexpr uint32_t CONTROL_MIN_PRESS_MS = 125;
/// The virtual key that presses a focused control.
constexpr int32_t CONTROL_PRESS_KEY = 32;

using click_callback = void (*)(int32_t id);

/**
 * A child drawn window with an id that reports to its parent, with that id, through the
 * parent's event slots: on_child_pressed when it is pressed (also again after the pointer
 * comes back in), on_child_held once per pass of the message loop while held inside,
 * on_command and then the click callback for a click, on_child_released when it lets go. A
 * mouse press stays visible at least min_press_ms. Space presses a focused control: one
 * command per typed space, no pressed, held or released notices.
 */
class control : public drawn_window {
public:
    control();
    ~control() override;

    /// Makes the control under `parent` (inside its frame window when `in_parent_frame` is not
    /// 0, else in its focus order unless the parent refuses child focus) and shows it. 3
    /// without a parent, 4 when the text cannot be copied, else the window creation's code.
    result create(const char* text, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, window* parent,
                  int32_t in_parent_frame);
    /// A control as high as the font's size x 7 / 4, with the font in style 0. 3 without a font.
    result create_text_button(font* f, const char* text, int32_t id, int32_t x, int32_t y, int32_t width,
                              window* parent, int32_t in_parent_frame);
    /// create() at the rectangle; 3 for a null rectangle.
    result create_in_rect(const char* text, int32_t id, const vorlak::rect* area, window* parent,
                          int32_t in_parent_frame);
    /// Destroys the window and puts every field back to its constructed value.
    void destroy() override;

    /// Keeps a copy of the text (null: none); 4 when it cannot be copied (then no text).
    /// Nothing is redrawn.
    result set_text(const char* text);
    const char* caption() const { return text_; }
    /// The surface's fonts (see set_fonts of the text drawing), then redraw; that result.
    result set_fonts(font* font0, font* font1, font* font2);
    /// Text styles of a created control; nothing is redrawn.
    void set_plain_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_brace_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);
    void set_bracket_style(int32_t colour, int32_t shadow_colour, int32_t shadow_dx, int32_t shadow_dy);

    // Each setter returns the previous value; nothing is redrawn.
    int32_t set_face_color(int32_t value) { return swap_field(face_color_, value); }
    int32_t set_alt_color(int32_t value) { return swap_field(alt_color_, value); }
    int32_t set_light_color(int32_t value) { return swap_field(light_color_, value); }
    int32_t set_dark_color(int32_t value) { return swap_field(dark_color_, value); }
    int32_t set_bevel_width(int32_t value) { return swap_field(bevel_width_, value); }
    int32_t set_outline_color(int32_t value) { return swap_field(outline_color_, value); }
    /// 0 keeps the parent's on_child_held and on_command from being called; other values
    /// call them again.
    void set_notify_parent(int32_t flag) { silent_ = flag == 0 ? 1 : 0; }
    void set_click_callback(click_callback fn) { click_callback_ = fn; }
    void set_min_press_ms(uint32_t ms) { min_press_ms_ = ms; }

    int32_t is_pressed() const { return pressed_; }
    int32_t id() const { return id_; }
    int32_t face_color() const { return face_color_; }
    int32_t alt_color() const { return alt_color_; }
    int32_t light_color() const { return light_color_; }
    int32_t dark_color() const { return dark_color_; }
    int32_t bevel_width() const { return bevel_width_; }
    int32_t outline_color() const { return outline_color_; }
    int32_t silent() const { return silent_; }
    uint32_t min_press_ms() const { return min_press_ms_; }
    uint32_t press_time() const { return press_time_; }

    // Event slots.
    void on_mouse_move(int32_t x, int32_t y) override;
    void on_click(int32_t x, int32_t y) override;
    void on_left_down(int32_t x, int32_t y) override;
    void on_left_up(int32_t x, int32_t y) override;
    int32_t on_char(int32_t character, int32_t key) override;
    int32_t on_key_down(int32_t key) override;
    int32_t on_key_up(int32_t key) override;
    void on_focus(int32_t gained) override;

protected:
    /// Shows the new pressed state: redraw, then flush. False when that destroyed the control.
    bool show_state();

    int32_t id_ = 0;
    char* text_ = nullptr;
    int32_t face_color_ = CONTROL_FACE_COLOR;
    int32_t light_color_ = CONTROL_LIGHT_COLOR;
    int32_t dark_color_ = CONTROL_DARK_COLOR;
    int32_t bevel_width_ = CONTROL_BEVEL_WIDTH;
    int32_t outline_color_ = CONTROL_OUTLINE_COLOR;
    int32_t alt_color_ = 0;
    int32_t pressed_ = 0;
    uint32_t min_press_ms_ = CONTROL_MIN_PRESS_MS;
    uint32_t press_time_ = 0;
    int32_t silent_ = 0;
    click_callback click_callback_ = nullptr;

private:
    static int32_t swap_field(int32_t& field, int32_t value) {
        const int32_t before = field;
        field = value;
        return before;
    }
    void reset_fields();
};

/// A control drawn as a bevelled face with its text centred: text in braces takes text style
/// 1, in square brackets style 2.
class button : public control {
public:
    ~button() override;
    void draw() override;
};

/// The system's millisecond clock.
uint32_t now_ms();

}  // namespace vorlak
