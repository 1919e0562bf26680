/** @file control_fixture.h A parent panel that records what its child controls tell it, on a clean headless window system. */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/input.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/core/pump.h"
#include "vorlak/window/control.h"
#include "vorlak/window/drawn_window.h"
#include "vorlak/window/window_state.h"
#include "window_probe.h"

namespace ctl {

using wprobe::count_of;
using wprobe::log_t;

/// The notices of the controls, each as "what:id@clock".
class panel : public vorlak::drawn_window {
public:
    explicit panel(log_t* log) : log_(log) {}
    void on_child_pressed(int32_t id) override { note("pressed", id); }
    void on_child_held(int32_t id) override { note("held", id); }
    void on_child_released(int32_t id) override { note("released", id); }
    void on_command(int32_t id) override { note("command", id); }
    void note(const char* what, int32_t id) {
        log_->push_back(std::string(what) + ":" + std::to_string(id));
        times.push_back(plat::now_ms());
    }
    std::vector<uint32_t> times;

private:
    log_t* log_;
};

/// The log with runs of repeated entries folded into "entry+", so that a test can say
/// "held at least once" without counting message-loop passes.
inline log_t folded(const log_t& log) {
    log_t out;
    for (const std::string& e : log) {
        if (!out.empty() && (out.back() == e || out.back() == e + "+")) {
            if (out.back() == e) out.back() += "+";
            continue;
        }
        out.push_back(e);
    }
    return out;
}

/// A standing clock, an 800 x 600 screen, no input, screen output off.
class control_test : public ::testing::Test {
protected:
    void SetUp() override {
        wprobe::reset_window_system();
        vorlak::set_screen_output(0);
    }
    void TearDown() override {
        vorlak::pump_all_messages();
        plat::reset_input_state();
        plat::release_capture();
        vorlak::set_screen_output(0);
        plat::use_manual_clock(false);
    }

    /// Runs the message loop while anything is queued, at most `limit` passes.
    static int pump(int limit = 1000) {
        int n = 0;
        while (n < limit && vorlak::pump_message()) ++n;
        return n;
    }

    log_t log;
};

}  // namespace ctl
