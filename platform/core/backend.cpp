/** @file backend.cpp Choosing, opening and closing the back end at run time. */
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "backend_iface.h"
#include "plat/msgbox.h"

#ifndef PLAT_DEFAULT_BACKEND
// Holds the one back end in use and passes the window system's calls on to it. The holder starts
// with the null back end and gets another one whenever one is taken out, so current_backend() has
// an object to return before init and after shutdown too. init returns 0 on success, 1 for an
// unknown name and 2 when opening fails; in both failures the former back end stays in use.
#define PLAT_DEFAULT_BACKEND "null"
#endif

namespace plat {
namespace detail {
namespace {

// A static inside the function is built at first use, so it is ready even for calls made while
// other globals are being constructed.
std::unique_ptr<backend>& slot() {
    static std::unique_ptr<backend> b(make_null_backend());
    return b;
}

}  // namespace

// The reference is good only until the next successful init or shutdown, which destroy the object.
backend& current_backend() { return *slot(); }

}  // namespace detail

int init(const char* name, const display_options& options) {
    // An empty name counts as none, both here and from the environment.
    if (!name || !*name) name = std::getenv("PLAT_BACKEND");
    if (!name || !*name) name = PLAT_DEFAULT_BACKEND;
    std::unique_ptr<detail::backend> b;
    if (std::strcmp(name, "null") == 0) {
        b.reset(detail::make_null_backend());
    } else if (std::strcmp(name, "sdl") == 0) {
        b.reset(detail::make_sdl_backend());
    } else {
        return 1;
    }
    // The new back end is opened while the old one is still in place.
    if (b->open(options) != 0) return 2;
    // The first init closes the starting null back end, which was never opened, so its close()
    // must allow that.
    detail::slot()->close();
    detail::slot() = std::move(b);
    return 0;
}

void shutdown() {
    detail::slot()->close();
    detail::slot().reset(detail::make_null_backend());
}

const char* backend_name() { return detail::current_backend().name(); }

void set_fullscreen(bool fullscreen) { detail::current_backend().set_fullscreen(fullscreen); }

void set_os_window_title(const char* title) { detail::current_backend().set_title(title ? title : ""); }

bool read_presented_picture(std::vector<rgb>& out, int& width, int& height) {
    return detail::current_backend().read_presented(out, width, height);
}

// The owner window is ignored, and null texts become empty ones.
int message_box(hwnd, const char* text, const char* caption, uint32_t flags) {
    return detail::current_backend().message_box(text ? text : "", caption ? caption : "", flags);
}

namespace {
std::atomic<uint32_t> g_beeps{0};
}  // namespace

void beep() {
    // Counted here, so the count grows even with a back end that makes no sound.
    g_beeps.fetch_add(1);
    detail::current_backend().beep();
}

uint32_t beep_count() { return g_beeps.load(); }
void reset_beep_count() { g_beeps.store(0); }

}  // namespace plat
