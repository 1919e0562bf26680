/** @file xvfb_fixture.h A private X server (Xvfb) on a display of its own (support/x_server.h) for tests of the SDL back end, with xdotool to drive it; cases skip when either program is missing. */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/backend.h"
#include "support/scoped_env.h"
#include "support/x_server.h"
#include "vorlak/dialog/startup_library.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"

namespace xvf {

namespace fs = std::filesystem;

/// Runs a command line and returns what it printed (empty when it failed).
inline std::string run_capture(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    if (::pclose(p) != 0) out.clear();
    return out;
}

class xvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (xtest::find_program("Xvfb").empty() || xtest::find_program("xdotool").empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(server_.start("1024x768x24")) << "Xvfb did not start: " << server_.why();
        env_.set("DISPLAY", server_.display().c_str());
        env_.set("SDL_VIDEODRIVER", "x11");
        // A software renderer keeps GL drivers (and what they never free) out of the test.
        env_.set("SDL_RENDER_DRIVER", "software");
        env_.set("SDL_FRAMEBUFFER_ACCELERATION", "0");
        // The private X server has no session bus; SDL would otherwise reach the user's (and
        // keep a connection it never frees).
        env_.set("DBUS_SESSION_BUS_ADDRESS", "disabled:");

        old_cwd_ = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "marro-xvfb-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        fs::copy_file(fs::path(MARRO_GAME_DIR) / "vorlak.pcx", dir_ / "vorlak.pcx");
        fs::copy_file(fs::path(MARRO_SOURCE_DIR) / "data" / "vorlak.TXT", dir_ / "vorlak.TXT");
        fs::current_path(dir_);
    }
    void TearDown() override {
        if (!old_cwd_.empty()) fs::current_path(old_cwd_);
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        server_.stop();
    }

    xtest::x_server server_;
    test_env::scoped_env env_;
    fs::path old_cwd_, dir_;
};

/// The id of the X window whose name is `title` (empty when it does not appear within 15 s).
inline std::string find_window(const std::string& title) {
    const std::string id = run_capture("timeout 15 xdotool search --sync --name '" + title + "' | head -n 1");
    return id.substr(0, id.find('\n'));
}

/// The library started on the SDL back end in a window named by the title, Arial 16 its
/// font; stopped, and the back end shut down, when this goes out of scope (also after a
/// failed start).
class sdl_library {
public:
    sdl_library() = default;
    sdl_library(const sdl_library&) = delete;
    sdl_library& operator=(const sdl_library&) = delete;
    ~sdl_library() {
        if (library_) vorlak::vorlak_stop();
        if (backend_) plat::shutdown();
    }
    /// Run it through ASSERT_NO_FATAL_FAILURE.
    void start(const std::string& title) {
        title_ = title;
        plat::display_options options;
        options.title = title_.c_str();
        ASSERT_EQ(plat::init("sdl", options), 0);
        backend_ = true;
        ASSERT_STREQ(plat::backend_name(), "sdl");
        ASSERT_EQ(font_.create("Arial", 16, 0), vorlak::OK);
        ASSERT_EQ(vorlak::vorlak_start(&colours_, &font_, 0), vorlak::OK);
        library_ = true;
    }
    vorlak::font& font() { return font_; }

private:
    std::string title_;
    vorlak::palette colours_;
    vorlak::font font_;
    bool backend_ = false, library_ = false;
};

/// Moves the pointer to (x, y) (window coordinates) in the X window by way of the window's
/// corner, so that the window sees it move even where it already stood; the shell's status
/// of xdotool (0 when it did).
inline int point_in_window(const std::string& window_id, int32_t x, int32_t y) {
    return std::system(("xdotool mousemove --window " + window_id + " 0 0 mousemove --window " + window_id + " " +
                        std::to_string(x) + " " + std::to_string(y))
                           .c_str());
}

/// Moves the pointer to `at` (window coordinates) in the X window and clicks the left button
/// there; the shell's status of xdotool (0 when it did).
inline int click_in_window(const std::string& window_id, int32_t x, int32_t y) {
    return std::system(
        ("xdotool mousemove --window " + window_id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1")
            .c_str());
}

}  // namespace xvf
