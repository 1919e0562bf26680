/** @file real_engine_test.cpp The library's sound objects over the real engine (sound.so on
 *  the manual device): the game's start-up loads every kind of effect so that each one sounds
 *  at its first play, briefings can follow their narration's cue points, the volume word and
 *  a second load are heard as the device plays them. */
#include "sound_fixture.h"

#include <fstream>
#include <iterator>

#include "plat/file_bounds.h"
#include "vorlak/core/log_file.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/effect_sound.h"
#include "vorlak/sound/file_sound.h"

using namespace vorlak;

namespace {

class RealEngine : public sound_test::RealEngineTest {
protected:
    /// The loudest left sample of the next `frames` frames.
    int peak(uint32_t frames) {
        std::vector<int16_t> out(frames * 2);
        render_(out.data(), frames);
        int p = 0;
        for (uint32_t i = 0; i < frames; ++i) p = std::max(p, std::abs(static_cast<int>(out[2 * i])));
        return p;
    }
    /// What the battle screen does to play an effect.
    static sound_result play_like_the_battle(effect_sound& e, int32_t volume) {
        e.set_pitch(0);
        e.set_volume(volume);
        e.set_pan(0);
        e.set_delay(0);
        return e.play();
    }
};

TEST_F(RealEngine, EveryStartUpLoadWaySoundsAtTheFirstPlay) {
    effect_sound pistol, bugle, drum, shell, menu;
    ambient_sound march;
    // The start-up's order of calls, each way of loading once.
    pistol.setup(sound_file("pistol1.wav", 10000).c_str(), 0x11);
    ASSERT_EQ(pistol.load_now(), 0);
    ASSERT_EQ(bugle.load_with_flags(sound_file("bcharge.wav", 11000).c_str(), 5), 0);
    ASSERT_EQ(drum.load_with_flags(sound_file("bskirm.wav", 12000).c_str(), 4), 0);
    shell.set_mode_flags(1);
    ASSERT_EQ(shell.load(sound_file("shellhit.wav", 13000).c_str()), 0);
    menu.setup(sound_file("menu2.wav", 14000).c_str(), 6);
    ASSERT_EQ(menu.load_now(), 0);
    ASSERT_EQ(march.load(sound_file("march.amb", 9000).c_str()), 0);
    EXPECT_EQ(listed(), 6u);
    EXPECT_EQ(bugle.is_loaded(), 0);  // preloaded: read at the first play
    struct play_case {
        const char* what;
        sound_object* s;
        int level;
    };
    const play_case cases[] = {
        {"setup 0x11 + load_now", &pistol, 10000}, {"load_with_flags 5", &bugle, 11000},
        {"load_with_flags 4", &drum, 12000},       {"set_mode_flags 1 + load", &shell, 13000},
        {"setup 6 + load_now", &menu, 14000},      {"ambient load", &march, 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* e = dynamic_cast<effect_sound*>(c.s);
        ASSERT_EQ(e ? play_like_the_battle(*e, 127) : c.s->play(), 0);
        EXPECT_EQ(c.s->is_playing(), 1);
        EXPECT_NEAR(peak(64), c.level, 2);
        c.s->stop();
        peak(200);
        EXPECT_EQ(c.s->is_playing(), 0);
    }
    EXPECT_EQ(bugle.is_loaded(), 1);
    EXPECT_EQ(menu.is_looping(), 1);  // flag 2 asks for a loop
    for (sound_object* s : {static_cast<sound_object*>(&pistol), static_cast<sound_object*>(&bugle), static_cast<sound_object*>(&drum),
                            static_cast<sound_object*>(&shell), static_cast<sound_object*>(&menu), static_cast<sound_object*>(&march)})
        s->unload();
    EXPECT_EQ(listed(), 3u);  // the preloaded ones (flag 4) stay listed
    EXPECT_EQ(sound_shutdown(), 0);
}

// A sound file larger than its bound is refused by the engine: the log names it with its size,
// so that a sound that never plays can be traced; one at the bound is played and not named.
TEST_F(RealEngine, ASoundFileOverItsBoundIsNamedInTheLogWithItsSize) {
    const std::string over = sound_file("over.wav");
    const std::string at = sound_file("at.wav");
    std::filesystem::resize_file(root_ / "sounds" / "over.wav", plat::SOUND_FILE_MAX_BYTES + 1);
    std::filesystem::resize_file(root_ / "sounds" / "at.wav", plat::SOUND_FILE_MAX_BYTES);
    const std::string log_path = (root_ / "logfile.txt").string();
    ASSERT_EQ(vorlak::global_log().set_name(log_path.c_str()), 0);
    ambient_sound refused, taken;
    EXPECT_NE(refused.load(over.c_str()), 0);
    EXPECT_EQ(refused.is_loaded(), 0);
    EXPECT_EQ(taken.load(at.c_str()), 0);
    std::ifstream in(log_path, std::ios::binary);
    const std::string logged{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    vorlak::global_log().set_name("logfile.txt");
    EXPECT_NE(logged.find("sound file too large, not played:"), std::string::npos) << logged;
    EXPECT_NE(logged.find("over.wav " + std::to_string(plat::SOUND_FILE_MAX_BYTES + 1) + " bytes"), std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("at.wav"), std::string::npos) << logged;
}

TEST_F(RealEngine, VolumeIsHeardByItsSevenBits) {
    effect_sound e;
    ASSERT_EQ(e.load(sound_file("v.wav", 12700, 22050).c_str()), 0);
    const std::pair<int32_t, int> cases[] = {{127, 12700}, {200, 7200}, {64, 6400}, {128, 0}};
    for (const auto& [asked, level] : cases) {
        SCOPED_TRACE(asked);
        ASSERT_EQ(play_like_the_battle(e, asked), 0);
        peak(400);  // past the gain's ramp
        EXPECT_NEAR(peak(64), level, 3);
        e.stop();
        peak(400);
    }
}

TEST_F(RealEngine, ASecondLoadLeavesTheSoundSilentUntilTheNextOne) {
    effect_sound e;
    ASSERT_EQ(e.load(sound_file("first.wav", 8000).c_str()), 0);
    const std::string second = sound_file("second.wav", 12000);
    EXPECT_EQ(e.load(second.c_str()), 0);
    EXPECT_EQ(e.is_loaded(), 0);
    EXPECT_EQ(play_like_the_battle(e, 127), SNDERR_NOT_LOADED);
    EXPECT_EQ(peak(200), 0);
    ASSERT_EQ(e.load(second.c_str()), 0);
    ASSERT_EQ(play_like_the_battle(e, 127), 0);
    EXPECT_NEAR(peak(64), 12000, 2);
}

TEST_F(RealEngine, NarrationCuesAdvanceAsItPlays) {
    wav_tools::wav_format s;
    s.rate = 22050;
    s.cues = {2205, 11025};
    wav_tools::write_wav((root_ / "sounds" / "brief.wav").c_str(), s, std::vector<int16_t>(22050, 500));
    effect_sound narration;
    ASSERT_EQ(narration.load_with_flags("sounds\\brief.wav", 4), 0);
    EXPECT_EQ(narration.op41(), -1);  // not read yet: a wait on it ends at once
    ASSERT_EQ(narration.play(), 0);
    EXPECT_EQ(narration.op41(), 0);
    peak(4410 * 2 + 10);
    EXPECT_EQ(narration.op41(), 1);
    peak(44100);
    EXPECT_EQ(narration.op41(), 2);
    EXPECT_EQ(narration.is_playing(), 0);
}

TEST_F(RealEngine, AmbientLoopFadesOutWithoutAClick) {
    ambient_sound loop;
    ASSERT_EQ(loop.load(sound_file("fighting.amb", 16000).c_str()), 0);
    loop.set_volume(127);
    ASSERT_EQ(loop.play(), 0);
    peak(1000);
    ASSERT_EQ(loop.fade_out(50), 0);  // 2205 frames
    std::vector<int16_t> out(2 * 2400);
    render_(out.data(), 2400);
    EXPECT_NEAR(out[2 * 1100], 8000, 100);
    for (int i = 1; i < 2400; ++i) ASSERT_LE(std::abs(out[2 * i] - out[2 * (i - 1)]), 20) << i;
    EXPECT_EQ(out[2 * 2399], 0);
    EXPECT_EQ(loop.is_playing(), 0);
}

}  // namespace
