/** @file sprite.cpp Sprite lifetime, cutting with border trimming, copies, recolouring and placeholders. */
#include "vorlak/graphics/sprite.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "vorlak/core/memory.h"
#include "vorlak/graphics/segment_arena.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

// Holds a rectangle of pixels cut from a surface, without the borders that consist only of the key
// colour. cut() measures the borders, takes memory from the arena or the heap, and copies the
// remaining rows tightly packed; the source size and trims record where they lay. arena_owned_
// must always match the origin of pixels_, since release() frees heap pixels only. Copies and
// placeholders take their pixels from the heap.
sprite::~sprite() { release(); }

// The assignment releases this object first, so pixels_ and arena_owned_ must already hold empty
// defaults at this point.
sprite::sprite(sprite&& other) noexcept { *this = std::move(other); }

sprite& sprite::operator=(sprite&& other) noexcept {
    if (this != &other) {
        release();
        pixels_ = std::exchange(other.pixels_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        source_width_ = std::exchange(other.source_width_, 0);
        source_height_ = std::exchange(other.source_height_, 0);
        left_trim_ = std::exchange(other.left_trim_, 0);
        top_trim_ = std::exchange(other.top_trim_, 0);
        colour_key_ = other.colour_key_;
        // The flag has to travel with the pixels; otherwise this sprite would pass arena memory to
        // global_free.
        arena_owned_ = std::exchange(other.arena_owned_, 0);
    }
    return *this;
}

void sprite::release() {
    if (pixels_ && !arena_owned_) global_free(pixels_);
    pixels_ = nullptr;
    width_ = height_ = 0;
    source_width_ = source_height_ = 0;
    left_trim_ = top_trim_ = 0;
    arena_owned_ = 0;
}

namespace {

// Leading key pixels of a row of n pixels (n when the row is all key).
int32_t leading_keys(const uint8_t* row, int32_t n, int32_t key) {
    int32_t i = 0;
    while (i < n && row[i] == key) ++i;
    return i;
}

int32_t trailing_keys(const uint8_t* row, int32_t n, int32_t key) {
    int32_t i = 0;
    while (i < n && row[n - 1 - i] == key) ++i;
    return i;
}

}  // namespace

result sprite::cut(surface* source, int32_t key, int32_t x, int32_t y, int32_t width, int32_t height,
                   segment_arena* arena) {
    if (!source) return INVALID_PARAM;
    // From here on the earlier picture is gone, even if a later check fails; only a null source
    // leaves it in place.
    release();
    if (width < 0 || height < 0) return INVALID_PARAM;
    // The sums are made in 64 bits so that a large x plus width cannot wrap round and pass the
    // test.
    if (int64_t{x} + width > source->width() || int64_t{y} + height > source->height()) return INVALID_PARAM;
    // A key outside 0..255 matches no pixel, so nothing is trimmed; the sprite keeps its low byte.
    colour_key_ = static_cast<uint8_t>(key & 0xFF);
    source_width_ = width;
    source_height_ = height;
    const uint8_t* origin = source->pixel_address(x, y);
    if (!origin) return NOT_INITED;
    const auto pitch = static_cast<size_t>(source->pitch());
    auto row = [&](int32_t r) { return origin + static_cast<size_t>(r) * pitch; };

    int32_t top = 0;
    while (top < height && leading_keys(row(top), width, key) == width) ++top;
    top_trim_ = top;
    // An all-key area gives no pixels, but the source size and top_trim_ stay set. An area of
    // width or height 0 ends here too.
    if (top == height) return NULL_SPRITE;
    // This loop needs no bound: row top is known to hold a pixel other than the key, so it stops
    // there at the latest.
    int32_t bottom = 0;
    while (leading_keys(row(height - 1 - bottom), width, key) == width) ++bottom;
    const int32_t kept_rows = height - top - bottom;

    // Both start at the full width and shrink to the smallest border of any kept row, so no row
    // loses a visible pixel. Rows with 3 and 5 leading keys give a left trim of 3.
    int32_t left = width;
    int32_t right = width;
    for (int32_t r = top; r < top + kept_rows; ++r) {
        left = std::min(left, leading_keys(row(r), width, key));
        right = std::min(right, trailing_keys(row(r), width, key));
    }
    const int32_t kept_columns = width - left - right;

    // Neither factor can be 0 here. A 10 by 8 area with 2 key rows above, 1 below, 3 key columns
    // left and 1 right keeps 6 by 5 pixels, or 30 bytes.
    const size_t bytes = static_cast<size_t>(kept_columns) * static_cast<size_t>(kept_rows);
    uint8_t* block = nullptr;
    // The arena takes a signed 32-bit size, so larger sprites go straight to the heap, as do those
    // the arena has no room for.
    if (arena && bytes <= static_cast<size_t>(INT32_MAX)) {
        block = static_cast<uint8_t*>(arena->alloc(static_cast<int32_t>(bytes)));
        if (block) arena_owned_ = 1;
    }
    if (!block) block = static_cast<uint8_t*>(global_alloc(bytes));
    if (!block) {
        // Clears the source size and top trim already stored, so a failed cut leaves no
        // half-filled sprite.
        release();
        return OUT_OF_MEMORY;
    }
    pixels_ = block;
    width_ = kept_columns;
    height_ = kept_rows;
    left_trim_ = left;
    // Source rows lie pitch bytes apart and sprite rows kept_columns apart, so each row is copied
    // by itself.
    for (int32_t r = 0; r < kept_rows; ++r) {
        std::memcpy(block + static_cast<size_t>(r) * static_cast<size_t>(kept_columns), row(top + r) + left,
                    static_cast<size_t>(kept_columns));
    }
    return OK;
}

result sprite::cut_rect(surface* source, int32_t key, const rect* area, segment_arena* arena) {
    if (!area) return INVALID_PARAM;
    // right and bottom are exclusive: 10 to 30 gives a width of 20. A reversed rectangle gives a
    // negative size, which cut() rejects after releasing the old picture.
    const int64_t w = int64_t{area->right} - area->left;
    const int64_t h = int64_t{area->bottom} - area->top;
    if (w < INT32_MIN || w > INT32_MAX || h < INT32_MIN || h > INT32_MAX) return INVALID_PARAM;
    return cut(source, key, area->left, area->top, static_cast<int32_t>(w), static_cast<int32_t>(h), arena);
}

// colour_key_ and the trims stay as they are, so recolouring to the key value makes those pixels
// equal to the key.
result sprite::recolour(uint8_t from, uint8_t to) {
    if (!pixels_) return NOT_INITED;
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    std::replace(pixels_, pixels_ + n, from, to);
    return OK;
}

result sprite::copy_to(sprite* target) const {
    if (!pixels_) return NOT_INITED;
    if (!target) return INVALID_PARAM;
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // The copy is taken before the target lets go of its pixels, so a sprite copied onto
    // itself still has its pixels to copy from.
    auto* block = static_cast<uint8_t*>(global_alloc(n));
    if (!block) {
        // A failed copy leaves the target empty, not holding its old picture.
        target->release();
        return OUT_OF_MEMORY;
    }
    std::memcpy(block, pixels_, n);
    // The sizes and trims are saved first because release() zeroes them, which would lose them
    // when target is this sprite.
    const int32_t fields[6] = {width_, height_, source_width_, source_height_, left_trim_, top_trim_};
    const uint8_t key = colour_key_;
    target->release();
    target->pixels_ = block;
    target->width_ = fields[0];
    target->height_ = fields[1];
    target->source_width_ = fields[2];
    target->source_height_ = fields[3];
    target->left_trim_ = fields[4];
    target->top_trim_ = fields[5];
    target->colour_key_ = key;
    // The copy lives on the heap even when the original came from an arena, so it does not depend
    // on that arena.
    target->arena_owned_ = 0;
    return OK;
}

result sprite::make_placeholder(int32_t source_width, int32_t source_height, uint8_t key) {
    // Whatever the sprite held before is let go, so a placeholder never strands pixels.
    release();
    auto* block = static_cast<uint8_t*>(global_alloc(1));
    if (!block) return OUT_OF_MEMORY;
    block[0] = SHADOW_COLOUR;
    pixels_ = block;
    // One pixel stands for the whole source area; the trims remain 0 after release(), which puts
    // it in the top left corner.
    width_ = height_ = 1;
    source_width_ = source_width;
    source_height_ = source_height;
    colour_key_ = key;
    return OK;
}

}  // namespace vorlak
