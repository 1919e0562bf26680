/** @file scroll_bar.h The library's scroll bar: a trough with an arrow button at each end and a square thumb for a position in a range. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/dialog/image_button.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class sprite;

/// The standard thickness of the library's scroll bars in pixels; the window core's own bars,
/// the list box's layout and every other user read it through scroll_bar_size().
constexpr int32_t SCROLL_BAR_THICKNESS = 16;
int32_t scroll_bar_size();

/// A held arrow or a press in the trough waits this long after its first step (the trough
/// twice as long), then steps once per SCROLL_REPEAT_INTERVAL_MS on the library clock.
constexpr int32_t SCROLL_REPEAT_DELAY_MS = 250;
constexpr uint32_t SCROLL_REPEAT_INTERVAL_MS = 50;

/// 1 after the last scroll action came from the keyboard, 0 after a mouse or arrow action.
int32_t scroll_key_flag();

/// The arrow images every new or reset bar takes (left, up, right, down; null for none).
/// The library's start-up sets the glyphs of its picture.
void set_default_scroll_images(sprite* left, sprite* up, sprite* right, sprite* down);

/**
 * Horizontal when its height is below its width, else vertical. The position is kept in
 * left-to-right (top-to-bottom) terms; a bar whose range was given high end first reports
 * minimum + maximum - position. Changes during an action go to the parent's on_scroll and the
 * change callback; the end of an action to the parent's on_scroll_end and the end callback,
 * each with (id, reported position), the parent being the current window.
 */
class scroll_bar : public drawn_window {
public:
    scroll_bar();
    ~scroll_bar() override;

    /// 3 without a parent or with a zero width or height, 7 when the parent has no system
    /// window, else the window's or an arrow's creation code. The range becomes 0 to the
    /// length less two thicknesses.
    result create(int32_t x, int32_t y, int32_t width, int32_t height, window* parent, int32_t id);
    result create_in_rect(const vorlak::rect* area, window* parent, int32_t id);
    /// Standard thickness; 3 without a length or a parent.
    result create_vertical(int32_t x, int32_t y, int32_t length, window* parent, int32_t id);
    result create_horizontal(int32_t x, int32_t y, int32_t length, window* parent, int32_t id);
    /// The same inside the parent's frame window: a window's own bars.
    result create_vertical_attached(int32_t x, int32_t y, int32_t length, window* parent, int32_t id);
    result create_horizontal_attached(int32_t x, int32_t y, int32_t length, window* parent, int32_t id);
    /// Every field back to the defaults (the id stays), callbacks none, arrows destroyed.
    void reset();
    void destroy() override;

    /// first < last: that range; otherwise reversed (minimum = last). The position goes to
    /// the start (reported: first). Repaints.
    void set_range(int32_t first, int32_t last);
    /// Clamped to the range (mirrored on a reversed bar); repaints; reports nothing.
    void set_position(int32_t value);
    void set_page_step(int32_t step) { page_step_ = step; }
    void set_step(int32_t step) { set_page_step(step); }
    /// The reported position.
    int32_t position() const { return reported(); }

    void set_arrow_face(int32_t colour);
    void set_bevel_width(int32_t width);
    void set_light(int32_t colour);
    void set_dark(int32_t colour);
    void set_outline(int32_t colour);
    void set_thickness(int32_t pixels);
    void set_left_image(sprite* image);
    void set_right_image(sprite* image);
    void set_up_image(sprite* image);
    void set_down_image(sprite* image);
    void set_end_callback(scroll_callback fn) { end_callback_ = fn; }
    void set_change_callback(scroll_callback fn) { change_callback_ = fn; }

    bool is_horizontal() const { return surface_height() < surface_width(); }
    int32_t id() const { return id_; }
    int32_t minimum() const { return minimum_; }
    int32_t maximum() const { return maximum_; }
    bool reversed() const { return reversed_ != 0; }
    int32_t page_step() const { return page_step_; }
    int32_t thickness() const { return thickness_; }
    int32_t outline() const { return outline_; }
    /// Where the thumb stands now (bar pixels); the drag point is used up by asking.
    vorlak::rect thumb_rect();
    scroll_arrow& arrow(int32_t which) { return which == 1 ? arrow1_ : arrow2_; }

    // Event slots.
    void on_size(int32_t width, int32_t height) override;
    void on_mouse_move(int32_t x, int32_t y) override;
    void on_click(int32_t x, int32_t y) override;
    void on_left_down(int32_t x, int32_t y) override;
    void on_left_up(int32_t x, int32_t y) override;
    int32_t on_char(int32_t character, int32_t key) override;
    void on_child_held(int32_t id) override;
    void on_command(int32_t id) override;
    void draw() override;

private:
    /// Gives both arrows a new look, then repaints them.
    template <typename Change>
    void restyle_arrows(Change change) {
        change(arrow1_);
        change(arrow2_);
        arrow1_.redraw();
        arrow2_.redraw();
    }
    int32_t reported() const { return reversed_ ? minimum_ + maximum_ - position_ : position_; }
    int32_t length() const { return is_horizontal() ? surface_width() : surface_height(); }
    void reset_thumb();
    void report_change();
    void report_end();
    /// True when a step of the running repeat is due now (and notes it); `delay` before the
    /// first repeat.
    bool repeat_due(int32_t delay);
    void repaint();
    result make_arrow(scroll_arrow& a, int32_t id, int32_t x, int32_t y, sprite* image);

    int32_t id_ = 0;
    int32_t outline_ = -1;
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t reversed_ = 0;
    int32_t position_ = 0;
    int32_t repeating_ = 0;  // 0 none, 1 waiting out the delay, 2 repeating
    uint32_t repeat_start_ = 0;
    uint32_t last_step_ = 0;
    int32_t drag_point_ = -1;
    int32_t page_step_ = 2;
    int32_t page_direction_ = 0;
    vorlak::rect thumb_{0, 0, 0, 0};
    int32_t arrow_face_ = 247;
    int32_t thickness_ = SCROLL_BAR_THICKNESS;
    int32_t trough_ = 7;
    int32_t bevel_width_ = 2;
    int32_t light_ = 255;
    int32_t dark_ = 248;
    sprite* images_[4] = {nullptr, nullptr, nullptr, nullptr};  // left, up, right, down
    scroll_arrow arrow1_;
    scroll_arrow arrow2_;
    scroll_callback end_callback_ = nullptr;
    scroll_callback change_callback_ = nullptr;
};

}  // namespace vorlak
