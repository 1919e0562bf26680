/** @file movie_decode_test.cpp Frames come out of the player exactly as they went into the file: run-length and raw, remapped, doubled and clipped. */
#include <cstring>

#include "film_fixture.h"
#include "vorlak/movie/movie.h"

namespace {

using film_test::film_folder;
using film_test::picture;
using film_test::test_frame;

/// Steps the movie until frame n is on screen; false when it never gets there.
bool show_frame(vorlak::movie& m, uint32_t start, int n) {
    const uint32_t at = start + static_cast<uint32_t>((n * 1000 + 14) / 15);
    if (plat::now_ms() < at) plat::advance_clock(at - plat::now_ms());
    for (int i = 0; i < 200 && m.frames_shown() <= n; ++i) m.service();
    return m.frames_shown() == n + 1 && m.current_frame() == n;
}

/// The movie surface's picture at (x, y) with scale s equals the picture.
::testing::AssertionResult shows(const vorlak::movie& m, const picture& p, int x, int y, int s) {
    const vorlak::surface& out = m.picture();
    for (int py = 0; py < p.height * s; ++py)
        for (int px = 0; px < p.width * s; ++px) {
            const int sx = x + px, sy = y + py;
            if (sx < 0 || sy < 0 || sx >= out.width() || sy >= out.height()) continue;
            if (out.get_pixel(sx, sy) != p.at(px / s, py / s))
                return ::testing::AssertionFailure() << "pixel (" << sx << ", " << sy << ") is " << out.get_pixel(sx, sy)
                                                     << ", expected " << int(p.at(px / s, py / s));
        }
    return ::testing::AssertionSuccess();
}

class movie_decode : public film_folder {};

TEST_F(movie_decode, every_frame_of_run_length_and_raw_films_is_pixel_exact) {
    struct film_case {
        const char* name;
        bool raw;
        int width, height, key_interval;
        bool sound, record_lists;
    };
    const film_case cases[] = {
        {"rle_keys_every_5", false, 64, 48, 5, false, false},
        {"rle_one_key", false, 50, 30, 1000, false, false},  // odd width: padding of rows
        {"rle_with_sound_in_rec_lists", false, 64, 48, 4, true, true},
        {"raw", true, 37, 21, 1, false, false},
    };
    for (const film_case& c : cases) {
        SCOPED_TRACE(c.name);
        datagen::avi_layout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.raw = c.raw;
        layout.key_interval = c.key_interval;
        layout.with_sound = c.sound;
        layout.record_lists = c.record_lists;
        const int frames = 12;
        const std::string path = write(std::string(c.name) + ".avi", film_test::test_film(layout, frames));
        vorlak::movie m;
        ASSERT_EQ(m.open(path.c_str()), vorlak::OK);
        EXPECT_EQ(m.frame_count(), frames);
        ASSERT_EQ(m.play(), vorlak::OK);
        const uint32_t start = plat::now_ms();
        for (int n = 0; n < frames; ++n) {
            ASSERT_TRUE(show_frame(m, start, n)) << "frame " << n;
            ASSERT_TRUE(shows(m, test_frame(c.width, c.height, n), 0, 0, 1)) << "frame " << n;
        }
        EXPECT_TRUE(m.finished());
        EXPECT_FALSE(m.is_playing());
        EXPECT_FALSE(m.failed());
    }
}

}  // namespace
