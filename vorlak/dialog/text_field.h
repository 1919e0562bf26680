/** @file text_field.h The library's single-line text input: a bevelled box with a caret, a selection, keys and mouse. */
#pragma once
#include <cstdint>

#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/core/timer.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class font;

/// Longest text a field holds (the buffer keeps one more byte for the terminator).
constexpr int32_t TEXT_FIELD_CAPACITY = 255;
/// The caret's blink period.
constexpr uint32_t TEXT_FIELD_BLINK_MS = 500;
/// The system pointer over a text field (the I-beam).
constexpr int32_t TEXT_FIELD_CURSOR = 32513;

/**
 * One line of Windows-1252 text. Typing takes the printable characters 32-126 and 160-255
 * (a file-name field only 32-126); input beyond the limits sounds the beep and changes
 * nothing. The owner reads the text directly and sets it with set_text; the field sends no
 * notices.
 */
class text_field : public drawn_window {
public:
    text_field();
    ~text_field() override;

    /// Back to the constructed values: empty text, defaults, no window, the caret timer reset.
    void reset();
    /// 3 without a parent, 7 when the parent has no system window, else the window's code.
    /// The field joins the parent's focus order unless the parent refuses child focus;
    /// `wrap` non-zero makes Tab from the last field go back to the first.
    result create(int32_t x, int32_t y, int32_t width, int32_t height, window* parent, int32_t wrap);
    result create_in_rect(const vorlak::rect* area, window* parent, int32_t wrap);
    /// A field as high as the font's size + 2 whose text takes that font; 3 without a font.
    result create_with_font(font* f, int32_t x, int32_t y, int32_t width, window* parent);

    /// Replaces the text (at most 255 characters) and selects all of it; null empties it.
    void set_text(const char* text);
    const char* text() const { return text_; }
    /// Copies the text into `out` of `size` bytes, cut to fit and always terminated (nothing
    /// for a null `out` or a size of 0); the length copied.
    int32_t copy_text(char* out, int32_t size) const;
    void select_all();

    void set_max_length(int32_t n) { max_length_ = n; }
    void set_background(int32_t colour) { background_ = colour; }
    void set_frame_light(int32_t colour) { frame_light_ = colour; }
    void set_frame_dark(int32_t colour) { frame_dark_ = colour; }
    void set_frame_width(int32_t rings) { frame_width_ = rings; }
    void set_margin(int32_t pixels) { margin_ = pixels; }
    /// A file-name field takes only the characters 32-126.
    void set_file_name_field(bool on) { file_name_ = on; }

    int32_t max_length() const { return max_length_; }
    int32_t first_visible() const { return first_visible_; }
    int32_t anchor() const { return anchor_; }
    int32_t caret() const { return caret_; }
    bool caret_shown() const { return caret_shown_ != 0; }
    bool wrap_focus() const { return (flags_ & 1) != 0; }
    /// Whether the field shows its selection and caret now (see the focus rule in the source).
    bool shows_selection() const;
    /// The character index a click at x (field pixels) puts the caret on.
    int32_t index_at(int32_t x);
    /// Turns the caret on or off and repaints (the caret timer calls it).
    void blink();

    // Event slots.
    void on_mouse_move(int32_t x, int32_t y) override;
    void on_left_down(int32_t x, int32_t y) override;
    void on_left_up(int32_t x, int32_t y) override;
    int32_t on_char(int32_t character, int32_t key) override;
    int32_t on_key_down(int32_t key) override;
    void on_focus(int32_t gained) override;
    void focus_next() override;
    void draw() override;

private:
    int32_t length() const;
    /// Width of the characters from index `from` to `to` (0 when to <= from).
    int32_t span_width(int32_t from, int32_t to);
    int32_t text_area_width() const;
    bool caret_in_view();
    void scroll_caret_into_view();
    void repaint();
    void erase_selection();
    /// Whether a text of `n` characters takes no further character.
    bool cannot_grow(int32_t n) const;
    void reset_fields();

    char text_[TEXT_FIELD_CAPACITY + 1] = {};
    int32_t max_length_ = 10;
    int32_t first_visible_ = 0;
    int32_t background_ = 255;
    int32_t frame_light_ = 0;
    int32_t frame_dark_ = 0;
    int32_t frame_width_ = 1;
    int32_t margin_ = 4;
    int32_t modifiers_ = 0;  // bit 0 Shift, bit 1 Ctrl, of the last key
    int32_t flags_ = 0;      // bit 0: wrap the focus
    int32_t anchor_ = 0;
    int32_t caret_ = 0;
    int32_t caret_shown_ = 0;
    bool file_name_ = false;
    int32_t press_x_ = -1;  // where the button went down; a release there keeps the caret
    timer caret_timer_;
};

}  // namespace vorlak
