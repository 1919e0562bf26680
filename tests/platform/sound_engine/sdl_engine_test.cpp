/** @file sdl_engine_test.cpp The real sound.so over SDL's dummy audio driver: it loads, plays
 *  and stops an effect, closing it leaves SDL's video subsystem running, and a device lost
 *  while playing leaves nothing to wait on. */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "plat/library.h"
#include "plat/sound_engine.h"
#include "sound_fixture.h"
#include "support/scoped_env.h"

namespace {

/// The real engine loaded on the given SDL audio driver, with the entries the device tests
/// call; the library is freed and the environment put back when it goes out of scope.
struct sdl_engine {
    test_env::scoped_env env;
    plat::library lib = nullptr;
    plat::create_driver_entry create_playback = nullptr;
    plat::destroy_driver_entry destroy_playback = nullptr;
    plat::create_sound_entry create = nullptr;
    plat::release_sound_entry release = nullptr;
    const char* (*reason)() = nullptr;

    explicit sdl_engine(const char* driver) {
        env.set("SDL_AUDIODRIVER", driver);
        env.unset("SOUND_ENGINE_OUTPUT");
        env.set("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so");
    }
    ~sdl_engine() { unload(); }
    void unload() {
        if (lib) plat::free_library(lib);
        lib = nullptr;
    }
    /// Run it through ASSERT_NO_FATAL_FAILURE.
    void load() {
        lib = plat::load_library("sound.dll");
        ASSERT_NE(lib, nullptr);
        create_playback = reinterpret_cast<plat::create_driver_entry>(plat::library_ordinal(lib, 5));
        destroy_playback = reinterpret_cast<plat::destroy_driver_entry>(plat::library_ordinal(lib, 6));
        create = reinterpret_cast<plat::create_sound_entry>(plat::library_ordinal(lib, 1));
        release = reinterpret_cast<plat::release_sound_entry>(plat::library_ordinal(lib, 2));
        reason = reinterpret_cast<const char* (*)()>(plat::library_symbol(lib, "sound_engine_off_reason"));
        ASSERT_NE(create_playback, nullptr);
        ASSERT_NE(destroy_playback, nullptr);
        ASSERT_NE(create, nullptr);
        ASSERT_NE(release, nullptr);
        ASSERT_NE(reason, nullptr);
    }
};

TEST(SdlEngine, PlaysAndStopsAnEffectAndLeavesVideoRunning) {
    test_env::scoped_env env;
    env.set("SDL_AUDIODRIVER", "dummy");
    env.set("SDL_VIDEODRIVER", "dummy");
    env.unset("SOUND_ENGINE_OUTPUT");
    env.set("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

    plat::library lib = plat::load_library("sound.dll");
    ASSERT_NE(lib, nullptr);
    void* entries[11] = {};
    for (int k = 1; k <= 10; ++k) {
        entries[k] = plat::library_ordinal(lib, k);
        ASSERT_NE(entries[k], nullptr) << k;
    }
    plat::engine_driver* playback = nullptr;
    ASSERT_EQ(reinterpret_cast<plat::create_driver_entry>(entries[5])(&playback, 0), 0);
    ASSERT_EQ(plat::driver_call(playback, 3, 0, 10), 0);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    sound_test::temp_folder dir;
    const std::string path = dir.wav("volley.wav", sound_test::format(22050), sound_test::constant(22050 * 5, 9000));
    plat::engine_sound* effect = nullptr;
    ASSERT_EQ(reinterpret_cast<plat::create_sound_entry>(entries[1])(&effect, path.c_str(), 1), 0);
    ASSERT_EQ(plat::engine_call(effect, 6), 0);
    EXPECT_EQ(plat::engine_call(effect, 18), 1);
    // The dummy device pulls sound in real time: the effect's progress moves.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (plat::engine_call(effect, 24) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(plat::engine_call(effect, 24), 0);
    EXPECT_EQ(plat::engine_call(effect, 7), 0);
    while (plat::engine_call(effect, 18) != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(plat::engine_call(effect, 18), 0);
    reinterpret_cast<plat::release_sound_entry>(entries[2])(effect);

    plat::driver_call(playback, 4);
    reinterpret_cast<plat::destroy_driver_entry>(entries[6])();
    plat::free_library(lib);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    SDL_Window* w = SDL_CreateWindow("after sound", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    EXPECT_NE(w, nullptr) << SDL_GetError();
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SdlEngine, ADeviceLostWhileAnEffectPlaysStopsItAndSaysSo) {
    sdl_engine e("dummy");
    ASSERT_NO_FATAL_FAILURE(e.load());
    plat::engine_driver* playback = nullptr;
    ASSERT_EQ(e.create_playback(&playback, 0), 0);
    ASSERT_EQ(plat::driver_call(playback, 3, 0, 10), 0);
    sound_test::temp_folder dir;
    const std::string path = dir.wav("volley.wav", sound_test::format(22050), sound_test::constant(22050 * 5, 9000));
    plat::engine_sound* effect = nullptr;
    ASSERT_EQ(e.create(&effect, path.c_str(), 1), 0);
    ASSERT_EQ(plat::engine_call(effect, 6), 0);
    ASSERT_EQ(plat::engine_call(effect, 18), 1);
    EXPECT_EQ(plat::driver_call(playback, 22), 1);

    // The device goes away under the engine, as one unplugged does: SDL stops it. The engine
    // shares this process's SDL, so its device is the one SDL says is playing.
    SDL_AudioDeviceID device = 0;
    for (SDL_AudioDeviceID id = 1; id < 64 && device == 0; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device = id;
    ASSERT_NE(device, 0u);
    SDL_CloseAudioDevice(device);

    EXPECT_EQ(plat::driver_call(playback, 22), 0) << "the output no longer counts as playing";
    EXPECT_EQ(plat::engine_call(effect, 18), 0) << "nothing waits on the effect";
    EXPECT_NE(std::string(e.reason()).find("lost"), std::string::npos) << e.reason();
    e.release(effect);
    plat::driver_call(playback, 4);
    e.destroy_playback();
    e.unload();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlEngine, ADeviceThatWillNotOpenLeavesNothingToWaitOnAndSaysWhy) {
    // ALSA with a device name no configuration holds: refused on any machine, sound card or not.
    sdl_engine e("alsa");
    e.env.set("AUDIODEV", "marrowdale_no_such_device");
    ASSERT_NO_FATAL_FAILURE(e.load());
    plat::engine_driver* playback = nullptr;
    ASSERT_EQ(e.create_playback(&playback, 0), 0);
    EXPECT_NE(plat::driver_call(playback, 3, 0, 10), 0);
    EXPECT_EQ(plat::driver_call(playback, 22), 0);
    EXPECT_NE(std::string(e.reason()).find("SDL"), std::string::npos) << e.reason();
    e.destroy_playback();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // A film's stream does not open (the film keeps its clock); an effect's play is refused and
    // nothing plays; the narration's cues are unknown.
    plat::engine_sound* stream = nullptr;
    ASSERT_EQ(e.create(&stream, nullptr, 4), 0);
    uint8_t format[18] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 0, 0};
    EXPECT_EQ(plat::engine_call(stream, 28, 0, 0, reinterpret_cast<intptr_t>(format)), 3);
    EXPECT_EQ(plat::engine_call(stream, 32), -1);
    sound_test::temp_folder dir;
    const std::string path = dir.wav("speech.wav", sound_test::format(22050), sound_test::constant(22050, 9000));
    plat::engine_sound* speech = nullptr;
    ASSERT_EQ(e.create(&speech, path.c_str(), 1), 0);
    EXPECT_EQ(plat::engine_call(speech, 28), 0);
    EXPECT_EQ(plat::engine_call(speech, 6), 3);
    EXPECT_EQ(plat::engine_call(speech, 18), 0);
    EXPECT_EQ(plat::engine_call(speech, 41), -1);
    e.release(stream);
    e.release(speech);
    e.unload();
}

TEST(SdlEngine, ANameResolvesBesideTheProgramOrThroughTheVariable) {
    test_env::scoped_env env;
    env.unset("PLAT_LIBRARY_SOUND");
    // The test program does not sit beside sound.so and its folder holds none.
    EXPECT_EQ(plat::load_library("sound.dll"), nullptr);
    EXPECT_EQ(plat::load_library(nullptr), nullptr);
    env.set("PLAT_LIBRARY_SOUND", "/nonexistent/sound.so");
    EXPECT_EQ(plat::load_library("SOUND.DLL"), nullptr);
    env.set("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so");
    plat::library lib = plat::load_library(".\\Sound.dll");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(plat::library_ordinal(lib, 10), nullptr);
    EXPECT_EQ(plat::library_ordinal(lib, 11), nullptr);
    EXPECT_EQ(plat::library_symbol(lib, "no_such_symbol"), nullptr);
    plat::free_library(lib);
}

}  // namespace
