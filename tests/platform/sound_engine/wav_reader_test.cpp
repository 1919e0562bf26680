/** @file wav_reader_test.cpp The WAVE reader: formats, chunk walking and refusals. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "plat/file_bounds.h"
#include "sound_fixture.h"
#include "wav.h"

using namespace sound_engine;
using wav_tools::make_wav;

namespace {

struct good_case {
    const char* what;
    int32_t rate, channels, bits;
    std::vector<int16_t> samples;
    std::vector<int16_t> expect;  // as read back
};

TEST(WavReader, ReadsEveryPcmLayout) {
    const std::vector<good_case> cases = {
        {"16-bit mono", 22050, 1, 16, {0, 1000, -1000, 32767, -32768}, {0, 1000, -1000, 32767, -32768}},
        {"16-bit stereo", 44100, 2, 16, {1, -1, 2, -2}, {1, -1, 2, -2}},
        // 8-bit keeps the high byte: unsigned 128 is silence.
        {"8-bit mono", 11025, 1, 8, {0, 256, -256, 32767, -32768}, {0, 256, -256, 32512, -32768}},
        {"8-bit stereo odd data length", 8000, 2, 8, {512, -512, 0}, {512, -512}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = make_wav(sound_test::format(c.rate, c.channels, c.bits), c.samples);
        wav_sound w;
        ASSERT_EQ(read_wav(bytes.data(), bytes.size(), w), WAV_OK);
        EXPECT_EQ(w.pcm.rate, c.rate);
        EXPECT_EQ(w.pcm.channels, c.channels);
        EXPECT_EQ(w.pcm.samples, c.expect);
    }
}

TEST(WavReader, SkipsUnknownAndOddSizedChunksAndReadsCuesInOrder) {
    auto s = sound_test::format(22050);
    s.extras = {{"LIST", {1, 2, 3}}, {"junk", {9}}, {"fact", {0, 0, 0, 0}}};  // 3 and 1 bytes: padded
    s.cues = {300, 100, 200};
    const auto bytes = make_wav(s, sound_test::ramp(400, 3));
    wav_sound w;
    ASSERT_EQ(read_wav(bytes.data(), bytes.size(), w), WAV_OK);
    EXPECT_EQ(w.pcm.frames(), 400u);
    EXPECT_EQ(w.pcm.samples[399], 399 * 3);
    EXPECT_EQ(w.cues, (std::vector<uint32_t>{100, 200, 300}));
}

TEST(WavReader, RefusesBrokenAndForeignFiles) {
    const auto good = make_wav(sound_test::format(22050), sound_test::ramp(64, 5));
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        auto b = good;
        for (size_t i = 0; i < patch.size(); ++i) b[at + i] = patch[i];
        return b;
    };
    // Layout: RIFF(12) "fmt "(8+16) at 12, fields at 20; "data" header at 36, samples at 44.
    struct bad_case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<bad_case> cases = {
        {"empty", {}},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
        {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
        {"compressed (tag 2)", with(20, {2, 0})},
        {"three channels", with(22, {3, 0})},
        {"24-bit", with(34, {24, 0})},
        {"block align wrong", with(32, {4, 0})},
        {"rate zero", with(24, {0, 0, 0, 0})},
        {"truncated in the data", std::vector<uint8_t>(good.begin(), good.end() - 10)},
        {"truncated in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"chunk longer than the file", with(40, {0xff, 0xff, 0xff, 0x7f})},
        {"no data chunk", with(36, {'d', 'a', 't', 'x'})},
        {"fmt too short", with(16, {8, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wav_sound w;
        EXPECT_EQ(read_wav(c.bytes.data(), c.bytes.size(), w), WAV_BAD_FORMAT);
        // Refused partway (after a good "fmt ") still leaves nothing a caller could mistake for a sound.
        EXPECT_TRUE(w.pcm.samples.empty());
        EXPECT_EQ(w.pcm.rate, 0);
        EXPECT_EQ(w.pcm.channels, 0);
        EXPECT_EQ(w.pcm.frames(), 0u);
    }
}

TEST(WavReader, CueCountBeyondItsChunkIsRefused) {
    auto s = sound_test::format(22050);
    s.cues = {10};
    auto bytes = make_wav(s, sound_test::ramp(20, 1));
    // The cue chunk follows "fmt ": its count field is at 36 + 8.
    bytes[44] = 200;
    wav_sound w;
    EXPECT_EQ(read_wav(bytes.data(), bytes.size(), w), WAV_BAD_FORMAT);
    EXPECT_EQ(w.pcm.rate, 0);
    EXPECT_TRUE(w.cues.empty());
}

TEST(WavReader, MissingFileIsAnOpenFailure) {
    wav_sound w;
    EXPECT_EQ(read_wav_file("/nonexistent/folder/x.wav", w), WAV_BAD_FILE_OPEN);
    EXPECT_EQ(read_wav_file(nullptr, w), WAV_BAD_FILE_OPEN);
}

// A sound file is sized before it is read: one past the bound of its kind (a music of 3 GiB
// here, sparse on the disk) is refused unread instead of filling the memory and playing, and
// a pipe of a sound's name is not waited on.
TEST(WavReader, AFileLargerThanAnySoundIsRefusedUnread) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("marro-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "menu.wav").string();
    const auto bytes = make_wav(sound_test::format(22050, 1, 16), std::vector<int16_t>(64, 100));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    wav_sound w;
    EXPECT_EQ(read_wav_file(path.c_str(), w), WAV_OK) << "the same file at its own size plays";
    EXPECT_EQ(w.pcm.samples.size(), 64u);
    std::filesystem::resize_file(path, 3ull << 30);
    EXPECT_EQ(read_wav_file(path.c_str(), w), WAV_BAD_FORMAT);
    EXPECT_TRUE(w.pcm.samples.empty());
    std::filesystem::resize_file(path, plat::SOUND_FILE_MAX_BYTES + 1);
    EXPECT_EQ(read_wav_file(path.c_str(), w), WAV_BAD_FORMAT);
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    ::alarm(20);  // a blocking open would hang: the alarm fails the test instead
    EXPECT_EQ(read_wav_file(path.c_str(), w), WAV_BAD_FILE_OPEN);
    ::alarm(0);
    std::filesystem::remove_all(dir);
}

}  // namespace
