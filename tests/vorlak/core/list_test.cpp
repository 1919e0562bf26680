/** @file list_test.cpp The list's edge cases: positions, wrapping, removal from the cursor, failing adds,
 * pools. */
#include "vorlak/core/list.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorlak;

namespace {

// Pins down how the list behaves at its edges: wrapping, misses, removal, failed adds and the
// source of its nodes. The list is a ring with a head, a cursor and the cursor's index, and the
// checks look at all three. test_list fills in the hooks that copy and release an entry, so tests
// can make a copy fail and count releases. entries_alive counts the entries constructed and not
// yet destroyed. All tests share it and compare it with fixed numbers, so each must leave it at 0.
int entries_alive = 0;

struct counted_entry : public virtual memory_object {
    counted_entry() { ++entries_alive; }
    ~counted_entry() override { --entries_alive; }
    int32_t tag = 0;
    // Taken in copy_entry and given back in release_entry, not in the destructor, so an entry
    // destroyed without its release leaks this block.
    void* owned = nullptr;
};

// An entry copy that takes a heap block and can be told to fail after taking it.
class test_list : public list<counted_entry> {
public:
    test_list() = default;
    explicit test_list(memory_pool* pool) : list(pool) {}
    // Must happen here: in the base destructor the override of release_entry is out of reach, and
    // the blocks would stay allocated.
    ~test_list() override { clear(); }

    // add passes on only the key, so the tag and the wish to fail wait in members until
    // copy_entry, called within add, picks them up.
    result add_tagged(int32_t key, int32_t tag, bool fail = false) {
        pending_tag = tag;
        pending_fail = fail;
        return add(key);
    }

    int32_t pending_tag = 0;
    bool pending_fail = false;
    int32_t released = 0;

protected:
    result copy_entry(counted_entry* entry) override {
        entry->tag = pending_tag;
        entry->owned = global_alloc(32);
        // The block is already taken when this reports failure, so the list has to call
        // release_entry for a failed copy too.
        return pending_fail ? OUT_OF_MEMORY : OK;
    }
    void release_entry(counted_entry* entry) override {
        ++released;
        global_free(entry->owned);
        entry->owned = nullptr;
    }
};

// Follows the links from the head and not the cursor, so a test can call it without disturbing the
// position it is checking.
std::vector<int32_t> keys_of(const test_list& l) {
    std::vector<int32_t> keys;
    const auto* n = l.head_node();
    for (int32_t i = 0; i < l.count(); ++i, n = n->next) keys.push_back(n->key);
    return keys;
}

// Tags run from 100 in the order of adding, which tells entries with equal keys apart. The cursor
// ends on the last one.
void fill(test_list& l, std::initializer_list<int32_t> keys) {
    int32_t tag = 100;
    for (int32_t k : keys) ASSERT_EQ(l.add_tagged(k, tag++), OK);
}

}  // namespace

