/** @file battle_sounds_test.cpp The generated battle sounds: every effect and loop present, valid PCM, audible and of bounded length. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data_files.h"
#include "game/model/sound_names.h"

using namespace data_check;

namespace {

// valid stays false until a data chunk with content has been accepted, and why then tells what
// stopped the inspection.
struct wav_facts {
    bool valid = false;
    int rate = 0, channels = 0, bits = 0;
    double seconds = 0;
    int peak = 0;
    std::string why;
};

// Reads four bytes, lowest first; the caller must know they are there. The casts to uint8_t keep
// bytes of 0x80 and above from turning negative, and the top byte is widened first so that its
// shift cannot reach the sign bit of an int.
uint32_t u32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) | (static_cast<uint8_t>(b[at + 2]) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
// The same for two bytes: 0x22 0x56 gives 0x5622, which is 22050.
int u16(const std::string& b, size_t at) { return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8); }

/// Walks the RIFF chunks with every length checked against the file.
wav_facts inspect(const std::string& b) {
    wav_facts f;
    // The comma operator stores the reason and returns f in one statement; the later refusals do
    // the same.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return f.why = "not RIFF WAVE", f;
    // The RIFF length leaves out the first eight bytes, so a file of 44 bytes must state 36.
    if (u32(b, 4) != b.size() - 8) return f.why = "RIFF length", f;
    bool have_fmt = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t len = u32(b, at + 4);
        // The loop condition guarantees at + 8 <= size, so the subtraction cannot wrap round.
        // Adding len to the offset instead could overflow where size_t has 32 bits.
        if (len > b.size() - at - 8) return f.why = "chunk " + id + " runs past the end", f;
        if (id == "fmt ") {
            // The shortest format chunk has 16 bytes, which covers all the fields read below; code
            // 1 means PCM.
            if (len < 16 || u16(b, at + 8) != 1) return f.why = "not PCM", f;
            f.channels = u16(b, at + 10);
            f.rate = static_cast<int>(u32(b, at + 12));
            f.bits = u16(b, at + 22);
            have_fmt = true;
        } else if (id == "data") {
            // The format must come before the data, because the duration is divided by its rate.
            if (!have_fmt || f.bits != 16 || f.channels != 1 || f.rate <= 0) return f.why = "format", f;
            f.seconds = static_cast<double>(len) / 2 / f.rate;
            // The cast to int16_t brings the sign back, so 0xFFFF counts as -1 and not 65535.
            for (size_t i = 0; i + 1 < len; i += 2) f.peak = std::max(f.peak, std::abs(static_cast<int16_t>(u16(b, at + 8 + i))));
            f.valid = len > 0;
            if (!f.valid) f.why = "empty";
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    if (!f.valid && f.why.empty()) f.why = "no data";
    return f;
}

// The assertions leave only this helper, so the caller goes on to its next sound. The peak is
// measured against a full scale of 32768.
void expect_sound(const std::string& name, double max_seconds) {
    const auto bytes = slurp(game_file("sounds/" + name));
    ASSERT_TRUE(bytes.has_value()) << name << " missing";
    const wav_facts f = inspect(*bytes);
    ASSERT_TRUE(f.valid) << name << ": " << f.why;
    EXPECT_EQ(f.rate, 22050) << name;
    EXPECT_GT(f.seconds, 0.04) << name;
    EXPECT_LE(f.seconds, max_seconds) << name;
    EXPECT_GT(f.peak, 3000) << name << " is (nearly) silent";
}

}  // namespace

TEST(BattleSounds, EveryEffectIsAValidBoundedSound) {
    int files = 0;
    for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) {
        // A null name marks an id without a sound; the count after the loop keeps further gaps
        // from slipping in.
        if (!SOUND_EFFECT_FILES[id]) continue;
        ++files;
        expect_sound(std::string(SOUND_EFFECT_FILES[id]) + ".wav", 8.0);
    }
    EXPECT_EQ(files, SOUND_EFFECT_COUNT - 2) << "ids 11 and 31 are the only gaps";
}

TEST(BattleSounds, EveryAmbientLoopAndTheAnthemsAreValidBoundedSounds) {
    for (int id = 0; id < AMBIENT_LOOP_COUNT; ++id)
        if (AMBIENT_LOOP_FILES[id]) expect_sound(std::string(AMBIENT_LOOP_FILES[id]) + ".amb", 10.0);
    expect_sound(std::string(AMBIENT_ENTRENCH_EASY) + ".amb", 10.0);
    expect_sound("u_anthem2.wav", 45.0);
    expect_sound("c_anthem.wav", 45.0);
}

TEST(BattleSounds, AFileCutShortIsRefusedByTheCheck) {
    auto bytes = slurp(game_file("sounds/cannon.wav"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(inspect(*bytes).valid);
    // The stated RIFF length still describes the whole file, so it no longer fits the halved one.
    bytes->resize(bytes->size() / 2);
    EXPECT_FALSE(inspect(*bytes).valid);
}
