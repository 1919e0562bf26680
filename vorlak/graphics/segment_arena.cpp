/** @file segment_arena.cpp The segment arena: one block, cut at 64 KB boundaries into fixed pools. */
#include "vorlak/graphics/segment_arena.h"

#include <new>

namespace vorlak {

// Cuts one heap block into segments + 1 pools along 64 KB address boundaries and serves pixel
// memory from them. create() takes the block, has arena_layout compute the pieces from its real
// address, and gives each piece to a pool. Both alloc functions then try the pools in address
// order, and release() drops everything together. The members are set only once create() has fully
// succeeded, so pools_ being null marks an empty arena.
bool arena_layout(uintptr_t block_start, int32_t segments, arena_piece* out) {
    if (!out || segments < 1 || segments > ARENA_MAX_SEGMENTS) return false;
    const auto seg = static_cast<uintptr_t>(ARENA_SEGMENT_SIZE);
    const int64_t total = (int64_t{segments} + 1) * ARENA_SEGMENT_SIZE;
    // The first boundary strictly above the start: a block on a boundary gets a whole first piece.
    const auto first_boundary = static_cast<int64_t>((block_start & ~(seg - 1)) + seg - block_start);
    out[0] = {0, first_boundary};
    for (int32_t k = 1; k < segments; ++k) {
        // The last byte of these segments stays unused, as texture rows expect 65,535 at most.
        out[k] = {first_boundary + (k - 1) * ARENA_SEGMENT_SIZE, ARENA_SEGMENT_SIZE - 1};
    }
    // The last piece also takes the bytes that the first one lost to alignment. With 2 segments
    // and a start 16,384 bytes above a boundary, the sizes are 49,152, 65,535 and 81,920.
    const int64_t last = first_boundary + (int64_t{segments} - 1) * ARENA_SEGMENT_SIZE;
    out[segments] = {last, total - last};
    return true;
}

segment_arena::segment_arena(int32_t segments) { create(segments); }

segment_arena::~segment_arena() { release(); }

result segment_arena::create(int32_t segments) {
    // The old block goes first, so even a rejected count leaves the arena empty.
    release();
    if (segments < 1 || segments > ARENA_MAX_SEGMENTS) return INVALID_PARAM;
    const int64_t size = (int64_t{segments} + 1) * ARENA_SEGMENT_SIZE;
    auto* block = static_cast<uint8_t*>(global_alloc(static_cast<size_t>(size)));
    auto** table = static_cast<memory_pool**>(
        global_alloc(sizeof(memory_pool*) * (static_cast<size_t>(segments) + 1)));
    auto* pieces = static_cast<arena_piece*>(
        global_alloc(sizeof(arena_piece) * (static_cast<size_t>(segments) + 1)));
    bool ok = block && table && pieces;
    if (ok) {
        arena_layout(reinterpret_cast<uintptr_t>(block), segments, pieces);
        for (int32_t k = 0; k <= segments && ok; ++k) {
            table[k] = new (std::nothrow) memory_pool;
            if (!table[k]) {
                ok = false;
                break;
            }
            table[k]->use_block(block + pieces[k].offset, pieces[k].size);
        }
    }
    global_free(pieces);
    if (!ok) {
        if (table) {
            // Slots the loop above never reached must read as null here, so the table has to come
            // zero-filled from global_alloc.
            for (int32_t k = 0; k <= segments; ++k) delete table[k];
        }
        global_free(table);
        global_free(block);
        return OUT_OF_MEMORY;
    }
    block_ = block;
    block_size_ = static_cast<uint32_t>(size);
    pools_ = table;
    segment_count_ = segments;
    return OK;
}

void* segment_arena::alloc(int32_t size) {
    if (!pools_ || size < 0) return nullptr;
    // The search restarts at pool 0 each time, so a small request can still fill room that a
    // larger one had to pass over. A request never spans two pools.
    for (int32_t k = 0; k <= segment_count_; ++k) {
        if (pools_[k]->free >= size) return pools_[k]->alloc(size);
    }
    return nullptr;
}

void* segment_arena::alloc_aligned(int32_t size) {
    if (!pools_ || size < 0) return nullptr;
    for (int32_t k = 0; k <= segment_count_; ++k) {
        memory_pool* p = pools_[k];
        // Pools 1 and up begin on a boundary and qualify while nothing has been taken from them;
        // pool 0 does so at first only if the block itself starts on one.
        const auto at = reinterpret_cast<uintptr_t>(p->next_free);
        if (at % static_cast<uintptr_t>(ARENA_SEGMENT_SIZE) == 0 && p->free >= size) return p->alloc(size);
    }
    return nullptr;
}

void segment_arena::release() {
    if (pools_) {
        for (int32_t k = 0; k <= segment_count_; ++k) delete pools_[k];
    }
    global_free(pools_);
    global_free(block_);
    pools_ = nullptr;
    block_ = nullptr;
    block_size_ = 0;
    segment_count_ = 0;
}

const memory_pool* segment_arena::pool(int32_t k) const {
    // k may equal segment_count_, because there is one pool more than there are segments.
    if (!pools_ || k < 0 || k > segment_count_) return nullptr;
    return pools_[k];
}

bool segment_arena::contains(const void* p) const {
    const auto* b = static_cast<const uint8_t*>(p);
    return block_ && b >= block_ && b < block_ + block_size_;
}

}  // namespace vorlak
