/** @file movie_sound_test.cpp A film with sound hands its sound chunks to the sound stream in file order and takes its pace from it. */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "film_fixture.h"
#include "recording_sound.h"
#include "vorlak/core/log_file.h"
#include "vorlak/movie/movie.h"

namespace {

using film_test::recording_sound;

class movie_sound_test : public film_test::film_folder {
protected:
    std::string film(bool record_lists) {
        datagen::avi_layout layout;
        layout.width = 32;
        layout.height = 24;
        layout.with_sound = true;
        layout.record_lists = record_lists;
        layout.key_interval = 1;  // no key-frame jumps: every due frame shows
        return write("sound.avi", film_test::test_film(layout, 20));
    }
};

TEST_F(movie_sound_test, sound_chunks_go_to_the_stream_and_its_position_paces_the_pictures) {
    for (bool lists : {false, true}) {
        SCOPED_TRACE(lists ? "in rec lists" : "plain chunks");
        recording_sound sound;
        vorlak::movie m;
        m.set_sound(&sound);
        ASSERT_EQ(m.open(film(lists).c_str()), vorlak::OK);
        EXPECT_EQ(sound.opens, 1);
        EXPECT_EQ(sound.sample_rate, 11025u);
        EXPECT_EQ(sound.bits, 8u);
        EXPECT_EQ(sound.video_rate, 15u);
        EXPECT_FALSE(m.flags() & vorlak::MOVIE_CLOCK_TIMED);
        ASSERT_EQ(m.play(), vorlak::OK);
        EXPECT_EQ(sound.started_at, 0);
        // The clock means nothing now: only the stream's position moves the pictures.
        plat::advance_clock(10000);
        for (int i = 0; i < 50; ++i) m.service();
        EXPECT_EQ(m.shown_frame(), 0);
        for (int32_t due : {1, 2, 7, 19}) {
            sound.due = due;
            for (int i = 0; i < 50; ++i) m.service();
            EXPECT_EQ(m.shown_frame(), due);
        }
        EXPECT_TRUE(m.finished());
        // Every sample, in order: one frame period (735 samples) before each frame.
        const size_t total = 11025 * 20 / 15;
        ASSERT_EQ(sound.samples.size(), total);
        ASSERT_EQ(sound.buffers.size(), 20u);
        EXPECT_EQ(sound.buffers[0].size(), 735u);
        for (size_t i = 0; i < total; ++i)
            ASSERT_EQ(sound.samples[i], static_cast<uint8_t>(128 + ((i / 10) % 2 ? 40 : -40))) << i;
        m.reset();
        EXPECT_EQ(sound.closes, 1);
    }
}

TEST_F(movie_sound_test, pictures_outlasting_their_sound_play_on_by_the_clock_to_the_end) {
    // 20 pictures at 15 a second, sound for the first 5 only.
    datagen::avi_layout layout;
    layout.width = 32;
    layout.height = 24;
    layout.with_sound = true;
    layout.key_interval = 1;
    uint8_t pal[256][3];
    film_test::test_palette(pal);
    datagen::avi_writer w(layout, pal);
    for (int n = 0; n < 20; ++n) w.add_frame(film_test::test_frame(32, 24, n).pixels.data());
    const std::vector<uint8_t> short_sound(735 * 5, 150);
    w.add_sound(short_sound.data(), short_sound.size());
    const std::string path = write("short_sound.avi", w.finish());

    recording_sound sound;
    vorlak::movie m;
    m.set_sound(&sound);
    ASSERT_EQ(m.open(path.c_str()), vorlak::OK);
    ASSERT_FALSE(m.flags() & vorlak::MOVIE_CLOCK_TIMED);
    ASSERT_EQ(m.play(), vorlak::OK);
    // While there is sound to hear, its position alone moves the pictures.
    sound.due = 4;
    plat::advance_clock(5000);
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 4);
    // The stream has played everything it was given and stays at its end.
    sound.due = 5;
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 5);
    plat::advance_clock(7 * 1000 / 15 + 1);
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 12);
    EXPECT_TRUE(m.is_playing());
    plat::advance_clock(1000);
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 19);
    EXPECT_TRUE(m.finished());
    EXPECT_FALSE(m.failed());
    EXPECT_EQ(sound.samples.size(), short_sound.size());
}

