/** @file objects_test.cpp The engine's objects through their numbered operations: lazy
 *  loading, overlapping instances, cue counting, film streams and voice, on the manual device. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine.h"
#include "object.h"
#include "sound_fixture.h"

using namespace sound_engine;
using plat::engine_call;

namespace {

// The tests share one engine, reached through engine(), so each begins by clearing what another
// may have left: voices, suspension and the capture file. The sounds are driven by operation
// number: 6 plays, 7 stops, 12 sets the volume and 18 tells whether the sound is active; the
// meaning of some other numbers depends on the kind.
class EngineObjects : public testing::Test {
protected:
    void SetUp() override {
        setenv("SOUND_ENGINE_OUTPUT", "manual", 1);
        engine().mix.stop_all();
        engine().mix.set_suspended(false);
        set_capture_file(nullptr);
    }
    void TearDown() override {
        // Releases the sounds while the temporary folder member still exists, then clears any
        // voice left in the shared mixer.
        for (auto* s : made_) release_sound(s);
        engine().mix.stop_all();
    }
    // An empty path makes a sound without a file. The kinds used here are 1 for effects, 4 for
    // film tracks, 5 for ambient loops, 6 for received voice and 7 for transmitted voice. TearDown
    // releases the result, so tests must not.
    plat::engine_sound* make(int32_t kind, const std::string& path = {}) {
        plat::engine_sound* s = nullptr;
        EXPECT_EQ(create_sound(&s, path.empty() ? nullptr : path.c_str(), kind), 0);
        made_.push_back(s);
        return s;
    }
    sound_test::temp_folder dir_;
    std::vector<plat::engine_sound*> made_;
};

TEST_F(EngineObjects, APathIsReadAtTheFirstPlayNotAtCreation) {
    const std::string path = dir_.wav("shot.wav", sound_test::format(44100), sound_test::constant(200, 3000));
    plat::engine_sound* s = make(1, path);
    EXPECT_EQ(engine_call(s, 19), 0);  // fresh: may be loaded
    EXPECT_EQ(engine_call(s, 6), 0);
    EXPECT_EQ(engine_call(s, 19), 1);
    EXPECT_EQ(sound_test::render(10)[0], 3000);
    // Creating a sound for a file that does not exist succeeds; the error comes from the first
    // play.
    plat::engine_sound* missing = make(1, dir_.file("none.wav"));
    EXPECT_EQ(engine_call(missing, 6), RES_BAD_FILE_OPEN);
    EXPECT_EQ(engine_call(make(1), 6), RES_NOT_LOADED);
    plat::engine_sound* bad = make(1);
    // Overwriting the pointer loses nothing, as the list of made sounds has its own copy to
    // release.
    EXPECT_EQ(create_sound(&bad, nullptr, 3), RES_BAD_PARAM);
}

TEST_F(EngineObjects, OnlyFramesWithSoundCountAsHeard) {
    const std::string path = dir_.wav("shot.wav", sound_test::format(44100), sound_test::constant(300, 3000));
    // The counter runs on across tests, so only differences from this value mean anything.
    const uint64_t before = audible_frames();
    sound_test::render(500);
    EXPECT_EQ(audible_frames(), before);  // nothing playing: silence is not counted
    plat::engine_sound* s = make(1, path);
    ASSERT_EQ(engine_call(s, 12, 127), 0);
    ASSERT_EQ(engine_call(s, 6), 0);
    sound_test::render(1000);
    // The 300 frames of the shot, and not the silence after it.
    EXPECT_EQ(audible_frames() - before, 300u);
    engine().mix.set_suspended(true);
    // Playing while suspended is accepted and returns 0; the voice is held, so the thousand frames
    // below add nothing to the count.
    ASSERT_EQ(engine_call(s, 6), 0);
    sound_test::render(1000);
    EXPECT_EQ(audible_frames() - before, 300u);  // held while suspended: not heard
    engine().mix.set_suspended(false);
}

TEST_F(EngineObjects, AnEffectSoundsFourTimesAtOnceAndAFifthRetiresTheOldest) {
    const std::string path = dir_.wav("drum.wav", sound_test::format(44100), sound_test::constant(44100, 4000));
    plat::engine_sound* s = make(1, path);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(engine_call(s, 6), 0);
        // Index 18 is the left sample of the last of ten frames. Overlapping plays add up, 4000
        // for each, and the one-second sound outlasts the whole test.
        EXPECT_EQ(sound_test::render(10)[18], 4000 * (i + 1));
    }
    ASSERT_EQ(engine_call(s, 6), 0);
    const auto out = sound_test::render(RAMP_FRAMES + 10);
    EXPECT_GT(out[0], 16000);                       // the oldest is still ramping out
    EXPECT_EQ(out[2 * (RAMP_FRAMES + 5)], 16000);  // then four remain
    EXPECT_EQ(engine_call(s, 18), 1);
    // One stop ends all the instances, but they ramp out first, so the sound is asked again only
    // after the ramp.
    EXPECT_EQ(engine_call(s, 7), 0);
    sound_test::render(RAMP_FRAMES + 1);
    EXPECT_EQ(engine_call(s, 18), 0);
}

TEST_F(EngineObjects, EffectSettingsShapeTheNextPlay) {
    const std::string path = dir_.wav("tone.wav", sound_test::format(44100), sound_test::constant(1000, 12700));
    plat::engine_sound* s = make(1, path);
    // Without the clamp the level would be 12700 * 200 / 127 = 20000 instead of the 12700 expected
    // below.
    engine_call(s, 12, 200);  // clamped to 127
    engine_call(s, 13, 63);
    engine_call(s, 15, 10);   // ms
    engine_call(s, 6);
    // The 10 ms delay is 441 frames at 44100, so frame 440 is still silent and frame 441 is the
    // first with sound.
    const auto out = sound_test::render(450);
    EXPECT_EQ(out[2 * 440 + 1], 0);
    EXPECT_EQ(out[2 * 441 + 1], 12700);
    EXPECT_EQ(out[2 * 441], 0);  // panned right
}

TEST_F(EngineObjects, CueCounterAdvancesWithPlayback) {
    auto narration = sound_test::format(44100);
    narration.cues = {1000, 2000, 3000};
    const std::string path = dir_.wav("speech.wav", narration, sound_test::constant(4000, 100));
    plat::engine_sound* s = make(1, path);
    EXPECT_EQ(engine_call(s, 41), -1);  // not loaded: never wait on it
    // Loads the file without playing it: the counter changes from -1 to 0 while nothing sounds
    // yet.
    engine_call(s, 28);
    EXPECT_EQ(engine_call(s, 41), 0);
    engine_call(s, 6);
    // The frames add up to 500, 1100, 2100, 3100 and 4100, against cues at 1000, 2000 and 3000.
    // The last step runs past the end at 4000, and the count must stay at 3.
    const std::pair<uint32_t, intptr_t> steps[] = {{500, 0}, {600, 1}, {1000, 2}, {1000, 3}, {1000, 3}};
    for (const auto& [frames, passed] : steps) {
        sound_test::render(frames);
        EXPECT_EQ(engine_call(s, 41), passed);
    }
    EXPECT_EQ(engine_call(s, 40, 0), 4000 * 1000 / 44100);  // progress in ms, kept at the end
}

TEST_F(EngineObjects, AmbientLoopsLoopAndFade) {
    const std::string path = dir_.wav("march.amb", sound_test::format(44100), sound_test::constant(100, 2000));
    plat::engine_sound* s = make(5, path);
    EXPECT_EQ(engine_call(s, 3, reinterpret_cast<intptr_t>(path.c_str())), 0);
    EXPECT_EQ(engine_call(s, 17), 1);
    engine_call(s, 0, 10);  // fade over 10 ms
    engine_call(s, 6);
    EXPECT_EQ(engine_call(s, 6), 0);  // already sounding: no second voice
    // Frame 999 lies well past the 441 frames of a 10 ms fade and past the 100 frames of the file,
    // so a steady 2000 shows both the loop and the lack of a second voice, which would give 4000.
    EXPECT_EQ(sound_test::render(1000)[2 * 999], 2000);
    engine_call(s, 12, 64);  // live for a loop
    // Read once the ramp to the new volume is over; integer division gives 1007.
    EXPECT_EQ(sound_test::render(RAMP_FRAMES + 10)[2 * (RAMP_FRAMES + 5)], 2000 * 64 / 127);
    // The fade-out takes the 10 ms set above. Once it is over the sound is no longer active, and
    // asking for another fade is an error.
    EXPECT_EQ(engine_call(s, 9), 0);
    sound_test::render(441 + 5);
    EXPECT_EQ(engine_call(s, 18), 0);
    EXPECT_EQ(engine_call(s, 9), RES_NOT_ACTIVE);
}

TEST_F(EngineObjects, SuspendedOutputSilencesEffectsButNotAFilm) {
    plat::engine_driver* playback = nullptr;
    ASSERT_EQ(create_playback(&playback, 0), 0);
    ASSERT_EQ(plat::driver_call(playback, 3, 0, 10), 0);
    const std::string path = dir_.wav("e.wav", sound_test::format(44100), sound_test::constant(20000, 1000));
    plat::engine_sound* effect = make(1, path);
    engine_call(effect, 6);
    plat::engine_sound* film = make(4);
    uint8_t format[18] = {1, 0, 1, 0, 0x44, 0xac, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 0, 0};
    ASSERT_EQ(engine_call(film, 28, 0, 0, reinterpret_cast<intptr_t>(format)), 0);
    // The engine lends a record with a buffer of the size asked for, the caller fills it and moves
    // pch_end_read to the end of the data, and operation 31 queues it. Here 20000 bytes are 10000
    // samples of 16 bits.
    auto* rec = reinterpret_cast<plat::mmio_info*>(engine_call(film, 30, 20000));
    ASSERT_NE(rec, nullptr);
    for (int i = 0; i < 10000; ++i) reinterpret_cast<int16_t*>(rec->pch_buffer)[i] = 300;
    rec->pch_end_read = rec->pch_buffer + 20000;
    ASSERT_EQ(engine_call(film, 31, reinterpret_cast<intptr_t>(rec)), 0);
    engine_call(film, 29, 0);
    // The effect's 1000 plus the film's 300. Operation 25 suspends the output, which leaves the
    // film alone, 24 resumes it and 26 reads the state.
    EXPECT_EQ(sound_test::render(10)[0], 1300);
    plat::driver_call(playback, 25);
    EXPECT_EQ(plat::driver_call(playback, 26), 1);
    EXPECT_EQ(sound_test::render(10)[0], 300);
    plat::driver_call(playback, 24);
    EXPECT_EQ(plat::driver_call(playback, 26), 0);
    EXPECT_EQ(sound_test::render(10)[0], 1300);
    destroy_playback();
}

TEST_F(EngineObjects, FilmStreamPositionFollowsTheSamplesPlayed) {
    plat::engine_sound* film = make(4);
    uint8_t video[64] = {};
    video[20] = 1;   // scale
    video[24] = 15;  // rate: 15 frames a second
    uint8_t format[18] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 0, 0};  // 22050 mono
    ASSERT_EQ(engine_call(film, 28, 0, reinterpret_cast<intptr_t>(video), reinterpret_cast<intptr_t>(format)), 0);
    for (int i = 0; i < 4; ++i) {
        // The samples are left unwritten, because this test looks at the position and not at the
        // sound.
        auto* rec = reinterpret_cast<plat::mmio_info*>(engine_call(film, 30, 22050));
        ASSERT_NE(rec, nullptr);
        rec->pch_end_read = rec->pch_buffer + 22050;  // half a second each
        ASSERT_EQ(engine_call(film, 31, reinterpret_cast<intptr_t>(rec)), 0);
    }
    engine_call(film, 29, 5);  // the film starts at frame 5
    EXPECT_EQ(engine_call(film, 32), 5);
    sound_test::render(44100);  // one second of output: 22050 samples of the track
    // The position is the starting frame plus the seconds of track played times 15. Four buffers
    // of 11025 samples make two seconds, so the later render of two more seconds stops at 5 + 30
    // and not at 5 + 45.
    EXPECT_EQ(engine_call(film, 32), 5 + 15);
    sound_test::render(44100 * 2);  // runs dry after the two seconds queued
    EXPECT_EQ(engine_call(film, 32), 5 + 30);
    plat::mmio_info foreign{};
    // A record that operation 30 did not lend is refused, and asking for a buffer of no bytes
    // gives a null.
    EXPECT_EQ(engine_call(film, 31, reinterpret_cast<intptr_t>(&foreign)), RES_BAD_PARAM);
    EXPECT_EQ(engine_call(film, 30, 0), 0);
    uint8_t adpcm[18] = {2, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 2, 0, 4, 0, 0, 0};
    EXPECT_EQ(engine_call(make(4), 28, 0, 0, reinterpret_cast<intptr_t>(adpcm)), RES_BAD_FORMAT);
}

TEST_F(EngineObjects, VoiceReceiveCopiesTheBytesHandedToIt) {
    plat::engine_sound* rx = make(6);
    ASSERT_EQ(engine_call(rx, 28, 4096), 0);
    {
        std::vector<char> bytes(4096);
        for (int i = 0; i < 2048; ++i) reinterpret_cast<int16_t*>(bytes.data())[i] = 7000;
        plat::mmio_info rec{};
        rec.cch_buffer = 4096;
        rec.pch_buffer = rec.pch_next = bytes.data();
        rec.pch_end_read = bytes.data() + 4096;
        // The same record is handed in twice and counts as two buffers, 4096 samples in all. Its
        // memory is then overwritten and freed before anything plays, so a kept pointer would not
        // give 7000.
        ASSERT_EQ(engine_call(rx, 30, reinterpret_cast<intptr_t>(&rec)), 0);
        ASSERT_EQ(engine_call(rx, 30, reinterpret_cast<intptr_t>(&rec)), 0);
        std::memset(bytes.data(), 0x55, bytes.size());  // the caller reuses its buffer at once
    }
    EXPECT_EQ(engine_call(rx, 32), 2);
    engine_call(rx, 29);
    // At half the output rate these 4096 frames use 2048 samples, exactly the first buffer, so one
    // of the two remains. The 4200 frames below outlast the second.
    const auto out = sound_test::render(4096);  // 2048 voice samples at half the output rate
    EXPECT_EQ(out[2 * 100], 7000);
    EXPECT_EQ(out[2 * 4000], 7000);
    EXPECT_EQ(engine_call(rx, 32), 1);
    sound_test::render(4200);
    EXPECT_EQ(engine_call(rx, 32), 0);
    plat::mmio_info broken{};
    broken.cch_buffer = 16;
    std::vector<char> b(64);
    broken.pch_buffer = b.data();
    // The memory really holds 64 bytes, so the refusal has to come from comparing the data with
    // the 16 bytes declared.
    broken.pch_end_read = b.data() + 64;  // more data than room
    EXPECT_EQ(engine_call(rx, 30, reinterpret_cast<intptr_t>(&broken)), RES_BAD_PARAM);
}

TEST_F(EngineObjects, VoiceTransmitCutsTheCaptureIntoExactBuffers) {
    std::vector<int16_t> speech(5000);
    // Runs from -9000 to 25993 without overflow and without repeating a value, so a lost or
    // shifted sample would show in the comparison.
    for (size_t i = 0; i < speech.size(); ++i) speech[i] = static_cast<int16_t>(i * 7 - 9000);
    const std::string path = dir_.wav("mic.wav", sound_test::format(22050), speech);
    ASSERT_EQ(set_capture_file(path.c_str()), 0);
    plat::engine_driver* capture = nullptr;
    ASSERT_EQ(create_capture(&capture, 0), 0);
    ASSERT_EQ(plat::driver_call(capture, 3, 0, 0), 0);
    plat::engine_sound* tx = make(7);
    EXPECT_EQ(engine_call(tx, 31), RES_NOT_ACTIVE);  // not opened
    EXPECT_EQ(engine_call(tx, 28, 4095), RES_BAD_PARAM);
    ASSERT_EQ(engine_call(tx, 28, 4096), 0);
    ASSERT_EQ(plat::driver_call(capture, 22), 0);
    ASSERT_EQ(engine_call(tx, 31), 0);
    EXPECT_EQ(engine_call(tx, 29), 0);  // nothing recorded yet
    // Rendering also drives the capture, at half the output rate. The file has 5000 samples,
    // enough for two buffers of 2048.
    sound_test::render(11000);          // 5500 capture samples due: the whole file
    for (int b = 0; b < 2; ++b) {
        auto* rec = reinterpret_cast<plat::mmio_info*>(engine_call(tx, 29));
        ASSERT_NE(rec, nullptr);
        ASSERT_EQ(rec->pch_end_read - rec->pch_buffer, 4096);
        // Compared before the record is given back, since it belongs to the engine again after
        // operation 30.
        EXPECT_EQ(std::memcmp(rec->pch_buffer, speech.data() + 2048 * b, 4096), 0) << "buffer " << b;
        EXPECT_EQ(engine_call(tx, 30, reinterpret_cast<intptr_t>(rec)), 0);
        EXPECT_EQ(engine_call(tx, 30, reinterpret_cast<intptr_t>(rec)), RES_BAD_PARAM);  // given back twice
    }
    EXPECT_EQ(engine_call(tx, 29), 0);  // 904 samples left: not a whole buffer
    engine_call(tx, 7);
    plat::driver_call(capture, 23);
    destroy_capture();
    set_capture_file(nullptr);
}

}  // namespace
