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

namespace {

TEST(SdlEngine, PlaysAndStopsAnEffectAndLeavesVideoRunning) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SOUND_ENGINE_OUTPUT");
    setenv("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so", 1);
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
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SOUND_ENGINE_OUTPUT");
    setenv("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so", 1);
    plat::library lib = plat::load_library("sound.dll");
    ASSERT_NE(lib, nullptr);
    auto create_playback = reinterpret_cast<plat::create_driver_entry>(plat::library_ordinal(lib, 5));
    auto destroy_playback = reinterpret_cast<plat::destroy_driver_entry>(plat::library_ordinal(lib, 6));
    auto create = reinterpret_cast<plat::create_sound_entry>(plat::library_ordinal(lib, 1));
    auto release = reinterpret_cast<plat::release_sound_entry>(plat::library_ordinal(lib, 2));
    auto reason = reinterpret_cast<const char* (*)()>(plat::library_symbol(lib, "sound_engine_off_reason"));
    ASSERT_NE(reason, nullptr);
    plat::engine_driver* playback = nullptr;
    ASSERT_EQ(create_playback(&playback, 0), 0);
    ASSERT_EQ(plat::driver_call(playback, 3, 0, 10), 0);
    sound_test::temp_folder dir;
    const std::string path = dir.wav("volley.wav", sound_test::format(22050), sound_test::constant(22050 * 5, 9000));
    plat::engine_sound* effect = nullptr;
    ASSERT_EQ(create(&effect, path.c_str(), 1), 0);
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
    EXPECT_NE(std::string(reason()).find("lost"), std::string::npos) << reason();
    release(effect);
    plat::driver_call(playback, 4);
    destroy_playback();
    plat::free_library(lib);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    unsetenv("PLAT_LIBRARY_SOUND");
}

TEST(SdlEngine, ADeviceThatWillNotOpenLeavesNothingToWaitOnAndSaysWhy) {
    // ALSA with a device name no configuration holds: refused on any machine, sound card or not.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "marrowdale_no_such_device", 1);
    unsetenv("SOUND_ENGINE_OUTPUT");
    setenv("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so", 1);
    plat::library lib = plat::load_library("sound.dll");
    ASSERT_NE(lib, nullptr);
    auto create_playback = reinterpret_cast<plat::create_driver_entry>(plat::library_ordinal(lib, 5));
    auto destroy_playback = reinterpret_cast<plat::destroy_driver_entry>(plat::library_ordinal(lib, 6));
    auto create = reinterpret_cast<plat::create_sound_entry>(plat::library_ordinal(lib, 1));
    auto release = reinterpret_cast<plat::release_sound_entry>(plat::library_ordinal(lib, 2));
    auto reason = reinterpret_cast<const char* (*)()>(plat::library_symbol(lib, "sound_engine_off_reason"));
    ASSERT_NE(reason, nullptr);
    plat::engine_driver* playback = nullptr;
    ASSERT_EQ(create_playback(&playback, 0), 0);
    EXPECT_NE(plat::driver_call(playback, 3, 0, 10), 0);
    EXPECT_EQ(plat::driver_call(playback, 22), 0);
    EXPECT_NE(std::string(reason()).find("SDL"), std::string::npos) << reason();
    destroy_playback();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // A film's stream does not open (the film keeps its clock); an effect's play is refused and
    // nothing plays; the narration's cues are unknown.
    plat::engine_sound* stream = nullptr;
    ASSERT_EQ(create(&stream, nullptr, 4), 0);
    uint8_t format[18] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 0, 0};
    EXPECT_EQ(plat::engine_call(stream, 28, 0, 0, reinterpret_cast<intptr_t>(format)), 3);
    EXPECT_EQ(plat::engine_call(stream, 32), -1);
    sound_test::temp_folder dir;
    const std::string path = dir.wav("speech.wav", sound_test::format(22050), sound_test::constant(22050, 9000));
    plat::engine_sound* speech = nullptr;
    ASSERT_EQ(create(&speech, path.c_str(), 1), 0);
    EXPECT_EQ(plat::engine_call(speech, 28), 0);
    EXPECT_EQ(plat::engine_call(speech, 6), 3);
    EXPECT_EQ(plat::engine_call(speech, 18), 0);
    EXPECT_EQ(plat::engine_call(speech, 41), -1);
    release(stream);
    release(speech);
    plat::free_library(lib);
    unsetenv("AUDIODEV");
    unsetenv("PLAT_LIBRARY_SOUND");
}

TEST(SdlEngine, ANameResolvesBesideTheProgramOrThroughTheVariable) {
    unsetenv("PLAT_LIBRARY_SOUND");
    // The test program does not sit beside sound.so and its folder holds none.
    EXPECT_EQ(plat::load_library("sound.dll"), nullptr);
    EXPECT_EQ(plat::load_library(nullptr), nullptr);
    setenv("PLAT_LIBRARY_SOUND", "/nonexistent/sound.so", 1);
    EXPECT_EQ(plat::load_library("SOUND.DLL"), nullptr);
    setenv("PLAT_LIBRARY_SOUND", MARRO_GAME_DIR "/sound.so", 1);
    plat::library lib = plat::load_library(".\\Sound.dll");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(plat::library_ordinal(lib, 10), nullptr);
    EXPECT_EQ(plat::library_ordinal(lib, 11), nullptr);
    EXPECT_EQ(plat::library_symbol(lib, "no_such_symbol"), nullptr);
    plat::free_library(lib);
    unsetenv("PLAT_LIBRARY_SOUND");
}

}  // namespace
