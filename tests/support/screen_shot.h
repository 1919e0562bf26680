/** @file screen_shot.h Reading back the screen pictures a harness script's "shot" wrote, for tests that look at a screen while it runs. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/screen.h"

namespace golden {

/// The 24-bit BMP a "shot" wrote, as one colour per pixel from the top row; empty, with width
/// and height 0, when the file is missing or no such picture.
std::vector<plat::rgb> read_shot(const std::string& path, int32_t& width, int32_t& height);

}  // namespace golden
