/** @file movie_log_test.cpp Every step of a playing film writes its line to the general log file, with the time and the step's numbers. */
#include <optional>
#include <string>
#include <vector>

#include "film_fixture.h"
#include "recording_sound.h"
#include "vorlak/core/log_file.h"
#include "vorlak/movie/movie.h"

namespace {

using lines = std::vector<std::string>;

class movie_log : public film_test::film_folder {
protected:
    void SetUp() override {
        film_folder::SetUp();
        here_.emplace(dir_);
        vorlak::clear_log();
    }
    void TearDown() override {
        here_.reset();
        film_folder::TearDown();
    }
    /// A 32 x 24 film; `still` (>= 0) is a frame without data.
    std::string film(int frames, int key_interval, bool sound, int still = -1) {
        uint8_t pal[256][3];
        film_test::test_palette(pal);
        datagen::avi_layout layout;
        layout.width = 32;
        layout.height = 24;
        layout.key_interval = key_interval;
        layout.with_sound = sound;
        datagen::avi_writer w(layout, pal);
        for (int n = 0; n < frames; ++n)
            w.add_frame(n == still ? nullptr : film_test::test_frame(32, 24, n).pixels.data());
        if (sound) {
            const std::vector<uint8_t> hum(static_cast<size_t>(735) * frames, 128);
            w.add_sound(hum.data(), hum.size());
        }
        return write("logged.avi", w.finish());
    }
    /// The lines the log file gained since it held `from` lines.
    lines since(size_t from) const {
        const lines all = film_test::log_lines(dir_);
        return from < all.size() ? lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()) : lines{};
    }
    void at(uint32_t ms) { plat::advance_clock(ms - plat::now_ms()); }
    static void service(vorlak::movie& m, int times) {
        for (int i = 0; i < times; ++i) m.service();
    }
    std::optional<film_test::in_folder> here_;
};

TEST_F(movie_log, a_film_writes_every_step_in_order_after_what_the_game_logged) {
    // What the game logged before its film stays: a film does not empty the log.
    vorlak::log_values("before the film", 1, 2, 3);
    const std::string path = film(4, 1, false, 2);
    vorlak::movie m;
    ASSERT_EQ(m.open(path.c_str()), vorlak::OK);
    ASSERT_EQ(m.play(), vorlak::OK);
    // Three steps at each frame's time: show the due frame, decode the next, find nothing to do.
    for (uint32_t t : {1000u, 1067u, 1134u}) {
        at(t);
        service(m, 3);
    }
    at(1200);
    service(m, 3);
    ASSERT_TRUE(m.finished());
    const lines expected = {
        "before the film 1 2 3",
        // Opening finds the first frame's chunk.
        "Entering advance_frame 1000 0 0",
        "Exiting advance_frame 1000 0 0",
        "open() Opened 1000 4 0",
        // Playing reads the whole film ahead (frame number, frames queued), then decodes frame 0.
        "read_frame() Read data--normal frame 1000 0 1",
        "Entering advance_frame 1000 0 0",
        "Exiting advance_frame 1000 0 0",
        "read_frame() Read data--normal frame 1000 1 2",
        "Entering advance_frame 1000 0 0",
        "Exiting advance_frame 1000 0 0",
        "read_frame() Read data--still frame 1000 0 0",
        "Entering advance_frame 1000 0 0",
        "Exiting advance_frame 1000 0 0",
        "read_frame() Read data--normal frame 1000 3 4",
        "Entering advance_frame 1000 0 0",  // past the last frame: no exit line
        "decode_frame() 1000 0 0",
        "play() Starting 1000 0 0",
        // Frame 0 is due at once (none behind).
        "play_frame() Entering 1000 0 0",
        "play_frame() Exiting 1000 0 0",
        "decode_frame_process Entering 1000 0 0",
        "decode_frame() 1000 1 0",
        "decode_frame_process Entering 1000 0 0",
        "read_frame_process Entering 1000 0 0",
        "play_frame() Entering 1067 0 0",
        "play_frame() Exiting 1067 0 0",
        "decode_frame_process Entering 1067 0 0",
        "decode_frame() 1067 2 0",
        "decode_frame_process Entering 1067 0 0",
        "read_frame_process Entering 1067 0 0",
        // The still frame is shown by leaving the picture before it.
        "play_frame() Entering 1134 0 0",
        "play_frame() Exiting 1134 0 0",
        "decode_frame_process Entering 1134 0 0",
        "decode_frame() 1134 3 0",
        "decode_frame_process Entering 1134 0 0",
        "read_frame_process Entering 1134 0 0",
        // The last frame ends the film: its later services write nothing.
        "play_frame() Entering 1200 0 0",
        "play_frame() Exiting 1200 0 0",
    };
    EXPECT_EQ(film_test::log_lines(dir_), expected);
}

