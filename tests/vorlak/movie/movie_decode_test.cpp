/** @file movie_decode_test.cpp Frames come out of the player exactly as they went into the file: run-length and raw, remapped, doubled and clipped. */
#include <algorithm>
#include <cstring>

#include "film_fixture.h"
#include "riff_tree.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/movie/movie.h"

namespace {

using film_test::film_folder;
using film_test::picture;
using film_test::test_frame;
using film_test::riff_node;

/// Steps the movie until frame n is on screen; false when it never gets there.
bool show_frame(vorlak::movie& m, uint32_t start, int n) {
    // The due time is n/15 of a second after `start`, rounded up so the frame is never asked for
    // early: n = 1 gives 1014 / 15 = 67 ms, n = 3 gives exactly 200 ms.
    const uint32_t at = start + static_cast<uint32_t>((n * 1000 + 14) / 15);
    // The manual clock only moves forward here; the test before the unsigned subtraction keeps it
    // from wrapping when the time has already passed.
    if (plat::now_ms() < at) plat::advance_clock(at - plat::now_ms());
    // Servicing stops as soon as frame n is counted, and after 200 calls at the latest, so a stuck
    // movie gives false instead of a hang.
    for (int i = 0; i < 200 && m.frames_shown() <= n; ++i) m.service();
    // The count and the index must agree, which catches a skipped or repeated frame. Callers
    // therefore have to ask for 0, 1, 2 and so on in order.
    return m.frames_shown() == n + 1 && m.current_frame() == n;
}

/// The movie surface's picture at (x, y) with scale s equals the picture.
::testing::AssertionResult shows(const vorlak::movie& m, const picture& p, int x, int y, int s) {
    const vorlak::surface& out = m.picture();
    for (int py = 0; py < p.height * s; ++py)
        for (int px = 0; px < p.width * s; ++px) {
            const int sx = x + px, sy = y + py;
            // Only the part of the picture that lies on the surface is compared, which lets
            // callers pass positions where it is clipped.
            if (sx < 0 || sy < 0 || sx >= out.width() || sy >= out.height()) continue;
            // The integer division maps each s x s block to one source pixel: at scale 2, columns
            // 6 and 7 both read column 3.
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
        // An interval of 1000 is far beyond the 12 frames made below.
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
        // Nothing moves the manual clock between play() and this reading, so it is also the time
        // at which playing began.
        const uint32_t start = plat::now_ms();
        for (int n = 0; n < frames; ++n) {
            ASSERT_TRUE(show_frame(m, start, n)) << "frame " << n;
            // The expected picture is generated again with the arguments test_film used for frame
            // n, so no reference images are stored.
            ASSERT_TRUE(shows(m, test_frame(c.width, c.height, n), 0, 0, 1)) << "frame " << n;
        }
        // show_frame makes no service call after the last frame is counted, so the movie must
        // already be finished by the call that showed it.
        EXPECT_TRUE(m.finished());
        EXPECT_FALSE(m.is_playing());
        EXPECT_FALSE(m.failed());
    }
}

/// A window of the size given, for the movie to make its surface of.
class movie_output : public film_folder {
protected:
    void SetUp() override {
        film_folder::SetUp();
        // The width of 320 is also the row length used below to index the screen pixels.
        plat::set_screen_size(320, 240);
        vorlak::create_gdi_palette(false);
        ASSERT_EQ(plat::register_class("movie output test", plat::default_window_proc, 0), 0);
    }
    void TearDown() override {
        // Tests that destroy their window themselves set the handle back to 0, so it is not
        // destroyed twice. The window goes before its class is unregistered.
        if (window_ != 0) plat::destroy_window(window_);
        plat::unregister_class("movie output test");
        vorlak::delete_gdi_palette();
        film_folder::TearDown();
    }
    // Overwrites window_ without destroying an earlier window, so a test that needs a second one
    // destroys the first itself.
    void make_window(int x, int y, int width, int height) {
        window_ = plat::create_window("movie output test", "", plat::WS_POPUP | plat::WS_VISIBLE, x, y, width, height, 0);
        ASSERT_NE(window_, 0u);
    }
    // Each call in a test writes to the same file name, so only the latest film is kept.
    std::string film(int width, int height, int frames) {
        datagen::avi_layout layout;
        layout.width = width;
        layout.height = height;
        layout.key_interval = 4;
        return write("output.avi", film_test::test_film(layout, frames));
    }
    plat::hwnd window_ = 0;
};

TEST_F(movie_output, film_colours_are_matched_to_the_colours_on_screen) {
    // The screen shows film colour i at entry 255 - i (for the free entries): the film's
    // indices must come out mirrored.
    uint8_t film_colours[256][3];
    film_test::test_palette(film_colours);
    vorlak::palette shown;
    vorlak::rgb_quad quads[256];
    for (int j = 0; j < 256; ++j) {
        const uint8_t* c = film_colours[255 - j];
        // The quad takes blue, green, red, while the film colours are stored red, green, blue.
        quads[j] = {c[2], c[1], c[0], 0};
    }
    // Sets entries 10 to 245. Starting at quads + 10 keeps quads[j] at entry j, and the range is
    // its own mirror image, as 255 - 10 = 245.
    ASSERT_EQ(shown.set_rgbquads(quads + 10, 10, 236), vorlak::OK);
    shown.apply();
    make_window(0, 0, 40, 30);
    vorlak::movie m;
    ASSERT_EQ(m.attach(0, 0, window_, 0), vorlak::OK);
    ASSERT_EQ(m.open(film(40, 30, 3).c_str()), vorlak::OK);
    m.show_first_frame(0, 0);
    const picture p = test_frame(40, 30, 0);
    int checked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int i = p.at(x, y);
            // Outside 10 to 245 the mirrored entry was not set by this test, so nothing is known
            // about its colour.
            if (i < 10 || i > 245) continue;
            ASSERT_EQ(m.picture().get_pixel(x, y), 255 - i) << x << "," << y;
            ++checked;
        }
    // Guards against a loop that skips nearly everything. Frame 0 uses only indices 10 to 32 and
    // 110, so all 40 x 30 = 1200 pixels should count.
    EXPECT_GT(checked, 1000);
    // In its own colours the indices stay, and the film's palette is put on the screen.
    vorlak::movie own;
    plat::destroy_window(window_);
    make_window(0, 0, 40, 30);
    ASSERT_EQ(own.attach(0, 0, window_, vorlak::MOVIE_OWN_PALETTE), vorlak::OK);
    ASSERT_EQ(own.open(film(40, 30, 3).c_str()), vorlak::OK);
    own.show_first_frame(0, 0);
    EXPECT_TRUE(shows(own, p, 0, 0, 1));
    plat::rgb screen[1];
    // Entry 77 tells the two palettes apart: the film has red 77 and green 178 there, while the
    // mirrored palette applied earlier had red 178 and green 77.
    plat::get_screen_palette(77, 1, screen);
    EXPECT_EQ(screen[0].r, film_colours[77][0]);
    EXPECT_EQ(screen[0].g, film_colours[77][1]);
    EXPECT_EQ(screen[0].b, film_colours[77][2]);
}

