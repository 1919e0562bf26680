/** @file film_window.cpp The film window: a child window that shows the movie player's frames and hands keys and clicks to its parent. */
#include "game/shell/film_window.h"

#include "plat/clock.h"
#include "plat/dc.h"
#include "plat/files.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/film_sound.h"

namespace {

constexpr const char* FILM_CLASS = "marrowdale film";
film_host g_host;

/// The film window's class, registered on first use (it stays for the process).
bool register_film_class() {
    if (plat::class_window_count(FILM_CLASS) >= 0) return true;
    return plat::register_class(FILM_CLASS, avi_window::proc, 0) == 0;
}

}  // namespace

int32_t film_completed = 0;

void set_film_host(const film_host& host) { g_host = host; }
const film_host& current_film_host() { return g_host; }

intptr_t avi_window::proc(plat::hwnd window, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    auto* self = reinterpret_cast<avi_window*>(plat::get_window_user_data(window));
    if (self == nullptr) return plat::default_window_proc(window, msg, wparam, lparam);
    switch (msg) {
        case plat::WM_KEYDOWN:
        case plat::WM_SYSKEYDOWN:
            // The player's keys belong to the screens behind the film, and stop it.
            self->stopped_by_player_ = true;
            plat::send_message(self->parent_, msg, wparam, lparam);
            return 0;
        case plat::WM_LBUTTONDOWN: {
            self->stopped_by_player_ = true;
            const plat::point p = plat::screen_to_client(
                self->parent_, plat::client_to_screen(window, {plat::param_x(lparam), plat::param_y(lparam)}));
            plat::send_message(self->parent_, msg, wparam, plat::make_point_param(p.x, p.y));
            return 0;
        }
        case FILM_NOTIFY:
            self->flags_ &= ~1u;
            return 0;
        case plat::WM_PAINT: {
            const plat::paint_info p = plat::begin_paint(window);
            const vorlak::surface& s = self->movie_.picture();
            if (s.has_pixels()) plat::dc_blit(p.dc, 0, 0, s.width(), s.height(), s.bits(), s.pitch(), s.width(), s.height(), 0, 0);
            plat::end_paint(window, p);
            return 0;
        }
        default:
            return plat::default_window_proc(window, msg, wparam, lparam);
    }
}

int avi_window::open(const char* file, plat::hwnd parent, int32_t x, int32_t y) {
    close();
    if (file == nullptr || !plat::file_exists(file) || parent == 0 || !plat::is_window(parent)) return vorlak::NULL_ARGUMENT;
    // Other sounds rest while the film plays; its own track still sounds.
    if (vorlak::playback.suspend_output() != 0) return 1;
    output_suspended_ = true;
    // The sound device needs a moment to fall silent before the film takes over.
    plat::sleep_ms(1000);
    if (!register_film_class()) {
        close();
        return 1;
    }
    window_ = plat::create_window(FILM_CLASS, "", plat::WS_CHILD, x, y, 2, 2, parent);
    if (window_ == 0) {
        close();
        return 1;
    }
    plat::set_window_user_data(window_, reinterpret_cast<intptr_t>(this));
    parent_ = parent;
    movie_.set_sound(g_host.sound != nullptr ? g_host.sound : &vorlak::film_sound_track());
    // The window takes the film's doubled size; the film is opened again at that size so that
    // its picture surface matches the window.
    if (movie_.attach(0, 0, window_, vorlak::MOVIE_DOUBLE | vorlak::MOVIE_OWN_PALETTE) != vorlak::OK ||
        movie_.open(file) != vorlak::OK) {
        close();
        return 1;
    }
    width_ = static_cast<int32_t>(movie_.main_header().width) * 2;
    height_ = static_cast<int32_t>(movie_.main_header().height) * 2;
    x_ = x;
    y_ = y;
    plat::move_window(window_, x, y, width_, height_);
    if (movie_.open(file) != vorlak::OK) {
        close();
        return 1;
    }
    return 0;
}

int avi_window::play() {
    if (window_ == 0 || !movie_.is_open()) return 1;
    notice_posted_ = false;
    stopped_by_player_ = false;
    plat::show_window(window_, plat::SW_SHOW);
    old_focus_ = plat::set_focus(window_);
    if (movie_.play() != vorlak::OK) return 1;
    flags_ |= 1;
    return 0;
}

void avi_window::check_completion() {
    if (!is_playing() || notice_posted_ || movie_.is_playing()) return;
    notice_posted_ = true;
    plat::post_message(window_, FILM_NOTIFY, movie_.finished() ? FILM_NOTIFY_SUCCESSFUL : FILM_NOTIFY_FAILURE, 0);
}

void avi_window::stop() {
    if (window_ != 0) plat::show_window(window_, plat::SW_HIDE);
    movie_.stop();
    flags_ &= ~1u;
}

void avi_window::close() {
    if (window_ != 0) {
        stop();
        movie_.reset();
        if (old_focus_ != 0 && plat::is_window(old_focus_)) plat::set_focus(old_focus_);
        plat::destroy_window(window_);
    } else {
        movie_.reset();
    }
    window_ = parent_ = old_focus_ = 0;
    x_ = y_ = width_ = height_ = 0;
    flags_ = 0;
    notice_posted_ = false;
    if (output_suspended_) vorlak::playback.resume_output();
    output_suspended_ = false;
}
