/** @file backend_iface.h What the window system needs of a back end (null or SDL). */
#pragma once
#include <cstdint>
#include <vector>

#include "plat/backend.h"
#include "plat/cursor.h"
#include "plat/screen.h"

namespace plat::detail {

/// A back end shows the virtual screen and feeds input through plat/input.h.
class backend {
public:
    virtual ~backend() = default;
    virtual const char* name() const = 0;
    virtual int open(const display_options& options) = 0;
    virtual void close() = 0;
    /// Shows `pixels` (width x height palette indices) through `palette` (256 entries).
    virtual void present(const uint8_t* pixels, int width, int height, const rgb* palette) = 0;
    /// Moves pending OS input into the layer's input queue.
    virtual void poll_input() = 0;
    virtual void set_cursor(const cursor_image* image, bool visible) = 0;
    virtual void warp_mouse(int x, int y) = 0;
    virtual int message_box(const char* text, const char* caption, uint32_t flags) = 0;
    /// The picture last shown, as RGB triples row by row; false when it cannot be read.
    virtual bool read_presented(std::vector<rgb>& out, int& width, int& height) = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
    virtual void set_title(const char* title) = 0;
    /// A short alert sound; none by default.
    virtual void beep() {}
};

backend& current_backend();

/// For a back end whose OS display is lost: delivers the close request to its receiver at
/// once (set_close_receiver) and ends the process with exit code 3 should the receiver not.
[[noreturn]] void close_at_once_and_end();
backend* make_null_backend();
backend* make_sdl_backend();

}  // namespace plat::detail
