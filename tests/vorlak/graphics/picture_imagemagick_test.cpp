/** @file picture_imagemagick_test.cpp Other programs read our pictures, and we read theirs (ImageMagick). */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

using namespace vorlak;
namespace fs = std::filesystem;

namespace {

using colour = std::tuple<int, int, int>;

// Returns what the command writes to standard output. Error text is included only if the command
// redirects it with 2>&1. The exit status is dropped and a failed start gives an empty string, so
// callers judge by the text or by the file produced.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // pclose waits for the command to end, so files it writes are complete when run returns.
        pclose(p);
    }
    return out;
}

/// The folder of a real ImageMagick (identify and convert side by side), empty when none.
/// Stand-ins that only look like it are not taken.
std::string imagemagick_folder() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry would turn the paths below into /identify and /convert in the root
        // folder.
        if (folder.empty()) continue;
        // Both tools must sit in the same folder because tool() builds every command from that one
        // folder.
        if (!fs::exists(fs::path(folder) / "identify") || !fs::exists(fs::path(folder) / "convert")) continue;
        // The tools are run by full path, so the answer comes from this folder and not from
        // whichever one the shell finds first.
        if (run("'" + folder + "/identify' -version 2>&1").find("ImageMagick") != std::string::npos &&
            run("'" + folder + "/convert' -version 2>&1").find("ImageMagick") != std::string::npos)
            return folder;
    }
    return "";
}

/// Pixels of `convert FILE txt:-`, scaled to 0-255.
std::map<std::pair<int, int>, colour> read_txt(const std::string& text, int& width, int& height) {
    // Lines that match neither pattern are skipped silently. The caller must compare the number of
    // pixels with width * height to notice missing ones.
    std::map<std::pair<int, int>, colour> pixels;
    std::istringstream in(text);
    std::string line;
    int max_value = 255;
    // Without a header line the size stays 0 x 0, which the caller's width check catches.
    width = height = 0;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            int w, h, m;
            if (std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d,%d", &w, &h, &m) == 3) {
                width = w;
                height = h;
                // The header names the value that stands for full intensity. With 65535, a
                // component of 32896 becomes 32896 * 255 / 65535 = 128.
                max_value = m;
            }
            continue;
        }
        int x, y;
        double r, g, b;
        // Components are read as doubles, so whole and fractional numbers both parse. The pattern
        // stops after the third one, so a following alpha value is ignored.
        if (std::sscanf(line.c_str(), "%d,%d: (%lf,%lf,%lf", &x, &y, &r, &g, &b) == 5) {
            auto scale = [&](double v) { return static_cast<int>(v * 255.0 / max_value + 0.5); };
            pixels[{x, y}] = {scale(r), scale(g), scale(b)};
        }
    }
    return pixels;
}

