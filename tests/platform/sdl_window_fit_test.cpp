/** @file sdl_window_fit_test.cpp The SDL back end on an X server of its own without a window manager: what the X window really shows, and where the pointer in it lands, whatever SDL was asked. */
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plat/backend.h"
#include "plat/display.h"
#include "support/x_server.h"
#include "window_fixture.h"

namespace {

using namespace plat;

// The test binary links neither SDL nor X: the platform library has loaded both.
template <class F>
F loaded(const char* library, const char* name) {
    void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle ? reinterpret_cast<F>(::dlsym(handle, name)) : nullptr;
}
template <class F>
F x11(const char* name) {
    return loaded<F>("libX11.so.6", name);
}

/// A block of the test picture: 100 x 100 screen pixels, colour BLOCK_COLOUR + its number.
constexpr int BLOCK = 100;
constexpr uint8_t BLOCK_COLOUR = 20;

class sdl_window_fit : public wtest::window_test {
protected:
    void SetUp() override {
        if (xtest::find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server_.start("1024x768x24")) << "Xvfb did not start: " << server_.why();
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // A software renderer keeps GL drivers (and what they never free) out of the test.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        wtest::window_test::SetUp();
        set_screen_size(800, 600);
        display_options options;
        options.title = "window fit";
        ASSERT_EQ(plat::init("sdl", options), 0);
        started_ = true;
        // An 8 x 6 chequer of blocks, each a colour of its own: a picture drawn at another
        // scale or from another corner differs from it nearly everywhere.
        std::vector<rgb> colours;
        for (int i = 0; i < 48; ++i)
            colours.push_back({uint8_t(40 + (i % 8) * 25), uint8_t(30 + (i / 8) * 35), uint8_t(i % 2 ? 200 : 60)});
        set_screen_palette(BLOCK_COLOUR, 48, colours.data());
        for (int by = 0; by < 6; ++by)
            for (int bx = 0; bx < 8; ++bx)
                make(bx * BLOCK, by * BLOCK, BLOCK, BLOCK, 0, uint8_t(BLOCK_COLOUR + by * 8 + bx), false);
        pump();
        auto get_window = loaded<SDL_Window* (*)(Uint32)>("libSDL2-2.0.so.0", "SDL_GetWindowFromID");
        auto get_info = loaded<SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*)>("libSDL2-2.0.so.0", "SDL_GetWindowWMInfo");
        ASSERT_TRUE(get_window && get_info);
        SDL_Window* w = nullptr;
        for (Uint32 id = 1; id < 64 && !w; ++id) w = get_window(id);
        ASSERT_NE(w, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(get_info(w, &info));
        display_ = info.info.x11.display;
        window_ = info.info.x11.window;
    }
    void TearDown() override {
        wtest::window_test::TearDown();
        if (started_) plat::shutdown();
    }

    /// The size of the X window as the server has it.
    void x_size(int& width, int& height) const {
        auto get_attributes = x11<Status (*)(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
        XWindowAttributes a{};
        ASSERT_TRUE(get_attributes && get_attributes(display_, window_, &a));
        width = a.width;
        height = a.height;
    }

    /// What the X window shows, as RGB triples row by row (empty when it cannot be read: the
    /// window does not lie wholly on the X screen).
    std::vector<rgb> x_picture(int width, int height) const {
        auto sync = x11<int (*)(Display*, Bool)>("XSync");
        auto get_image = x11<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>("XGetImage");
        auto set_handler = x11<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
        std::vector<rgb> out;
        if (!sync || !get_image || !set_handler) return out;
        sync(display_, False);
        // X's own handler would end the test process on a refused read.
        const XErrorHandler before = set_handler([](Display*, XErrorEvent*) { return 0; });
        XImage* image = get_image(display_, window_, 0, 0, unsigned(width), unsigned(height), ~0ul, ZPixmap);
        sync(display_, False);
        set_handler(before);
        if (!image) return out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long v = image->f.get_pixel(image, x, y);
                out.push_back({uint8_t((v & image->red_mask) >> 16), uint8_t((v & image->green_mask) >> 8),
                               uint8_t(v & image->blue_mask)});
            }
        image->f.destroy_image(image);
        return out;
    }

    /// The colour the screen has at a pixel, through its palette.
    static rgb screen_colour(int x, int y) {
        rgb c{};
        get_screen_palette(screen_pixels()[size_t(y) * size_t(screen_width()) + size_t(x)], 1, &c);
        return c;
    }

