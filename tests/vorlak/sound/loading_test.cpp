/** @file loading_test.cpp With the recording fake: the game's three ways to load an effect,
 *  shutdown with sounds still listed, the volume word, loading a loaded sound, and the mended
 *  fault of a failed recording start. */
#include "sound_fixture.h"
#include "vorlak/sound/drivers.h"
#include "vorlak/sound/effect_sound.h"
#include "vorlak/sound/file_sound.h"
#include "vorlak/sound/voice_sound.h"

using namespace vorlak;
using calls = std::vector<std::pair<int32_t, int32_t>>;

namespace {

using Loading = sound_test::FakeEngineTest;

TEST_F(Loading, TheGamesThreeWaysToLoadAnEffect) {
    const std::string pistol = sound_file("pistol1.wav"), bugle = sound_file("bcharge.wav"), shell = sound_file("shellhit.wav");
    effect_sound at_once, preloaded, by_path;
    // 1: setup with 0x11, then load_now: created, mode word 1 + 0x11, loaded by path.
    at_once.setup(pistol.c_str(), 0x11);
    EXPECT_EQ(at_once.load_now(), 0);
    EXPECT_EQ(calls_since(0), (calls{{-1, -1}, {1, 17}, {1, 22}, {1, 19}, {1, 3}}));
    EXPECT_EQ(fake().calls[2].a, 1 + 0x11);
    EXPECT_NE(std::string(fake().calls[4].text).find("sounds/pistol1.wav"), std::string::npos);
    EXPECT_TRUE(at_once.flags & SOUND_LOADED);
    // 2: load_with_flags 5: created with the name and listed, not loaded.
    int32_t from = fake().count;
    EXPECT_EQ(preloaded.load_with_flags(bugle.c_str(), 5), 0);
    EXPECT_EQ(calls_since(from), (calls{{-1, -1}, {2, 23}, {2, 22}, {2, 22}}));
    EXPECT_EQ(fake().calls[from + 3].a, 5);
    EXPECT_NE(std::string(fake().calls[from].text).find("bcharge.wav"), std::string::npos);
    EXPECT_FALSE(preloaded.flags & SOUND_LOADED);
    EXPECT_EQ(preloaded.mode_flags(), 1);
    // 3: set_mode_flags 1, then load by path.
    from = fake().count;
    by_path.set_mode_flags(1);
    EXPECT_EQ(by_path.load(shell.c_str()), 0);
    EXPECT_EQ(calls_since(from), (calls{{-1, -1}, {3, 17}, {3, 22}, {3, 19}, {3, 3}}));
    EXPECT_EQ(fake().calls[from + 2].a, 1);
    EXPECT_EQ(listed(), 3u);
    EXPECT_EQ(sound_list.head, &at_once);
    EXPECT_EQ(sound_list.tail, &by_path);
    // A preloaded effect stays listed when unloaded; the others leave the list.
    preloaded.unload();
    by_path.unload();
    EXPECT_EQ(listed(), 2u);
    EXPECT_EQ(sound_list.tail, &preloaded);
}

TEST_F(Loading, ShutdownWithSoundsStillListedReleasesEveryOne) {
    effect_sound a, b;
    ambient_sound loop;
    ASSERT_EQ(a.load(sound_file("a.wav").c_str()), 0);
    ASSERT_EQ(b.load_with_flags(sound_file("b.wav").c_str(), 4), 0);
    ASSERT_EQ(loop.load(sound_file("march.amb").c_str()), 0);
    ASSERT_EQ(listed(), 3u);
    ASSERT_EQ(fake().live_objects, 3);
    const int32_t from = fake().count;
    EXPECT_EQ(sound_shutdown(), 0);
    EXPECT_EQ(calls_since(from), (calls{{-1, -4}, {-1, -2}, {-1, -2}, {-1, -2}, {-10, 4}, {-1, -6}, {-12, 4}, {-1, -10}, {-11, 4}, {-1, -8}}));
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(sound_list.tail, nullptr);
    for (sound_object* s : {static_cast<sound_object*>(&a), static_cast<sound_object*>(&b), static_cast<sound_object*>(&loop)}) {
        EXPECT_EQ(s->engine_object, nullptr);
        EXPECT_TRUE(s->name.empty());
        EXPECT_EQ(s->play(), SNDERR_NOT_LOADED);
    }
    EXPECT_TRUE(a.flags & SOUND_LOADED);  // left as it was
}

TEST_F(Loading, VolumeKeepsItsSevenBits) {
    effect_sound e;
    ASSERT_EQ(e.load(sound_file("v.wav").c_str()), 0);
    const std::pair<int32_t, int32_t> cases[] = {{200, 72}, {128, 0}, {127, 127}, {64, 64}, {0, 0}, {-5, 123}};
    for (const auto& [asked, heard] : cases) {
        e.set_volume(asked);
        EXPECT_EQ(e.volume, heard) << asked;
        EXPECT_EQ(fake().calls[fake().count - 1].slot, 12) << asked;
        EXPECT_EQ(fake().calls[fake().count - 1].a, heard) << asked;
    }
}

TEST_F(Loading, LoadingALoadedSoundGivesItsEngineObjectBack) {
    file_sound f;
    ASSERT_EQ(f.load(sound_file("first.wav").c_str()), 0);
    fake().sound_answer[19] = 1;  // the engine holds the first file
    const int32_t from = fake().count;
    EXPECT_EQ(f.load(sound_file("second.wav").c_str()), 0);
    // Asked, released: the engine is not asked to read the second file.
    EXPECT_EQ(calls_since(from), (calls{{1, 19}, {-1, -2}}));
    EXPECT_EQ(f.engine_object, nullptr);
    EXPECT_FALSE(f.flags & SOUND_LOADED);
    EXPECT_NE(f.name.find("second.wav"), std::string::npos);
    EXPECT_EQ(listed(), 1u);  // still listed: shutdown walks it and finds nothing to release
    EXPECT_EQ(f.play(), SNDERR_NOT_LOADED);
    // The next load reads the new file into a fresh engine object.
    fake().sound_answer[19] = 0;
    const int32_t again = fake().count;
    ASSERT_EQ(f.load(sound_file("second.wav").c_str()), 0);
    EXPECT_EQ(calls_since(again), (calls{{-1, -1}, {2, 19}, {2, 3}}));
    EXPECT_NE(std::string(fake().calls[fake().count - 1].text).find("second.wav"), std::string::npos);
    EXPECT_TRUE(f.flags & SOUND_LOADED);
    EXPECT_EQ(listed(), 1u);
}

TEST_F(Loading, AFailedRecordingStartGivesTheSoundBack) {
    struct start_case {
        const char* what;
        int driver_slot_failing;  // 22: the capture start fails
        bool engine_fails;        // engine 31 fails
        calls expected;
    };
    const start_case cases[] = {
        {"capture start fails", 22, false, {{-10, 25}, {-12, 22}, {-10, 24}}},
        {"engine refuses", 0, true, {{-10, 25}, {-12, 22}, {4, 31}, {-12, 23}, {-10, 24}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        voice_tx tx;
        ASSERT_EQ(tx.open(4096, 0, 0), 0);
        fake().driver_answer[22] = c.driver_slot_failing ? SNDERR_NO_DEVICE : 0;
        fake().sound_answer[31] = c.engine_fails ? SNDERR_NOT_ACTIVE : 0;
        const int32_t from = fake().count;
        EXPECT_NE(tx.start_recording(), 0);
        auto got = calls_since(from);
        for (auto& g : got)
            if (g.first > 0) g.first = 4;  // the object's number does not matter
        EXPECT_EQ(got, c.expected);
        EXPECT_FALSE(tx.recording());
        fake().driver_answer[22] = 0;
        fake().sound_answer[31] = 0;
        tx.unload();
    }
}

TEST_F(Loading, RecordingTwiceRecordsOnceAndStopGivesOutputBack) {
    voice_tx tx;
    ASSERT_EQ(tx.open(4096, 0, 0), 0);
    const int32_t from = fake().count;
    EXPECT_EQ(tx.start_recording(), 0);
    EXPECT_EQ(tx.start_recording(), 0);
    EXPECT_TRUE(tx.recording());
    EXPECT_EQ(tx.stop_recording(), 0);
    EXPECT_EQ(tx.stop_recording(), 0);
    auto got = calls_since(from);
    for (auto& g : got)
        if (g.first > 0) g.first = 1;
    EXPECT_EQ(got, (calls{{-10, 25}, {-12, 22}, {1, 31}, {-12, 23}, {-10, 24}, {1, 7}}));
}

}  // namespace

namespace {

TEST_F(Loading, ReloadingTheDeviceReloadsOnlyModeOneEffects) {
    effect_sound mode_one, plain;
    mode_one.set_mode_flags(1);
    ASSERT_EQ(mode_one.load(sound_file("shellhit.wav").c_str()), 0);
    ASSERT_EQ(plain.load(sound_file("cannon.wav").c_str()), 0);
    const int32_t from = fake().count;
    EXPECT_EQ(playback.reload_sounds(9), 0);
    auto got = calls_since(from);
    // mode_one: asked (23), unloaded (18, released), the device reloaded, then loaded again;
    // plain is only asked.
    EXPECT_EQ(got, (calls{{1, 23}, {1, 18}, {-1, -2}, {2, 23}, {-10, 6}, {-1, -1}, {3, 17}, {3, 22}, {3, 19}, {3, 3}}));
    EXPECT_TRUE(mode_one.flags & SOUND_LOADED);
    EXPECT_EQ(listed(), 2u);
    EXPECT_EQ(sound_list.head, &plain);  // the reloaded one joined at the tail
}

}  // namespace
