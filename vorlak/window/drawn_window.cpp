/** @file drawn_window.cpp Drawn windows: creation, the surface that follows the client size, copying it to the screen. */
#include "vorlak/window/drawn_window.h"

#include "plat/cursor.h"
#include "plat/dc.h"
#include "plat/messages.h"
#include "plat/window.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/window/drawn_window_dissolve.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

int32_t g_screen_output = 0;

/// Brings the surface's colour table, the window's palette and the screen up to date with
/// the current palette before pixels are copied.
void follow_current_palette(drawn_window& w) {
    palette* current = current_palette();
    if (!current) return;
    w.set_colors(current);
    w.update_palette();
    current->apply();
}

}  // namespace

void set_screen_output(int32_t on) { g_screen_output = on; }
int32_t screen_output_enabled() { return g_screen_output; }

drawn_window::drawn_window() = default;

drawn_window::~drawn_window() { drawn_window::destroy(); }

result drawn_window::create(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                            window* parent, menu_bar* menu) {
    drawn_window::destroy();
    const result made = window::create(x, y, width, height, title, style, parent, menu);
    if (made != OK) return made;
    return finish_create();
}

result drawn_window::create_in_rect(const vorlak::rect* area, const char* title, uint32_t style, window* parent,
                                   menu_bar* menu) {
    if (!area) return NULL_ARGUMENT;
    return create(area->left, area->top, rect_width(*area), rect_height(*area), title, style, parent, menu);
}

result drawn_window::create_in_host(int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                                   uint32_t style, plat::hwnd host, menu_bar* menu) {
    drawn_window::destroy();
    const result made = window::create_in_host(x, y, width, height, title, style, host, menu);
    if (made != OK) return made;
    return finish_create();
}

result drawn_window::finish_create() {
    set_owner(this);
    // The client window already has the size the surface must take: the outer size less the
    // frame and the scroll-bar strips, or the given size when it was the client size.
    const result made = surface::create(client_width(), client_height());
    if (made != OK) return made;
    plat::set_window_proc(hwnd(), drawn_window_proc);
    if (palette* current = current_palette()) set_colors(current);
    return OK;
}

void drawn_window::destroy() {
    window::destroy();
    surface::release();
}

void drawn_window::redraw() {
    set_current_window(this);
    if (draw_callback_ != nullptr) {
        const plat::hwnd h = hwnd();
        draw_callback_(this);
        // The callback may have destroyed the window.
        if (!detail::still_alive(this, h)) return;
    }
    draw();
}

void drawn_window::copy_surface_rect(vorlak::rect* out) const {
    if (out != nullptr) *out = bounds();
}

void drawn_window::draw() {}

void drawn_window::flush() { flush_rect(0, 0, surface::width(), surface::height()); }

result drawn_window::flush_area(const vorlak::rect* area) {
    const vorlak::rect r = area ? *area : bounds();
    flush_rect(r.left, r.top, rect_width(r), rect_height(r));
    return OK;
}

void drawn_window::flush_rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!has_pixels() || hwnd() == 0 || !plat::is_window(hwnd())) return;
    // The source ends at the surface's right and bottom edges.
    const int64_t right = int64_t{x} + width, bottom = int64_t{y} + height;
    if (right > surface::width()) width = surface::width() - x;
    if (bottom > surface::height()) height = surface::height() - y;
    if (width <= 0 || height <= 0) return;
    vorlak::rect clip{};
    get_clip_rect(&clip);
    const plat::rect area = plat::intersect(plat::rect{x, y, x + width, y + height},
                                            plat::rect{clip.left, clip.top, clip.right, clip.bottom});
    if (area.empty()) return;
    const plat::dc_handle dc = plat::get_dc(hwnd());
    if (dc == 0) return;
    follow_current_palette(*this);
    plat::dc_blit(dc, area.left, area.top, area.width(), area.height(), bits(), pitch(), surface::width(),
                  surface::height(), area.left, area.top);
    plat::release_dc(hwnd(), dc);
    plat::validate_rect(hwnd(), &area);
}

