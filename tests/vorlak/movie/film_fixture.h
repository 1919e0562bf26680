/** @file film_fixture.h Small films made in the test: pictures, palettes and AVI files in a temporary folder. */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "avi_writer.h"
#include "plat/clock.h"
#include "plat/files.h"
#include "vorlak/graphics/palette.h"

namespace film_test {

/// A picture of width x height palette indices.
struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

/// Frame n of a test film: bands and a moving square, so that runs, literal spans and
/// unchanged areas all occur. Colours stay in `first`..`first + span - 1`.
inline picture test_frame(int width, int height, int n, int first = 10, int span = 200) {
    picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int c = (y / 4) % 7 * 3;                      // long runs
            if ((x / 3) % 5 == 0) c = (x * 7 + y) % 23;   // short literal spans
            const int sx = (n * 5) % width, sy = (n * 3) % height;
            if (x >= sx && x < sx + 12 && y >= sy && y < sy + 9) c = 100 + n % 50;  // moving square
            p.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(first + c % span);
        }
    return p;
}

/// A palette whose entry i is a distinct colour.
inline void test_palette(uint8_t (*out)[3]) {
    for (int i = 0; i < 256; ++i) {
        out[i][0] = static_cast<uint8_t>(i);
        out[i][1] = static_cast<uint8_t>(255 - i);
        out[i][2] = static_cast<uint8_t>((i * 37) & 0xFF);
    }
}

/// The bytes of a film of `frames` test frames.
inline std::string test_film(const datagen::avi_layout& layout, int frames) {
    uint8_t pal[256][3];
    test_palette(pal);
    datagen::avi_writer w(layout, pal);
    for (int n = 0; n < frames; ++n) w.add_frame(test_frame(layout.width, layout.height, n).pixels.data());
    if (layout.with_sound) {
        std::vector<uint8_t> s(static_cast<size_t>(layout.sound_rate) * frames / layout.frames_per_second);
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(128 + ((i / 10) % 2 ? 40 : -40));
        w.add_sound(s.data(), s.size());
    }
    return w.finish();
}

/// While it lives, the current folder is `dir`: the general log, "logfile.txt" in the current
/// folder, is then the test's own.
struct in_folder {
    std::filesystem::path old = std::filesystem::current_path();
    explicit in_folder(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }
    ~in_folder() { std::filesystem::current_path(old); }
    in_folder(const in_folder&) = delete;
    in_folder& operator=(const in_folder&) = delete;
};

/// The lines of the general log written in `dir`, as they are on disk.
inline std::vector<std::string> log_lines(const std::filesystem::path& dir) {
    std::ifstream file(dir / "logfile.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

/// A temporary folder for one test's files, removed afterwards; the manual clock at 1000 ms.
class film_folder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("movie_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        plat::use_manual_clock(true, 1000);
    }
    void TearDown() override {
        plat::use_manual_clock(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    /// Writes the bytes as a file of the folder; its path.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(plat::write_whole_file(path.c_str(), bytes.data(), bytes.size()));
        return path;
    }
    std::filesystem::path dir_;
};

}  // namespace film_test
