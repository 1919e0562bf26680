/** @file played_out_test.cpp Voice receivers and a film's sound over the real engine once they
 *  have played all they were given: a receiver answers "not playing", so every utterance waits
 *  for its buffers again; stopping or releasing what ran dry leaves the mixer silent and empty. */
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "sound_fixture.h"
#include "vorlak/sound/film_sound.h"
#include "vorlak/sound/voice_sound.h"

using namespace vorlak;

namespace {

/// One voice buffer as the network hands it over: 4096 bytes, 2048 samples at 22,050 Hz,
/// which the engine plays in 4096 output frames.
constexpr int32_t VOICE_BYTES = 4096;
constexpr uint32_t FRAMES_PER_BUFFER = 4096;

class PlayedOut : public sound_test::RealEngineTest {
protected:
    void SetUp() override {
        RealEngineTest::SetUp();
        voices_ = reinterpret_cast<uint32_t (*)()>(plat::library_symbol(sound_dll_handle(), "sound_engine_voices"));
        ASSERT_NE(voices_, nullptr);
    }
    static int loudest(const std::vector<int16_t>& out) {
        int p = 0;
        for (int16_t v : out) p = std::max(p, std::abs(static_cast<int>(v)));
        return p;
    }
    /// Hands the receiver one buffer of a constant level (the bytes are copied by the engine).
    static sound_result give(voice_rx& rx, int16_t level) {
        std::vector<int16_t> samples(VOICE_BYTES / 2, level);
        plat::mmio_info record;
        record.cch_buffer = VOICE_BYTES;
        record.pch_buffer = record.pch_next = reinterpret_cast<char*>(samples.data());
        record.pch_end_read = record.pch_buffer + VOICE_BYTES;
        return rx.add_buffer(&record);
    }
    /// One utterance arriving at the pace it was spoken, each buffer handled by the game's
    /// rule; answers the arrival after which it was first heard (0: never), and checks that it
    /// is heard at its own level.
    int utterance(voice_rx& rx, int16_t level, int buffers) {
        int first_heard = 0;
        for (int k = 1; k <= buffers; ++k) {
            const intptr_t waiting = rx.op32();
            EXPECT_EQ(give(rx, level), 0);
            if (waiting > 15 && rx.is_playing() == 0) rx.start();
            const int heard = loudest(render(FRAMES_PER_BUFFER));
            if (heard != 0 && first_heard == 0) {
                first_heard = k;
                EXPECT_EQ(heard, level) << "arrival " << k;
            }
        }
        return first_heard;
    }

    uint32_t (*voices_)() = nullptr;
};

TEST_F(PlayedOut, FiveReceiversPlayedOutStoppedAndReleasedLeaveNoVoice) {
    ASSERT_EQ(voices_(), 0u);
    std::vector<std::unique_ptr<voice_rx>> receivers;
    for (int i = 0; i < 5; ++i) {
        auto rx = std::make_unique<voice_rx>();
        ASSERT_EQ(rx->open(VOICE_BYTES, 0, 0), 0);
        for (int b = 0; b < 2; ++b) ASSERT_EQ(give(*rx, static_cast<int16_t>(1000 * (i + 1))), 0);
        rx->start();
        receivers.push_back(std::move(rx));
    }
    EXPECT_EQ(render(100)[2 * 50], 1000 + 2000 + 3000 + 4000 + 5000);
    EXPECT_EQ(voices_(), 5u);
    const auto rest = render(2 * FRAMES_PER_BUFFER + 200);
    EXPECT_EQ(rest[2 * (2 * FRAMES_PER_BUFFER - 200)], 15000);
    EXPECT_EQ(rest[2 * (2 * FRAMES_PER_BUFFER + 150)], 0);
    for (auto& rx : receivers) {
        EXPECT_EQ(rx->is_playing(), 0);
        EXPECT_EQ(rx->op32(), 0);
        rx->stop();
    }
    receivers.clear();
    EXPECT_EQ(loudest(render(1000)), 0);
    EXPECT_EQ(voices_(), 0u);
}

TEST_F(PlayedOut, EachUtteranceAfterAPauseStartsOnlyWhenMoreThanFifteenBuffersWait) {
    voice_rx rx;
    ASSERT_EQ(rx.open(VOICE_BYTES, 0, 0), 0);
    // The start comes with the 17th buffer: 16 were waiting when it arrived.
    for (const int16_t level : {3000, 5000}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(utterance(rx, level, 24), 17);
        // The pause: what waits is played out, then the receiver is silent and not playing.
        const auto pause = render(20 * FRAMES_PER_BUFFER);
        EXPECT_EQ(pause[2 * 100], level);
        EXPECT_EQ(loudest(std::vector<int16_t>(pause.end() - 2000, pause.end())), 0);
        EXPECT_EQ(rx.is_playing(), 0);
        EXPECT_EQ(rx.op32(), 0);
    }
    EXPECT_EQ(utterance(rx, 7000, 16), 0);  // too short to start: it waits for more
    EXPECT_EQ(rx.op32(), 16);
}

TEST_F(PlayedOut, AFilmSoundStoppedOrClosedAfterItRanDryIsSilentAtOnce) {
    avi_stream_header audio, video;
    video.scale = 1;
    video.rate = 10;
    const avi_audio_format format = sound_test::film_pcm8();
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "stopped");
        film_sound track;
        ASSERT_EQ(track.open(audio, video, format), 0);
        uint8_t* b = track.get_buffer(2205);
        ASSERT_NE(b, nullptr);
        std::fill(b, b + 2205, uint8_t{128 + 40});
        track.queue_buffer(b, 2205);
        ASSERT_EQ(track.start_at(0), 0);
        EXPECT_EQ(render(100)[2 * 50], 40 * 256);
        EXPECT_EQ(loudest(render(4410 + 500)), 40 * 256);  // runs dry inside this
        EXPECT_EQ(track.position(), 1);
        EXPECT_EQ(voices_(), 1u);  // a dry film sound waits for its next chunk
        if (close) {
            track.close();
        } else {
            track.stop();
            // The reader may still hand over a chunk it had read: it must not sound.
            uint8_t* late = track.get_buffer(2205);
            ASSERT_NE(late, nullptr);
            std::fill(late, late + 2205, uint8_t{128 + 60});
            track.queue_buffer(late, 2205);
        }
        const auto after = render(2000);
        EXPECT_EQ(loudest(after), 0);
        EXPECT_EQ(voices_(), 0u);
    }
}

}  // namespace