TEST(list, go_to_counts_negative_positions_from_the_end) {
    test_list l;
    fill(l, {10, 20, 30});
    struct go_case {
        int32_t i;
        int32_t result;
        int32_t index;
        int32_t key;
    };
    // With three nodes -3 is the head and -4 is out of range. INT32_MIN has no positive
    // counterpart in 32 bits, so a range check that simply negates the position would overflow.
    const go_case cases[] = {
        {0, 1, 0, 10}, {2, 1, 2, 30},  {-1, 1, 2, 30},        {-3, 1, 0, 10},        {-2, 1, 1, 20},
        {3, 0, -1, 0}, {-4, 0, -1, 0}, {INT32_MIN, 0, -1, 0}, {INT32_MAX, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        // Starting from the middle makes a refused move visible: index 1 and key 20 must remain.
        ASSERT_EQ(l.go_to(1), 1);
        EXPECT_EQ(l.go_to(c.i), c.result);
        // Out of range leaves the cursor where it was.
        EXPECT_EQ(l.index(), c.result ? c.index : 1);
        EXPECT_EQ(l.current_key(), c.result ? c.key : 20);
    }
}

TEST(list, next_and_prev_wrap_round_the_ring) {
    test_list l;
    fill(l, {1, 2, 3});
    ASSERT_EQ(l.go_to(-1), 1);
    // Each of these calls moves the cursor first and then returns what it lands on. The index goes
    // from 2 to 0, 2, 0 and 2 again.
    counted_entry* e = l.next();
    EXPECT_EQ(l.index(), 0);
    EXPECT_EQ(e->tag, 100);
    EXPECT_EQ(l.prev_key(), 3);
    EXPECT_EQ(l.index(), 2);
    EXPECT_EQ(l.next_key(), 1);
    EXPECT_EQ(l.prev()->tag, 102);
    EXPECT_EQ(l.index(), 2);
}

TEST(list, empty_list_gives_none_everywhere) {
    test_list l;
    EXPECT_EQ(l.current(), nullptr);
    // 0 is also a possible key, so the key alone does not show that a list is empty.
    EXPECT_EQ(l.current_key(), 0);
    EXPECT_EQ(l.next(), nullptr);
    EXPECT_EQ(l.prev(), nullptr);
    EXPECT_EQ(l.next_key(), 0);
    EXPECT_EQ(l.prev_key(), 0);
    EXPECT_EQ(l.first(), 0);
    EXPECT_EQ(l.go_to(-1), 0);
    EXPECT_EQ(l.find(5), 0);
    EXPECT_EQ(l.remove(5), 0);
    // Even the same position twice is refused, as an empty list has no position 0.
    EXPECT_EQ(l.swap(0, 0), 0);
    EXPECT_EQ(l.count_key(0), 0);
}

TEST(list, removal_searches_from_the_cursor_and_moves_it_to_the_follower) {
    test_list l;
    fill(l, {5, 7, 5});
    ASSERT_EQ(l.go_to(1), 1);
    // The search begins at the 7 and meets the 5 at position 2 first, so the 5 at the head stays.
    ASSERT_EQ(l.remove(5), 1);
    EXPECT_EQ(keys_of(l), (std::vector<int32_t>{5, 7}));
    // The removed node was the last, so its follower is the head.
    EXPECT_EQ(l.index(), 0);
    // Tag 100 shows that the first of the two fives is the one left.
    EXPECT_EQ(l.current()->tag, 100);

    test_list m;
    fill(m, {1, 2, 3, 4});
    ASSERT_EQ(m.go_to(1), 1);
    ASSERT_EQ(m.remove(2), 1);  // the node at the cursor goes
    EXPECT_EQ(m.current_key(), 3);
    // The follower moved down one place, so the index stays 1 while the key changes from 2 to 3.
    EXPECT_EQ(m.index(), 1);
    ASSERT_EQ(m.go_to(2), 1);
    ASSERT_EQ(m.remove(1), 1);  // the head goes: search wrapped round from position 2
    EXPECT_EQ(keys_of(m), (std::vector<int32_t>{3, 4}));
    // Removing the head hands its role to the next node.
    EXPECT_EQ(m.head_node()->key, 3);
    EXPECT_EQ(m.current_key(), 3);
    EXPECT_EQ(m.index(), 0);
}

TEST(list, removing_a_missing_key_keeps_the_cursor_and_index) {
    test_list l;
    fill(l, {1, 2, 3});
    ASSERT_EQ(l.go_to(1), 1);
    // The search goes all the way round, but a miss must not leave the cursor where the search
    // ended.
    EXPECT_EQ(l.remove(9), 0);
    EXPECT_EQ(l.index(), 1);
    EXPECT_EQ(l.current_key(), 2);
    EXPECT_EQ(l.count(), 3);
}

TEST(list, removing_the_only_node_empties_the_list_and_forgets_the_cursor) {
    test_list l;
    fill(l, {4});
    ASSERT_EQ(l.remove(4), 1);
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.index(), 0);
    EXPECT_EQ(l.head_node(), nullptr);
    EXPECT_EQ(l.cursor_node(), nullptr);
    EXPECT_EQ(l.current(), nullptr);
    EXPECT_EQ(l.released, 1);
    EXPECT_EQ(entries_alive, 0);
    // Usable again afterwards.
    ASSERT_EQ(l.add_tagged(6, 1), OK);
    EXPECT_EQ(l.current_key(), 6);
    // A single node is its own neighbour, so next comes back to it.
    EXPECT_EQ(l.next_key(), 6);
}

TEST(list, find_puts_the_cursor_on_the_first_match_or_back_on_the_head) {
    test_list l;
    fill(l, {3, 8, 8, 1});
    ASSERT_EQ(l.go_to(-1), 1);
    EXPECT_EQ(l.find(8), 1);
    EXPECT_EQ(l.index(), 1);
    // Of the two nodes with key 8, tag 101 is the earlier one.
    EXPECT_EQ(l.current()->tag, 101);
    // A miss moves the cursor to the head, whereas a missed remove leaves it in place.
    EXPECT_EQ(l.find(42), 0);
    EXPECT_EQ(l.index(), 0);
    EXPECT_EQ(l.current_key(), 3);
    EXPECT_EQ(l.count_key(8), 2);
    ASSERT_EQ(l.go_to(2), 1);
    EXPECT_EQ(l.count_key(3), 1);
    EXPECT_EQ(l.index(), 2);
}

