/** @file memory.h Zero-filled heap blocks, memory objects that may live in a caller's pool, and the pool
 * itself. */
#pragma once
#include <cstddef>
#include <cstdint>

namespace vorlak {

/// A zero-filled block of `size` bytes from the process heap; none when the heap has none.
void* global_alloc(size_t size);
/// Gives a block of global_alloc back; a null block is ignored.
void global_free(void* block);
/// Same as global_free; the name some callers know it by.
void free_memory(void* block);

/// Bit of memory_pool::flags: the pool never grows.
constexpr uint32_t POOL_FIXED = 1;
/// How far a pool of its own may grow past the size first reserved.
constexpr int64_t POOL_GROWTH_LIMIT = int64_t{64} << 20;
/// A growing pool gains this many bytes per step.
constexpr int64_t POOL_GROWTH_STEP = 1024;

/**
 * A bump allocator over one block. Bytes are handed out in order and given back only all at
 * once. A pool that owns its block reserves address space for it up front and commits pages as
 * it grows, so the block never moves: pointers into it (label handles, list nodes) stay valid.
 * Every byte handed out is zero, grown bytes included.
 *
 * The five public fields may also be set by an owner that cuts its own block into pools (the
 * sprite arena does); such a pool does not own its block and never frees or grows it.
 * Invariant: next_free == base + size - free.
 */
struct memory_pool {
    uint32_t flags = 0;            ///< POOL_FIXED: never grows. Set by the owner of the record only.
    uint8_t* base = nullptr;       ///< the block, none when the pool holds none
    uint8_t* next_free = nullptr;  ///< the next byte to hand out
    int64_t size = 0;              ///< bytes of the block in use (handed out or free)
    int64_t free = 0;              ///< bytes left between next_free and the end of the block

    memory_pool() = default;
    ~memory_pool();
    memory_pool(const memory_pool&) = delete;
    memory_pool& operator=(const memory_pool&) = delete;

    /// Releases any block, then takes a fresh zero-filled one of n bytes (fixed flag cleared).
    /// 0, or 1 when the block cannot be had (the pool is then empty).
    int32_t reserve(int64_t n);
    /// n bytes at the cursor, growing in 1024-byte steps when needed; none when the pool is
    /// fixed and full, holds no block, or cannot grow any further. n < 0 gives none.
    void* alloc(int64_t n);
    /// Like alloc, but first skips to the next multiple of `align` (a power of two); the
    /// skipped bytes count as handed out.
    void* alloc_aligned(int64_t n, int64_t align);
    /// Cuts the block down to the bytes handed out. The block never moves here, so `may_move`
    /// only states what the caller would accept. 0, or 1 when the pool holds no block of its own.
    int32_t shrink(bool may_move);
    /// Frees the block when the pool owns it; all fields 0, flags included.
    void release();
    /// Makes the pool hand out the caller's block [block, block + n) without owning it; fixed.
    void use_block(void* block, int64_t n);

    /// True while the pool's block is its own reservation.
    bool owns_block() const { return reserved_bytes != 0; }
    /// True when `p` lies inside the block.
    bool contains(const void* p) const;

private:
    bool grow_to_fit(int64_t n);

    size_t reserved_bytes = 0;   // address space reserved for the block, 0 when not our own
    size_t committed_bytes = 0;  // bytes of the reservation readable and writable
};

/**
 * The virtual base of the library's objects that may be placed in a caller's pool. Allocate
 * with `new (pool) T(...)` (pool may be none) or `new T(...)`: the object lands in the pool when
 * it has room, else on the heap, zero-filled either way, and knows where it lives. Deleting a
 * heap object frees it; deleting a pool object only runs its destructors, its memory stays
 * in the pool until the pool is released.
 *
 * The pool travels from the allocation to the constructor by the block's address, so objects
 * allocated while the constructor's arguments are evaluated cannot take it, and objects
 * constructed elsewhere (on the stack, as members) report no pool.
 */
class memory_object {
public:
    static void* operator new(size_t size, memory_pool* pool) noexcept;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, memory_pool* pool) noexcept;
    static void* operator new[](size_t) = delete;
    static void operator delete[](void*) = delete;

    memory_object() noexcept;
    memory_object(const memory_object&) noexcept;
    /// Assignment copies nothing of the base: an object keeps its own placement.
    memory_object& operator=(const memory_object&) noexcept {  // NOLINT(bugprone-unhandled-self-assignment)
        return *this;
    }
    virtual ~memory_object();

    /// The pool the object was placed in, or none (a heap object or not allocated by us).
    memory_pool* pool() const { return placed_in; }

private:
    memory_pool* placed_in;
};

}  // namespace vorlak
