/** @file output_off_test.cpp An output that does not play: every operation a caller could wait
 *  on answers at once (nothing plays, a film stream has no position, a narration's cues are
 *  unknown), whether the device is lost while sounds play or refused when it opens. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine.h"
#include "object.h"
#include "sound_fixture.h"

using namespace sound_engine;
using plat::engine_call;

namespace {

// Each test starts with a playback driver opened on the manual output, so sound advances only when
// the test renders. The mixer belongs to the one shared engine, so SetUp clears what an earlier
// test may have left in it.
class OutputOff : public testing::Test {
protected:
    void SetUp() override {
        // Set before the driver opens below, so that the open finds the manual output chosen.
        setenv("SOUND_ENGINE_OUTPUT", "manual", 1);
        engine().mix.stop_all();
        engine().mix.set_suspended(false);
        ASSERT_EQ(create_playback(&playback_, 0), 0);
        ASSERT_EQ(plat::driver_call(playback_, 3, 0, 10), 0);
    }
    void TearDown() override {
        // The sounds go before the driver they play through; make() put every one of them in the
        // list, so tests release nothing themselves.
        for (auto* s : made_) release_sound(s);
        destroy_playback();
    }
    plat::engine_sound* make(int32_t kind, const std::string& path = {}) {
        plat::engine_sound* s = nullptr;
        EXPECT_EQ(create_sound(&s, path.empty() ? nullptr : path.c_str(), kind), 0);
        made_.push_back(s);
        return s;
    }
    /// A film stream at 15 frames a second over 22,050 Hz mono, two seconds of sound queued.
    plat::engine_sound* film() {
        plat::engine_sound* s = make(4);
        uint8_t video[64] = {};
        video[20] = 1;
        video[24] = 15;
        EXPECT_EQ(engine_call(s, 28, 0, reinterpret_cast<intptr_t>(video), reinterpret_cast<intptr_t>(format_)), 0);
        // A second of 16-bit mono at 22,050 Hz is 44,100 bytes, so each 22,050-byte buffer holds
        // half a second and four make the two seconds.
        for (int i = 0; i < 4; ++i) {
            auto* rec = reinterpret_cast<plat::mmio_info*>(engine_call(s, 30, 22050));
            EXPECT_NE(rec, nullptr);
            if (!rec) break;
            // Marks the whole buffer as filled before operation 31 hands it back.
            rec->pch_end_read = rec->pch_buffer + 22050;
            EXPECT_EQ(engine_call(s, 31, reinterpret_cast<intptr_t>(rec)), 0);
        }
        return s;
    }
    intptr_t add_voice(plat::engine_sound* rx) {
        std::vector<char> bytes(4096, 9);
        plat::mmio_info rec{};
        rec.cch_buffer = 4096;
        rec.pch_buffer = rec.pch_next = bytes.data();
        rec.pch_end_read = bytes.data() + 4096;
        // Here operation 30 takes a filled record, while for a film stream it takes a byte count
        // and returns the record to fill.
        return engine_call(rx, 30, reinterpret_cast<intptr_t>(&rec));
    }
    std::string narration_file() {
        auto f = sound_test::format(44100);
        f.cues = {1000, 2000, 3000};
        return dir_.wav("speech.wav", f, sound_test::constant(40000, 100));
    }

    uint8_t format_[18] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 0, 0};
    plat::engine_driver* playback_ = nullptr;
    sound_test::temp_folder dir_;
    std::vector<plat::engine_sound*> made_;
};

TEST_F(OutputOff, ADeviceLostWhileSoundsPlayLeavesNothingToWaitOn) {
    plat::engine_sound* speech = make(1, narration_file());
    ASSERT_EQ(engine_call(speech, 28), 0);
    ASSERT_EQ(engine_call(speech, 6), 0);
    plat::engine_sound* stream = film();
    ASSERT_EQ(engine_call(stream, 29, 3), 0);
    plat::engine_sound* rx = make(6);
    ASSERT_EQ(engine_call(rx, 28, 4096), 0);
    ASSERT_EQ(add_voice(rx), 0);
    // The checks up to the loss show that all three sounds really were under way, so the answers
    // after it come from the loss and not from sounds that never started.
    sound_test::render(2000);
    EXPECT_EQ(plat::driver_call(playback_, 22), 1);
    EXPECT_EQ(engine_call(speech, 18), 1);
    // Of the cues at 1000, 2000 and 3000, only the first lies within the 2000 frames rendered.
    EXPECT_EQ(engine_call(speech, 41), 1);
    // The stream started at frame 3, and 2000 frames at 44,100 Hz are about 0.045 s, or 0.68 of a
    // film frame, so the position is still 3.
    EXPECT_EQ(engine_call(stream, 32), 3);
    EXPECT_EQ(engine_call(rx, 32), 1);
    EXPECT_TRUE(output_off_reason().empty());

    lose_manual_output();
    EXPECT_EQ(plat::driver_call(playback_, 22), 0);
    EXPECT_NE(output_off_reason().find("lost"), std::string::npos) << output_off_reason();
    // What a caller waits on, and what a caller starts: each answers at once.
    struct expectation {
        plat::engine_sound* sound;
        int op;
        intptr_t answer;
        const char* what;
    } const cases[] = {
        {speech, 18, 0, "the narration no longer plays"},
        {speech, 41, -1, "its cue count is unknown: no cue is waited for"},
        {speech, 6, RES_NO_DEVICE, "a new play is refused"},
        {stream, 32, -1, "the film stream has no position: the film takes its clock"},
        {stream, 18, 0, "the stream does not play"},
        {stream, 29, RES_NO_DEVICE, "a restart is refused"},
        {stream, 30, 0, "no buffer is handed out"},
        {rx, 32, 0, "no voice buffer waits to be heard"},
        {rx, 18, 0, "the voice does not play"},
        {rx, 29, RES_NO_DEVICE, "the voice does not start"},
    };
    // The order matters within a sound: whether it plays is asked before a new start is tried.
    for (const expectation& c : cases) EXPECT_EQ(engine_call(c.sound, c.op), c.answer) << c.what;
    EXPECT_EQ(add_voice(rx), RES_NO_DEVICE) << "voice data is not kept for nobody";
    EXPECT_EQ(engine_call(make(4), 28, 0, 0, reinterpret_cast<intptr_t>(format_)), RES_NO_DEVICE)
        << "a new film stream does not open";
    // Every voice left the mixer: nothing piles up behind a device that takes no sound.
    EXPECT_EQ(voices(), 0u);
    // Loading and settings still answer as ever.
    plat::engine_sound* later = make(1, narration_file());
    EXPECT_EQ(engine_call(later, 28), 0);
    EXPECT_EQ(engine_call(later, 12, 90), 0);
    EXPECT_EQ(engine_call(later, 19), 1);
}

// Loss outlasts the device itself: the driver has to be closed and opened again, which also clears
// the reason.
TEST_F(OutputOff, ANewDeviceAfterTheDriverClosedPlaysAgain) {
    lose_manual_output();
    EXPECT_EQ(plat::driver_call(playback_, 22), 0);
    plat::driver_call(playback_, 4);
    ASSERT_EQ(plat::driver_call(playback_, 3, 0, 10), 0);
    EXPECT_EQ(plat::driver_call(playback_, 22), 1);
    EXPECT_TRUE(output_off_reason().empty());
    plat::engine_sound* stream = film();
    ASSERT_EQ(engine_call(stream, 29, 0), 0);
    sound_test::render(44100);
    // The 44,100 frames rendered are one second, which at 15 film frames a second from frame 0
    // gives 15; the two seconds queued keep the stream from running dry.
    EXPECT_EQ(engine_call(stream, 32), 15);
}

}  // namespace
