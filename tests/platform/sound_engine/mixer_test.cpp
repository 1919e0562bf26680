/** @file mixer_test.cpp Mixer goldens on the manual device: volume, pan, pitch and rate,
 *  delay, loop, fades and stops without clicks, clipping. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "mixer.h"
#include "sound_fixture.h"

using namespace sound_engine;

namespace {

// Samples are interleaved when there are several channels, so six samples with two channels make
// three frames. The source is shared by pointer, which lets a test keep it and append to it while
// a voice plays.
std::shared_ptr<pcm_source> source(int32_t rate, int32_t channels, std::vector<int16_t> samples) {
    auto s = std::make_shared<pcm_source>();
    s->pcm.rate = rate;
    s->pcm.channels = channels;
    s->pcm.samples = std::move(samples);
    return s;
}

// The result holds two samples a frame: left at 2 * i, right at 2 * i + 1. Mixing moves the voices
// on, so a second call continues where the first ended and the order of calls within a test
// matters.
std::vector<int16_t> mix(mixer& m, uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    m.mix(out.data(), frames);
    return out;
}

TEST(Mixer, VolumeAndPanSetTheLevelOfEachSide) {
    struct level_case {
        int32_t volume, pan;
        int left, right;  // of a constant 16000
    };
    // Volume scales by volume / 127: 16000 * 64 / 127 is 8063. Pan lowers the side it moves away
    // from and leaves the other alone. The range is uneven, 63 steps to the right and 64 to the
    // left, so pan 32 leaves 16000 * 31 / 63 = 7873 on the left and pan -32 leaves 16000 * 32 / 64
    // = 8000 on the right.
    const level_case cases[] = {
        {127, 0, 16000, 16000},  {64, 0, 8063, 8063},   {0, 0, 0, 0},          {127, 63, 0, 16000},
        {127, -64, 16000, 0},    {127, 32, 7873, 16000}, {127, -32, 16000, 8000}, {64, 63, 0, 8063},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        mixer m;
        voice_settings s;
        s.volume = c.volume;
        s.pan = c.pan;
        m.start(source(OUTPUT_RATE, 1, sound_test::constant(100, 16000)), s, nullptr);
        const auto out = mix(m, 50);
        // The check begins at frame 0, so a new voice must start at its full level and not ramp up
        // to it.
        for (uint32_t i = 0; i < 50; ++i) {
            ASSERT_NEAR(out[2 * i], c.left, 1);
            ASSERT_NEAR(out[2 * i + 1], c.right, 1);
        }
    }
}

TEST(Mixer, StereoSourcesKeepTheirSides) {
    mixer m;
    // Three frames of source against four mixed: the last frame must be silent on both sides.
    m.start(source(OUTPUT_RATE, 2, {1000, -2000, 1000, -2000, 1000, -2000}), {}, nullptr);
    const auto out = mix(m, 4);
    EXPECT_EQ(out, (std::vector<int16_t>{1000, -2000, 1000, -2000, 1000, -2000, 0, 0}));
}

TEST(Mixer, PitchAndSourceRateResampleWithInterpolation) {
    struct pitch_case {
        int32_t rate, cents;
        double per_frame;  // output value grows by this much per frame for a ramp of 100/frame
    };
    // The step is 100 * rate / 44100 * 2^(cents / 1200). For 11025 at 1200 cents that is 100 *
    // 0.25 * 2 = 50. At 50 a frame, odd output frames fall halfway between two source samples, so
    // taking the nearest sample would miss by 50.
    const pitch_case cases[] = {
        {44100, 0, 100}, {44100, 1200, 200}, {44100, -1200, 50}, {22050, 0, 50}, {11025, 1200, 50}, {88200, -1200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " cents " << c.cents);
        mixer m;
        voice_settings s;
        s.pitch = c.cents;
        // The ramp must outlast the fastest case, which reads two source frames for each output
        // frame, about 200 of the 300.
        m.start(source(c.rate, 1, sound_test::ramp(300, 100)), s, nullptr);
        const auto out = mix(m, 100);
        for (uint32_t i = 0; i < 100; ++i) ASSERT_NEAR(out[2 * i], c.per_frame * i, 1.0) << "frame " << i;
    }
}

TEST(Mixer, SevenSemitonesUpPlaysAtTheFifth) {
    mixer m;
    voice_settings s;
    s.pitch = 700;
    auto status = std::make_shared<voice_status>();
    m.start(source(OUTPUT_RATE, 1, sound_test::constant(100000, 1)), s, status);
    mix(m, 10000);
    // The mixer updates the status while it mixes, so the tests read it under the mixer's lock.
    // The frame counts source frames: 10000 output frames at 2^(700 / 1200) = 1.4983 make 14983.
    std::lock_guard g(m.lock());
    EXPECT_NEAR(static_cast<double>(status->frame), 10000 * 1.4983, 2);
}

// A tone keeps its shape: its frequency follows rate and pitch, its level stays, nothing
// of the interpolation shows as a spike.
TEST(Mixer, ATonesFrequencyFollowsRateAndPitch) {
    struct tone_case {
        int32_t rate, cents;
        double hz;  // heard, for a 441 Hz tone
    };
    // The tone is generated at the source's own rate, so the rate alone must not change what is
    // heard; cents do, as 441 * 2^(700 / 1200) = 660.75.
    const tone_case cases[] = {{44100, 0, 441}, {22050, 0, 441}, {22050, -1200, 220.5}, {11025, 700, 660.75}, {48000, 1200, 882}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " cents " << c.cents);
        // Three seconds of tone, since one second of output at 1200 cents uses up two and the tone
        // must not end inside the measurement.
        std::vector<int16_t> tone(static_cast<size_t>(c.rate) * 3);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * 441 * static_cast<double>(i) / c.rate)));
        mixer m;
        voice_settings s;
        s.pitch = c.cents;
        m.start(source(c.rate, 1, tone), s, nullptr);
        const auto out = mix(m, OUTPUT_RATE);
        int crossings = 0, peak = 0;
        for (uint32_t i = 1; i < OUTPUT_RATE; ++i) {
            // A sine changes sign twice a period, so over one second of output half the crossings
            // is the frequency in hertz. The peak is taken alongside to catch spikes and lost
            // level.
            crossings += (out[2 * (i - 1)] < 0) != (out[2 * i] < 0) ? 1 : 0;
            peak = std::max(peak, std::abs(static_cast<int>(out[2 * i])));
        }
        EXPECT_NEAR(crossings / 2.0, c.hz, 1.5);
        EXPECT_NEAR(peak, 12000, 150);
    }
}

TEST(Mixer, DelayHoldsTheStart) {
    mixer m;
    voice_settings s;
    s.delay_frames = 441;
    m.start(source(OUTPUT_RATE, 1, sound_test::constant(100, 5000)), s, nullptr);
    const auto out = mix(m, 600);
    // The delay counts output frames. The 100 source frames then fill 441 to 540 exactly, so the
    // delay must not eat into the sound.
    for (uint32_t i = 0; i < 441; ++i) ASSERT_EQ(out[2 * i], 0) << i;
    for (uint32_t i = 441; i < 541; ++i) ASSERT_EQ(out[2 * i], 5000) << i;
    for (uint32_t i = 541; i < 600; ++i) ASSERT_EQ(out[2 * i], 0) << i;
}

TEST(Mixer, LoopRepeatsAndAOneShotEnds) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "one shot");
        mixer m;
        voice_settings s;
        s.loop = loop;
        auto status = std::make_shared<voice_status>();
        m.start(source(OUTPUT_RATE, 1, sound_test::ramp(100, 10)), s, status);
        const auto out = mix(m, 350);
        // The looped ramp goes from 990 at frame 99 straight back to 0 at frame 100, with no gap
        // or repeated sample at the seam.
        for (uint32_t i = 0; i < 350; ++i) ASSERT_EQ(out[2 * i], loop || i < 100 ? static_cast<int>(i % 100) * 10 : 0) << i;
        std::lock_guard g(m.lock());
        EXPECT_EQ(status->active, loop);
        // An ended voice leaves the mixer by itself, without a call to stop. The count is taken
        // with the lock already held.
        EXPECT_EQ(m.voice_count_locked(), loop ? 1u : 0u);
    }
}

TEST(Mixer, FadeRampsToSilenceAndEndsWithoutAStep) {
    mixer m;
    auto status = std::make_shared<voice_status>();
    const uint32_t id = m.start(source(OUTPUT_RATE, 1, sound_test::constant(100000, 16000)), {}, status);
    mix(m, 10);
    // The source has far more than 4410 frames left, so it is the fade that ends the voice.
    // Halfway, at frame 2205, the level must be near 8000.
    m.fade(id, 4410);
    const auto out = mix(m, 5000);
    EXPECT_NEAR(out[2 * 2205], 8000, 50);
    int largest_step = 0;
    for (uint32_t i = 1; i < 5000; ++i) {
        ASSERT_LE(out[2 * i], out[2 * (i - 1)]) << "rises at " << i;
        largest_step = std::max(largest_step, out[2 * (i - 1)] - out[2 * i]);
    }
    EXPECT_LE(largest_step, 5);  // 16000 over 4410 frames: about 3.6 per frame
    EXPECT_EQ(out[2 * 4500], 0);
    std::lock_guard g(m.lock());
    EXPECT_FALSE(status->active);
}

TEST(Mixer, StopAndVolumeChangesAreRampedNotStepped) {
    mixer m;
    const uint32_t id = m.start(source(OUTPUT_RATE, 1, sound_test::constant(100000, 16000)), {}, nullptr);
    mix(m, 10);
    m.set_gain(id, 0, 0);
    auto down = mix(m, RAMP_FRAMES + 10);
    for (uint32_t i = 1; i < RAMP_FRAMES + 10; ++i) ASSERT_LE(std::abs(down[2 * i] - down[2 * (i - 1)]), 300) << i;
    EXPECT_EQ(down[2 * (RAMP_FRAMES + 5)], 0);
    // Volume 0 silences the voice but does not end it: the same id can be raised again here,
    // unlike after stop.
    m.set_gain(id, 127, 0);
    // Lets the rise finish first, so that the stop below is seen ramping down from the full level.
    mix(m, RAMP_FRAMES + 1);
    m.stop(id);
    auto stopped = mix(m, RAMP_FRAMES + 10);
    EXPECT_GT(stopped[0], 15000);
    for (uint32_t i = 1; i < RAMP_FRAMES + 10; ++i) ASSERT_LE(std::abs(stopped[2 * i] - stopped[2 * (i - 1)]), 300) << i;
    EXPECT_FALSE(m.playing(id));
}

TEST(Mixer, SumsInThirtyTwoBitsAndClips) {
    mixer m;
    // Clipping must come after the whole sum. Clipped at each addition, 30000 + 30000 would become
    // 32767 and the third voice would bring it down to 12767.
    m.start(source(OUTPUT_RATE, 1, sound_test::constant(50, 30000)), {}, nullptr);
    m.start(source(OUTPUT_RATE, 1, sound_test::constant(50, 30000)), {}, nullptr);
    m.start(source(OUTPUT_RATE, 1, sound_test::constant(50, -20000)), {}, nullptr);
    const auto out = mix(m, 10);
    EXPECT_EQ(out[0], 32767);  // 40000, not wrapped around
    mixer n;
    n.start(source(OUTPUT_RATE, 1, sound_test::constant(50, -30000)), {}, nullptr);
    n.start(source(OUTPUT_RATE, 1, sound_test::constant(50, -30000)), {}, nullptr);
    EXPECT_EQ(mix(n, 1)[0], -32768);
}

TEST(Mixer, AFedVoiceThatRanDryWaitsOrLeavesAndEndsAtOnceWhenStopped) {
    struct dry_case {
        const char* what;
        bool end_when_dry;
        int action;  // 0 none, 1 stop, 2 a long fade
        bool stays;  // still in the mixer after the action
    };
    const dry_case cases[] = {
        {"stream waits for more", false, 0, true},
        {"stream stopped while dry", false, 1, false},
        {"stream faded while dry", false, 2, false},
        {"receiver leaves when dry", true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mixer m;
        voice_settings s;
        s.stream = !c.end_when_dry;
        s.end_when_dry = c.end_when_dry;
        auto src = source(OUTPUT_RATE, 1, sound_test::constant(100, 5000));
        // Marks the source as one that may still get data, so reaching frame 100 means running dry
        // and not the end of the sound.
        src->growing = true;
        auto status = std::make_shared<voice_status>();
        const uint32_t id = m.start(src, s, status);
        // Frame 99 is the last with data; the other 50 frames of this mix find none, so the voice
        // is already dry when the action comes.
        EXPECT_EQ(mix(m, 150)[2 * 99], 5000);
        if (c.action == 1) m.stop(id);
        // A fade of 44100 frames would last a second, yet the voice must be gone in the check
        // below with no mix between: a dry voice has nothing left to ramp.
        if (c.action == 2) m.fade(id, 44100);
        {
            std::lock_guard g(m.lock());
            EXPECT_EQ(m.voice_count_locked(), c.stays ? 1u : 0u);
            EXPECT_EQ(status->active, c.stays);
        }
        EXPECT_EQ(m.playing(id), c.stays);
        // More data: only a waiting stream plays it; a stopped one stays silent from the first frame.
        const std::vector<int16_t> more(200, 7000);
        // Appends through the test's own pointer, which keeps the source alive even where the
        // voice has left. The 200 samples cover the 100 frames mixed next.
        m.append(*src, more.data(), more.size());
        const auto out = mix(m, 100);
        for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(out[2 * i], c.stays ? 7000 : 0) << i;
    }
}

TEST(Mixer, AVoiceStartsAtTheSourceFrameItIsGiven) {
    mixer m;
    auto src = source(OUTPUT_RATE, 1, sound_test::ramp(100, 10));
    src->growing = true;
    voice_settings s;
    s.from_frame = 40;
    auto status = std::make_shared<voice_status>();
    m.start(src, s, status);
    {
        std::lock_guard g(m.lock());
        // The position is already set by start, before anything is mixed. Frame 40 of a ramp of 10
        // a frame holds 400, which is the first sample heard.
        EXPECT_EQ(status->frame, 40u);
    }
    EXPECT_EQ(mix(m, 1)[0], 400);
}

TEST(Mixer, SuspendHoldsEverythingButStreams) {
    mixer m;
    voice_settings effect, stream;
    stream.stream = true;
    auto effect_status = std::make_shared<voice_status>();
    m.start(source(OUTPUT_RATE, 1, sound_test::constant(1000, 1000)), effect, effect_status);
    m.start(source(OUTPUT_RATE, 1, sound_test::constant(1000, 200)), stream, nullptr);
    EXPECT_EQ(mix(m, 10)[0], 1200);
    m.set_suspended(true);
    const auto held = mix(m, 100);
    // Checked from frame 0: suspending takes effect at once, without a ramp, and the stream goes
    // on at its own 200.
    for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(held[2 * i], 200) << i;
    {
        std::lock_guard g(m.lock());
        EXPECT_EQ(effect_status->frame, 10u);  // held where it was
    }
    m.set_suspended(false);
    EXPECT_EQ(mix(m, 10)[0], 1200);
}

}  // namespace
