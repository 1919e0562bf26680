/** @file film_window_test.cpp The film window: films play to their end in a child of the main window, keys and clicks stop them, the sound output rests meanwhile. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "avi_writer.h"
#include "game/shell/film_window.h"
#include "plat/clock.h"
#include "plat/files.h"
#include "plat/input.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/graphics/palette.h"

namespace {

struct parent_log {
    std::vector<uint32_t> messages;
    std::vector<intptr_t> params;
};
parent_log g_parent;

intptr_t parent_proc(plat::hwnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (msg == plat::WM_KEYDOWN || msg == plat::WM_LBUTTONDOWN) {
        g_parent.messages.push_back(msg);
        g_parent.params.push_back(msg == plat::WM_KEYDOWN ? static_cast<intptr_t>(wparam) : lparam);
        return 0;
    }
    return plat::default_window_proc(w, msg, wparam, lparam);
}

// What the host hooks saw.
int g_film_polls = 0, g_palette_restores = 0;
void (*g_on_poll)(int) = nullptr;

int poll_input() {
    ++g_film_polls;
    if (g_on_poll != nullptr) g_on_poll(g_film_polls);
    return 0;
}
void count_palette() { ++g_palette_restores; }

class film_window : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("film_window_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "video");
        // Films are found the way the game finds them: "video\" names in the current folder.
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        plat::use_manual_clock(true, 1000);
        plat::set_screen_size(800, 600);
        plat::reset_input_state();
        vorlak::create_gdi_palette(false);
        ASSERT_EQ(plat::register_class("film test parent", parent_proc, 0), 0);
        parent_ = plat::create_window("film test parent", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 800, 600, 0);
        ASSERT_NE(parent_, 0u);
        plat::set_focus(parent_);
        g_parent = {};
        g_film_polls = g_palette_restores = 0;
        g_on_poll = nullptr;
        film_host host;
        host.parent = parent_;
        host.input_waiting = poll_input;
        host.restore_palette = count_palette;
        set_film_host(host);
    }
    void TearDown() override {
        set_film_host({});
        plat::destroy_window(parent_);
        plat::unregister_class("film test parent");
        vorlak::delete_gdi_palette();
        plat::reset_input_state();
        plat::use_manual_clock(false);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    /// A film of `frames` frames (15 a second) of 320 x 240; `broken` frames hold bad data.
    std::string film(const std::string& name, int frames, int broken = -1) {
        uint8_t pal[256][3] = {};
        for (int i = 0; i < 256; ++i) pal[i][0] = pal[i][1] = pal[i][2] = static_cast<uint8_t>(i);
        datagen::avi_layout layout;
        layout.raw = true;
        datagen::avi_writer w(layout, pal);
        std::vector<uint8_t> picture(320 * 240);
        for (int n = 0; n < frames; ++n) {
            for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(20 + (i / 320 + n) % 200);
            if (n == broken)
                w.add_encoded_frame("too short for a picture", true);
            else
                w.add_frame(picture.data());
        }
        const std::string bytes = w.finish();
        const std::string path = "video\\" + name + ".avi";
        EXPECT_TRUE(plat::write_whole_file(path.c_str(), bytes.data(), bytes.size()));
        return path;
    }
    std::filesystem::path dir_, old_dir_;
    plat::hwnd parent_ = 0;
};

// Without a sound engine the films keep the clock (the sound service is not started here).
TEST_F(film_window, a_film_runs_to_its_end_by_the_clock) {
    const std::string path = film("whole", 20);
    const uint32_t start = plat::now_ms();
    EXPECT_EQ(play_video(path.c_str(), 320), 1);
    EXPECT_EQ(film_completed, 1);
    // 20 frames at 15 a second, after the second the sound device gets to fall silent.
    EXPECT_GE(plat::now_ms() - start, 1000u + 19 * 1000 / 15);
    EXPECT_LT(plat::now_ms() - start, 1000u + 2000);
    EXPECT_GT(g_film_polls, 0);
    EXPECT_EQ(g_palette_restores, 1);
    EXPECT_TRUE(g_parent.messages.empty());
    // The film window is gone and the parent has the focus again.
    EXPECT_EQ(plat::class_window_count("marrowdale film"), 0);
    EXPECT_EQ(plat::get_focus(), parent_);
}

TEST_F(film_window, the_film_shows_doubled_in_a_child_at_80_60_and_posts_its_completion) {
    const std::string path = film("child", 6);
    avi_window w;
    ASSERT_EQ(w.open(path.c_str(), parent_, 80, 60), 0);
    EXPECT_EQ(plat::get_parent(w.handle()), parent_);
    const plat::rect r = plat::get_window_rect(w.handle());
    EXPECT_EQ(r, (plat::rect{80, 60, 720, 540}));
    ASSERT_EQ(w.play(), 0);
    for (int i = 0; i < 400 && w.film().is_playing(); ++i) {
        w.film().is_playing();
        plat::message m;
        while (plat::peek_message(m, 0, 0, 0, plat::PM_REMOVE)) plat::dispatch_message(m);
        vorlak::service_registered_movies();
        plat::advance_clock(5);
    }
    ASSERT_TRUE(w.film().finished());
    // Still playing until the notice has been dispatched to the window.
    EXPECT_TRUE(w.is_playing());
    w.check_completion();
    EXPECT_TRUE(w.is_playing());
    plat::message m;
    bool notice = false;
    while (plat::peek_message(m, 0, 0, 0, plat::PM_REMOVE)) {
        notice |= m.id == FILM_NOTIFY && m.window == w.handle() && m.wparam == FILM_NOTIFY_SUCCESSFUL;
        plat::dispatch_message(m);
    }
    EXPECT_TRUE(notice);
    EXPECT_FALSE(w.is_playing());
    // Frame 5's picture, doubled, on the screen at (80, 60): row y shows 20 + (y / 2 + 5) % 200.
    plat::present();
    const uint8_t* screen = plat::screen_pixels();
    for (int y : {0, 1, 2, 101, 479})
        for (int x : {0, 1, 333, 639}) EXPECT_EQ(screen[(60 + y) * 800 + 80 + x], 20 + (y / 2 + 5) % 200) << x << "," << y;
}

TEST_F(film_window, a_key_or_a_click_reaches_the_parent_and_stops_the_film) {
    struct input_case {
        const char* name;
        void (*inject)(int);
        uint32_t message;
        intptr_t param;
    };
    const input_case cases[] = {
        {"key", [](int polls) { if (polls == 10) { plat::inject_key(plat::VK_ESCAPE, true); plat::inject_key(plat::VK_ESCAPE, false); } },
         plat::WM_KEYDOWN, static_cast<intptr_t>(plat::VK_ESCAPE)},
        {"click", [](int polls) { if (polls == 10) { plat::inject_mouse_move(500, 300); plat::inject_mouse_button(0, true); plat::inject_mouse_button(0, false); } },
         plat::WM_LBUTTONDOWN, plat::make_point_param(500, 300)},
    };
    const std::string path = film("stopped", 60);
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.name);
        g_parent = {};
        g_film_polls = 0;
        g_on_poll = c.inject;
        const uint32_t start = plat::now_ms();
        EXPECT_EQ(play_video(path.c_str(), 320), 0);
        EXPECT_EQ(film_completed, 0);
        EXPECT_LT(plat::now_ms() - start, 1000u + 1000u);  // well before the film's 4 seconds
        ASSERT_EQ(g_parent.messages.size(), 1u);
        EXPECT_EQ(g_parent.messages[0], c.message);
        EXPECT_EQ(g_parent.params[0], c.param);
        EXPECT_EQ(plat::class_window_count("marrowdale film"), 0);
        plat::reset_input_state();
    }
}

TEST_F(film_window, missing_or_broken_films_give_0) {
    // A missing film: at once, no time passes.
    const uint32_t start = plat::now_ms();
    EXPECT_EQ(play_video("video\\absent.avi", 320), 0);
    EXPECT_EQ(plat::now_ms(), start);
    EXPECT_EQ(g_film_polls, 0);
    EXPECT_EQ(film_completed, 0);
    // A film whose frame cannot be decoded stops there and is not reported as seen.
    const std::string broken = film("broken", 30, 12);
    EXPECT_EQ(play_video(broken.c_str(), 320), 0);
    EXPECT_EQ(film_completed, 0);
    EXPECT_GT(g_film_polls, 0);
    EXPECT_LT(plat::now_ms() - start, 1000u + 30 * 1000 / 15);
    // Without a parent window no film is played.
    set_film_host({});
    EXPECT_EQ(play_video(film("orphan", 5).c_str(), 320), 0);
}

}  // namespace
