/** @file arena_segment_test.cpp The segment arena: its layout at any block address, allocations and release. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vorlak/graphics/segment_arena.h"

namespace {

using vorlak::arena_layout;
using vorlak::arena_piece;
using vorlak::segment_arena;

constexpr uintptr_t SEG = 65536;

TEST(ArenaLayout, PiecesAtAnyStartAddress) {
    struct layout_case {
        uintptr_t start;
        int32_t segments;
        std::vector<arena_piece> pieces;
    };
    const layout_case cases[] = {
        // 0x4000 past a boundary: a short first piece, the last takes the rest.
        {16 * SEG + 0x4000, 1, {{0, 49152}, {49152, 81920}}},
        // On a boundary: whole first piece, middle pieces one byte short.
        {16 * SEG, 3, {{0, 65536}, {65536, 65535}, {131072, 65535}, {196608, 65536}}},
        // One byte past a boundary.
        {SEG + 1, 2, {{0, 65535}, {65535, 65535}, {131071, 65537}}},
    };
    for (const auto& c : cases) {
        std::vector<arena_piece> got(static_cast<size_t>(c.segments) + 1);
        ASSERT_TRUE(arena_layout(c.start, c.segments, got.data()));
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "start " << c.start << " piece " << k);
            EXPECT_EQ(got[k].offset, c.pieces[k].offset);
            EXPECT_EQ(got[k].size, c.pieces[k].size);
            if (k > 0) {
                EXPECT_EQ((c.start + static_cast<uintptr_t>(got[k].offset)) % SEG, 0u);
            }
        }
        const int64_t total = (int64_t{c.segments} + 1) * 65536;
        EXPECT_EQ(got.back().offset + got.back().size, total) << "the last piece ends the block";
    }
}

TEST(ArenaLayout, PiecesNeverOverlapAndLoseOnlyOneBytePerMiddleSegment) {
    for (uintptr_t misalign : {uintptr_t{0}, uintptr_t{16}, uintptr_t{0x8000}, SEG - 16}) {
        for (int32_t n : {1, 2, 5, 41}) {
            std::vector<arena_piece> p(static_cast<size_t>(n) + 1);
            ASSERT_TRUE(arena_layout(7 * SEG + misalign, n, p.data()));
            int64_t covered = 0;
            for (size_t k = 0; k < p.size(); ++k) {
                if (k > 0) {
                    EXPECT_GE(p[k].offset, p[k - 1].offset + p[k - 1].size);
                }
                covered += p[k].size;
            }
            EXPECT_EQ(covered, (int64_t{n} + 1) * 65536 - (n - 1));
        }
    }
}

TEST(ArenaLayout, RefusesCountsOutsideTheRange) {
    arena_piece p[2];
    EXPECT_FALSE(arena_layout(0, 0, p));
    EXPECT_FALSE(arena_layout(0, -3, p));
    EXPECT_FALSE(arena_layout(0, vorlak::ARENA_MAX_SEGMENTS + 1, p));
}

TEST(SegmentArena, AllocationsFollowPoolOrderAndAlignment) {
    segment_arena a(3);
    ASSERT_NE(a.block(), nullptr);
    EXPECT_EQ(a.block_size(), 4u * 65536u);
    EXPECT_EQ(a.segment_count(), 3);

    // A small request comes from pool 0.
    void* small = a.alloc(100);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small, a.block());

    // A whole segment fits only in pool 0 (when it starts on a boundary) or the last pool.
    void* whole = a.alloc(65536);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(a.pool(3)->contains(whole)) << "pools 1 and 2 hold 65,535 bytes";

    // Aligned requests take pools whose cursor is on a boundary, one each.
    void* first = a.alloc_aligned(1000);
    void* second = a.alloc_aligned(1000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % SEG, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % SEG, 0u);
    EXPECT_TRUE(a.pool(1)->contains(first));
    EXPECT_TRUE(a.pool(2)->contains(second));
    void* third = a.alloc_aligned(10);
    if (third) {
        // Only the last pool, whose whole-segment request left its cursor on a boundary.
        EXPECT_TRUE(a.pool(3)->contains(third));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(third) % SEG, 0u);
    }

    // Every byte handed out lies inside the block and is zero.
    for (void* p : {small, whole, first, second}) {
        EXPECT_TRUE(a.contains(p));
        EXPECT_EQ(*static_cast<uint8_t*>(p), 0);
    }
}

TEST(SegmentArena, FullArenaGivesNothing) {
    segment_arena a(1);
    const int64_t expected = a.pool(0)->free / 4096 + a.pool(1)->free / 4096;
    int taken = 0;
    while (a.alloc(4096)) ++taken;
    EXPECT_EQ(taken, expected);
    EXPECT_LT(a.pool(0)->free, 4096);
    EXPECT_LT(a.pool(1)->free, 4096);
    EXPECT_EQ(a.alloc(-1), nullptr);
}

TEST(SegmentArena, EmptyReleasedAndRecreated) {
    segment_arena never;
    EXPECT_EQ(never.alloc(1), nullptr);
    EXPECT_EQ(never.alloc_aligned(1), nullptr);
    EXPECT_EQ(never.pool(0), nullptr);

    segment_arena a;
    EXPECT_EQ(a.create(2), vorlak::OK);
    ASSERT_NE(a.alloc(10), nullptr);
    a.release();
    a.release();  // nothing freed twice (the sanitizer build would see it)
    EXPECT_EQ(a.block(), nullptr);
    EXPECT_EQ(a.alloc(1), nullptr);
    EXPECT_EQ(a.create(1), vorlak::OK);
    EXPECT_NE(a.alloc(10), nullptr);
    EXPECT_EQ(a.create(4), vorlak::OK) << "create releases the earlier block";
    EXPECT_EQ(a.segment_count(), 4);
}

TEST(SegmentArena, BadCountsLeaveItEmpty) {
    segment_arena a(2);
    EXPECT_EQ(a.create(0), vorlak::INVALID_PARAM);
    EXPECT_EQ(a.block(), nullptr);
    EXPECT_EQ(a.create(-1), vorlak::INVALID_PARAM);
    EXPECT_EQ(a.create(vorlak::ARENA_MAX_SEGMENTS + 1), vorlak::INVALID_PARAM);
    EXPECT_EQ(a.segment_count(), 0);
}

}  // namespace
