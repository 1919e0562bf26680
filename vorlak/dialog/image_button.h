/** @file image_button.h A push button that shows a picture, and the scroll bar's arrow made from it. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"
#include "vorlak/window/control.h"

namespace vorlak {

class sprite;

/**
 * A control that shows a sprite (not owned) centred on its face, with the control's press
 * tracking and notices. Drawing: the face colour, an outline ring (two when focused) when the
 * outline colour is not -1, the bevel rings that remain, the sprite, then the text; pressed,
 * the bevel colours swap and sprite and text move right and down by the bevel width.
 */
class image_button : public control {
public:
    image_button();
    ~image_button() override;

    /// Forgets the image, then destroys the control.
    void reset();
    /// Keeps the image and makes the control (control::create); that result. A non-zero
    /// `flags` makes the button inside the parent's frame window.
    result create(sprite* image, const char* text, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                  window* parent, int32_t flags);
    /// As create with the image's source size; 3 (nothing made) without an image.
    result create_sized(sprite* image, const char* text, int32_t id, int32_t x, int32_t y, window* parent,
                        int32_t flags);
    /// Replaces the image and shows it (when the button exists).
    void set_image(sprite* image);
    sprite* image() const { return image_; }

    void draw() override;

private:
    sprite* image_ = nullptr;
};

/// The arrow buttons at the ends of a scroll bar.
class scroll_arrow : public image_button {
public:
    ~scroll_arrow() override;
};

}  // namespace vorlak