TEST_F(movie_output, doubled_pictures_are_clipped_to_the_surface_and_shown_in_the_window) {
    struct place_case {
        const char* name;
        int x, y;         // where the picture is asked for
        int shown_y;      // where it lands: kept inside the surface from the top
        int height;       // of the window and so of the surface
    };
    // The 32 x 24 film is 64 x 48 when doubled. Only y is moved: 40 becomes 60 - 48 = 12, and in a
    // surface 40 high it becomes 0. At x = 50 the picture would reach column 113 and is cut at
    // 100.
    const place_case cases[] = {
        {"inside", 4, 2, 2, 60},
        {"beyond the right and bottom edges", 50, 40, 60 - 48, 60},
        {"beyond the left edge", -10, 0, 0, 60},
        {"taller than the surface", 0, 5, 0, 40},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.name);
        make_window(100, 50, 100, c.height);
        vorlak::movie m;
        ASSERT_EQ(m.attach(c.x, c.y, window_, vorlak::MOVIE_DOUBLE | vorlak::MOVIE_OWN_PALETTE), vorlak::OK);
        ASSERT_EQ(m.open(film(32, 24, 2).c_str()), vorlak::OK);
        ASSERT_EQ(m.picture().width(), 100);
        ASSERT_EQ(m.play(), vorlak::OK);
        m.service();
        ASSERT_EQ(m.shown_frame(), 0);
        const picture p = test_frame(32, 24, 0);
        EXPECT_TRUE(shows(m, p, c.x, c.shown_y, 2));
        // The window shows the same pixels on the screen.
        plat::present();
        const uint8_t* screen = plat::screen_pixels();
        // The steps of 7 and 3 sample the whole window, including the area around the picture.
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < 100; x += 3)
                ASSERT_EQ(screen[(50 + y) * 320 + 100 + x], m.picture().get_pixel(x, y)) << x << "," << y;
        plat::destroy_window(window_);
        window_ = 0;
    }
}

