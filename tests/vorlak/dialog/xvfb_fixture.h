/** @file xvfb_fixture.h A private X server (Xvfb) on a free display for tests of the SDL back end, with xdotool to drive it; cases skip when either program is missing. */
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/backend.h"
#include "vorlak/dialog/startup_library.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/palette.h"

extern char** environ;

namespace xvf {

namespace fs = std::filesystem;

inline bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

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

/// An X server of our own on a free display, stopped (by its process id) at the end.
class x_server {
public:
    bool start() {
        // Cases run in parallel processes: each starts its search at a display of its own
        // process, so two of them do not take the same free number at once.
        const int first = 200 + static_cast<int>(::getpid() % 500) * 4;
        for (int n = first; n < first + 50; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            display_ = ":" + std::to_string(n);
            std::string screen = "1024x768x24";
            char* args[] = {const_cast<char*>("Xvfb"), display_.data(), const_cast<char*>("-screen"),
                            const_cast<char*>("0"), screen.data(), const_cast<char*>("-nolisten"),
                            const_cast<char*>("tcp"), nullptr};
            if (::posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, args, environ) != 0) return false;
            for (int i = 0; i < 100; ++i) {
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) return true;
                ::usleep(50000);
            }
            stop();
            return false;
        }
        return false;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    ~x_server() { stop(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class xvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(server_.start()) << "Xvfb did not start";
        saved_driver_ = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // A software renderer keeps GL drivers (and what they never free) out of the test.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        // The private X server has no session bus; SDL would otherwise reach the user's (and
        // keep a connection it never frees).
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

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
        if (!saved_driver_.empty()) ::setenv("SDL_VIDEODRIVER", saved_driver_.c_str(), 1);
        server_.stop();
    }

    x_server server_;
    std::string saved_driver_;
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

/// Moves the pointer to `at` (window coordinates) in the X window and clicks the left button
/// there; the shell's status of xdotool (0 when it did).
inline int click_in_window(const std::string& window_id, int32_t x, int32_t y) {
    return std::system(
        ("xdotool mousemove --window " + window_id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1")
            .c_str());
}

}  // namespace xvf
