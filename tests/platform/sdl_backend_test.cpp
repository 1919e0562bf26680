/** @file sdl_backend_test.cpp The SDL back end under SDL's dummy video driver: a window opens,
 *  SDL events arrive as the right messages, palette changes reach the presented picture. */
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "plat/backend.h"
#include "window_fixture.h"

namespace {

using namespace plat;

// The test binary does not link SDL itself; the platform library has loaded it.
int push(SDL_Event& e) {
    static auto fn = reinterpret_cast<int (*)(SDL_Event*)>(dlsym(RTLD_DEFAULT, "SDL_PushEvent"));
    return fn ? fn(&e) : -1;
}

class sdl_test : public wtest::window_test {
protected:
    void SetUp() override {
        // The dummy driver needs no display and no GL stack (the offscreen one loads EGL,
        // whose driver libraries keep allocations the leak checker reports).
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        wtest::window_test::SetUp();
        ASSERT_EQ(plat::init("sdl"), 0);
        ASSERT_STREQ(plat::backend_name(), "sdl");
    }
    void TearDown() override {
        wtest::window_test::TearDown();
        plat::shutdown();
    }

    static void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        ASSERT_EQ(push(e), 1);
    }
    static void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        ASSERT_EQ(push(e), 1);
    }
    static void button(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(push(e), 1);
    }
};

TEST_F(sdl_test, sdl_events_arrive_as_the_right_messages) {
    const hwnd w = make(20, 30, 100, 100, 0, 5, false);
    pump();
    button(25, 40, true);
    button(25, 40, false);
    key(SDLK_a, true);
    text("a");
    key(SDLK_a, false);
    key(SDLK_e, true);
    text("\xC3\xA9");  // é from a layout that types it
    key(SDLK_e, false);
    key(SDLK_F5, true);
    pump();
    const auto downs = got(w, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(param_x(downs[0].lparam), 5);
    EXPECT_EQ(param_y(downs[0].lparam), 10);
    EXPECT_EQ(got(w, WM_LBUTTONUP).size(), 1u);
    const auto keys = got(w, WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].wparam, uintptr_t('A'));
    EXPECT_EQ(keys[1].wparam, uintptr_t('E'));
    EXPECT_EQ(keys[2].wparam, uintptr_t(VK_F1 + 4));
    const auto chars = got(w, WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wparam, uintptr_t('a'));
    EXPECT_EQ(chars[1].wparam, uintptr_t(0xE9));  // as a Windows-1252 byte
}

TEST_F(sdl_test, keys_of_french_and_german_layouts_type_their_characters) {
    struct layout_case {
        const char* name;
        SDL_Keycode sym;      ///< 0: no key event at all, only the text
        const char* utf8;     ///< the text input SDL sends with it
        uintptr_t character;  ///< Windows-1252
    };
    const layout_case cases[] = {
        {"the e-acute key of a French layout", 0xE9, "\xC3\xA9", 0xE9},
        {"Shift and the e-acute key", 0xE9, "\xC3\x89", 0xC9},
        {"the u-umlaut key of a German layout", 0xFC, "\xC3\xBC", 0xFC},
        {"the sharp s key of a German layout", 0xDF, "\xC3\x9F", 0xDF},
        {"the ampersand key of the French digit row", '&', "&", '&'},
        {"text that comes without a key the keymap knows", 0, "\xC3\x89", 0xC9},
    };
    const hwnd w = make(20, 30, 100, 100, 0, 5, false);
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        pump();
        wtest::log().clear();
        if (c.sym != 0) key(c.sym, true);
        text(c.utf8);
        if (c.sym != 0) key(c.sym, false);
        pump();
        const auto chars = got(w, WM_CHAR);
        ASSERT_EQ(chars.size(), 1u) << "the key-down is kept, so its character arrives";
        EXPECT_EQ(chars[0].wparam, c.character);
        const auto downs = got(w, WM_KEYDOWN);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].wparam, uintptr_t(VK_PACKET));
    }
}

TEST_F(sdl_test, the_os_close_box_asks_the_active_window_to_close) {
    const hwnd w = make(0, 0, 50, 50, 0, 5, false);
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(push(e), 1);
    pump();
    EXPECT_FALSE(is_window(w));
}

TEST_F(sdl_test, a_palette_change_reaches_the_presented_picture_without_redrawing) {
    const hwnd w = make(0, 0, 40, 40, 0, 50, false);
    pump();
    const rgb first{10, 20, 30};
    set_screen_palette(50, 1, &first);
    present();
    std::vector<rgb> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(read_presented_picture(shown, width, height));
    ASSERT_EQ(width, screen_width());
    ASSERT_EQ(height, screen_height());
    EXPECT_EQ(shown[size_t(5 * width + 5)].r, 10);
    EXPECT_EQ(shown[size_t(5 * width + 5)].b, 30);
    EXPECT_EQ(shown[size_t(100 * width + 100)].r, 0);  // outside the window
    const uint32_t frames = present_count();
    const rgb second{200, 100, 50};
    set_screen_palette(50, 1, &second);
    pump();  // nothing to repaint; the changed palette is presented by the poll
    EXPECT_EQ(present_count(), frames + 1);
    ASSERT_TRUE(read_presented_picture(shown, width, height));
    EXPECT_EQ(shown[size_t(5 * width + 5)].r, 200);
    EXPECT_EQ(shown[size_t(5 * width + 5)].g, 100);
    EXPECT_TRUE(got(w, WM_PAINT).size() == 1u);  // only the first paint
}

TEST_F(sdl_test, a_pointer_that_leaves_the_window_is_at_no_edge) {
    const hwnd w = make(0, 0, 40, 40, 0, 50, false);
    pump();
    present();
    const int32_t right = screen_width() - 1, bottom = screen_height() - 1;
    const int32_t mx = right / 2, my = bottom / 2;
    struct leave_case {
        int32_t x, y;          ///< the last position SDL reported before the pointer left
        int32_t want_x, want_y;  ///< where the program sees it afterwards
    } cases[] = {
        {mx, 0, mx, 4},                          // left over the top: no more scrolling north
        {0, my, 4, my},                          // over the left edge
        {right, bottom, right - 4, bottom - 4},  // over the bottom right corner
        {mx, my, mx, my},                        // already inside: stays where it was
    };
    for (const leave_case& c : cases) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = c.x;
        motion.motion.y = c.y;
        ASSERT_EQ(push(motion), 1);
        pump();
        ASSERT_EQ(cursor_pos().x, c.x);
        ASSERT_EQ(cursor_pos().y, c.y);
        SDL_Event leave{};
        leave.type = SDL_WINDOWEVENT;
        leave.window.event = SDL_WINDOWEVENT_LEAVE;
        ASSERT_EQ(push(leave), 1);
        pump();
        EXPECT_EQ(cursor_pos().x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(cursor_pos().y, c.want_y) << c.x << "," << c.y;
    }
    (void)w;
}

TEST(sdl_backend, an_unknown_back_end_is_refused) {
    EXPECT_EQ(plat::init("teletype"), 1);
    EXPECT_STREQ(plat::backend_name(), "null");
}

}  // namespace
