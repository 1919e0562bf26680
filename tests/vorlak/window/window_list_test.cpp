/** @file window_list_test.cpp The focus-order ring: the cursor index must always tell where the cursor node stands. */
#include <gtest/gtest.h>

#include "vorlak/window/window_list.h"

namespace {

using vorlak::window;
using vorlak::window_list;

// Distinct fake keys: the list never dereferences them.
window* key(int i) { return reinterpret_cast<window*>(static_cast<uintptr_t>(0x1000 + 16 * i)); }

// The real position of the cursor node, found by walking from the head.
int32_t real_position(const window_list& l) {
    for (int32_t i = 0; i < l.count(); ++i)
        if (l.at(i) == l.current()) return i;
    return -1;
}

struct removal_case {
    int count;       // windows 0..count-1
    int cursor_at;   // where the cursor stands before the removal
    int removed;     // which window goes
    int expect_key;  // the window under the cursor afterwards (-1: empty)
};

const removal_case REMOVALS[] = {
    {4, 0, 0, 1},  // the head goes: the next one becomes head and current, index 0
    {4, 0, 2, 3},  // searching from the cursor onwards
    {4, 3, 1, 2},  // wraps round from the cursor to find it
    {4, 2, 3, 0},  // the tail goes: the cursor wraps to the head
    {4, 1, 1, 2},
    {1, 0, 0, -1},
};

TEST(window_list, remove_keeps_the_cursor_index_true) {
    for (const removal_case& c : REMOVALS) {
        window_list l;
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(l.add(key(i)), vorlak::OK);
        ASSERT_EQ(l.go_to(c.cursor_at), 1);
        ASSERT_EQ(l.remove(key(c.removed)), 1);
        EXPECT_EQ(l.count(), c.count - 1);
        EXPECT_FALSE(l.contains(key(c.removed)));
        if (c.expect_key < 0) {
            EXPECT_EQ(l.current(), nullptr);
            continue;
        }
        EXPECT_EQ(l.current(), key(c.expect_key)) << "removed " << c.removed;
        EXPECT_EQ(l.index(), real_position(l)) << "removed " << c.removed << " cursor " << c.cursor_at;
        // Stepping on from there visits the rest in order and the index keeps up.
        for (int step = 0; step < l.count() + 1; ++step) {
            l.next();
            EXPECT_EQ(l.index(), real_position(l));
        }
    }
}

TEST(window_list, add_find_go_to_and_next) {
    window_list l;
    EXPECT_EQ(l.current(), nullptr);
    EXPECT_EQ(l.next(), nullptr);
    EXPECT_EQ(l.remove(key(0)), 0);
    for (int i = 0; i < 3; ++i) l.add(key(i));
    EXPECT_EQ(l.current(), key(2));  // the cursor follows the last add
    EXPECT_EQ(l.index(), 2);
    EXPECT_EQ(l.find(key(1)), 1);
    EXPECT_EQ(l.index(), 1);
    EXPECT_EQ(l.find(key(7)), 0);
    EXPECT_EQ(l.current(), key(1));  // unchanged by a miss
    EXPECT_EQ(l.go_to(-1), 1);
    EXPECT_EQ(l.current(), key(2));
    EXPECT_EQ(l.go_to(3), 0);
    EXPECT_EQ(l.go_to(-4), 0);
    EXPECT_EQ(l.current(), key(2));
    EXPECT_EQ(l.next(), key(0));  // wraps
    EXPECT_EQ(l.index(), 0);
    EXPECT_EQ(l.remove(key(9)), 0);
    l.clear();
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.current(), nullptr);
}

}  // namespace
