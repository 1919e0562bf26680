/** @file dialog_fixture.h A clean headless window system with fonts, the controls installed in the window core, and a parent that logs what its controls report. */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/input.h"
#include "plat/msgbox.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/dialog/window_part_install.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/window/control_defaults.h"
#include "vorlak/window/drawn_window.h"
#include "vorlak/window/startup_images.h"
#include "vorlak/window/window_probe.h"
#include "vorlak/window/window_state.h"

namespace dlg {

using log_t = std::vector<std::string>;

/// A drawn window that logs "what:id,value" for the reports of its children.
class panel : public vorlak::drawn_window {
public:
    explicit panel(log_t* log) : log_(log) {}
    void on_scroll(int32_t id, int32_t position) override { note("scroll", id, position); }
    void on_scroll_end(int32_t id, int32_t position) override { note("end", id, position); }
    void on_child_changed(int32_t value) override { note("changed", value); }
    void on_child_activated(int32_t value) override { note("activated", value); }
    void on_command(int32_t id) override { note("command", id); }
    void draw() override { clear(30); }

private:
    void note(const char* what, int32_t a, int32_t b = INT32_MIN) {
        std::string s = std::string(what) + ":" + std::to_string(a);
        if (b != INT32_MIN) s += "," + std::to_string(b);
        log_->push_back(s);
    }
    log_t* log_;
};

/// The glyphs come from the generated library picture in the game directory.
inline void load_glyphs() {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);
    const vorlak::result cut = vorlak::load_control_glyphs();
    std::filesystem::current_path(old);
    ASSERT_EQ(cut, vorlak::OK) << "datagen makes vorlak.pcx";
}

/// The choice and check box images, cut from the same picture; free them with
/// free_choice_images and free_checkbox_images.
inline void load_item_images() {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);
    const vorlak::result choice = vorlak::load_choice_images();
    const vorlak::result check = vorlak::load_checkbox_images();
    std::filesystem::current_path(old);
    ASSERT_EQ(choice, vorlak::OK);
    ASSERT_EQ(check, vorlak::OK);
}

/// A sprite of one colour over its whole area, nothing see-through; null when it cannot be made.
inline std::unique_ptr<vorlak::sprite> solid_sprite(int32_t w, int32_t h, int32_t colour) {
    vorlak::surface s;
    if (s.create(w, h) != vorlak::OK) return nullptr;
    s.clear(colour);
    auto out = std::make_unique<vorlak::sprite>();
    if (out->cut(&s, 256 + 9, 0, 0, w, h, nullptr) != vorlak::OK) return nullptr;
    return out;
}

/// A standing clock, an 800 x 600 screen, no input, the default font (Arial 16) and the
/// controls installed in the window core.
class dialog_test : public ::testing::Test {
public:
    void SetUp() override {
        wprobe::reset_window_system();
        vorlak::set_screen_output(0);
        ASSERT_EQ(font.create("Arial", 16, 0), vorlak::OK);
        ASSERT_EQ(vorlak::start_fonts(&font), vorlak::OK);
        vorlak::set_control_fonts(&font, nullptr, nullptr);
        load_glyphs();
        vorlak::install_window_parts();
        plat::reset_beep_count();
    }
    void TearDown() override {
        vorlak::pump_all_messages();
        vorlak::uninstall_window_parts();
        vorlak::free_control_glyphs();
        vorlak::forget_control_fonts();
        vorlak::stop_fonts();
        plat::reset_input_state();
        plat::release_capture();
        plat::use_manual_clock(false);
    }
    /// Runs the message loop while anything is queued, at most `limit` passes.
    static int pump(int limit = 1000) {
        int n = 0;
        while (n < limit && vorlak::pump_message()) ++n;
        return n;
    }
    static void click_at(int32_t x, int32_t y) {
        plat::inject_mouse_move(x, y);
        plat::inject_mouse_button(0, true);
        plat::inject_mouse_button(0, false);
    }
    static void key(uint32_t vk, int32_t character = -1) {
        plat::inject_key(vk, true, character);
        plat::inject_key(vk, false);
    }
    /// Screen position of a point of a window's client area.
    static plat::point on_screen(const vorlak::window& w, int32_t x, int32_t y) {
        return plat::client_to_screen(w.hwnd(), {x, y});
    }

    vorlak::font font;
    log_t log;
};

}  // namespace dlg
