/** @file display.cpp Opening and closing the display mode over the virtual screen and the OS window. */
#include "vorlak/graphics/display.h"

#include "plat/display.h"
#include "plat/screen.h"
#include "plat/window.h"

namespace vorlak {
namespace {
display_services g_services;
}  // namespace

void set_display_services(const display_services& services) { g_services = services; }
const display_services& get_display_services() { return g_services; }

display& global_display() {
    static display instance;
    return instance;
}

display::~display() {
    // At exit the layers above may be gone already; an unopened display has nothing to undo.
    if (open_) close();
}

result display::open(plat::hwnd window, int32_t width, int32_t height, int32_t bits_per_pixel) {
    if (bits_per_pixel == 0) return OK;
    if (window == 0) return NULL_ARGUMENT;
    if (!plat::is_window(window)) return NOT_INITED;
    close();
    if (width == 0 || height == 0) {
        width = plat::screen_width();
        height = plat::screen_height();
    }
    // The virtual screen has one depth and sizes within reason; anything else is a mode this
    // display does not have.
    if (bits_per_pixel != DISPLAY_BITS_PER_PIXEL || width < 1 || height < 1 || width > MAX_DISPLAY_SIDE ||
        height > MAX_DISPLAY_SIDE) {
        report_ddraw_error(display_error_code("DDERR_INVALIDMODE"));
        return DISPLAY_FAILED;
    }
    open_ = true;
    window_ = window;
    if (plat::screen_width() != width || plat::screen_height() != height) plat::set_screen_size(width, height);
    // A window system that will not make the window cover the desktop leaves it a window (the
    // platform has put it back): the mode is set in that window, which shows the whole picture.
    plat::switch_fullscreen(true);
    if (g_services.set_screen_size) g_services.set_screen_size(width, height);
    if (!plat::screen_pixels()) return LIBERR_GENERAL;
    primary_ = true;
    pitch_ = width;
    width_ = width;
    height_ = height;
    bits_per_pixel_ = bits_per_pixel;
    return OK;
}

void display::close() {
    unlock();
    if (open_) plat::switch_fullscreen(false);
    open_ = false;
    primary_ = false;
    window_ = 0;
    if (g_services.set_screen_size) g_services.set_screen_size(plat::screen_width(), plat::screen_height() - 1);
}

const uint8_t* display::lock() {
    if (!primary_) return nullptr;
    if (locked_bits_) return locked_bits_;
    locked_bits_ = plat::screen_pixels();
    if (locked_bits_) pitch_ = plat::screen_width();
    return locked_bits_;
}

void display::unlock() { locked_bits_ = nullptr; }

}  // namespace vorlak