void drawn_window::invalidate_xywh(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (hwnd() == 0) return;
    const plat::rect r{x, y, x + width, y + height};
    plat::invalidate_rect(hwnd(), &r);
}

result drawn_window::fit_to_picture(result loaded) {
    if (loaded != OK) return loaded;
    if (hwnd() == 0) return OK;
    int32_t w = surface::width(), h = surface::height();
    outer_size_from_client(&w, &h);
    return window::resize(w, h, 0);
}

result drawn_window::load_image(const char* name, palette* target, int32_t first_colour, int32_t count) {
    return fit_to_picture(load_picture(name, target, first_colour, count));
}

result drawn_window::load_pcx_mapped(const mapped_file* file, palette* target, int32_t first_colour, int32_t count) {
    return fit_to_picture(surface::load_pcx_mapped(file, target, first_colour, count));
}

result drawn_window::load_mapped_stub(const mapped_file* file, palette* target, int32_t first_colour,
                                      int32_t count) {
    return surface::load_mapped_stub(file, target, first_colour, count);
}

result drawn_window::load_file_stub(const char* name, palette* target, int32_t first_colour, int32_t count) {
    return surface::load_file_stub(name, target, first_colour, count);
}

result drawn_window::fit_to_screen() {
    const result sized = window::resize(screen_width(), screen_height(), 0);
    if (sized != OK) return sized;
    move(0, 0);
    if (palette* current = current_palette()) set_colors(current);
    return OK;
}

void drawn_window::dissolve_to_screen() {
    if (!has_pixels() || hwnd() == 0 || !plat::is_window(hwnd())) return;
    follow_current_palette(*this);
    const plat::dc_handle dc = plat::get_dc(hwnd());
    if (dc == 0) return;
    const int32_t w = surface::width(), h = surface::height();
    for (int32_t row : dissolve_row_order(h)) plat::dc_blit(dc, 0, row, w, 1, bits(), pitch(), w, h, 0, row);
    plat::release_dc(hwnd(), dc);
}

void drawn_window::present_area(const vorlak::rect* area) {
    if (g_screen_output) flush_area(area);
}

void drawn_window::size_message(int32_t client_width, int32_t client_height) {
    const plat::hwnd h = hwnd();
    surface::init(client_width > 0 ? client_width : 0, client_height > 0 ? client_height : 0);
    if (palette* current = current_palette()) set_colors(current);
    update_rects();
    size_event(surface::width(), surface::height());
    if (!detail::still_alive(this, h)) return;
    redraw();
}

intptr_t drawn_window_proc(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    auto* w = dynamic_cast<drawn_window*>(window_from_hwnd(h));
    switch (msg) {
    case plat::WM_PAINT: {
        // The frame around the client area is brought up to date first, so that a window
        // shows whole at the end of its client's paint.
        if (w && w->frame_hwnd() != 0 && !plat::get_update_rect(w->frame_hwnd()).empty())
            plat::update_window(w->frame_hwnd());
        const plat::paint_info p = plat::begin_paint(h);
        if (w) {
            const vorlak::rect area{p.area.left, p.area.top, p.area.right, p.area.bottom};
            w->flush_area(&area);
        }
        plat::end_paint(h, p);
        return 0;
    }
    case plat::WM_SIZE:
        if (!w) break;
        if (wparam == plat::SIZE_MINIMIZED) return 0;
        w->size_message(plat::param_x(lparam), plat::param_y(lparam));
        return 0;
    case plat::WM_SETCURSOR: {
        if (!w) return 0;
        // A pointer hidden by someone else would leave the window without any. The counter is
        // read by a step down and back up, so that a shown pointer is not raised further on
        // every mouse move.
        plat::show_cursor(false);
        int shown = plat::show_cursor(true);
        for (int i = 0; i < 64 && shown < 1; ++i) shown = plat::show_cursor(true);
        break;
    }
    default:
        break;
    }
    return window_proc(h, msg, wparam, lparam);
}

}  // namespace vorlak
