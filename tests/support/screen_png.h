/** @file screen_png.h The virtual screen (or a part of it) as a PNG picture, for looking at what a test showed. */
#pragma once
#include <string>

namespace golden {

/// Writes the screen area (x, y, width, height; a width of 0 means the whole screen) through
/// the screen palette as an RGB PNG; true on success. The folder is made when missing.
bool save_screen_png(const std::string& path, int x = 0, int y = 0, int width = 0, int height = 0);

/// <build folder>/screens/<name>.png, where tests keep the pictures they show.
std::string screenshot_path(const std::string& name);

}  // namespace golden
