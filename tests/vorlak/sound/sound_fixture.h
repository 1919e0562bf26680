/** @file sound_fixture.h Choosing the engine library a test binds (missing, the recording
 *  fake, the fake with a gap, or the real engine) and a folder of sound files found through
 *  the data-file search. */
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_engine/fake_engine.h"
#include "plat/library.h"
#include "tools/wav/wav_writer.h"
#include "vorlak/movie/avi_format.h"
#include "vorlak/core/data_file.h"
#include "vorlak/sound/engine_binding.h"
#include "vorlak/sound/sound_object.h"

namespace sound_test {

inline const std::string FAKE = std::string(MARRO_TEST_LIBS) + "/fake_sound_engine.so";
inline const std::string FAKE_GAP = std::string(MARRO_TEST_LIBS) + "/fake_sound_engine_gap.so";
inline const std::string REAL = std::string(MARRO_GAME_DIR) + "/sound.so";
inline const std::string MISSING = "/nonexistent/folder/sound.so";

/// Binds nothing until the test starts the service; cleans the sound service, the list and
/// the second data root afterwards. Sound files go under <temp>/sounds and are named the
/// way the game names them ("sounds\\name.wav").
class SoundTest : public testing::Test {
protected:
    void use_engine(const std::string& path) {
        vorlak::sound_shutdown();
        vorlak::unload_sound_dll();
        setenv("PLAT_LIBRARY_SOUND", path.c_str(), 1);
        // A second reference keeps the fake's log readable after the service unbinds it.
        plat::free_library(keep_);
        keep_ = path == FAKE ? plat::load_library("sound.dll") : nullptr;
    }
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("marro_vsound_" + std::to_string(getpid()) + "_" + std::to_string(serial()++));
        std::filesystem::create_directories(root_ / "sounds");
        vorlak::set_second_root(root_.c_str());
        setenv("SOUND_ENGINE_OUTPUT", "manual", 1);
    }
    void TearDown() override {
        vorlak::sound_shutdown();
        vorlak::unload_sound_dll();
        unsetenv("PLAT_LIBRARY_SOUND");
        plat::free_library(keep_);
        keep_ = nullptr;
        vorlak::set_second_root(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    /// Writes sounds/<file> (a short constant tone) and answers the game's name for it.
    std::string sound_file(const std::string& file, int16_t level = 8000, size_t frames = 4410) {
        wav_tools::wav_format s;
        s.rate = 22050;
        wav_tools::write_wav((root_ / "sounds" / file).c_str(), s, std::vector<int16_t>(frames, level));
        return "sounds\\" + file;
    }
    fake_engine::state& fake() const {
        auto* f = reinterpret_cast<fake_engine::state* (*)()>(plat::library_symbol(keep_, "fake_engine_state"));
        if (!f) throw std::runtime_error("the fake engine is not bound");
        return *f();
    }
    /// The calls logged since `from`, as (object, slot) pairs.
    std::vector<std::pair<int32_t, int32_t>> calls_since(int32_t from) const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = from; i < fake().count; ++i) out.emplace_back(fake().calls[i].object, fake().calls[i].slot);
        return out;
    }
    static size_t listed() {
        size_t n = 0;
        for (auto* s = vorlak::sound_list.head; s; s = s->next()) ++n;
        return n;
    }

    std::filesystem::path root_;
    plat::library keep_ = nullptr;

private:
    static int& serial() {
        static int n = 0;
        return n;
    }
};

/// The sound service started over the recording fake, its log empty.
class FakeEngineTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        use_engine(FAKE);
        ASSERT_EQ(vorlak::sound_init(0, 10), 0);
        fake() = {};
    }
};

/// The sound service started over the real engine on its manual device; render mixes the
/// next frames as the sound card would take them.
class RealEngineTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        use_engine(REAL);
        ASSERT_EQ(vorlak::sound_init(0, 10), 0);
        render_ = reinterpret_cast<void (*)(int16_t*, uint32_t)>(plat::library_symbol(vorlak::sound_dll_handle(), "sound_engine_render"));
        ASSERT_NE(render_, nullptr);
    }
    std::vector<int16_t> render(uint32_t frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        render_(out.data(), frames);
        return out;
    }
    void (*render_)(int16_t*, uint32_t) = nullptr;
};

/// The wave format of a film's sound track: 22,050 Hz mono 8-bit PCM.
inline vorlak::avi_audio_format film_pcm8() {
    vorlak::avi_audio_format format;
    format.format_tag = 1;
    format.channels = 1;
    format.samples_per_sec = 22050;
    format.avg_bytes_per_sec = 22050;
    format.block_align = 1;
    format.bits_per_sample = 8;
    return format;
}

}  // namespace sound_test
