/** @file golden.h Compares pictures (the virtual screen or any 8-bit buffer) with reference
 *  pictures under tests/golden/. Set MARRO_UPDATE_GOLDEN=1 to write the references anew;
 *  a mismatch writes the actual picture into the build folder as golden_actual/<name>.actual.bmp. */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plat/screen.h"

namespace golden {

/// An 8-bit picture with its palette, as stored in the reference files.
struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  ///< width * height indices, top row first
    std::vector<plat::rgb> palette = std::vector<plat::rgb>(256);
};

/// Writes an 8-bit palettised BMP; true on success.
bool write_bmp(const std::string& path, const picture& p);
/// Reads an 8-bit palettised BMP written by write_bmp; false for anything else.
bool read_bmp(const std::string& path, picture& p);

/// Full path of the reference picture `name` (tests/golden/<name>.bmp).
std::string path_of(const std::string& name);

/// Compares the indices of `pixels` (`pitch` bytes per row) with the reference `name`.
/// `palette` (256 entries, null: the screen palette) is only stored, for viewing.
::testing::AssertionResult matches(const std::string& name, const uint8_t* pixels, int width, int height, int pitch,
                                   const plat::rgb* palette = nullptr);

/// The whole virtual screen against the reference `name`.
::testing::AssertionResult screen_matches(const std::string& name);

}  // namespace golden
