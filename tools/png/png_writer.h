/** @file png_writer.h Writing RGB pictures as PNG files, uncompressed, for looking at what was drawn. */
#pragma once
#include <string>

namespace png_tools {

/// The PNG bytes of an 8-bit RGB picture. `raw` holds `height` rows, each a filter byte 0 and
/// then 3 * `width` bytes. The image data go in stored (uncompressed) deflate blocks: quick to
/// write and readable by every viewer without a compressor of our own.
std::string encode_rgb_png(int width, int height, const std::string& raw);

}  // namespace png_tools
