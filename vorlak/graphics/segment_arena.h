/** @file segment_arena.h One heap block cut at its 64 KB boundaries into fixed pools for image pixels. */
#pragma once
#include <cstdint>

#include "vorlak/core/memory.h"
#include "vorlak/core/result.h"

namespace vorlak {

/// Bytes of one segment of an arena.
constexpr int64_t ARENA_SEGMENT_SIZE = 65536;
/// Most segments an arena may have: its block size must fit in 32 bits.
constexpr int32_t ARENA_MAX_SEGMENTS = 65534;

/// Where one pool of an arena lies: its offset from the block's start and its size in bytes.
struct arena_piece {
    int64_t offset = 0;
    int64_t size = 0;
};

/// The pieces of a block of (segments + 1) x 64 KB starting at address `block_start`: piece 0
/// up to the first 64 KB boundary after the start, pieces 1 .. n - 1 of one segment less one
/// byte each, piece n the rest. `out` takes segments + 1 entries. False (nothing written) for a
/// count outside 1 .. ARENA_MAX_SEGMENTS.
bool arena_layout(uintptr_t block_start, int32_t segments, arena_piece* out);

/**
 * Pixel memory for many images in one block, handed out in order and given back only all at
 * once. Pools 1 .. n start on 64 KB boundaries, which texture tiles ask for. Images that took
 * memory here must not be drawn after the arena is released.
 */
class segment_arena {
public:
    segment_arena() = default;
    /// Starts empty, then creates `segments` segments (see status through block()).
    explicit segment_arena(int32_t segments);
    ~segment_arena();
    segment_arena(const segment_arena&) = delete;
    segment_arena& operator=(const segment_arena&) = delete;

    /// Releases any earlier block, then takes a zero-filled block of (segments + 1) x 64 KB and
    /// cuts it into pools. 0; 3 (arena left empty) for a count below 1 or above
    /// ARENA_MAX_SEGMENTS; 4 (arena left empty) when memory cannot be had.
    result create(int32_t segments);
    /// `size` bytes from the first pool, in address order, with room for them; none when the
    /// arena is empty, size is negative or no pool has room.
    void* alloc(int32_t size);
    /// `size` bytes from the first pool whose next byte lies on a 64 KB boundary and that has
    /// room; none otherwise.
    void* alloc_aligned(int32_t size);
    /// Frees the block and the pools; the arena is empty afterwards. Safe to repeat.
    void release();

    uint8_t* block() const { return block_; }
    uint32_t block_size() const { return block_size_; }
    int32_t segment_count() const { return segment_count_; }
    /// Pool k (0 .. segment_count()), none when the arena is empty or k lies outside.
    const memory_pool* pool(int32_t k) const;
    /// True when `p` lies inside the block.
    bool contains(const void* p) const;

private:
    uint8_t* block_ = nullptr;
    uint32_t block_size_ = 0;
    memory_pool** pools_ = nullptr;
    int32_t segment_count_ = 0;
};

}  // namespace vorlak
