/** @file text_field.cpp The text field's creation, text, measures, drawing, mouse and focus. */
#include "vorlak/dialog/text_field.h"

#include <algorithm>
#include <cstring>

#include "plat/input.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/control_defaults.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

// The timer's context is the field's own address, so the timer must be reset before the field goes
// away, as the destructor does.
void blink_field(intptr_t context) { reinterpret_cast<text_field*>(context)->blink(); }

}  // namespace

text_field::text_field() = default;

text_field::~text_field() {
    // The timer goes first, so that no blink can repaint a window that is being destroyed.
    caret_timer_.reset();
    drawn_window::destroy();
}

// Puts back the same values as the member initialisers in the class; a default changed in one
// place must be changed in the other.
void text_field::reset_fields() {
    text_[0] = '\0';
    max_length_ = 10;
    first_visible_ = 0;
    background_ = 255;
    frame_light_ = 0;
    frame_dark_ = 0;
    frame_width_ = 1;
    margin_ = 4;
    modifiers_ = 0;
    flags_ = 0;
    anchor_ = caret_ = 0;
    caret_shown_ = 0;
    file_name_ = false;
    press_x_ = -1;
}

void text_field::reset() {
    caret_timer_.reset();
    drawn_window::destroy();
    reset_fields();
}

// Starts from a clean field, so text and settings given earlier are lost, even when the parent is
// then refused. Text, colours and maximum length therefore have to be set after this call.
result text_field::create(int32_t x, int32_t y, int32_t width, int32_t height, window* parent, int32_t wrap) {
    reset();
    if (parent == nullptr) return INVALID_PARAM;
    if (parent->hwnd() == 0) return NOT_INITED;
    uint32_t style = WINDOW_CHILD;
    // Joins the focus order only where the parent lets its children take the focus.
    if (parent->allows_child_focus()) style |= WINDOW_FOCUS_CHILD;
    const result made = drawn_window::create_at(x, y, width, height, nullptr, style, parent);
    if (made != OK) return made;
    set_markup(*this, false);
    apply_control_defaults(*this);
    set_system_cursor(TEXT_FIELD_CURSOR);
    select_all();
    // Only sets the timer up; on_focus() starts and stops it.
    caret_timer_.set(blink_field, reinterpret_cast<intptr_t>(this), TEXT_FIELD_BLINK_MS, 5);
    flags_ = wrap != 0 ? 1 : 0;
    show();
    repaint();
    return OK;
}

result text_field::create_in_rect(const vorlak::rect* area, window* parent, int32_t wrap) {
    if (area == nullptr) return INVALID_PARAM;
    return create(area->left, area->top, rect_width(*area), rect_height(*area), parent, wrap);
}

result text_field::create_with_font(font* f, int32_t x, int32_t y, int32_t width, window* parent) {
    if (f == nullptr) return INVALID_PARAM;
    // The height is the font's size and one pixel above and below, so a font of size 16 makes a
    // field 18 high.
    const result made = create(x, y, width, f->size() + 2, parent, 0);
    if (made != OK) return made;
    set_fonts(*this, f, nullptr, nullptr);
    repaint();
    return OK;
}

int32_t text_field::length() const { return int32_t(std::strlen(text_)); }

// Shows the text from its start again and cuts it at the buffer's capacity. max_length_ is not
// applied here: it limits typing, not text put in by the program.
void text_field::set_text(const char* text) {
    first_visible_ = 0;
    text_[0] = '\0';
    if (text == nullptr) {
        anchor_ = caret_ = 0;
        return;
    }
    const size_t n = std::min(std::strlen(text), size_t(TEXT_FIELD_CAPACITY));
    std::memcpy(text_, text, n);
    text_[n] = '\0';
    anchor_ = 0;
    caret_ = int32_t(n);
    repaint();
}

// One byte of `size` is kept for the terminator: "hello" into 4 bytes gives "hel" and returns 3.
int32_t text_field::copy_text(char* out, int32_t size) const {
    if (out == nullptr || size <= 0) return 0;
    const int32_t n = std::min(length(), size - 1);
    std::memcpy(out, text_, size_t(n));
    out[n] = '\0';
    return n;
}

void text_field::select_all() {
    anchor_ = 0;
    caret_ = length();
    repaint();
}

// Does nothing without a window, which lets the setters and select_all() be used before the field
// is created.
void text_field::repaint() {
    if (hwnd() == 0) return;
    redraw();
    flush();
}

int32_t text_field::span_width(int32_t from, int32_t to) {
    if (to <= from) return 0;
    return text_width_n(*this, text_ + from, to - from);
}

int32_t text_field::text_area_width() const { return surface_width() - 2 * margin_; }

// Strictly less, because the caret is one pixel wide and needs that pixel inside the text area.
bool text_field::caret_in_view() { return span_width(first_visible_, caret_) < text_area_width(); }

// Scrolls by whole characters and no further than needed. The loop stops at the caret itself, so
// it ends even when the field is too narrow for one character.
void text_field::scroll_caret_into_view() {
    if (first_visible_ > caret_) first_visible_ = caret_;
    while (first_visible_ < caret_ && !caret_in_view()) ++first_visible_;
}

// When the parent has WINDOW_FOCUS_CHILD, the field's own focus is not enough and the parent must
// have the focus as well. Under other parents the field's own focus decides.
bool text_field::shows_selection() const {
    window* p = parent();
    if (p != nullptr && !(p->style() & WINDOW_FOCUS_CHILD)) return has_focus();
    return has_focus() && (p == nullptr || p->has_focus());
}

