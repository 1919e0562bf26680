/** @file display.h The OS display under the virtual screen: desktop size and full-screen state. */
#pragma once

namespace plat {

/// The desktop size of the display the OS window lies on (false, nothing written, when the
/// back end shows nothing on a real display: the headless back end).
bool desktop_size(int& width, int& height);

/// 1 when the OS window covers the desktop, 0 when it is a window, -1 when there is no OS
/// window (headless).
int fullscreen_state();

/// Makes the OS window cover the desktop (true), the virtual screen scaled to fit and
/// letter-boxed, or returns it to a window (false). 0 when the OS window is in that state
/// afterwards or there is none (headless: nothing to switch); 1 when the OS refused.
int switch_fullscreen(bool fullscreen);

/// Size of the OS window's client area in pixels (false when there is none).
bool os_window_size(int& width, int& height);

}  // namespace plat
