/** @file golden.cpp Reference pictures as 8-bit BMP files, compared index by index. */
#include "golden.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace golden {
namespace {

// Appends the low byte first, as BMP fields are stored, whatever the byte order of the machine:
// 1078 (0x0436) becomes 36 04.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Each byte is widened to unsigned before the shift, as a high byte shifted by 24 could overflow a
// signed int. Neither reader checks bounds; read_bmp tests the file size before calling them.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// The reference pictures live in tests/golden beside this file's folder.
std::string golden_dir() {
    // Cuts the compiled-in source path at its last "/support/", so "/src/tests/support/golden.cpp"
    // leads to "/src/tests/golden/". Without that part the folder is relative to the current
    // directory.
    std::string here = __FILE__;
    const size_t cut = here.rfind("/support/");
    return (cut == std::string::npos ? std::string("tests") : here.substr(0, cut)) + "/golden/";
}

bool updating() {
    const char* v = std::getenv("MARRO_UPDATE_GOLDEN");
    // Unset, empty and "0" all mean comparing; any other value rewrites the references.
    return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

std::string path_of(const std::string& name) { return golden_dir() + name + ".bmp"; }

bool write_bmp(const std::string& path, const picture& p) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8, while 800 stays 800.
    const uint32_t row = (uint32_t(p.width) + 3) & ~3u;
    // The pixels start after the file header (14), the info header (40) and 256 palette entries of
    // four bytes, at 1078.
    const uint32_t offset = 14 + 40 + 1024;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + row * uint32_t(p.height));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(p.width));
    put32(b, uint32_t(p.height));
    put16(b, 1);
    put16(b, 8);
    put32(b, 0);
    put32(b, row * uint32_t(p.height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 256);
    put32(b, 0);
    for (int i = 0; i < 256; ++i) {
        // Palette entries are stored blue, green, red and a zero byte, so the palette passed in
        // must have all 256 entries.
        b.push_back(p.palette[size_t(i)].b);
        b.push_back(p.palette[size_t(i)].g);
        b.push_back(p.palette[size_t(i)].r);
        b.push_back(0);
    }
    // A positive height in the header means that the bottom row comes first, so the rows are
    // written from last to first.
    for (int y = p.height - 1; y >= 0; --y) {
        const uint8_t* src = p.pixels.data() + size_t(y) * size_t(p.width);
        b.insert(b.end(), src, src + p.width);
        b.insert(b.end(), row - uint32_t(p.width), 0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closing flushes what is still buffered, so a write error may first show here. It stands on
    // the left so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

bool read_bmp(const std::string& path, picture& p) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> b;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
    std::fclose(f);
    // The size test comes first because the reads after it use fixed offsets. Only uncompressed
    // pictures of 8 bits per pixel pass, and p is left untouched until every check is done.
    if (b.size() < 54 + 1024 || b[0] != 'B' || b[1] != 'M' || get16(b, 28) != 8 || get32(b, 30) != 0) return false;
    const int32_t w = int32_t(get32(b, 18)), h = int32_t(get32(b, 22));
    const uint32_t offset = get32(b, 10);
    // A top-down BMP has a negative height and is refused here; the upper limit also keeps the
    // size calculations below small.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    const size_t row = (size_t(w) + 3) & ~size_t(3);
    // The padded rows must all lie within the file: a 5x3 picture with its pixels at 1078 needs
    // 1078 + 3 * 8 = 1102 bytes.
    if (offset < 54 + 1024 || offset + row * size_t(h) > b.size()) return false;
    p.width = w;
    p.height = h;
    p.pixels.assign(size_t(w) * size_t(h), 0);
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {b[54 + size_t(i) * 4 + 2], b[54 + size_t(i) * 4 + 1], b[54 + size_t(i) * 4]};
    for (int y = 0; y < h; ++y)
        std::memcpy(p.pixels.data() + size_t(y) * size_t(w), b.data() + offset + size_t(h - 1 - y) * row, size_t(w));
    return true;
}

::testing::AssertionResult matches(const std::string& name, const uint8_t* pixels, int width, int height, int pitch,
                                   const plat::rgb* palette) {
    picture actual;
    actual.width = width;
    actual.height = height;
    // The rows are packed without the gap that a pitch larger than the width leaves, so that both
    // pictures can be compared with a single index.
    actual.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(actual.pixels.data() + size_t(y) * size_t(width), pixels + size_t(y) * size_t(pitch), size_t(width));
    if (palette)
        actual.palette.assign(palette, palette + 256);
    else
        plat::get_screen_palette(0, 256, actual.palette.data());
    const std::string path = path_of(name);
    // When updating, the picture becomes the reference and the check succeeds without comparing
    // anything.
    if (updating()) {
        if (!write_bmp(path, actual)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    picture expected;
    if (!read_bmp(path, expected))
        return ::testing::AssertionFailure() << "no reference picture " << path << " (run with MARRO_UPDATE_GOLDEN=1)";
    std::string why;
    // Sizes are compared first, since the loop below uses one index for both pixel arrays.
    if (expected.width != width || expected.height != height) {
        why = "size " + std::to_string(width) + "x" + std::to_string(height) + " differs from the reference's " +
              std::to_string(expected.width) + "x" + std::to_string(expected.height);
    } else {
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < actual.pixels.size(); ++i)
            if (actual.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
        if (differing == 0) return ::testing::AssertionSuccess();
        // The index is turned back into column and row: 1605 in a picture 800 wide is (5, 2).
        why = std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first % size_t(width)) +
              ", " + std::to_string(first / size_t(width)) + "): " + std::to_string(actual.pixels[first]) +
              " instead of " + std::to_string(expected.pixels[first]);
    }
    // The source tree stays untouched: a mismatch lands in the build folder.
    const std::string actual_dir = std::string(MARRO_BINARY_DIR) + "/golden_actual/";
    // Opening a file for writing does not create its folder, so this has to come before write_bmp.
    std::filesystem::create_directories(actual_dir);
    const std::string actual_path = actual_dir + name + ".actual.bmp";
    write_bmp(actual_path, actual);
    return ::testing::AssertionFailure() << name << ": " << why << "; actual picture written to " << actual_path;
}

::testing::AssertionResult screen_matches(const std::string& name) {
    return matches(name, plat::screen_pixels(), plat::screen_width(), plat::screen_height(), plat::screen_width());
}

}  // namespace golden
