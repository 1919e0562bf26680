/** @file movie_pacing_test.cpp The clock paces the frames: the first frame at once, each frame when due, key-frame jumps after a stall, the last frame shown before the film ends. */
#include "film_fixture.h"
#include "plat/window.h"
#include "vorlak/movie/movie.h"

namespace {

using film_test::test_frame;

class movie_pacing : public film_test::film_folder {
protected:
    void SetUp() override {
        film_folder::SetUp();
        ASSERT_EQ(plat::register_class("pacing test", plat::default_window_proc, 0), 0);
        window_ = plat::create_window("pacing test", "", plat::WS_POPUP, 0, 0, 32, 24, 0);
        ASSERT_EQ(target_.create(32, 24), vorlak::OK);
    }
    void TearDown() override {
        plat::destroy_window(window_);
        plat::unregister_class("pacing test");
        film_folder::TearDown();
    }
    /// Opens the film with the target surface receiving every frame shown.
    void open(vorlak::movie& m, const std::string& path) {
        ASSERT_EQ(m.attach_drawn(0, 0, &target_, window_, 0), vorlak::OK);
        ASSERT_EQ(m.open(path.c_str()), vorlak::OK);
    }
    /// A 32 x 24 run-length film; `still` (>= 0) is a frame without data.
    std::string film(int frames, int key_interval, int still = -1) {
        uint8_t pal[256][3];
        film_test::test_palette(pal);
        datagen::avi_layout layout;
        layout.width = 32;
        layout.height = 24;
        layout.key_interval = key_interval;
        datagen::avi_writer w(layout, pal);
        for (int n = 0; n < frames; ++n) w.add_frame(n == still ? nullptr : test_frame(32, 24, n).pixels.data());
        return write("paced.avi", w.finish());
    }
    /// Services until nothing more happens at this time; the frames shown meanwhile.
    static int settle(vorlak::movie& m) {
        const int before = m.frames_shown();
        for (int i = 0; i < 100; ++i) m.service();
        return m.frames_shown() - before;
    }
    /// The target shows frame n.
    bool picture_is(const vorlak::movie&, int n) const {
        const film_test::picture p = test_frame(32, 24, n);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                if (target_.get_pixel(x, y) != p.at(x, y)) return false;
        return true;
    }
    void at(uint32_t start, uint32_t elapsed) { plat::advance_clock(start + elapsed - plat::now_ms()); }
    plat::hwnd window_ = 0;
    vorlak::surface target_;
};

TEST_F(movie_pacing, frames_come_when_the_clock_says) {
    const std::string path = film(30, 1);  // every frame a key frame: no jumps
    vorlak::movie m;
    open(m, path);
    ASSERT_EQ(m.play(), vorlak::OK);
    const uint32_t start = plat::now_ms();
    // The first frame is ready at once and stays until the next is due.
    EXPECT_EQ(settle(m), 1);
    EXPECT_TRUE(picture_is(m, 0));
    struct due_case {
        uint32_t elapsed_ms;
        int frame;
    };
    // 15 frames a second: frame n is due from n * 1000 / 15 ms on.
    const due_case cases[] = {{66, 0}, {67, 1}, {133, 1}, {134, 2}, {200, 3}, {1000, 15}};
    int previous = 0;
    for (const due_case& c : cases) {
        at(start, c.elapsed_ms);
        const int shown = settle(m);
        EXPECT_EQ(m.shown_frame(), c.frame) << c.elapsed_ms << " ms";
        EXPECT_EQ(shown, c.frame == previous ? 0 : 1) << c.elapsed_ms << " ms";
        EXPECT_TRUE(picture_is(m, c.frame)) << c.elapsed_ms << " ms";
        previous = c.frame;
    }
}

TEST_F(movie_pacing, a_stall_catches_up_by_the_nearer_way) {
    struct stall_case {
        const char* name;
        int frames;
        uint32_t stall_ms;  // when the player looks again after frame 0
        int shown;          // the frame shown next
    };
    // Keys every 10 frames; 40 frames are read ahead at the start.
    const stall_case cases[] = {
        {"near the due frame: decode the frames between", 100, 5 * 1000 / 15 + 1, 5},
        {"key frame nearer, already read: drop up to it", 100, 17 * 1000 / 15 + 1, 20},
        {"key frame nearer, not yet read: skip the file to it", 100, 75 * 1000 / 15 + 1, 80},
        {"no key frame after the due one: decode up to it", 45, 43 * 1000 / 15 + 1, 43},
    };
    for (const stall_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = film(c.frames, 10);
        vorlak::movie m;
        open(m, path);
        ASSERT_EQ(m.play(), vorlak::OK);
        const uint32_t start = plat::now_ms();
        ASSERT_EQ(settle(m), 1);
        at(start, c.stall_ms);
        m.service();
        EXPECT_EQ(m.frames_shown(), 2);
        EXPECT_EQ(m.shown_frame(), c.shown);
        EXPECT_TRUE(picture_is(m, c.shown));
        // After a jump past the due frame nothing shows until the film's time catches up.
        EXPECT_EQ(settle(m), 0);
        at(start, static_cast<uint32_t>((c.shown + 1) * 1000 / 15 + 1));
        if (c.shown + 1 < c.frames) {
            EXPECT_EQ(settle(m), 1);
            EXPECT_TRUE(picture_is(m, c.shown + 1));
        }
    }
}

TEST_F(movie_pacing, the_last_frame_is_shown_then_the_film_stops) {
    const std::string path = film(8, 3, 6);
    vorlak::movie m;
    open(m, path);
    ASSERT_EQ(m.play(), vorlak::OK);
    const uint32_t start = plat::now_ms();
    for (int n = 0; n < 8; ++n) {
        at(start, static_cast<uint32_t>(n * 1000 / 15 + 1));
        EXPECT_EQ(settle(m), 1) << "frame " << n;
        // The frame without data leaves the picture before it on screen.
        EXPECT_TRUE(picture_is(m, n == 6 ? 5 : n)) << "frame " << n;
    }
    EXPECT_EQ(m.shown_frame(), 7);
    EXPECT_TRUE(m.finished());
    EXPECT_FALSE(m.is_playing());
    at(start, 5000);
    EXPECT_EQ(settle(m), 0);
}

TEST_F(movie_pacing, the_first_frame_can_be_shown_before_playing) {
    const std::string path = film(12, 4);
    vorlak::movie m;
    open(m, path);
    EXPECT_EQ(m.show_first_frame(0, 0), 0);
    EXPECT_TRUE(picture_is(m, 0));
    EXPECT_FALSE(m.is_playing());
    plat::advance_clock(500);
    EXPECT_EQ(settle(m), 0);
    // Seeking decodes from the key frame before: frame 6 from key 4.
    EXPECT_EQ(m.seek(6), vorlak::OK);
    EXPECT_EQ(m.current_frame(), 6);
    EXPECT_EQ(m.key_frame_before(6), 4);
    EXPECT_EQ(m.key_frame_after(5), 8);
    EXPECT_EQ(m.key_frame_after(9), -1);  // the last frame is no key frame
    EXPECT_EQ(m.key_frame_before(12), -1);
    EXPECT_EQ(m.seek(12), vorlak::LIBERR_GENERAL);
    m.show_first_frame(0, 0);
    EXPECT_TRUE(picture_is(m, 6));
}

}  // namespace
