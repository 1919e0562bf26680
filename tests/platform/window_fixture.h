/** @file window_fixture.h A recording window class and a clean window system for each test. */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plat/clock.h"
#include "plat/dc.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/screen.h"
#include "plat/window.h"

namespace wtest {

/// What a test window does with the messages it gets; kept in the window's user data.
struct behaviour {
    uint8_t colour = 0;      ///< painted over the paint area
    intptr_t hit = plat::HT_CLIENT;
    int caption_height = 0;  ///< a band at the top answers HT_CAPTION
    int sizing_border = 0;   ///< edges this wide answer the sizing codes
};

struct record {
    plat::hwnd window;
    uint32_t id;
    uintptr_t wparam;
    intptr_t lparam;
    plat::rect paint_area;  ///< for WM_PAINT: what begin_paint gave
};

inline std::vector<record>& log() {
    static std::vector<record> l;
    return l;
}

inline intptr_t test_proc(plat::hwnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    auto* b = reinterpret_cast<behaviour*>(plat::get_window_user_data(w));
    record r{w, msg, wparam, lparam, {}};
    if (msg == plat::WM_PAINT) {
        const plat::paint_info p = plat::begin_paint(w);
        r.paint_area = p.area;
        if (b) plat::dc_fill_rect(p.dc, plat::get_client_rect(w), b->colour);
        plat::end_paint(w, p);
        log().push_back(r);
        return 0;
    }
    log().push_back(r);
    if (msg == plat::WM_NCHITTEST && b) {
        const plat::point c = plat::screen_to_client(w, {plat::param_x(lparam), plat::param_y(lparam)});
        const plat::rect cr = plat::get_client_rect(w);
        const int e = b->sizing_border;
        if (e > 0) {
            if (c.x >= cr.right - e && c.y >= cr.bottom - e) return plat::HT_BOTTOMRIGHT;
            if (c.x >= cr.right - e) return plat::HT_RIGHT;
        }
        if (c.y < b->caption_height) return plat::HT_CAPTION;
        return b->hit;
    }
    return plat::default_window_proc(w, msg, wparam, lparam);
}

class window_test : public ::testing::Test {
protected:
    static constexpr const char* CLASS = "WindowTestClass";
    static constexpr const char* PLAIN_CLASS = "WindowTestPlain";  // no double clicks

    void SetUp() override {
        plat::use_manual_clock(true, 10000);
        plat::set_screen_size(320, 240);
        clear_all();
        ASSERT_EQ(plat::register_class(CLASS, test_proc, plat::CS_DBLCLKS), 0);
        ASSERT_EQ(plat::register_class(PLAIN_CLASS, test_proc, 0), 0);
        log().clear();
    }

    void TearDown() override {
        clear_all();
        plat::unregister_class(CLASS);
        plat::unregister_class(PLAIN_CLASS);
        plat::set_mouse_hook(nullptr);
        plat::use_manual_clock(false);
    }

    static void clear_all() {
        for (plat::hwnd w : plat::thread_windows()) plat::destroy_window(w);
        plat::reset_input_state();
        plat::message m;
        while (plat::peek_message(m, 0, 0, 0, plat::PM_REMOVE)) {
        }
    }

    /// A shown window with a colour of its own.
    plat::hwnd make(int x, int y, int w, int h, plat::hwnd parent, uint8_t colour, bool child = true,
                    const char* cls = CLASS) {
        behaviours_.push_back(std::make_unique<behaviour>());
        behaviours_.back()->colour = colour;
        const uint32_t style = (child ? plat::WS_CHILD : plat::WS_POPUP) | plat::WS_VISIBLE;
        const plat::hwnd h_ = plat::create_window(cls, "", style, x, y, w, h, parent);
        plat::set_window_user_data(h_, reinterpret_cast<intptr_t>(behaviours_.back().get()));
        return h_;
    }
    behaviour& of(plat::hwnd w) { return *reinterpret_cast<behaviour*>(plat::get_window_user_data(w)); }

    /// Dispatches everything queued (paint included); returns what was taken, in order.
    std::vector<plat::message> pump() {
        std::vector<plat::message> taken;
        plat::message m;
        while (plat::peek_message(m, 0, 0, 0, plat::PM_REMOVE)) {
            taken.push_back(m);
            plat::translate_message(m);
            plat::dispatch_message(m);
        }
        return taken;
    }

    /// The messages of one number that reached a window, in order.
    static std::vector<record> got(plat::hwnd w, uint32_t id) {
        std::vector<record> out;
        for (const record& r : log())
            if (r.window == w && r.id == id) out.push_back(r);
        return out;
    }

    /// The window got exactly one character message `char_id` carrying `character`, or with a
    /// negative `character` no character message of either kind.
    static void expect_character(plat::hwnd w, uint32_t char_id, int character, const char* name) {
        if (character < 0) {
            EXPECT_TRUE(got(w, plat::WM_CHAR).empty() && got(w, plat::WM_SYSCHAR).empty()) << name;
            return;
        }
        const auto chars = got(w, char_id);
        ASSERT_EQ(chars.size(), 1u) << name;
        EXPECT_EQ(int(chars[0].wparam), character) << name;
    }

    static uint8_t pixel(int x, int y) { return plat::screen_pixels()[y * plat::screen_width() + x]; }

    std::vector<std::unique_ptr<behaviour>> behaviours_;
};

}  // namespace wtest
