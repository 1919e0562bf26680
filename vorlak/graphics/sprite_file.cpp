/** @file sprite_file.cpp Saving sprites to files and loading them back, with every size checked first. */
#include <cstring>

#include "vorlak/core/mapped_file.h"
#include "vorlak/core/memory.h"
#include "vorlak/graphics/sprite.h"

namespace vorlak {
namespace {

// The bytes are joined by shifts, so neither the host's byte order nor the alignment of p matters:
// 01 02 00 00 reads as 1 + 2 * 256 = 513.
uint32_t read_u32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void write_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

// Builds the whole file in a mapping of its final size. Only the header and the pixels are stored
// through the view; the last 11 bytes stay as create() delivered them.
result sprite::save(const char* name) const {
    if (!pixels_) return NOT_INITED;
    if (!name) return INVALID_PARAM;
    const uint64_t pixel_bytes = uint64_t(width_) * uint64_t(height_);
    const uint64_t size = pixel_bytes + SPRITE_FILE_HEADER_SIZE + SPRITE_FILE_TAIL_SIZE;
    // create() takes a 32-bit size, so a larger total is refused here instead of being cut off by
    // the cast.
    if (size > UINT32_MAX) return OUT_OF_MEMORY;
    mapped_file file;
    auto* view = static_cast<uint8_t*>(file.create(name, static_cast<uint32_t>(size), true));
    if (!view) return OUT_OF_MEMORY;
    // load_from_memory reads the six fields back by index, so both sides must keep this order.
    const int32_t fields[6] = {width_, height_, source_width_, source_height_, left_trim_, top_trim_};
    for (int i = 0; i < 6; ++i) write_u32(view + 4 * i, static_cast<uint32_t>(fields[i]));
    view[24] = colour_key_;
    std::memcpy(view + SPRITE_FILE_HEADER_SIZE, pixels_, static_cast<size_t>(pixel_bytes));
    file.close();
    return OK;
}

result sprite::load(const char* name) {
    // Released before the name is checked, so that a null name also leaves the sprite empty.
    release();
    if (!name) return FILE_NOT_FOUND;
    mapped_file file;
    const auto* view = static_cast<const uint8_t*>(file.open(name, true));
    if (!view) return FILE_NOT_FOUND;
    // The pixels are copied to the heap, so nothing in the sprite refers to the view once the file
    // is closed.
    const result r = load_from_memory(view, file.size());
    file.close();
    return r;
}

// The old pixels go first, so data must not point into this sprite's own block.
result sprite::load_from_memory(const uint8_t* data, uint64_t size) {
    release();
    // Everything the header announces is checked against the bytes at hand before any is used.
    if (!data || size < SPRITE_FILE_HEADER_SIZE) return INVALID_PARAM;
    uint32_t fields[6];
    for (int i = 0; i < 6; ++i) fields[i] = read_u32(data + 4 * i);
    const auto max_side = static_cast<uint32_t>(SPRITE_MAX_SIDE);
    // The fields are compared unsigned: a stored -1 reads as 4294967295 and fails the upper limit.
    if (fields[0] < 1 || fields[0] > max_side || fields[1] < 1 || fields[1] > max_side) return INVALID_PARAM;
    for (int i = 2; i < 6; ++i) {
        if (fields[i] > max_side) return INVALID_PARAM;
    }
    const uint64_t pixel_bytes = uint64_t{fields[0]} * fields[1];
    // The size is at least 25 here, so the subtraction cannot wrap. A 4 x 3 sprite needs 25 + 12 =
    // 37 bytes; the tail is not required.
    if (size - SPRITE_FILE_HEADER_SIZE < pixel_bytes) return INVALID_PARAM;
    auto* block = static_cast<uint8_t*>(global_alloc(static_cast<size_t>(pixel_bytes)));
    if (!block) return OUT_OF_MEMORY;
    std::memcpy(block, data + SPRITE_FILE_HEADER_SIZE, static_cast<size_t>(pixel_bytes));
    // Fields are set only from here on, after the last possible failure.
    pixels_ = block;
    width_ = static_cast<int32_t>(fields[0]);
    height_ = static_cast<int32_t>(fields[1]);
    source_width_ = static_cast<int32_t>(fields[2]);
    source_height_ = static_cast<int32_t>(fields[3]);
    left_trim_ = static_cast<int32_t>(fields[4]);
    top_trim_ = static_cast<int32_t>(fields[5]);
    colour_key_ = data[24];
    arena_owned_ = 0;
    return OK;
}

}  // namespace vorlak
