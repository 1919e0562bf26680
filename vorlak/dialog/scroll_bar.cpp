/** @file scroll_bar.cpp The scroll bar's creation, range, looks, thumb geometry and drawing. */
#include "vorlak/dialog/scroll_bar.h"

#include <algorithm>

#include "plat/window.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

// Builds a scroll bar from its own window and two arrow child windows, and turns the position into
// thumb pixels at drawing time. create clears the fields, makes the window, sets the fields a
// second time and then places the arrows. draw calls thumb_rect, which leaves the placed rectangle
// in thumb_, where the mouse code tests against it. The key flag, the default images and the
// attached request are shared by all bars.
int32_t g_key_flag = 0;
// The one-shot request that the next bar be made inside its parent's frame window.
bool g_attached_request = false;
// Borrowed pointers: a bar copies them when constructed and again at each reset, so a new default
// reaches an existing bar only at its next reset.
sprite* g_default_images[4] = {nullptr, nullptr, nullptr, nullptr};

enum image_slot { LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3 };

}  // namespace

namespace detail {
void set_scroll_key_flag(int32_t value) { g_key_flag = value; }
}  // namespace detail

int32_t scroll_bar_size() { return SCROLL_BAR_THICKNESS; }
int32_t scroll_key_flag() { return g_key_flag; }

void set_default_scroll_images(sprite* left, sprite* up, sprite* right, sprite* down) {
    g_default_images[LEFT] = left;
    g_default_images[UP] = up;
    g_default_images[RIGHT] = right;
    g_default_images[DOWN] = down;
}

scroll_bar::scroll_bar() { std::copy(g_default_images, g_default_images + 4, images_); }

scroll_bar::~scroll_bar() { drawn_window::destroy(); }

// create runs this, so looks, callbacks and images set before create are lost; set them
// afterwards.
void scroll_bar::reset() {
    arrow1_.reset();
    arrow2_.reset();
    outline_ = -1;
    minimum_ = 0;
    maximum_ = 100;
    reversed_ = 0;
    position_ = 0;
    repeating_ = 0;
    repeat_start_ = last_step_ = 0;
    drag_point_ = -1;
    page_step_ = 2;
    page_direction_ = 0;
    thumb_ = {0, 0, 0, 0};
    arrow_face_ = 247;
    thickness_ = SCROLL_BAR_THICKNESS;
    trough_ = 7;
    bevel_width_ = 2;
    light_ = 255;
    dark_ = 248;
    std::copy(g_default_images, g_default_images + 4, images_);
    end_callback_ = change_callback_ = nullptr;
}

void scroll_bar::destroy() {
    drawn_window::destroy();
    const int32_t keep = id_;
    reset();
    id_ = keep;
}

// The id is what on_child_held compares later: 1 steps back, 2 steps forward.
result scroll_bar::make_arrow(scroll_arrow& a, int32_t id, int32_t x, int32_t y, sprite* image) {
    // One pixel stays free on each side: a 16-pixel bar gets 14-pixel arrows.
    const int32_t side = thickness_ - 2;
    const result made = a.create(image, nullptr, id, x, y, side, side, this, 0);
    if (made != OK) return made;
    a.set_face_color(arrow_face_);
    a.set_bevel_width(bevel_width_);
    a.set_light_color(light_);
    a.set_dark_color(dark_);
    a.set_outline_color(-1);
    a.set_min_press_ms(0);
    a.redraw();
    a.show();
    return OK;
}

namespace {

/// The room the thumb has between the arrows; a bar shorter than its two arrows has none,
/// and its range must still never end below its start.
int32_t initial_maximum(int32_t length, int32_t thickness) { return std::max(0, length - 2 * thickness); }

}  // namespace

