/** @file window_display.cpp A window switching the display to a mode of its own. */
#include "vorlak/graphics/display.h"
#include "vorlak/window/window.h"

namespace vorlak {

result window::enter_display_mode(int32_t width, int32_t height, int32_t bits_per_pixel) {
    return global_display().open(hwnd_, width, height, bits_per_pixel);
}

}  // namespace vorlak
