/** @file x11_display.cpp What the SDL back end asks of the X server itself: the size its window really has, and the end when the connection is lost. */
#include "x11_display.h"

#include <SDL_syswm.h>

#include <cstring>

#include "../core/backend_iface.h"

namespace plat::detail {
namespace {

// SDL loads the X library at run time; asking for it again finds the copy already loaded, so
// the back end needs no link of its own to it.
template <class F>
F x11_function(const char* name) {
    static void* const library = SDL_LoadObject("libX11.so.6");
    return library ? reinterpret_cast<F>(SDL_LoadFunction(library, name)) : nullptr;
}

bool uses_x11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// X calls this once its connection fails and ends the process when it returns: it never does.
int on_display_lost(Display*) { close_at_once_and_end(); }

}  // namespace

bool x11_window_size(SDL_Window* window, int& width, int& height) {
    if (window == nullptr || !uses_x11()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    static const auto get_geometry = x11_function<decltype(&XGetGeometry)>("XGetGeometry");
    if (get_geometry == nullptr) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!get_geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void end_when_x_display_lost() {
    if (!uses_x11()) return;
    static const auto set_handler = x11_function<decltype(&XSetIOErrorHandler)>("XSetIOErrorHandler");
    if (set_handler != nullptr) set_handler(on_display_lost);
}

}  // namespace plat::detail
