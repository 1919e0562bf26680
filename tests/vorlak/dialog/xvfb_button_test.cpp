/** @file xvfb_button_test.cpp On a real X server (Xvfb): the library on the SDL back end, a text button clicked and a text field typed into through xdotool. */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "vorlak/window/control_fixture.h"
#include "plat/backend.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/dialog/startup_library.h"
#include "vorlak/dialog/text_field.h"
#include "xvfb_fixture.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace ctl;
using namespace xvf;

namespace {

TEST_F(xvfb, a_click_on_a_text_button_reaches_its_parent) {
    const std::string title = "vorlak-xvfb-" + std::to_string(::getpid());
    sdl_library library;
    ASSERT_NO_FATAL_FAILURE(library.start(title));
    vorlak::font& f = library.font();
    {
        log_t log;
        ctl::panel parent(&log);
        vorlak::button b;
        ASSERT_EQ(parent.create_at(200, 150, 320, 200, "Battle orders", 0, nullptr), vorlak::OK);
        parent.show();
        parent.clear(7);
        parent.flush();
        ASSERT_EQ(b.create_text_button(&f, "Advance", 5, 100, 80, 120, &parent, 0), vorlak::OK);
        b.redraw();
        b.flush();
        while (vorlak::pump_message()) {
        }
        plat::present();

        const plat::point centre = plat::client_to_screen(b.hwnd(), {b.client_width() / 2, b.client_height() / 2});
        const std::string window_id = find_window(title);
        ASSERT_FALSE(window_id.empty()) << "the SDL window is not on the X server";
        ASSERT_EQ(click_in_window(window_id, centre.x, centre.y), 0);

        const uint32_t give_up = plat::now_ms() + 5000;
        while (count_of(log, "command:5") == 0 && plat::now_ms() < give_up) {
            if (!vorlak::pump_message()) plat::sleep_ms(5);
        }
        while (vorlak::pump_message()) {
        }
        plat::present();
        const fs::path shot = fs::path(MARRO_BINARY_DIR) / "xvfb_button_click.bmp";
        EXPECT_EQ(plat::save_screen_bmp(shot.c_str()), 0);
        EXPECT_EQ(count_of(log, "command:5"), 1) << "the click did not arrive";
        EXPECT_EQ(count_of(log, "pressed:5"), 1);
        EXPECT_EQ(count_of(log, "released:5"), 1);
        b.destroy();
        parent.destroy();
    }
}

TEST_F(xvfb, letters_typed_on_the_keyboard_reach_a_text_field) {
    const std::string title = "vorlak-xvfb-type-" + std::to_string(::getpid());
    sdl_library library;
    ASSERT_NO_FATAL_FAILURE(library.start(title));
    {
        log_t log;
        ctl::panel parent(&log);
        vorlak::text_field field;
        ASSERT_EQ(parent.create_at(200, 150, 320, 120, "Name", 0, nullptr), vorlak::OK);
        parent.show();
        parent.clear(7);
        parent.flush();
        ASSERT_EQ(field.create(20, 30, 200, 28, &parent, 0), vorlak::OK);
        vorlak::set_key_window(&parent);
        while (vorlak::pump_message()) {
        }
        plat::present();

        const plat::point at = plat::client_to_screen(field.hwnd(), {field.client_width() / 2, 14});
        const std::string window_id = find_window(title);
        ASSERT_FALSE(window_id.empty()) << "the SDL window is not on the X server";
        // Keyboard input goes where the pointer is (no window manager): point at the field.
        ASSERT_EQ(click_in_window(window_id, at.x, at.y), 0);
        const uint32_t settle = plat::now_ms() + 500;
        while (plat::now_ms() < settle)
            if (!vorlak::pump_message()) plat::sleep_ms(5);
        // Plain letters only: for a character the server's keymap lacks, xdotool maps a spare
        // key for the moment of the press, and the X client sees neither key nor text. The
        // accented keys of French and German layouts are pushed as SDL events in the
        // platform's SDL back-end test instead.
        ASSERT_EQ(std::system("xdotool type --delay 40 'Elan'"), 0);
        const uint32_t give_up = plat::now_ms() + 5000;
        while (std::string(field.text()) != "Elan" && plat::now_ms() < give_up)
            if (!vorlak::pump_message()) plat::sleep_ms(5);
        while (vorlak::pump_message()) {
        }
        plat::present();
        const fs::path shot = fs::path(MARRO_BINARY_DIR) / "xvfb_text_field_typed.bmp";
        EXPECT_EQ(plat::save_screen_bmp(shot.c_str()), 0);
        EXPECT_EQ(std::string(field.text()), "Elan");
        field.destroy();
        parent.destroy();
    }
}

}  // namespace
