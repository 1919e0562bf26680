/** @file film_screen_test.cpp The film screen: a film plays over the plain backdrop ("movie.pcx", or "blank1.pcx" around the logo) and a film other than the logo ends in a fade to black. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "avi_writer.h"
#include "game/battle/main_window.h"
#include "game/shell/film_window.h"
#include "game/shell/front_end.h"
#include "plat/files.h"
#include "plat/screen.h"
#include "program_fixture.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"

namespace film_screen_test {

// What the film's polls saw of the main window's surface behind the film.
int g_polls = 0;
uint8_t g_behind_title = 0;
uint32_t g_presents_at_last_poll = 0;

class film_screen : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        std::filesystem::create_directory("video");
        vorlak::create_gdi_palette(false);
        g_polls = 0;
        film_host host;
        host.parent = main_window.hwnd();
        host.input_waiting = [] {
            ++g_polls;
            // The title line of the wait is drawn at design (160, 10): pixel row 25.
            g_behind_title = main_window.get_pixel(400, 28);
            g_presents_at_last_poll = plat::present_count();
            return 0;
        };
        host.restore_palette = [] { main_palette.apply(); };
        set_film_host(host);
    }
    void TearDown() override {
        set_film_host({});
        vorlak::delete_gdi_palette();
        main_window_test::TearDown();
    }
    /// A short film of 320 x 240 in the current folder's "video".
    static void write_film(const std::string& name, int frames) {
        uint8_t pal[256][3] = {};
        for (int i = 0; i < 256; ++i) pal[i][0] = pal[i][1] = pal[i][2] = static_cast<uint8_t>(i);
        datagen::avi_layout layout;
        layout.raw = true;
        datagen::avi_writer w(layout, pal);
        std::vector<uint8_t> picture(320 * 240, 40);
        for (int n = 0; n < frames; ++n) w.add_frame(picture.data());
        const std::string bytes = w.finish();
        const std::string path = "video/" + name + ".avi";
        ASSERT_TRUE(plat::write_whole_file(path.c_str(), bytes.data(), bytes.size()));
    }
};

TEST_F(film_screen, a_film_plays_over_the_plain_backdrop_and_ends_in_a_fade) {
    struct backdrop_case {
        const char* film;
        const char* backdrop;
        bool fades;
    };
    const backdrop_case cases[] = {{"u_opening", "movie.pcx", true}, {"logo", "blank1.pcx", false}};
    for (const backdrop_case& c : cases) {
        write_film(c.film, 6);
        vorlak::surface backdrop;
        ASSERT_EQ(backdrop.load_picture(c.backdrop, nullptr, 10, 236), vorlak::OK) << c.backdrop;
        std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%s", "A TITLE LINE WIDE ENOUGH TO COVER THE MIDDLE");
        g_polls = 0;
        show_video_screen(c.film);
        ASSERT_GT(g_polls, 0) << c.film << " did not play";
        EXPECT_EQ(g_behind_title, backdrop.get_pixel(400, 28)) << c.film << ": the wait's lines stay behind the film";
        const uint32_t presents_after = plat::present_count() - g_presents_at_last_poll;
        if (c.fades)
            EXPECT_GE(presents_after, 10u) << c.film << ": no fade after it";
        else
            EXPECT_LT(presents_after, 10u) << c.film << ": the logo goes straight on";
    }
}

TEST_F(film_screen, the_backdrop_uses_only_the_fixed_colours_a_film_leaves_alone) {
    // A film brings its own colours 10-245: the theatre around it looks the same under them.
    vorlak::surface theatre;
    ASSERT_EQ(theatre.load_picture("movie.pcx", nullptr, 10, 236), vorlak::OK);
    ASSERT_EQ(theatre.width(), 800);
    ASSERT_EQ(theatre.height(), 600);
    int32_t fixed = 0, total = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) {
            const uint8_t p = theatre.get_pixel(x, y);
            fixed += p < 10 || p >= 246;
            ++total;
        }
    EXPECT_EQ(fixed, total);
    // The screen the film fills is black.
    EXPECT_EQ(theatre.get_pixel(400, 300), 0);
    EXPECT_EQ(theatre.get_pixel(81, 61), 0);
    int32_t velvet = 0;
    for (int y = 100; y < 500; ++y)
        for (int x = 0; x < 60; ++x) velvet += theatre.get_pixel(x, y) != 0;
    EXPECT_GT(velvet, 60 * 400 / 4) << "the curtains";
}

}  // namespace film_screen_test
