/** @file x11_display.h What the SDL back end asks of the X server itself: the size its window really has, and the end when the connection is lost. */
#pragma once
#include <SDL.h>

namespace plat::detail {

/// The size the X server gives the OS window. False, nothing written, when the window is no
/// X window (another video driver) or the server cannot be asked.
bool x11_window_size(SDL_Window* window, int& width, int& height);

/// When SDL shows through X: a lost connection to the X server (the server ended, the
/// session closed) delivers the program's close request at once and ends the process with
/// exit code 3, instead of X's own exit running the program's teardown against a display that
/// is gone.
void end_when_x_display_lost();

}  // namespace plat::detail