// Runs its tests only where ImageMagick is found, and otherwise skips them. tools_ holds the
// folder of the tools and dir_ a temporary folder for the pictures.
class ImageMagick : public ::testing::Test {
protected:
    void SetUp() override {
        tools_ = imagemagick_folder();
        if (tools_.empty()) GTEST_SKIP() << "ImageMagick (identify, convert) is not installed";
        std::string pattern = (fs::temp_directory_path() / "gfx_magick_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // TearDown also runs after a skip or a failed mkdtemp, and dir_ is then empty.
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    // The quotes keep a folder name with spaces together as one word for the shell.
    std::string tool(const char* name) const { return "'" + tools_ + "/" + name + "'"; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string tools_;
    fs::path dir_;
};

/// A surface with runs, values above 191 and a random colour table.
void random_picture(surface& s, int width, int height, uint32_t seed) {
    // About three pixels in four follow a pattern that changes every five columns, which gives
    // short runs. The others are random and break them up. The same seed gives the same picture.
    std::mt19937 rng(seed);
    ASSERT_EQ(s.create(width, height), OK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *s.pixel_address(x, y) = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 256 : (x / 5 * 37 + y * 11) % 256);
    for (int i = 0; i < 256; ++i)
        s.colour_table()[i] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 0};
}

// ImageMagick's text output is compared by colour and not by index, so expected pixels are looked
// up in the surface's table first.
colour table_colour(const surface& s, int index) {
    const rgb_quad& q = s.colour_table()[index];
    return {q.red, q.green, q.blue};
}

}  // namespace

TEST_F(ImageMagick, ReadsOurPcxAndBmpWithTheSamePixels) {
    // Width 16 needs no row padding, while 5 and 67 do.
    const struct {
        int width, height;
    } sizes[] = {{16, 6}, {5, 3}, {67, 9}};
    for (const auto& size : sizes) {
        surface s;
        random_picture(s, size.width, size.height, static_cast<uint32_t>(size.width * 131 + size.height));
        // Both writers get the same bare name and add their own extension, giving ours.pcx and
        // ours.bmp.
        ASSERT_EQ(s.save_pcx(path("ours").c_str()), OK);
        ASSERT_EQ(s.save_bmp(path("ours").c_str()), OK);
        for (const char* ext : {".pcx", ".bmp"}) {
            const std::string file = path(std::string("ours") + ext);
            // Error text is merged into the answer here so that a failure message shows it. The
            // convert call below discards it, to keep it out of the pixel list.
            const std::string info = run(tool("identify") + " -format '%w %h' '" + file + "' 2>&1");
            // The PCX is written pitch pixels wide; the BMP has the surface's own width.
            const int expected_width = std::string(ext) == ".pcx" ? s.pitch() : s.width();
            EXPECT_EQ(info, std::to_string(expected_width) + " " + std::to_string(s.height())) << file;
            int w = 0, h = 0;
            auto pixels = read_txt(run(tool("convert") + " '" + file + "' txt:- 2>/dev/null"), w, h);
            ASSERT_EQ(w, expected_width) << file;
            // This must hold before the loop: looking up a missing pixel in the map would insert a
            // black one.
            ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * static_cast<size_t>(h)) << file;
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < expected_width; ++x) {
                    // Padding columns of the PCX hold index 0. Their expected colour is table
                    // entry 0, which is random here and not necessarily black.
                    const int index = x < s.width() ? s.get_pixel(x, y) : 0;
                    ASSERT_EQ((pixels[{x, y}]), table_colour(s, index)) << file << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(ImageMagick, WeReadPcxThatImageMagickWrites) {
    // A picture of 23 x 7 with a few colours (odd width: ImageMagick pads the coded rows).
    const int width = 23, height = 7;
    const colour colours[] = {{255, 0, 0}, {0, 128, 255}, {12, 34, 56}, {250, 250, 250}, {0, 0, 0}};
    std::ostringstream ppm;
    // A binary PPM is this short text header followed by three raw bytes per pixel, so the input
    // needs no library to write.
    ppm << "P6\n" << width << " " << height << "\n255\n";
    std::map<std::pair<int, int>, colour> expected;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each colour spans three columns and the pattern moves on by one per row: at (7, 4)
            // it is (2 + 4) % 5 = 1, the second colour.
            const colour c = colours[(x / 3 + y) % 5];
            expected[{x, y}] = c;
            ppm << static_cast<char>(std::get<0>(c)) << static_cast<char>(std::get<1>(c)) << static_cast<char>(std::get<2>(c));
        }
    {
        // The stream lives in its own block so that it is flushed and closed before convert reads
        // the file.
        std::ofstream out(path("theirs.ppm"), std::ios::binary);
        out << ppm.str();
    }
    // The Palette type asks for an indexed picture. The command's output is not looked at; the
    // check for the file below shows whether it worked.
    run(tool("convert") + " '" + path("theirs.ppm") + "' -type Palette '" + path("theirs.pcx") + "' 2>&1");
    ASSERT_TRUE(fs::exists(path("theirs.pcx")));
    surface s;
    ASSERT_EQ(s.load_picture(path("theirs.pcx").c_str(), nullptr, 0, 256), OK);
    // The width must come from the picture's limits in the header and not from the padded length
    // of its coded rows.
    ASSERT_EQ(s.width(), width);
    ASSERT_EQ(s.height(), height);
    // ImageMagick orders the colour table as it likes, so only the colours can be compared, not
    // the indexes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(table_colour(s, s.get_pixel(x, y)), (expected[{x, y}])) << x << "," << y;
}
