/** @file memory_pool_test.cpp The pool's growth arithmetic, its fixed form, and its never-moving block. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vorlak/core/memory.h"

using namespace vorlak;

namespace {

// Checks the bookkeeping of memory_pool by comparing its public fields before and after each call.
// A reserve sets up a zeroed block, alloc hands out bytes at next_free and moves it on, and a
// request that does not fit either grows the block in place or returns null with the fields
// unchanged. Later tests run the same checks after shrink and release, and on a block borrowed
// from the caller. The byte scan here backs the rule that fresh memory, first reserved or grown,
// reads as zero.
bool all_zero(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

// The cursor, size and free count describe one state and have to change together. With 100 bytes
// reserved and 3000 taken, size is 3172 and free is 172, which puts next_free at base + 3000.
void expect_invariant(const memory_pool& pool) {
    EXPECT_EQ(pool.next_free, pool.base + pool.size - pool.free);
}

}  // namespace

TEST(memory_pool, reserve_gives_a_zero_filled_block_with_cursor_at_its_start) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(5000), 0);
    ASSERT_NE(pool.base, nullptr);
    EXPECT_EQ(pool.next_free, pool.base);
    EXPECT_EQ(pool.size, 5000);
    EXPECT_EQ(pool.free, 5000);
    EXPECT_TRUE(all_zero(pool.base, 5000));
}

TEST(memory_pool, alloc_of_zero_bytes_returns_the_cursor_and_changes_nothing) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(64), 0);
    // alloc adds no padding of its own: ten bytes out of 64 leave exactly 54 free.
    ASSERT_NE(pool.alloc(10), nullptr);
    uint8_t* cursor = pool.next_free;
    EXPECT_EQ(pool.alloc(0), cursor);
    EXPECT_EQ(pool.next_free, cursor);
    EXPECT_EQ(pool.free, 54);
    EXPECT_EQ(pool.size, 64);
}

// The missing bytes, request minus free, are rounded up to whole 1024-byte steps. In the last case
// nothing is free, so 5000 bytes need five steps, 5120 bytes, and 120 stay free.
TEST(memory_pool, growth_goes_in_1024_byte_steps_however_large_the_request) {
    struct growth_case {
        int64_t reserved;
        // Bytes handed out before the measured request. Taking 900 of 1000 leaves 100 free, so a
        // request for 3000 lacks 2900, as in the first case.
        int64_t taken_first;
        int64_t request;
        int64_t size_after;
        int64_t free_after;
    };
    const growth_case cases[] = {
        {100, 0, 3000, 100 + 3072, 172},      // three steps cover 2900 missing bytes
        {1000, 900, 3000, 1000 + 3072, 172},  // the same from a part-used block
        {100, 0, 100, 100, 0},                // exactly fits: no growth
        {100, 0, 101, 100 + 1024, 1023},      // one byte over: one whole step
        {100, 0, 1124, 100 + 1024, 0},        // one step exactly
        {100, 0, 1125, 100 + 2048, 1023},     // one byte past a step: two steps
        {0, 0, 1, 1024, 1023},                // an empty reservation grows too
        {16384, 16384, 5000, 16384 + 5120, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reserve " << c.reserved << " taken " << c.taken_first << " request " << c.request);
        memory_pool pool;
        ASSERT_EQ(pool.reserve(c.reserved), 0);
        if (c.taken_first != 0) {
            ASSERT_NE(pool.alloc(c.taken_first), nullptr);
        }
        uint8_t* base = pool.base;
        uint8_t* cursor = pool.next_free;
        void* block = pool.alloc(c.request);
        // The block starts at the old cursor, so the bytes that were still free are used first and
        // the grown part follows them without a gap.
        EXPECT_EQ(block, cursor);
        EXPECT_EQ(pool.base, base);
        EXPECT_EQ(pool.size, c.size_after);
        EXPECT_EQ(pool.free, c.free_after);
        expect_invariant(pool);
        EXPECT_TRUE(all_zero(block, static_cast<size_t>(c.request)));
    }
}

TEST(memory_pool, fixed_pool_refuses_what_does_not_fit_and_stays_unchanged) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(100), 0);
    pool.flags = POOL_FIXED;
    ASSERT_NE(pool.alloc(60), nullptr);
    uint8_t* cursor = pool.next_free;
    EXPECT_EQ(pool.alloc(41), nullptr);
    EXPECT_EQ(pool.next_free, cursor);
    EXPECT_EQ(pool.free, 40);
    EXPECT_EQ(pool.size, 100);
    // The refusal of 41 bytes cost nothing: the 40 that were left are still handed out from the
    // same place.
    EXPECT_EQ(pool.alloc(40), cursor);
    EXPECT_EQ(pool.free, 0);
    EXPECT_EQ(pool.alloc(1), nullptr);
    // A full fixed pool still answers a request for zero bytes with its cursor; null here would
    // look like a failure.
    EXPECT_EQ(pool.alloc(0), pool.next_free);
}

TEST(memory_pool, pointers_and_contents_survive_a_thousand_growths) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(16), 0);
    uint8_t* const base = pool.base;
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < 1000; ++i) {
        // Each request is larger than what is free, so every one of them grows the block.
        const int64_t n = 1024 + (i % 24);
        // Growth leaves at most 1023 bytes free and n runs from 1024 to 1047, so this holds in
        // every round.
        ASSERT_LT(pool.free, n);
        auto* block = static_cast<uint8_t*>(pool.alloc(n));
        ASSERT_NE(block, nullptr) << "allocation " << i;
        ASSERT_TRUE(all_zero(block, static_cast<size_t>(n)))
            << "grown memory must come zeroed, allocation " << i;
        // The fill runs from 1 to 251 and is never zero, so old contents showing up in a later
        // block would fail its zero check.
        std::memset(block, static_cast<int>(i % 251) + 1, static_cast<size_t>(n));
        blocks.push_back(block);
        ASSERT_EQ(pool.base, base);
    }
    // The second pass waits until all growth is done, so a block that a later allocation
    // overlapped or a later growth damaged is caught here.
    for (int i = 0; i < 1000; ++i) {
        const int64_t n = 1024 + (i % 24);
        const auto want = static_cast<uint8_t>(i % 251 + 1);
        for (int64_t k = 0; k < n; ++k) {
            ASSERT_EQ(blocks[static_cast<size_t>(i)][k], want) << "block " << i << " byte " << k;
        }
    }
    expect_invariant(pool);
}

TEST(memory_pool, a_pool_that_cannot_grow_gives_none_and_keeps_its_state) {
    memory_pool empty;
    EXPECT_EQ(empty.alloc(1), nullptr);
    // With no block there is no cursor to return, so even zero bytes give null, unlike in a pool
    // that has been reserved.
    EXPECT_EQ(empty.alloc(0), nullptr);
    EXPECT_EQ(empty.base, nullptr);

    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    ASSERT_NE(pool.alloc(100), nullptr);
    uint8_t* cursor = pool.next_free;
    const int64_t size = pool.size;
    const int64_t free = pool.free;
    EXPECT_EQ(pool.alloc(POOL_GROWTH_LIMIT + 8192), nullptr);
    // A negative size is refused before it can move the cursor backwards or raise the free count.
    EXPECT_EQ(pool.alloc(-1), nullptr);
    EXPECT_EQ(pool.next_free, cursor);
    EXPECT_EQ(pool.size, size);
    EXPECT_EQ(pool.free, free);
    // And it still serves requests that fit.
    EXPECT_EQ(pool.alloc(8), cursor);
}

TEST(memory_pool, reserve_on_a_held_block_starts_afresh_and_clears_the_fixed_flag) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(256), 0);
    auto* old_block = static_cast<uint8_t*>(pool.alloc(200));
    // Dirties the first block so that leftover bytes would show in the zero check after the second
    // reserve. old_block must not be used after that call.
    std::memset(old_block, 0x5A, 200);
    pool.flags = POOL_FIXED;
    ASSERT_EQ(pool.reserve(512), 0);
    EXPECT_EQ(pool.flags, 0u);
    EXPECT_EQ(pool.size, 512);
    EXPECT_EQ(pool.free, 512);
    EXPECT_TRUE(all_zero(pool.base, 512));
    // Not fixed any more: it grows.
    EXPECT_NE(pool.alloc(2000), nullptr);
}

TEST(memory_pool, release_empties_every_field) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(100), 0);
    pool.flags = POOL_FIXED;
    pool.release();
    EXPECT_EQ(pool.flags, 0u);
    EXPECT_EQ(pool.base, nullptr);
    EXPECT_EQ(pool.next_free, nullptr);
    EXPECT_EQ(pool.size, 0);
    EXPECT_EQ(pool.free, 0);
    pool.release();  // twice is harmless
    // A negative size returns 1, where success is 0, and leaves the pool without a block.
    EXPECT_EQ(pool.reserve(-5), 1);
    EXPECT_EQ(pool.base, nullptr);
}

TEST(memory_pool, shrink_cuts_to_what_was_handed_out_without_moving) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(32768), 0);
    auto* text = static_cast<char*>(pool.alloc(5000));
    std::memset(text, 'k', 5000);
    uint8_t* base = pool.base;
    // Size drops from 32768 to the 5000 bytes handed out, so nothing is free and the cursor stands
    // at the end of the block.
    ASSERT_EQ(pool.shrink(true), 0);
    EXPECT_EQ(pool.base, base);
    EXPECT_EQ(pool.size, 5000);
    EXPECT_EQ(pool.free, 0);
    EXPECT_EQ(pool.next_free, base + 5000);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(text[i], 'k');
    // A shrunk pool that is not fixed grows again, with zeroed memory.
    auto* more = static_cast<uint8_t*>(pool.alloc(9000));
    ASSERT_EQ(more, base + 5000);
    EXPECT_TRUE(all_zero(more, 9000));
    // With nothing free, 9000 bytes need nine steps, 9216 bytes, which makes the size 14216.
    EXPECT_EQ(pool.size, 5000 + 9 * 1024);

    memory_pool none;
    // A pool that holds no block has nothing to cut and reports 1.
    EXPECT_EQ(none.shrink(false), 1);
}

TEST(memory_pool, pages_given_up_by_shrink_can_be_grown_into_again) {
    // Shrinking drops whole pages past the last byte handed out; growing must take them back
    // (writable and zero) rather than fault on them.
    constexpr int64_t pages = 3 * int64_t{4096};
    memory_pool pool;
    ASSERT_EQ(pool.reserve(pages), 0);
    auto* a = static_cast<uint8_t*>(pool.alloc(100));
    std::memset(a, 1, 100);
    ASSERT_EQ(pool.shrink(false), 0);
    // Despite its name, pages is a byte count, 12288. Starting at byte 100, this block runs to
    // byte 12388, across everything the shrink gave up and past the end of the first reservation.
    auto* b = static_cast<uint8_t*>(pool.alloc(pages));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(all_zero(b, static_cast<size_t>(pages)));
    std::memset(b, 2, static_cast<size_t>(pages));
    // Byte 99 is the last one before b, so it shows that growing and filling b left its neighbour
    // alone.
    EXPECT_EQ(a[99], 1);
}

TEST(memory_pool, a_borrowed_block_is_handed_out_but_never_freed_or_grown) {
    std::vector<uint8_t> owner(1000, 0);
    {
        memory_pool pool;
        // Lends the pool 300 of the vector's 1000 bytes. The vector stays the owner and has to
        // outlive the pool.
        pool.use_block(owner.data(), 300);
        EXPECT_EQ(pool.flags, POOL_FIXED);
        EXPECT_FALSE(pool.owns_block());
        EXPECT_EQ(pool.alloc(200), owner.data());
        // After 200 of 300 bytes only 100 remain, so 101 is one too many.
        EXPECT_EQ(pool.alloc(101), nullptr);
        EXPECT_EQ(pool.shrink(true), 1);
        pool.flags = 0;  // even unfixed, a borrowed block cannot grow
        EXPECT_EQ(pool.alloc(101), nullptr);
        EXPECT_EQ(pool.alloc(100), owner.data() + 200);
    }  // the destructor must leave the caller's block alone
    // Writing to the vector after the pool is gone would show up under a memory checker if the
    // destructor had freed the block.
    owner[999] = 7;
    EXPECT_EQ(owner[999], 7);
}

TEST(memory_pool, aligned_allocation_pads_and_fails_without_moving_the_cursor) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(64), 0);
    pool.flags = POOL_FIXED;
    ASSERT_NE(pool.alloc(3), nullptr);
    // The cursor stands three bytes into the block, so the pool skips up to the next multiple of
    // 16 first. At most 15 bytes are skipped, so the request fits in the 61 that are left.
    auto* p = static_cast<uint8_t*>(pool.alloc_aligned(8, 16));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(pool.next_free, p + 8);
    uint8_t* cursor = pool.next_free;
    // If the block starts on a multiple of 16, the cursor is at 24 with 40 bytes free. The request
    // alone would fit, but eight bytes of padding raise it to 48.
    EXPECT_EQ(pool.alloc_aligned(40, 16), nullptr);
    EXPECT_EQ(pool.next_free, cursor);
    // 3 is not a power of two, so the call gives null although there is room for one byte.
    EXPECT_EQ(pool.alloc_aligned(1, 3), nullptr);
}

TEST(memory_pool, global_alloc_is_zero_filled_and_free_ignores_none) {
    auto* block = static_cast<uint8_t*>(global_alloc(4096));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(all_zero(block, 4096));
    global_free(block);
    global_free(nullptr);
    free_memory(nullptr);
    // A request for zero bytes still yields a real pointer, which has to be freed like any other.
    void* tiny = global_alloc(0);
    EXPECT_NE(tiny, nullptr);
    free_memory(tiny);
}
