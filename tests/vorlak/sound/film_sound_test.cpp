/** @file film_sound_test.cpp A film's sound track through the real engine: its chunks are
 *  heard, and its position says which picture is due. */
#include "sound_fixture.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/film_sound.h"

using namespace vorlak;

namespace {

class FilmSound : public sound_test::SoundTest {};

TEST_F(FilmSound, ChunksAreHeardAndPaceThePictures) {
    use_engine(sound_test::REAL);
    ASSERT_EQ(sound_init(0, 10), 0);
    auto render = reinterpret_cast<void (*)(int16_t*, uint32_t)>(plat::library_symbol(sound_dll_handle(), "sound_engine_render"));
    ASSERT_NE(render, nullptr);
    avi_stream_header audio, video;
    video.scale = 2;
    video.rate = 25;  // 12.5 pictures a second
    film_sound track;
    ASSERT_EQ(track.open(audio, video, sound_test::film_pcm8()), 0);
    for (int chunk = 0; chunk < 2; ++chunk) {
        uint8_t* b = track.get_buffer(22050);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(track.get_buffer(16), nullptr);  // one at a time
        std::fill(b, b + 22050, uint8_t{128 + 40});
        track.queue_buffer(b, 22050);
    }
    // The film window suspends the other sounds; the film's own track keeps sounding.
    playback.suspend_output();
    EXPECT_EQ(track.start_at(3), 0);
    EXPECT_EQ(track.position(), 3);
    std::vector<int16_t> out(2 * 44100);
    render(out.data(), 44100);
    EXPECT_EQ(out[2 * 1000], 40 * 256);
    EXPECT_EQ(track.position(), 3 + 12);
    track.stop();
    track.close();
    EXPECT_EQ(track.position(), -1);
    playback.resume_output();
}

TEST_F(FilmSound, WithoutAnEngineTheFilmKeepsItsClock) {
    use_engine(sound_test::MISSING);
    sound_init(0, 10);
    film_sound track;
    EXPECT_NE(track.open({}, {}, {}), 0);
    EXPECT_EQ(track.get_buffer(100), nullptr);
    EXPECT_EQ(track.position(), -1);
}

}  // namespace