result scroll_bar::create(int32_t x, int32_t y, int32_t width, int32_t height, window* parent, int32_t id) {
    const bool attached = g_attached_request;
    // Used up before the parameter checks, so that a failed call cannot turn a later, unrelated
    // bar into an attached one.
    g_attached_request = false;
    if (parent == nullptr || width == 0 || height == 0) return INVALID_PARAM;
    const plat::hwnd system_parent = attached ? parent->frame_hwnd() : parent->hwnd();
    if (system_parent == 0 || !plat::is_window(system_parent)) return NOT_INITED;
    reset();
    id_ = id;
    minimum_ = 0;
    // Equal sides count as vertical, as in is_horizontal.
    const bool horizontal = height < width;
    thickness_ = horizontal ? height : width;
    // A 200 by 16 bar gets the range 0 to 168; a length of 20 would give 20 - 32 = -12, which is
    // raised to 0.
    maximum_ = initial_maximum(horizontal ? width : height, thickness_);
    uint32_t style = WINDOW_CHILD | WINDOW_NO_CHILD_FOCUS;
    if (attached) style |= WINDOW_IN_PARENT_FRAME;
    const result made = drawn_window::create_at(x, y, width, height, nullptr, style, parent);
    if (made != OK) return made;
    // The window's creation went through destroy(): the fields are set again.
    id_ = id;
    thickness_ = horizontal ? height : width;
    maximum_ = initial_maximum(horizontal ? width : height, thickness_);
    reset_thumb();
    const int32_t length = horizontal ? width : height;
    // The far arrow stops one pixel short of the end: with length 200 and thickness 16 it starts
    // at 185 and covers 14 pixels, up to 198.
    const int32_t far = length - thickness_ + 1;
    result code = make_arrow(arrow1_, 1, 1, 1, images_[horizontal ? LEFT : UP]);
    if (code != OK) return code;
    code = make_arrow(arrow2_, 2, horizontal ? far : 1, horizontal ? 1 : far, images_[horizontal ? RIGHT : DOWN]);
    if (code != OK) return code;
    drag_point_ = -1;
    position_ = minimum_;
    redraw();
    show();
    return OK;
}

result scroll_bar::create_in_rect(const vorlak::rect* area, window* parent, int32_t id) {
    if (area == nullptr || parent == nullptr) {
        // create, which otherwise uses up the request, is not reached on this path.
        g_attached_request = false;
        return INVALID_PARAM;
    }
    return create(area->left, area->top, rect_width(*area), rect_height(*area), parent, id);
}

result scroll_bar::create_vertical(int32_t x, int32_t y, int32_t length, window* parent, int32_t id) {
    if (length == 0 || parent == nullptr) {
        g_attached_request = false;
        return INVALID_PARAM;
    }
    return create(x, y, scroll_bar_size(), length, parent, id);
}

result scroll_bar::create_horizontal(int32_t x, int32_t y, int32_t length, window* parent, int32_t id) {
    if (length == 0 || parent == nullptr) {
        g_attached_request = false;
        return INVALID_PARAM;
    }
    return create(x, y, length, scroll_bar_size(), parent, id);
}

result scroll_bar::create_vertical_attached(int32_t x, int32_t y, int32_t length, window* parent, int32_t id) {
    g_attached_request = true;
    return create_vertical(x, y, length, parent, id);
}

result scroll_bar::create_horizontal_attached(int32_t x, int32_t y, int32_t length, window* parent, int32_t id) {
    g_attached_request = true;
    return create_horizontal(x, y, length, parent, id);
}

void scroll_bar::repaint() {
    if (hwnd() == 0) return;
    redraw();
    flush();
}

// Equal ends take the second branch and give an empty reversed range, which thumb_rect handles
// without dividing. With first 100 and last 0 the fields become 0 to 100, and position_ 0 is
// reported as 100.
void scroll_bar::set_range(int32_t first, int32_t last) {
    if (first < last) {
        minimum_ = first;
        maximum_ = last;
        reversed_ = 0;
    } else {
        minimum_ = last;
        maximum_ = first;
        reversed_ = 1;
    }
    position_ = minimum_;
    if (hwnd() != 0) redraw();
}

void scroll_bar::set_position(int32_t value) {
    if (window* p = parent()) set_current_window(p);
    const int32_t v = std::clamp(value, minimum_, maximum_);
    // position_ counts from the left or top even on a reversed bar: in a range of 0 to 100 the
    // value 30 is stored as 70.
    position_ = reversed_ ? minimum_ + maximum_ - v : v;
    repaint();
}

void scroll_bar::set_arrow_face(int32_t colour) {
    arrow_face_ = colour;
    restyle_arrows([=](scroll_arrow& a) { a.set_face_color(colour); });
}

// draw uses the same width for the thumb's bevel, but only the arrows are redrawn here; the thumb
// follows when the bar is next drawn. The light and dark colours work the same way.
void scroll_bar::set_bevel_width(int32_t width) {
    bevel_width_ = width;
    restyle_arrows([=](scroll_arrow& a) { a.set_bevel_width(width); });
}

void scroll_bar::set_light(int32_t colour) {
    light_ = colour;
    restyle_arrows([=](scroll_arrow& a) { a.set_light_color(colour); });
}

void scroll_bar::set_dark(int32_t colour) {
    dark_ = colour;
    restyle_arrows([=](scroll_arrow& a) { a.set_dark_color(colour); });
}

