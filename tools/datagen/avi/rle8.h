/** @file rle8.h The 8-bit run-length frame encoder of our films (bottom-up rows, key and delta frames). */
#pragma once
#include <cstdint>
#include <string>

namespace datagen {

/// Encodes a picture of `width` x `height` palette indices (top-down rows, `width` bytes a
/// row) as one 8-bit run-length frame, rows stored bottom-up as bitmaps store them. Without
/// `previous` the frame paints every pixel (a key frame); with it only the pixels that differ
/// from `previous` are written and the others are skipped over (a delta frame).
/// The result never has exactly width x height bytes, which decoders would take for raw rows.
std::string encode_rle8(const uint8_t* pixels, const uint8_t* previous, int width, int height);

}  // namespace datagen