// Draws everything afresh: background, frame rings, caret, text, and then the selection as a
// recolouring of the pixels already there. The selection must therefore come after the text.
void text_field::draw() {
    if (hwnd() == 0 || !has_pixels()) return;
    if (palette* current = current_palette()) set_colors(current);
    surface::reset_clip();
    clear(background_);
    vorlak::rect r = bounds();
    for (int32_t i = 0; i < frame_width_; ++i) {
        draw_bevel(&r, frame_light_, frame_dark_);
        // Each ring is drawn one pixel inside the last.
        inflate_rect(r, -1, -1);
    }
    const int32_t size = font_size(*this);
    const int32_t y0 = (surface_height() - size) / 2;
    const int32_t style_colour = surface::text().colours[0];
    // A negative style colour cannot be drawn with, so colour 0 stands in for it.
    const int32_t text_colour = style_colour < 0 ? 0 : style_colour;
    const bool visible = shows_selection();
    if (caret_shown_ && visible) {
        const int32_t cx = margin_ + span_width(first_visible_, caret_);
        fill_rect_xywh(cx, y0, 1, size, text_colour);
    }
    const vorlak::rect area{margin_, 0, surface_width() - margin_, surface_height()};
    set_clip(&area);
    if (first_visible_ < length()) draw_string_vcentered(*this, text_ + first_visible_, &area);
    if (anchor_ != caret_ && visible) {
        int32_t x = 0, w = 0;
        if (caret_ < anchor_) {
            x = margin_ + span_width(first_visible_, caret_);
            // Starts at the first visible character when the selection begins further left, so the
            // scrolled-off part adds no width.
            w = span_width(std::max(caret_, first_visible_), anchor_);
        } else {
            const int32_t s = std::max(anchor_, first_visible_);
            x = margin_ + span_width(first_visible_, s);
            w = span_width(s, caret_);
        }
        // Inverted: background and text colours swap, by way of a third colour: the one after
        // the text colour, wrapping past 255, and never the background or text colour itself,
        // or the swap would paint the whole selection in one colour.
        int32_t spare = (text_colour + 1) & 0xFF;
        while (spare == (background_ & 0xFF) || spare == text_colour) spare = (spare + 1) & 0xFF;
        // Three steps, since a direct swap would merge the two colours. With background 255 and
        // text 0 the spare is 1: 255 becomes 1, 0 becomes 255, then 1 becomes 0.
        replace_colour_xywh(x, y0, w, size, background_, spare);
        replace_colour_xywh(x, y0, w, size, text_colour, background_);
        replace_colour_xywh(x, y0, w, size, spare, text_colour);
    }
    surface::reset_clip();
}

int32_t text_field::index_at(int32_t x) {
    const char* p = text_ + std::min(first_visible_, length());
    const int32_t n = int32_t(std::strlen(p));
    if (n == 0) return 0;
    // Starts at 1, so the first visible character counts as reached wherever the pointer is. With
    // characters 8 wide, margin 4 and x = 22 the loop stops at 3; nothing being scrolled off, a
    // caret at 5 gives 2 and a caret at 0 gives 3.
    int32_t i = 1;
    while (i < n && text_width_n(*this, p, i) <= x - margin_) ++i;
    // Left of the caret the character under the pointer stays outside the selection, right of
    // it inside: both counted in whole-text positions.
    return first_visible_ + i < caret_ ? first_visible_ + i - 1 : first_visible_ + i;
}

// Redirects the mouse to the field, so that a drag is followed until the release. The press point
// is kept even for a press in the margin, where the caret does not move.
void text_field::on_left_down(int32_t x, int32_t) {
    begin_mouse_redirect();
    press_x_ = x;
    if (x < margin_ || x > surface_width() - margin_) return;
    caret_ = index_at(x);
    // With Shift held the anchor stays, so the click extends the selection instead of starting a
    // new one.
    if (!plat::async_key_down(plat::VK_SHIFT)) anchor_ = caret_;
    repaint();
}

void text_field::on_mouse_move(int32_t x, int32_t) {
    // A move that has not left the press point is no drag (the caret would creep by one).
    if (mouse_redirect() != hwnd() || hwnd() == 0 || x == press_x_) return;
    if (x < margin_ || x > surface_width() - margin_) return;
    // The drag has begun: forgetting the press point lets the pointer come back over it and still
    // move the caret.
    press_x_ = -1;
    caret_ = index_at(x);
    repaint();
}

void text_field::on_left_up(int32_t x, int32_t) {
    end_mouse_redirect();
    // False for a plain click, whose caret was already placed on the press. Placing it again could
    // shift it by one, because index_at() depends on where the caret is.
    const bool moved = x != press_x_;
    press_x_ = -1;
    if (!moved) return;
    caret_ = index_at(x);
    repaint();
}

void text_field::blink() {
    caret_shown_ = caret_shown_ ? 0 : 1;
    repaint();
}

void text_field::on_focus(int32_t gained) {
    if (gained) {
        // Shown at once, so the caret is visible without waiting for the first blink.
        caret_shown_ = 1;
        caret_timer_.start();
    } else {
        caret_timer_.stop();
        caret_shown_ = 0;
    }
    repaint();
}

void text_field::focus_next() {
    window* p = parent();
    if (p == nullptr) return;
    // The focus order is circular: from the last field the focus comes back to the first,
    // with or without the wrap flag. (Putting the cursor on the first entry before stepping
    // would hand the focus to the second one.)
    window::focus_next();
}

}  // namespace vorlak
