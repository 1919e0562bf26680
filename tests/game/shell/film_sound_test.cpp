/** @file film_sound_test.cpp Films with sound through the real sound engine on its manual output device: the track paces the pictures, other sounds rest meanwhile. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "avi_writer.h"
#include "game/shell/film_window.h"
#include "plat/clock.h"
#include "plat/files.h"
#include "plat/library.h"
#include "plat/messages.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/engine_binding.h"

namespace {

using render_entry = void (*)(int16_t*, uint32_t);
render_entry g_render = nullptr;
int g_suspended_polls = 0, g_polls = 0;

/// 44,100 output frames a second: one picture period of 1/15 s is 2,940 frames.
constexpr uint32_t FRAMES_PER_PICTURE = 44100 / 15;

int render_while_waiting() {
    // The program's pump rounds: each lets 5 ms of sound out of the device.
    ++g_polls;
    if (vorlak::playback.is_suspended() != 0) ++g_suspended_polls;
    std::vector<int16_t> out(2 * 220);
    g_render(out.data(), 220);
    return 0;
}

class film_sound_window : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("film_sound_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "video");
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        plat::use_manual_clock(true, 1000);
        plat::set_screen_size(800, 600);
        vorlak::create_gdi_palette(false);
        setenv("PLAT_LIBRARY_SOUND", (std::string(MARRO_GAME_DIR) + "/sound.so").c_str(), 1);
        setenv("SOUND_ENGINE_OUTPUT", "manual", 1);
        ASSERT_EQ(vorlak::sound_init(0, 10), 0);
        g_render = reinterpret_cast<render_entry>(plat::library_symbol(vorlak::sound_dll_handle(), "sound_engine_render"));
        ASSERT_NE(g_render, nullptr);
        ASSERT_EQ(plat::register_class("film sound parent", plat::default_window_proc, 0), 0);
        parent_ = plat::create_window("film sound parent", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 800, 600, 0);
        film_host host;
        host.parent = parent_;
        set_film_host(host);
        g_suspended_polls = g_polls = 0;
    }
    void TearDown() override {
        set_film_host({});
        plat::destroy_window(parent_);
        plat::unregister_class("film sound parent");
        vorlak::sound_shutdown();
        vorlak::unload_sound_dll();
        unsetenv("PLAT_LIBRARY_SOUND");
        unsetenv("SOUND_ENGINE_OUTPUT");
        vorlak::delete_gdi_palette();
        plat::use_manual_clock(false);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    /// A 64 x 48 film of `frames` frames with a square-wave track (128 +- 40).
    std::string film(int frames) {
        uint8_t pal[256][3] = {};
        datagen::avi_layout layout;
        layout.width = 64;
        layout.height = 48;
        layout.key_interval = 1;
        layout.with_sound = true;
        datagen::avi_writer w(layout, pal);
        std::vector<uint8_t> picture(64 * 48);
        for (int n = 0; n < frames; ++n) {
            for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(10 + (i + n) % 100);
            w.add_frame(picture.data());
        }
        std::vector<uint8_t> track(static_cast<size_t>(11025) * frames / 15);
        for (size_t i = 0; i < track.size(); ++i) track[i] = (i / 20) % 2 ? 168 : 88;
        w.add_sound(track.data(), track.size());
        const std::string bytes = w.finish();
        EXPECT_TRUE(plat::write_whole_file("video/sound.avi", bytes.data(), bytes.size()));
        return "video\\sound.avi";
    }
    static void pump(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            plat::message m;
            while (plat::peek_message(m, 0, 0, 0, plat::PM_REMOVE)) plat::dispatch_message(m);
            vorlak::service_registered_movies();
        }
    }
    std::filesystem::path dir_, old_dir_;
    plat::hwnd parent_ = 0;
};

TEST_F(film_sound_window, the_track_sounds_and_paces_the_pictures_while_other_sounds_rest) {
    const std::string path = film(12);
    EXPECT_EQ(vorlak::playback.is_suspended(), 0);
    avi_window w;
    ASSERT_EQ(w.open(path.c_str(), parent_, 80, 60), 0);
    EXPECT_NE(vorlak::playback.is_suspended(), 0);
    EXPECT_FALSE(w.film().flags() & vorlak::MOVIE_CLOCK_TIMED);
    ASSERT_EQ(w.play(), 0);
    pump(20);
    EXPECT_EQ(w.film().shown_frame(), 0);
    // Time alone moves nothing: the pictures wait for the sound.
    plat::advance_clock(3000);
    pump(20);
    EXPECT_EQ(w.film().shown_frame(), 0);
    std::vector<int16_t> out(2 * FRAMES_PER_PICTURE);
    int loudest = 0;
    for (int k = 1; k < 12; ++k) {
        g_render(out.data(), FRAMES_PER_PICTURE);
        for (int16_t v : out) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
        pump(20);
        ASSERT_EQ(w.film().shown_frame(), k);
    }
    // The track is heard although the output is suspended: 40 steps of 8-bit sound.
    EXPECT_EQ(loudest, 40 * 256);
    EXPECT_TRUE(w.film().finished());
    w.check_completion();
    pump(1);
    EXPECT_FALSE(w.is_playing());
    w.close();
    EXPECT_EQ(vorlak::playback.is_suspended(), 0);
}

TEST_F(film_sound_window, play_video_runs_to_the_end_of_the_track) {
    film_host host = current_film_host();
    host.input_waiting = render_while_waiting;
    set_film_host(host);
    EXPECT_EQ(play_video(film(9).c_str(), 320), 1);
    EXPECT_EQ(film_completed, 1);
    // 9 pictures at 15 a second: about 600 ms of sound in 5 ms rounds, every one suspended.
    EXPECT_GE(g_polls, 8 * 1000 / 15 / 5);
    EXPECT_EQ(g_suspended_polls, g_polls);
    EXPECT_EQ(vorlak::playback.is_suspended(), 0);
}

TEST_F(film_sound_window, a_device_lost_mid_film_leaves_the_rest_to_the_clock_and_is_logged_once) {
    const std::string path = film(12);
    avi_window w;
    ASSERT_EQ(w.open(path.c_str(), parent_, 80, 60), 0);
    ASSERT_FALSE(w.film().flags() & vorlak::MOVIE_CLOCK_TIMED);
    ASSERT_EQ(w.play(), 0);
    std::vector<int16_t> out(2 * FRAMES_PER_PICTURE);
    for (int k = 1; k <= 3; ++k) g_render(out.data(), FRAMES_PER_PICTURE);
    pump(20);
    ASSERT_EQ(w.film().shown_frame(), 3);
    ASSERT_TRUE(vorlak::sound_output_plays());
    // The device is unplugged: it takes no more sound, and the track's position stands.
    auto lose = reinterpret_cast<void (*)()>(plat::library_symbol(vorlak::sound_dll_handle(), "sound_engine_lose_output"));
    ASSERT_NE(lose, nullptr);
    lose();
    pump(20);
    EXPECT_EQ(w.film().shown_frame(), 3);
    // From the picture on screen, the clock moves the film to its end.
    plat::advance_clock(4 * 1000 / 15 + 1);
    pump(20);
    EXPECT_EQ(w.film().shown_frame(), 7);
    plat::advance_clock(1000);
    pump(20);
    EXPECT_TRUE(w.film().finished());
    EXPECT_EQ(w.film().shown_frame(), 11);
    w.close();
    EXPECT_FALSE(vorlak::sound_output_plays());
    EXPECT_FALSE(vorlak::sound_output_plays());
    // The log says it once, with the reason.
    std::ifstream log("logfile.txt");
    int told = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find("Sound is off") != std::string::npos) {
            ++told;
            EXPECT_NE(line.find("lost"), std::string::npos) << line;
        }
    EXPECT_EQ(told, 1);
}

TEST_F(film_sound_window, play_video_after_the_device_is_lost_runs_by_the_clock) {
    auto lose = reinterpret_cast<void (*)()>(plat::library_symbol(vorlak::sound_dll_handle(), "sound_engine_lose_output"));
    ASSERT_NE(lose, nullptr);
    lose();
    // Nothing renders: only the clock can end the film, each pump round sleeping 5 ms of it.
    // A film that stood would be stopped by a key after many more rounds than its length.
    film_host host = current_film_host();
    host.input_waiting = [] { return ++g_polls > 2000 ? 1 : 0; };
    set_film_host(host);
    EXPECT_EQ(play_video(film(9).c_str(), 320), 1);
    EXPECT_EQ(film_completed, 1);
    EXPECT_LE(g_polls, 2000);
}

}  // namespace
