/** @file display_sdl.cpp Desktop size and full-screen state of the SDL back end's one OS window. */
#include <SDL.h>

#include <cstring>

#include "plat/backend.h"
#include "plat/display.h"
#include "x11_display.h"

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

// How long a window manager may take to make the window cover the desktop.
constexpr Uint32 FULLSCREEN_WAIT_MS = 1000;

// Whether the window really covers the desktop: SDL takes a full-screen request as done
// whether the window system did it or not, so the X server itself is asked where it can be.
bool covers_desktop(SDL_Window* w) {
    int dw = 0, dh = 0;
    if (!desktop_size(dw, dh)) return true;
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        int ww = 0, wh = 0;
        if (!detail::x11_window_size(w, ww, wh)) SDL_GetWindowSize(w, &ww, &wh);
        if (ww >= dw && wh >= dh) return true;
        if (SDL_GetTicks() - start >= FULLSCREEN_WAIT_MS) return false;
        SDL_Delay(20);
        SDL_PumpEvents();
    }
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
    SDL_Window* w = os_window();
    if (!w) return 0;
    set_fullscreen(fullscreen);
    SDL_PumpEvents();  // lets the renderer see the new window size before the next present
    if (fullscreen && !covers_desktop(w)) {
        // The window system kept the window as it was (a bare X server, a window manager
        // without full screen) while SDL counts it full screen: it goes back to a window,
        // which the picture then fills as it is.
        set_fullscreen(false);
        SDL_PumpEvents();
        return 1;
    }
    return fullscreen_state() == (fullscreen ? 1 : 0) ? 0 : 1;
}

bool os_window_size(int& width, int& height) {
    SDL_Window* w = os_window();
    if (!w) return false;
    // The size the window really has where the window system can be asked: SDL's own count
    // can lag behind it or outlast a full screen that never came.
    if (!detail::x11_window_size(w, width, height)) SDL_GetWindowSize(w, &width, &height);
    return true;
}

}  // namespace plat