TEST_F(movie_output, normal_size_pictures_are_kept_inside_the_surface_both_ways) {
    struct place_case {
        const char* name;
        int x, y;              // where the picture is asked for
        int shown_x, shown_y;  // where it lands
        int width;             // of the window and so of the surface
    };
    // Here x is moved as well: 500 becomes 100 - 32 = 68 and 400 becomes 60 - 24 = 36. When the
    // film is wider than the surface, the left edge wins and x is 0.
    const place_case cases[] = {
        {"inside", 4, 2, 4, 2, 100},
        {"over the right edge", 90, 10, 100 - 32, 10, 100},
        {"far beyond the right and bottom edges", 500, 400, 100 - 32, 60 - 24, 100},
        {"beyond the left and top edges", -10, -5, 0, 0, 100},
        {"wider than the surface", 7, 0, 0, 0, 20},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.name);
        make_window(100, 50, c.width, 60);
        vorlak::movie m;
        ASSERT_EQ(m.attach(c.x, c.y, window_, vorlak::MOVIE_OWN_PALETTE), vorlak::OK);
        ASSERT_EQ(m.open(film(32, 24, 2).c_str()), vorlak::OK);
        ASSERT_EQ(m.play(), vorlak::OK);
        m.service();
        ASSERT_EQ(m.shown_frame(), 0);
        EXPECT_TRUE(shows(m, test_frame(32, 24, 0), c.shown_x, c.shown_y, 1));
        plat::present();
        const uint8_t* screen = plat::screen_pixels();
        // Only the 20-wide window cuts the picture, to columns 0 to 19; no row needs a limit, as
        // the lowest position ends at 36 + 24 = 60.
        const int right = std::min(c.width, c.shown_x + 32);
        for (int y = c.shown_y; y < c.shown_y + 24; ++y)
            for (int x = c.shown_x; x < right; ++x)
                ASSERT_EQ(screen[(50 + y) * 320 + 100 + x], m.picture().get_pixel(x, y)) << x << "," << y;
        plat::destroy_window(window_);
        window_ = 0;
    }
}

}  // namespace

namespace {

TEST_F(movie_output, full_colour_frames_are_matched_to_the_nearest_colours_on_screen) {
    // A 24-bit raw film made from an 8-bit one: its pixels are colours of the screen palette.
    const int w = 8, h = 4;
    const uint8_t colours[4][3] = {{36, 100, 196}, {244, 4, 12}, {4, 4, 4}, {132, 180, 60}};
    vorlak::palette shown;
    vorlak::rgb_quad quads[236];
    // The filler colours have no green, and all four film colours have some, so no filler entry
    // can be an exact match.
    for (int j = 0; j < 236; ++j) quads[j] = {static_cast<uint8_t>(j), 0, static_cast<uint8_t>(255 - j), 0};
    // The quads are set from entry 10 on, so these four land at entries 60, 80, 100 and 120.
    for (int k = 0; k < 4; ++k) quads[50 + 20 * k] = {colours[k][2], colours[k][1], colours[k][0], 0};
    ASSERT_EQ(shown.set_rgbquads(quads, 10, 236), vorlak::OK);
    shown.apply();
    datagen::avi_layout layout;
    layout.width = w;
    layout.height = h;
    layout.raw = true;
    riff_node f = [&] {
        const std::string b = film_test::test_film(layout, 2);
        return film_test::parse_riff(b, 0, b.size()).front();
    }();
    // A reference into the tree, so the edits below go into the file that write_riff makes.
    std::string& format = f.find("strf")->data;
    // Keeps the 40-byte bitmap header and drops the colour table behind it.
    format.resize(40);
    format[14] = 24;                      // bits per pixel
    film_test::put_le32(format, 32, 0);  // no colour table
    // Frame n: pixel (x, y) has colour (x + y + n) % 4, rows bottom-up.
    int n = 0;
    for (riff_node& c : f.find("LIST", "movi")->children) {
        if (c.id != "00db") continue;
        c.data.clear();
        // A row is 8 x 3 = 24 bytes, already a multiple of four, so it needs no padding; another
        // width might.
        for (int row = h - 1; row >= 0; --row)
            for (int x = 0; x < w; ++x) {
                const uint8_t* rgb = colours[(x + row + n) % 4];
                c.data += {static_cast<char>(rgb[2]), static_cast<char>(rgb[1]), static_cast<char>(rgb[0])};
            }
        ++n;
    }
    // Index entries are 16 bytes with the chunk size in the last four. Each frame has grown from
    // one byte a pixel to three, here 96 bytes.
    for (size_t at = 0; at + 16 <= f.find("idx1")->data.size(); at += 16)
        film_test::put_le32(f.find("idx1")->data, at + 12, static_cast<uint32_t>(w * h * 3));
    make_window(0, 0, w, h);
    vorlak::movie m;
    // Without MOVIE_OWN_PALETTE the colours are matched to the palette applied above.
    ASSERT_EQ(m.attach(0, 0, window_, 0), vorlak::OK);
    ASSERT_EQ(m.open(write("colour.avi", film_test::write_riff(f)).c_str()), vorlak::OK);
    ASSERT_EQ(m.play(), vorlak::OK);
    for (int frame = 0; frame < 2; ++frame) {
        // One frame at 15 a second, 66.7 ms, rounded up.
        if (frame > 0) plat::advance_clock(67);
        for (int i = 0; i < 20 && m.shown_frame() < frame; ++i) m.service();
        ASSERT_EQ(m.shown_frame(), frame);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(m.picture().get_pixel(x, y), 60 + 20 * ((x + y + frame) % 4)) << x << "," << y;
    }
}

}  // namespace
