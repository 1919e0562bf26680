/** @file generated_films_test.cpp Every film the game asks for is in the game folder, opens, and plays to its last frame with its sound. */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "plat/clock.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/movie/movie.h"

namespace {

// The names the start-up, the campaign evenings and the campaign endings ask for.
const char* const FILMS[] = {"logo",   "u_opening", "c_opening", "un_good", "un_ok",  "un_bad", "cn_good",
                             "cn_ok",  "cn_bad",    "cv_dec",    "cv_tac",  "cv_mar", "cd_mar", "cd_tac",
                             "ud_tac", "ud_mar",    "uv_mar",    "uv_tac",  "uv_dec"};

std::string film_path(const char* name) { return std::string(MARRO_GAME_DIR) + "/video/" + name + ".avi"; }

class generated_films : public ::testing::Test {
protected:
    void SetUp() override {
        plat::use_manual_clock(true, 5000);
        plat::set_screen_size(800, 600);
        vorlak::create_gdi_palette(false);
        ASSERT_EQ(plat::register_class("generated film test", plat::default_window_proc, 0), 0);
        window_ = plat::create_window("generated film test", "", plat::WS_POPUP | plat::WS_VISIBLE, 80, 60, 640, 480, 0);
        ASSERT_NE(window_, 0u);
    }
    void TearDown() override {
        plat::destroy_window(window_);
        plat::unregister_class("generated film test");
        vorlak::delete_gdi_palette();
        plat::use_manual_clock(false);
    }
    plat::hwnd window_ = 0;
};

/// The 320 x 240 picture of a doubled film inside the movie surface, undoubled.
golden::picture film_picture(const vorlak::movie& m) {
    golden::picture p;
    p.width = 320;
    p.height = 240;
    p.pixels.resize(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) p.pixels[static_cast<size_t>(y) * 320 + x] = static_cast<uint8_t>(m.picture().get_pixel(2 * x, 2 * y));
    const vorlak::palette_entry* e = m.film_palette().entries();
    for (int i = 0; i < 256; ++i) p.palette[static_cast<size_t>(i)] = {e[i].red, e[i].green, e[i].blue};
    return p;
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST_F(generated_films, every_film_plays_to_its_last_frame_with_sound) {
    // MARRO_FILM_FRAMES=1 keeps three frames of every film in the build folder for viewing.
    const bool keep = std::getenv("MARRO_FILM_FRAMES") != nullptr;
    const std::string keep_dir = std::string(MARRO_BINARY_DIR) + "/film_frames";
    if (keep) std::filesystem::create_directories(keep_dir);
    for (const char* name : FILMS) {
        SCOPED_TRACE(name);
        vorlak::movie m;
        ASSERT_EQ(m.attach(0, 0, window_, vorlak::MOVIE_DOUBLE | vorlak::MOVIE_OWN_PALETTE), vorlak::OK);
        ASSERT_EQ(m.open(film_path(name).c_str()), vorlak::OK);
        EXPECT_EQ(m.main_header().width, 320u);
        EXPECT_EQ(m.main_header().height, 240u);
        EXPECT_TRUE(m.has_sound_stream());
        const int32_t frames = m.frame_count();
        // A few seconds at 15 frames a second.
        EXPECT_GE(frames, 30);
        EXPECT_LE(frames, 150);
        ASSERT_EQ(m.play(), vorlak::OK);
        for (int step = 0; step < 20000 && m.is_playing(); ++step) {
            m.service();
            if (keep && m.frames_shown() > 0 &&
                (m.current_frame() == 0 || m.current_frame() == frames / 2 || m.current_frame() == frames - 1))
                golden::write_bmp(keep_dir + "/" + name + "_" + std::to_string(m.current_frame()) + ".bmp", film_picture(m));
            plat::advance_clock(10);
        }
        EXPECT_TRUE(m.finished());
        EXPECT_FALSE(m.failed());
        EXPECT_EQ(m.frames_shown(), frames);
        EXPECT_EQ(m.current_frame(), frames - 1);
    }
}

TEST_F(generated_films, the_logo_begins_with_the_same_picture) {
    vorlak::movie m;
    ASSERT_EQ(m.attach(0, 0, window_, vorlak::MOVIE_DOUBLE | vorlak::MOVIE_OWN_PALETTE), vorlak::OK);
    ASSERT_EQ(m.open(film_path("logo").c_str()), vorlak::OK);
    EXPECT_EQ(m.show_first_frame(0, 0), 0);
    const golden::picture first = film_picture(m);
    // The first frame holds no text, so no font version can change it.
    EXPECT_EQ(fnv1a(first.pixels), 4464751991398274209ull) << std::hex << fnv1a(first.pixels);
}

}  // namespace