// An outline takes one pixel from each side of the thumb, so the thumb's size is worked out again.
void scroll_bar::set_outline(int32_t colour) {
    outline_ = colour;
    reset_thumb();
}

// Changes the thumb's size only; the next on_size derives the thickness from the window again.
void scroll_bar::set_thickness(int32_t pixels) {
    thickness_ = pixels;
    reset_thumb();
}

void scroll_bar::set_left_image(sprite* image) {
    images_[LEFT] = image;
    // arrow1_ is the left arrow only on a horizontal bar; on a vertical one it shows the up image.
    if (hwnd() != 0 && is_horizontal()) arrow1_.set_image(image);
}

void scroll_bar::set_right_image(sprite* image) {
    images_[RIGHT] = image;
    if (hwnd() != 0 && is_horizontal()) arrow2_.set_image(image);
}

void scroll_bar::set_up_image(sprite* image) {
    images_[UP] = image;
    if (hwnd() != 0 && surface_width() < surface_height()) arrow1_.set_image(image);
}

void scroll_bar::set_down_image(sprite* image) {
    images_[DOWN] = image;
    if (hwnd() != 0 && surface_width() < surface_height()) arrow2_.set_image(image);
}

void scroll_bar::reset_thumb() {
    thumb_ = {0, 0, thickness_, thickness_};
    if (outline_ != -1) inflate_rect(thumb_, -1, -1);
}

// thumb_ still holds the last placed rectangle, so it is first moved back to the origin; otherwise
// the offsets would add up from call to call. With length 200, a 16-pixel thumb, no outline and
// range 0 to 168, the travel is 200 - 48 - 1 = 151. Position 84 gives 17 + 84 * 151 / 168 = 92,
// and the maximum gives 168, so the thumb ends at 184, just before the far arrow at 185.
vorlak::rect scroll_bar::thumb_rect() {
    vorlak::rect r = thumb_;
    offset_rect(r, -r.left, -r.top);
    if (outline_ != -1) offset_rect(r, 1, 1);
    const int32_t s = rect_width(r);
    const int32_t o = r.left;
    const int32_t L = length();
    int32_t offset = 0;
    if (drag_point_ == -1) {
        offset = s + 1;
        // The travel can be negative on a bar shorter than its arrows and thumb: the thumb
        // then stays at the start instead of moving backwards.
        const int64_t travel = std::max<int64_t>(0, int64_t(L) - 3 * int64_t(s) - 1 - 2 * int64_t(o));
        const int64_t span = int64_t(maximum_) - int64_t(minimum_);
        // The product is taken in 64 bits because a wide range times the travel can exceed 32.
        if (span > 0) offset += int32_t((int64_t(position_) - minimum_) * travel / span);
    } else {
        const int32_t low = s + o, high = L - 2 * (s + o);
        // During a drag the thumb is centred on the pointer and held between the arrows. On a bar
        // without room, high falls below low and the outer max picks low.
        offset = drag_point_ + s / 2;
        offset = std::max(low, std::min(offset, high));
        // Good for one call: without a new drag move the next call places the thumb by its
        // position.
        drag_point_ = -1;
    }
    if (is_horizontal())
        offset_rect(r, offset, 0);
    else
        offset_rect(r, 0, offset);
    thumb_ = r;
    return r;
}

void scroll_bar::draw() {
    if (hwnd() == 0 || !has_pixels()) return;
    if (palette* current = current_palette()) set_colors(current);
    surface::reset_clip();
    clear(trough_);
    vorlak::rect whole = bounds();
    if (outline_ != -1) draw_flat_frame(&whole, outline_);
    // The loop below shrinks this copy, while thumb_ keeps the full rectangle for hit tests.
    vorlak::rect t = thumb_rect();
    fill_rect(&t, trough_);
    for (int32_t i = 0; i < bevel_width_; ++i) {
        draw_bevel(&t, light_, dark_);
        inflate_rect(t, -1, -1);
    }
}

void scroll_bar::on_size(int32_t width, int32_t height) {
    thickness_ = std::min(width, height);
    reset_thumb();
    // Without a second arrow window only the thickness and the thumb are updated.
    if (arrow2_.hwnd() == 0) return;
    const int32_t side = thickness_ - 2;
    arrow2_.resize(side, side, 1);
    // Same placing as in create: a bar resized to 300 by 16 has its far arrow at 285.
    if (height < width)
        arrow2_.move(width - thickness_ + 1, 1);
    else
        arrow2_.move(1, height - thickness_ + 1);
}

}  // namespace vorlak