TEST_F(movie_sound_test, a_stream_that_cannot_play_the_sound_leaves_the_film_to_the_clock) {
    recording_sound sound;
    sound.refuse = true;
    vorlak::movie m;
    m.set_sound(&sound);
    ASSERT_EQ(m.open(film(false).c_str()), vorlak::OK);
    EXPECT_TRUE(m.flags() & vorlak::MOVIE_CLOCK_TIMED);
    ASSERT_EQ(m.play(), vorlak::OK);
    EXPECT_EQ(sound.started_at, -1);
    plat::advance_clock(7 * 1000 / 15 + 1);
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 7);
    EXPECT_TRUE(sound.buffers.empty());
    m.reset();
    EXPECT_EQ(sound.closes, 0);
}

TEST_F(movie_sound_test, a_sound_whose_device_is_lost_mid_film_leaves_the_rest_to_the_clock) {
    recording_sound sound;
    vorlak::movie m;
    m.set_sound(&sound);
    ASSERT_EQ(m.open(film(false).c_str()), vorlak::OK);
    ASSERT_FALSE(m.flags() & vorlak::MOVIE_CLOCK_TIMED);
    ASSERT_EQ(m.play(), vorlak::OK);
    sound.due = 6;
    for (int i = 0; i < 50; ++i) m.service();
    ASSERT_EQ(m.shown_frame(), 6);
    const size_t fed = sound.buffers.size();
    // The device goes: the stream has no position any more. The picture on screen stays, and
    // from then on the clock moves the film, frame 6 at the moment of the loss.
    sound.due = -1;
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 6);
    EXPECT_TRUE(m.is_playing());
    EXPECT_EQ(sound.stops, 1);
    EXPECT_EQ(sound.closes, 1);
    plat::advance_clock(4 * 1000 / 15 + 1);
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 10);
    plat::advance_clock(1000);
    for (int i = 0; i < 50; ++i) m.service();
    EXPECT_EQ(m.shown_frame(), 19);
    EXPECT_TRUE(m.finished());
    EXPECT_FALSE(m.failed());
    // Nothing more went to a stream that was let go, and it is not closed a second time.
    EXPECT_EQ(sound.buffers.size(), fed);
    m.reset();
    EXPECT_EQ(sound.closes, 1);
}

/// What the general log says of a film that falls behind: behind its sound while the sound
/// paces it, behind the clock once the clock does (no device would play the sound, or the
/// device went mid-film), never behind a sound that is not there.
TEST_F(movie_sound_test, a_film_behind_its_pace_says_which_clock_it_is_behind) {
    const film_test::in_folder here(dir_);
    enum class clock { sound, refused, lost };
    const struct {
        const char* what;
        clock paced_by;
        const char* said;
    } cases[] = {
        {"the sound plays", clock::sound, "BEHIND AUDIO"},
        {"no device would play the sound", clock::refused, "BEHIND CLOCK"},
        {"the device went mid-film", clock::lost, "BEHIND CLOCK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vorlak::clear_log();
        recording_sound sound;
        sound.refuse = c.paced_by == clock::refused;
        vorlak::movie m;
        m.set_sound(&sound);
        ASSERT_EQ(m.open(film(false).c_str()), vorlak::OK);
        ASSERT_EQ(m.play(), vorlak::OK);
        for (int i = 0; i < 50; ++i) m.service();
        ASSERT_EQ(m.shown_frame(), 0);
        if (c.paced_by == clock::lost) {
            sound.due = -1;
            for (int i = 0; i < 50; ++i) m.service();
        }
        // The player's machine stalls: the next look finds the film five frames behind.
        if (c.paced_by == clock::sound)
            sound.due = 5;
        else
            plat::advance_clock(5 * 1000 / 15 + 1);
        for (int i = 0; i < 50; ++i) m.service();
        ASSERT_EQ(m.shown_frame(), 5);
        std::vector<std::string> behind;
        for (const std::string& line : film_test::log_lines(dir_))
            if (line.find("BEHIND") != std::string::npos) behind.push_back(line);
        ASSERT_EQ(behind.size(), 1u);
        EXPECT_NE(behind[0].find(c.said), std::string::npos) << behind[0];
        m.reset();
    }
}

}  // namespace
