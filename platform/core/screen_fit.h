/** @file screen_fit.h Where the virtual screen lies in the OS window, and where a point of the window lies on the screen. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace plat::detail {

/**
 * The screen's picture in a window of `window_w` x `window_h`: the screen (`screen_w` x
 * `screen_h`) scaled by one factor to the largest size the window holds, centred, black bars
 * on the two sides that are left over. Window and picture are in the same units (pixels of
 * the window's drawing, or the window's points for its pointer). All zero when a size is not
 * positive.
 */
rect screen_in_window(int32_t window_w, int32_t window_h, int32_t screen_w, int32_t screen_h);

/// The screen pixel under a point of the window whose picture is `shown` (a point in a bar
/// lies off the screen, as it does on the screen's far side); the point itself when nothing
/// is shown.
point window_to_screen(const rect& shown, int32_t screen_w, int32_t screen_h, point in_window);

/// A window point that lies on a screen pixel (the pointer put on that pixel); at the
/// scales where a pixel is smaller than a window point, the nearest one.
point screen_to_window(const rect& shown, int32_t screen_w, int32_t screen_h, point on_screen);

}  // namespace plat::detail
