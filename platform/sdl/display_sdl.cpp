/** @file display_sdl.cpp Desktop size and full-screen state of the SDL back end's one OS window. */
#include <SDL.h>

#include <cstring>

#include "plat/backend.h"
#include "plat/display.h"

namespace plat {
namespace {

// Window ids grow by one per window made; a program that restarts the back end many times
// still stays far below this.
constexpr Uint32 MAX_WINDOW_ID = 4096;

// The back end keeps one OS window; it is the only SDL window there is.
SDL_Window* os_window() {
    if (std::strcmp(backend_name(), "sdl") != 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    for (Uint32 id = 1; id <= MAX_WINDOW_ID; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
}

}  // namespace

bool desktop_size(int& width, int& height) {
    SDL_Window* w = os_window();
    if (!w) return false;
    int index = SDL_GetWindowDisplayIndex(w);
    if (index < 0) index = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(index, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

int fullscreen_state() {
    SDL_Window* w = os_window();
    if (!w) return -1;
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0 ? 1 : 0;
}

int switch_fullscreen(bool fullscreen) {
    if (!os_window()) return 0;
    set_fullscreen(fullscreen);
    SDL_PumpEvents();  // lets the renderer see the new window size before the next present
    return fullscreen_state() == (fullscreen ? 1 : 0) ? 0 : 1;
}

bool os_window_size(int& width, int& height) {
    SDL_Window* w = os_window();
    if (!w) return false;
    SDL_GetWindowSize(w, &width, &height);
    return true;
}

}  // namespace plat