TEST_F(movie_log, a_film_behind_its_pace_says_how_far_and_where_it_jumps) {
    const struct {
        const char* what;
        bool sound;
        const char* behind;
    } cases[] = {
        {"paced by its sound", true, "play_frame() BEHIND AUDIO 5 1 8"},
        {"paced by the clock", false, "play_frame() BEHIND CLOCK 5 1 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::use_manual_clock(true, 1000);
        film_test::recording_sound sound;
        vorlak::movie m;
        if (c.sound) m.set_sound(&sound);
        // Key frames 0, 4 and 8; all twelve frames are read at the start.
        ASSERT_EQ(m.open(film(12, 4, c.sound).c_str()), vorlak::OK);
        ASSERT_EQ(m.play(), vorlak::OK);
        service(m, 3);
        ASSERT_EQ(m.shown_frame(), 0);
        ASSERT_EQ(m.current_frame(), 1);
        // The player's machine stalls: the next look finds frame 5 due, with frame 1 decoded.
        at(1000 + 5 * 1000 / 15 + 1);
        sound.due = 5;
        const size_t before = film_test::log_lines(dir_).size();
        m.service();
        // Key frame 8 is nearer to 5 than 5 is to 1: the queue is dropped up to it.
        const lines expected = {"play_frame() Entering 1334 4 0", c.behind, "decode_frame() 1334 8 0",
                                "play_frame() Exiting 1334 0 0"};
        EXPECT_EQ(since(before), expected);
        EXPECT_EQ(m.shown_frame(), 8);
    }
}

TEST_F(movie_log, a_sound_chunk_is_logged_and_so_is_a_chunk_without_a_buffer) {
    const struct {
        const char* what;
        bool refuse, no_buffers;
        lines opening;
    } cases[] = {
        {"the stream takes it", false, false,
         {"Entering advance_frame 1000 0 0", "advance_frame() Advancing audio. 1000 735 0",
          "Exiting advance_frame 1000 0 0", "open() Opened 1000 3 1"}},
        {"the stream has no buffer", false, true,
         {"Entering advance_frame 1000 0 0", "advance_frame() Advancing audio. 1000 735 0",
          "advance_frame() No mmio!!! 1000 0 0", "Exiting advance_frame 1000 0 0", "open() Opened 1000 3 1"}},
        {"no device would play it: the clock paces the film", true, false,
         {"Entering advance_frame 1000 0 0", "advance_frame() Advancing audio. 1000 735 0",
          "advance_frame() No mmio!!! 1000 0 0", "Exiting advance_frame 1000 0 0", "open() Opened 1000 3 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        film_test::recording_sound sound;
        sound.refuse = c.refuse;
        sound.no_buffers = c.no_buffers;
        vorlak::movie m;
        m.set_sound(&sound);
        const std::string path = film(3, 1, true);
        const size_t before = film_test::log_lines(dir_).size();
        ASSERT_EQ(m.open(path.c_str()), vorlak::OK);
        EXPECT_EQ(since(before), c.opening);
        EXPECT_EQ(sound.buffers.size(), c.refuse || c.no_buffers ? 0u : 1u);
    }
}

}  // namespace
