/** @file backend.h Start-up of the platform layer and the choice of its back end. */
#pragma once
#include <cstdint>

namespace plat {

/// How the SDL back end shows the virtual screen; the null back end ignores it.
struct display_options {
    bool fullscreen = false;  ///< desktop-sized full screen instead of a window
    int scale = 1;            ///< window size as a multiple of the screen size (windowed only)
    const char* title = "";   ///< caption of the OS window
};

/// Selects and opens a back end: `name` "null" or "sdl"; a null or empty name takes the
/// environment variable PLAT_BACKEND, then the back end the build chose as default.
/// 0 on success, 1 for an unknown name, 2 when the back end cannot start (the layer then
/// stays on the headless back end, so the caller may go on or give up).
int init(const char* name = nullptr, const display_options& options = {});

/// Closes the back end and returns to the headless one; windows are left to their owners.
void shutdown();

/// "null" or "sdl": the back end in use. Before init the layer runs headless.
const char* backend_name();

/// Switches the SDL window between windowed and desktop full screen.
void set_fullscreen(bool fullscreen);

/// Caption of the OS window (the virtual screen's windows draw their own titles).
void set_os_window_title(const char* title);

}  // namespace plat

#include <vector>

#include "plat/screen.h"

namespace plat {

/// The picture the back end last showed, as RGB triples row by row (the null back end keeps
/// a copy; the SDL back end reads it back from its renderer). False when none was shown.
bool read_presented_picture(std::vector<rgb>& out, int& width, int& height);

}  // namespace plat
