/** @file memory.cpp Heap blocks, the reserving pool and the memory object base. */
#include "vorlak/core/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VORLAK_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLAK_HAS_LSAN 1
#endif
#endif
#ifdef VORLAK_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace vorlak {

namespace {

size_t page_size() {
    static const size_t size = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<size_t>(p) : size_t{4096};
    }();
    return size;
}

size_t round_to_pages(size_t n) {
    const size_t page = page_size();
    return (n + page - 1) / page * page;
}

// The leak checker does not look inside our own mappings; objects kept alive only by
// pointers stored in a pool would otherwise be reported as leaked.
void announce_region(const void* p, size_t n) {
#ifdef VORLAK_HAS_LSAN
    __lsan_register_root_region(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void withdraw_region(const void* p, size_t n) {
#ifdef VORLAK_HAS_LSAN
    __lsan_unregister_root_region(p, n);
#else
    (void)p;
    (void)n;
#endif
}

}  // namespace

void* global_alloc(size_t size) {
    return std::calloc(size == 0 ? 1 : size, 1);
}

void global_free(void* block) {
    std::free(block);
}

void free_memory(void* block) {
    global_free(block);
}

// ---------------------------------------------------------------------------------------------
// memory_pool

memory_pool::~memory_pool() {
    release();
}

int32_t memory_pool::reserve(int64_t n) {
    release();
    if (n < 0 || n > (int64_t{1} << 40)) return 1;
    const size_t first = round_to_pages(static_cast<size_t>(n));
    const size_t total = first + round_to_pages(static_cast<size_t>(POOL_GROWTH_LIMIT));
    void* block = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return 1;
    if (first != 0 && mprotect(block, first, PROT_READ | PROT_WRITE) != 0) {
        munmap(block, total);
        return 1;
    }
    announce_region(block, total);
    reserved_bytes = total;
    committed_bytes = first;
    base = next_free = static_cast<uint8_t*>(block);
    size = free = n;
    return 0;
}

bool memory_pool::grow_to_fit(int64_t n) {
    if (reserved_bytes == 0 || base == nullptr) return false;
    // As many 1024-byte steps as the request needs, all or none: a refused request leaves the
    // pool exactly as it was.
    const int64_t steps = (n - free + POOL_GROWTH_STEP - 1) / POOL_GROWTH_STEP;
    const int64_t wanted = size + steps * POOL_GROWTH_STEP;
    if (static_cast<uint64_t>(wanted) > reserved_bytes) return false;
    const size_t need = round_to_pages(static_cast<size_t>(wanted));
    if (need > committed_bytes) {
        if (mprotect(base + committed_bytes, need - committed_bytes, PROT_READ | PROT_WRITE) != 0) return false;
        committed_bytes = need;
    }
    size = wanted;
    free += steps * POOL_GROWTH_STEP;
    return true;
}

void* memory_pool::alloc(int64_t n) {
    if (n < 0 || base == nullptr) return nullptr;
    if (free < n) {
        if ((flags & POOL_FIXED) != 0) return nullptr;
        if (n > static_cast<int64_t>(reserved_bytes) || !grow_to_fit(n)) return nullptr;
    }
    uint8_t* block = next_free;
    next_free += n;
    free -= n;
    return block;
}

void* memory_pool::alloc_aligned(int64_t n, int64_t align) {
    if (n < 0 || base == nullptr || align <= 0 || (align & (align - 1)) != 0) return nullptr;
    const auto at = reinterpret_cast<uintptr_t>(next_free);
    const auto pad = static_cast<int64_t>(
        (static_cast<uintptr_t>(align) - at % static_cast<uintptr_t>(align)) % static_cast<uintptr_t>(align));
    // Take padding and request in one go so that a failure leaves the cursor where it was.
    uint8_t* block = static_cast<uint8_t*>(alloc(pad + n));
    return block == nullptr ? nullptr : block + pad;
}

int32_t memory_pool::shrink(bool may_move) {
    (void)may_move;  // the block never moves, so either answer is kept
    if (reserved_bytes == 0 || base == nullptr) return 1;
    const int64_t used = size - free;
    const size_t keep = round_to_pages(static_cast<size_t>(used));
    if (keep < committed_bytes) {
        // Dropped pages come back zero if the pool grows again.
        madvise(base + keep, committed_bytes - keep, MADV_DONTNEED);
        mprotect(base + keep, committed_bytes - keep, PROT_NONE);
        committed_bytes = keep;
    }
    // Bytes past the cut on the last kept page were never handed out; keep them zero anyway.
    if (keep > static_cast<size_t>(used)) std::memset(base + used, 0, keep - static_cast<size_t>(used));
    size = used;
    free = 0;
    next_free = base + size;
    return 0;
}

void memory_pool::release() {
    if (reserved_bytes != 0 && base != nullptr) {
        withdraw_region(base, reserved_bytes);
        munmap(base, reserved_bytes);
    }
    reserved_bytes = 0;
    committed_bytes = 0;
    flags = 0;
    base = next_free = nullptr;
    size = free = 0;
}

void memory_pool::use_block(void* block, int64_t n) {
    release();
    if (block == nullptr || n < 0) return;
    flags = POOL_FIXED;
    base = next_free = static_cast<uint8_t*>(block);
    size = free = n;
}

bool memory_pool::contains(const void* p) const {
    const auto* b = static_cast<const uint8_t*>(p);
    return base != nullptr && b >= base && b < base + size;
}

// ---------------------------------------------------------------------------------------------
// memory_object
//
// An allocation in a pool leaves a record (block, pool) that the constructor claims by its own
// address. Constructors of objects the allocation did not make find no record and take no pool;
// an allocation made while the arguments of another constructor are evaluated leaves its own
// record and cannot disturb the first. The pool reaches the deallocation through
// `pending_delete_pool`, set by the base destructor that runs just before it.

namespace {

struct pending_block {
    const uint8_t* begin;
    const uint8_t* end;
    memory_pool* pool;
};

constexpr int PENDING_DEPTH = 32;
thread_local pending_block pending_blocks[PENDING_DEPTH];
thread_local int pending_count = 0;
thread_local memory_pool* pending_delete_pool = nullptr;

void drop_pending(int i) {
    for (int k = i; k + 1 < pending_count; ++k) pending_blocks[k] = pending_blocks[k + 1];
    --pending_count;
}

// A fresh block cannot hold an object still waiting for construction: records over it are stale.
void forget_overlapping(const uint8_t* begin, const uint8_t* end) {
    for (int i = pending_count - 1; i >= 0; --i) {
        if (pending_blocks[i].begin < end && begin < pending_blocks[i].end) drop_pending(i);
    }
}

void remember_pending(const uint8_t* begin, size_t size, memory_pool* pool) {
    const uint8_t* end = begin + (size == 0 ? 1 : size);
    forget_overlapping(begin, end);
    if (pending_count == PENDING_DEPTH) drop_pending(0);
    pending_blocks[pending_count++] = {begin, end, pool};
}

memory_pool* claim_pending(const void* object) {
    const auto* at = static_cast<const uint8_t*>(object);
    for (int i = pending_count - 1; i >= 0; --i) {
        if (at >= pending_blocks[i].begin && at < pending_blocks[i].end) {
            memory_pool* pool = pending_blocks[i].pool;
            drop_pending(i);
            return pool;
        }
    }
    return nullptr;
}

}  // namespace

void* memory_object::operator new(size_t size, memory_pool* pool) noexcept {
    if (pool != nullptr) {
        void* block = pool->alloc_aligned(static_cast<int64_t>(size), alignof(std::max_align_t));
        if (block != nullptr) {
            remember_pending(static_cast<uint8_t*>(block), size, pool);
            return block;
        }
    }
    void* block = global_alloc(size);
    if (block != nullptr)
        forget_overlapping(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
    return block;
}

void* memory_object::operator new(size_t size) noexcept {
    return operator new(size, nullptr);
}

void memory_object::operator delete(void* block) noexcept {
    if (block != nullptr && pending_delete_pool == nullptr) global_free(block);
    pending_delete_pool = nullptr;
}

void memory_object::operator delete(void* block, memory_pool* pool) noexcept {
    // Only reached when a constructor fails; the block is the allocation's own.
    claim_pending(block);
    if (pool == nullptr || !pool->contains(block)) global_free(block);
}

memory_object::memory_object() noexcept : placed_in(claim_pending(this)) {}

memory_object::memory_object(const memory_object&) noexcept : placed_in(claim_pending(this)) {}

memory_object::~memory_object() {
    pending_delete_pool = placed_in;
}

}  // namespace vorlak
