/** @file screen_internal.h Write access to the virtual screen for the layer's own drawing. */
#pragma once
#include <cstdint>

namespace plat::detail {

/// The framebuffer, screen_width() bytes per row; only device contexts write it.
uint8_t* screen_buffer();
/// Drawing changed pixels: the next automatic present shows them.
void mark_screen_dirty();
/// Presents when pixels or palette changed since the last present (called by message polls).
void present_if_dirty();

}  // namespace plat::detail