TEST(list, swap_exchanges_keys_and_entries_and_ends_on_the_second_position) {
    test_list l;
    fill(l, {1, 2, 3});
    ASSERT_EQ(l.swap(0, 2), 1);
    EXPECT_EQ(keys_of(l), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(l.index(), 2);
    // Tag 100 was added first and now stands at position 2: the entries travel with their keys.
    EXPECT_EQ(l.current()->tag, 100);
    // Swapping a position with itself succeeds and still moves the cursor there.
    ASSERT_EQ(l.swap(1, 1), 1);
    EXPECT_EQ(keys_of(l), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(l.current()->tag, 101);
    EXPECT_EQ(l.index(), 1);
    EXPECT_EQ(l.swap(0, 3), 0);
    EXPECT_EQ(l.swap(-4, 0), 0);
    EXPECT_EQ(l.index(), 1);
}

TEST(list, an_add_whose_copy_fails_leaves_the_list_unchanged) {
    test_list l;
    fill(l, {1, 2, 3});
    ASSERT_EQ(l.go_to(1), 1);
    // The addresses are kept so that the same nodes, not just equal keys, can be checked after the
    // failed add.
    const auto* head = l.head_node();
    const auto* cursor = l.cursor_node();
    const int released = l.released;
    EXPECT_EQ(l.add_tagged(9, 999, true), OUT_OF_MEMORY);
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l.index(), 1);
    EXPECT_EQ(l.head_node(), head);
    EXPECT_EQ(l.cursor_node(), cursor);
    EXPECT_EQ(keys_of(l), (std::vector<int32_t>{1, 2, 3}));
    // The node before the head is the last of the ring, so the discarded node was not left linked
    // in there.
    EXPECT_EQ(head->prev->key, 3);
    // What the failed copy took was released with its entry.
    EXPECT_EQ(l.released, released + 1);
    EXPECT_EQ(entries_alive, 3);

    test_list empty;
    EXPECT_EQ(empty.add_tagged(1, 1, true), OUT_OF_MEMORY);
    EXPECT_EQ(empty.count(), 0);
    // On an empty list the failed node would have become the head.
    EXPECT_EQ(empty.head_node(), nullptr);
}

TEST(list, free_all_releases_every_entry_and_empties) {
    {
        test_list l;
        fill(l, {1, 2, 3, 4});
        ASSERT_EQ(entries_alive, 4);
        // Off the head, so that the index has to be reset to 0.
        ASSERT_EQ(l.go_to(2), 1);
        l.free_all();
        EXPECT_EQ(l.released, 4);
        EXPECT_EQ(entries_alive, 0);
        EXPECT_EQ(l.count(), 0);
        EXPECT_EQ(l.index(), 0);
        EXPECT_EQ(l.head_node(), nullptr);
        EXPECT_EQ(l.clear(), OK);
        // Filled again so that the destructor at the end of the block has entries to release.
        fill(l, {7, 8});
    }
    EXPECT_EQ(entries_alive, 0);  // the destructor empties too
}

TEST(list, nodes_come_from_the_node_pool_and_removal_gives_nothing_back) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    test_list l(&pool);
    EXPECT_EQ(l.node_pool(), &pool);
    fill(l, {1, 2, 3});
    EXPECT_TRUE(pool.contains(l.head_node()));
    EXPECT_TRUE(pool.contains(l.current()));
    // The next free address of the pool. It must be unchanged after the removals: entries are
    // destroyed, but their room is not handed out again.
    uint8_t* cursor = pool.next_free;
    ASSERT_EQ(l.remove(2), 1);
    l.free_all();
    EXPECT_EQ(pool.next_free, cursor);
    EXPECT_EQ(entries_alive, 0);
}

TEST(list, set_pool_empties_the_list_first) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    test_list l;
    fill(l, {1, 2});
    EXPECT_FALSE(pool.contains(l.head_node()));
    // The old nodes have to go while the list still knows where they came from, so changing the
    // pool empties it.
    l.set_pool(&pool);
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(entries_alive, 0);
    fill(l, {3});
    EXPECT_TRUE(pool.contains(l.head_node()));
    // Null sends later nodes back to the heap.
    l.set_pool(nullptr);
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.node_pool(), nullptr);
}

TEST(list, a_list_placed_in_a_pool_takes_its_nodes_from_there) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    auto* l = new (&pool) test_list;
    // The list takes the pool it was placed in for its nodes, but not for texts: its text pool
    // stays null.
    EXPECT_EQ(l->node_pool(), &pool);
    EXPECT_EQ(l->text_pool(), nullptr);
    fill(*l, {1});
    EXPECT_TRUE(pool.contains(l->head_node()));
    // The destructor empties the list while the pool is still there.
    delete l;
    EXPECT_EQ(entries_alive, 0);
}

TEST(list, a_full_fixed_node_pool_falls_back_to_the_heap) {
    memory_pool pool;
    // Too little for a node, and the fixed flag keeps the pool from growing, so the heap is the
    // only source left.
    ASSERT_EQ(pool.reserve(16), 0);
    pool.flags = POOL_FIXED;
    test_list l(&pool);
    fill(l, {1, 2});
    EXPECT_FALSE(pool.contains(l.head_node()));
    EXPECT_EQ(l.count(), 2);
    l.free_all();  // heap nodes are freed (the leak checker watches)
    EXPECT_EQ(entries_alive, 0);
}
