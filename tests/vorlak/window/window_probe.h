/** @file window_probe.h A window that writes every event it receives into a shared log, and a clean window system per test. */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/input.h"
#include "plat/messages.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_state.h"

namespace wprobe {

using log_t = std::vector<std::string>;

/// Records its events as "name:event(args)".
class probe : public vorlak::window {
public:
    probe(std::string name, log_t* log) : name_(std::move(name)), log_(log) {}

    void on_size(int32_t w, int32_t h) override { note("size", w, h); }
    void on_close() override { note("close"); }
    void on_mouse_move(int32_t x, int32_t y) override { note("move", x, y); }
    void on_click(int32_t x, int32_t y) override { note("click", x, y); }
    void on_left_down(int32_t x, int32_t y) override { note("left_down", x, y); }
    void on_left_up(int32_t x, int32_t y) override { note("left_up", x, y); }
    void on_right_click(int32_t x, int32_t y) override { note("right_click", x, y); }
    void on_right_down(int32_t x, int32_t y) override { note("right_down", x, y); }
    void on_right_up(int32_t x, int32_t y) override { note("right_up", x, y); }
    int32_t on_char(int32_t c, int32_t k) override {
        note("char", c, k);
        return char_result;
    }
    int32_t on_key_down(int32_t k) override {
        note("key_down", k);
        return key_result;
    }
    int32_t on_key_up(int32_t k) override {
        note("key_up", k);
        return 0;
    }
    void on_left_double_click(int32_t x, int32_t y) override { note("left_dbl", x, y); }
    void on_right_double_click(int32_t x, int32_t y) override { note("right_dbl", x, y); }
    void on_command(int32_t id) override { note("command", id); }
    void on_focus(int32_t gained) override { note("focus", gained); }
    void on_close_box() override { note("close_box"); }
    /// Goes on while anything is queued (or for `ticks_left` passes when that is set).
    int32_t modal_tick() override {
        ++ticks;
        if (ticks_left >= 0) return ticks_left-- > 0 ? 1 : 0;
        plat::message m;
        return plat::peek_message(m, 0, 0, 0, plat::PM_NOREMOVE) ? 1 : 0;
    }

    int32_t char_result = 0;
    int32_t key_result = 0;
    int32_t ticks = 0;
    int32_t ticks_left = -1;

protected:
    template <typename... A>
    void note(const char* what, A... args) {
        if (log_ == nullptr) return;
        std::string s = name_ + ":" + what + "(";
        [[maybe_unused]] bool first = true;
        ((s += (first ? "" : ","), s += std::to_string(args), first = false), ...);
        log_->push_back(s + ")");
    }

    std::string name_;
    log_t* log_;
};

/// Entries of the log that contain `part`.
inline log_t only(const log_t& log, const std::string& part) {
    log_t out;
    for (const auto& e : log)
        if (e.find(part) != std::string::npos) out.push_back(e);
    return out;
}

inline int count_of(const log_t& log, const std::string& entry) {
    int n = 0;
    for (const auto& e : log) n += e == entry ? 1 : 0;
    return n;
}

/// A clean headless window system: an 800 x 600 screen, a standing clock, no input, nothing
/// queued and no key window. Every window and control fixture starts from it.
inline void reset_window_system() {
    plat::use_manual_clock(true, 50000);
    plat::set_screen_size(800, 600);
    plat::reset_input_state();
    plat::release_capture();
    vorlak::pump_all_messages();
    vorlak::set_key_window(nullptr);
}

/// Every test starts on an 800 x 600 screen with a standing clock and no input.
class window_test : public ::testing::Test {
protected:
    void SetUp() override { reset_window_system(); }
    void TearDown() override {
        vorlak::pump_all_messages();
        EXPECT_EQ(vorlak::modal_count(), 0) << "a test left a window on the modal stack";
        plat::reset_input_state();
        plat::release_capture();
        plat::use_manual_clock(false);
    }

    static void click_at(int32_t x, int32_t y, int button = 0) {
        plat::inject_mouse_move(x, y);
        plat::inject_mouse_button(button, true);
        plat::inject_mouse_button(button, false);
    }
    static void key(uint32_t vk, int32_t character = -1) {
        plat::inject_key(vk, true, character);
        plat::inject_key(vk, false);
    }

    log_t log;
};

}  // namespace wprobe
