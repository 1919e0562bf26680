/** @file drawn_window.h A library window that is at the same time the off-screen surface it shows. */
#pragma once
#include <cstdint>

#include "plat/types.h"
#include "vorlak/core/rect.h"
#include "vorlak/core/result.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/window/window.h"

namespace vorlak {

class mapped_file;
class palette;

/**
 * A window whose client area shows a surface of its size. Everything is drawn into the surface
 * off screen and copied to the screen by the window: a paint message copies the area the
 * system asks for, flush() the whole surface, flush_area() and flush_rect() a part. While the
 * library's screen output is on, every drawing operation on the surface copies the area it
 * changed at once.
 *
 * Both bases have a width(): on a drawn window width() and height() are the window's outer
 * size; surface_width() and surface_height() give the surface's.
 */
class drawn_window : public window, public surface, public surface_owner {
public:
    drawn_window();
    ~drawn_window() override;

    /// Makes the window (see window::create), then a surface of its client size whose colours
    /// follow the current palette. 0, or the window's or the surface's code (after a surface
    /// failure the window exists without pixels).
    result create(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                  window* parent, menu_bar* menu = nullptr);
    result create_at(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                     window* parent) {
        return create(x, y, width, height, title, style, parent, nullptr);
    }
    /// NULL_ARGUMENT (16) for a null rectangle.
    result create_in_rect(const vorlak::rect* area, const char* title, uint32_t style, window* parent,
                          menu_bar* menu = nullptr);
    /// The same inside a system window the library does not own.
    result create_in_host(int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t style,
                          plat::hwnd host, menu_bar* menu = nullptr);
    /// Destroys the window and frees the pixels; the object can be created again.
    void destroy() override;

    /// Makes this the current window, runs the owner's draw callback when one is set, then
    /// draws the content (draw()).
    void redraw() override;
    /// The owner's drawing, run by redraw() before draw(); null for none.
    using draw_callback_fn = void (*)(drawn_window* w);
    void set_draw_callback(draw_callback_fn fn) { draw_callback_ = fn; }
    draw_callback_fn draw_callback() const { return draw_callback_; }
    /// Copies the whole surface to the client area.
    void flush() override;
    /// Slot 31: draws the content into the surface. Nothing here; derived windows draw.
    virtual void draw();

    /// Copies the rectangle of the surface (null: all of it) to the same place on the screen.
    result flush_area(const vorlak::rect* area);
    /// Copies (x, y, width, height), cut to the surface and to the window's clip, and marks the
    /// area as painted.
    void flush_rect(int32_t x, int32_t y, int32_t width, int32_t height);
    /// Asks for a paint of the client rectangle later (the paint message then copies it).
    void invalidate_xywh(int32_t x, int32_t y, int32_t width, int32_t height);

    /// Loads a picture into the surface and sizes the window so that its client area has the
    /// picture's size. The loader's code, else the resize's.
    result load_image(const char* name, palette* target, int32_t first_colour, int32_t count);
    result load_pcx_mapped(const mapped_file* file, palette* target, int32_t first_colour, int32_t count);
    /// The second picture format has no decoder: these return its loader's code and change nothing.
    result load_mapped_stub(const mapped_file* file, palette* target, int32_t first_colour, int32_t count);
    result load_file_stub(const char* name, palette* target, int32_t first_colour, int32_t count);

    /// Covers the whole screen at (0, 0). 0, or the resize's code.
    result fit_to_screen();
    /// Copies the whole surface to the client area row by row in a scattered order.
    void dissolve_to_screen();

    vorlak::rect surface_rect() const { return bounds(); }
    int32_t surface_width() const { return surface::width(); }
    int32_t surface_height() const { return surface::height(); }
    /// Bytes of one row of the surface (its width rounded up to four).
    int32_t canvas_width() const { return pitch(); }
    /// The surface's rectangle (0, 0, width, height) into `out`.
    void copy_surface_rect(vorlak::rect* out) const;
    using window::height;
    using window::width;
    using surface::draw_line;
    using window::draw_line;

    /// Presents a changed area of the surface when screen output is on.
    void present_area(const vorlak::rect* area) override;

    /// The size message: a new surface of the client size (the same size keeps the pixels),
    /// then on_size and redraw.
    void size_message(int32_t client_width, int32_t client_height);

private:
    draw_callback_fn draw_callback_ = nullptr;
    /// Steps 3-7 of creation once the window part exists.
    result finish_create();
    /// After a picture was loaded into the surface: the window takes its size.
    result fit_to_picture(result loaded);
};

/// The window procedure of drawn windows' client windows.
intptr_t drawn_window_proc(plat::hwnd h, uint32_t msg, uintptr_t wparam, intptr_t lparam);

/// The screen-output switch (off when the library is loaded).
void set_screen_output(int32_t on);
int32_t screen_output_enabled();

}  // namespace vorlak