    /// Puts the X pointer at a point of the window and waits, a bounded number of polls, until
    /// the program has seen it move.
    point pointer_at(int x, int y) {
        auto warp = x11<int (*)(Display*, Window, Window, int, int, unsigned, unsigned, int, int)>("XWarpPointer");
        auto flush = x11<int (*)(Display*)>("XFlush");
        if (!warp || !flush) return {-1, -1};
        const point before = cursor_pos();
        warp(display_, None, window_, 0, 0, 0, 0, x, y);
        flush(display_);
        for (int i = 0; i < 1500 && cursor_pos() == before; ++i) {
            pump();
            ::usleep(10000);
        }
        return cursor_pos();
    }

    /// Lets the back end take the X events in flight until it draws for a window of the size
    /// the X server has (a bounded number of rounds: a loaded machine may be slow to deliver
    /// them), then shows the screen once more.
    void settle() {
        int w = 0, h = 0;
        ASSERT_NO_FATAL_FAILURE(x_size(w, h));
        std::vector<rgb> drawn;
        for (int i = 0, dw = 0, dh = 0; i < 1500; ++i) {
            pump();
            present();
            if (read_presented_picture(drawn, dw, dh) && dw == w && dh == h) break;
            ::usleep(10000);
        }
        present();
        pump();
    }

    xtest::x_server server_;
    bool started_ = false;
    Display* display_ = nullptr;
    Window window_ = 0;
};

bool operator==(const rgb& a, const rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A full screen asked of a server with no window manager never comes: the X window keeps its
// 800 x 600 while SDL counted the desktop's 1024 x 768 even after going back to a window. The
// window shows the whole screen pixel for pixel, and the pointer lands on the pixel under it.
TEST_F(sdl_window_fit, a_full_screen_that_never_came_leaves_the_whole_picture_and_the_pointer_right) {
    EXPECT_EQ(switch_fullscreen(true), 1) << "no window manager to make it cover the desktop";
    EXPECT_EQ(fullscreen_state(), 0);
    ASSERT_NO_FATAL_FAILURE(settle());
    int w = 0, h = 0;
    ASSERT_NO_FATAL_FAILURE(x_size(w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    const std::vector<rgb> shown = x_picture(w, h);
    ASSERT_EQ(shown.size(), size_t(800 * 600));
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (!(shown[size_t(y) * 800 + size_t(x)] == screen_colour(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << "pixels of the window that are not the screen's pixel there";
    int ww = 0, wh = 0;
    ASSERT_TRUE(os_window_size(ww, wh));
    EXPECT_EQ(ww, 800);
    EXPECT_EQ(wh, 600);
    // Points near the far corner, where a picture drawn for a larger window is furthest off.
    const point points[] = {{700, 550}, {799, 599}, {10, 590}, {400, 300}};
    for (const point& p : points) {
        const point got = pointer_at(p.x, p.y);
        EXPECT_TRUE(got == p) << "the pointer at " << p.x << "," << p.y << " reads " << got.x << "," << got.y;
    }
}

// Afterwards the window is made 1000 x 750, as a player drags its corner: the picture is
// scaled 1.25 times to fill it, and the pointer is read at that scale.
TEST_F(sdl_window_fit, after_a_refused_full_screen_the_picture_follows_the_window_the_player_makes) {
    EXPECT_EQ(switch_fullscreen(true), 1);
    ASSERT_NO_FATAL_FAILURE(settle());
    // Into the corner too, so that the whole window lies on the X screen to be read back.
    auto move_resize = x11<int (*)(Display*, Window, int, int, unsigned, unsigned)>("XMoveResizeWindow");
    ASSERT_NE(move_resize, nullptr);
    move_resize(display_, window_, 0, 0, 1000, 750);
    ASSERT_NO_FATAL_FAILURE(settle());
    int w = 0, h = 0;
    ASSERT_NO_FATAL_FAILURE(x_size(w, h));
    ASSERT_EQ(w, 1000);
    ASSERT_EQ(h, 750);
    const std::vector<rgb> shown = x_picture(w, h);
    ASSERT_EQ(shown.size(), size_t(1000 * 750));
    // The middle of every block, where rounding at the block's edges cannot reach.
    for (int by = 0; by < 6; ++by)
        for (int bx = 0; bx < 8; ++bx) {
            const int sx = bx * BLOCK + BLOCK / 2, sy = by * BLOCK + BLOCK / 2;
            EXPECT_TRUE(shown[size_t(sy * 5 / 4) * 1000 + size_t(sx * 5 / 4)] == screen_colour(sx, sy))
                << "block " << bx << "," << by;
        }
    const point middle = pointer_at(875, 687), corner = pointer_at(999, 749);
    EXPECT_TRUE(middle == (point{700, 549})) << middle.x << "," << middle.y;
    EXPECT_TRUE(corner == (point{799, 599})) << corner.x << "," << corner.y;
}

}  // namespace
