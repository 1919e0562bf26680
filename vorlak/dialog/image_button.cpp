/** @file image_button.cpp The image button's creation and drawing. */
#include "vorlak/dialog/image_button.h"

#include "vorlak/core/rect.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

// Draws a push button with a picture on its face and keeps that picture across the control's
// creation. draw() works inwards on one rectangle that shrinks with each ring and puts the text in
// what is left. The sprite is only pointed to, so it has to outlive the button or be replaced
// first.
image_button::image_button() = default;
image_button::~image_button() { image_ = nullptr; }
scroll_arrow::~scroll_arrow() = default;

void image_button::reset() {
    image_ = nullptr;
    control::destroy();
}

result image_button::create(sprite* image, const char* text, int32_t id, int32_t x, int32_t y, int32_t width,
                            int32_t height, window* parent, int32_t flags) {
    image_ = image;
    const result made = control::create(text, id, x, y, width, height, parent, flags);
    // control::create clears the control before it makes the window; the image stays.
    image_ = image;
    if (made == OK) {
        redraw();
        flush();
    }
    return made;
}

result image_button::create_sized(sprite* image, const char* text, int32_t id, int32_t x, int32_t y, window* parent,
                                  int32_t flags) {
    if (image == nullptr) return INVALID_PARAM;
    return create(image, text, id, x, y, image->source_width(), image->source_height(), parent, flags);
}

void image_button::set_image(sprite* image) {
    image_ = image;
    if (hwnd() == 0) return;
    redraw();
    flush();
}

void image_button::draw() {
    window* p = parent();
    if (hwnd() == 0 || p == nullptr || !has_pixels()) return;
    set_current_window(p);
    // Without a current palette the colours from before stay in use.
    if (palette* current = current_palette()) set_colors(current);
    vorlak::rect r = bounds();
    clear(face_color_);
    int32_t first_ring = 0;
    if (outline_color_ != -1) {
        draw_flat_frame(&r, outline_color_);
        inflate_rect(r, -1, -1);
        // The focus ring replaces the first bevel ring, so the text's room stays the same: with a
        // bevel width of 2, one outline and two bevel rings become two outlines and one bevel
        // ring.
        if (has_focus()) {
            draw_flat_frame(&r, outline_color_);
            inflate_rect(r, -1, -1);
            first_ring = 1;
        }
    }
    int32_t ix = 0, iy = 0;
    if (image_ != nullptr) {
        // Halves rounded down, also for an image larger than the button.
        ix = (surface_width() - image_->source_width()) >> 1;
        iy = (surface_height() - image_->source_height()) >> 1;
    }
    const int32_t light = pressed_ ? dark_color_ : light_color_;
    const int32_t dark = pressed_ ? light_color_ : dark_color_;
    const int32_t push = pressed_ ? bevel_width_ : 0;
    // The picture comes before the bevel, so one that reaches the edge is overdrawn by the rings.
    if (image_ != nullptr && image_->has_pixels()) image_->draw(this, ix + push, iy + push);
    for (int32_t i = first_ring; i < bevel_width_; ++i) {
        draw_bevel(&r, light, dark);
        inflate_rect(r, -1, -1);
    }
    if (pressed_) offset_rect(r, bevel_width_, bevel_width_);
    if (text_ != nullptr) draw_text_in_rect(*this, text_, &r);
}

}  // namespace vorlak
