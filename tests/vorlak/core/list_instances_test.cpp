/** @file list_instances_test.cpp The library's lists: copied texts, their pools, GUID order, failures. */
#include "vorlak/core/list_instances.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vorlak;

namespace {

// Tests the lists built on the common list: items, services, names, sessions and hotspots. They
// check that an add copies the caller's texts and GUIDs, that the copies come from the pool or the
// heap as set, and that a failed copy adds nothing. An add leaves the cursor on the new entry, so
// most checks read it straight afterwards, and stepping past the last entry wraps to the first.
// guid_bytes builds the test GUIDs: the head bytes, zeros, then the last byte.
std::vector<uint8_t> guid_bytes(std::initializer_list<uint8_t> head, uint8_t last) {
    std::vector<uint8_t> g(GUID_SIZE, 0);
    size_t i = 0;
    for (uint8_t b : head) g[i++] = b;
    // Written after the head, so it wins should the head fill all the bytes.
    g[GUID_SIZE - 1] = last;
    return g;
}

}  // namespace

TEST(item_list, texts_are_copied_not_borrowed) {
    item_list l;
    char text[] = "Charge";
    ASSERT_EQ(l.add(text, 7, -3), OK);
    // "Retire" is as long as "Charge", so it fits the buffer. A list that had kept the pointer
    // would now show it.
    std::strcpy(text, "Retire");
    EXPECT_STREQ(l.current_text(), "Charge");
    EXPECT_EQ(l.current()->value, -3);
    EXPECT_EQ(l.current_key(), 7);
    ASSERT_EQ(l.add(nullptr, 8, 1), OK);  // no text: the entry has none
    EXPECT_EQ(l.current_text(), nullptr);
    // The cursor is on the second entry, so next wraps to the first, and the next after that comes
    // back to the entry without a text.
    EXPECT_STREQ(l.next_text(), "Charge");
    EXPECT_EQ(l.next_text(), nullptr);
    EXPECT_EQ(l.index(), 1);
}

TEST(item_list, pooled_texts_come_from_the_pool_and_heap_texts_are_freed) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    item_list pooled(&pool);
    ASSERT_EQ(pooled.add("Fire at will", 1, 0), OK);
    EXPECT_TRUE(pool.contains(pooled.current_text()));

    // A list that itself lives in a pool keeps its nodes there but its texts on the heap, and
    // frees them (the leak checker would object otherwise).
    auto* placed = new (&pool) item_list;
    ASSERT_EQ(placed->add("Hold", 1, 0), OK);
    EXPECT_TRUE(pool.contains(placed->head_node()));
    EXPECT_FALSE(pool.contains(placed->current_text()));
    // One heap text is freed by remove and the other by the delete below, so both ways of letting
    // an entry go are covered.
    ASSERT_EQ(placed->remove(1), 1);
    ASSERT_EQ(placed->add("Hold again", 2, 0), OK);
    delete placed;

    item_list on_heap;
    ASSERT_EQ(on_heap.add("Advance", 1, 0), OK);
    EXPECT_FALSE(pool.contains(on_heap.current_text()));
}

TEST(item_list, a_text_that_cannot_be_had_fails_the_add_and_leaves_the_list_as_it_was) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    item_list l(&pool);
    ASSERT_EQ(l.add("first", 1, 10), OK);
    // Leave just too little room for the next text in a pool that may not grow.
    pool.flags = POOL_FIXED;
    // Ten characters more than the pool has free, so the copy cannot fit.
    const std::string long_text(static_cast<size_t>(pool.free) + 10, 'x');
    EXPECT_EQ(l.add(long_text.c_str(), 2, 20), OUT_OF_MEMORY);
    EXPECT_EQ(l.count(), 1);
    EXPECT_EQ(l.index(), 0);
    EXPECT_STREQ(l.current_text(), "first");
    // find moves the cursor to the head on a miss, so it comes after the checks of the index and
    // the current text.
    EXPECT_EQ(l.find(2), 0);
}

TEST(service_list, copies_name_and_guid_and_zeroes_a_missing_guid) {
    service_list l;
    // Bytes are set at both ends, so that a copy of only part of the GUID would be noticed.
    auto g = guid_bytes({1, 2, 3, 4}, 0xEE);
    ASSERT_EQ(l.add_service("Loopback", g.data()), OK);
    g[0] = 99;
    // Services are added without a key of their own, and theirs is 0.
    EXPECT_EQ(l.current_key(), 0);
    EXPECT_STREQ(l.current()->name, "Loopback");
    EXPECT_EQ(l.current()->guid[0], 1);
    EXPECT_EQ(l.current()->guid[15], 0xEE);
    ASSERT_EQ(l.add_service("Modem", nullptr), OK);
    const uint8_t zeros[GUID_SIZE] = {};
    EXPECT_EQ(std::memcmp(l.current()->guid, zeros, GUID_SIZE), 0);
    EXPECT_STREQ(l.next_name(), "Loopback");
}

TEST(name_list, keys_are_player_ids_and_the_voice_counter_starts_at_zero) {
    name_list l;
    // As a signed 32-bit number this id would be -16. It must still be found by its unsigned
    // value.
    ASSERT_EQ(l.add_named("Harlan", 0xFFFFFFF0u), OK);
    // Set to 5 so that a count carried over to the next entry would show.
    l.current()->voice_count = 5;
    ASSERT_EQ(l.add_named("Bessemer", 12), OK);
    EXPECT_EQ(l.current()->voice_count, 0);
    EXPECT_STREQ(l.current_name(), "Bessemer");
    EXPECT_EQ(l.find(0xFFFFFFF0u), 1);
    EXPECT_STREQ(l.current_name(), "Harlan");
    EXPECT_STREQ(l.next_name(), "Bessemer");
}

TEST(session_list, copies_every_field_and_owns_a_players_list) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    // The same steps run on the heap and then with a pool. The cast gives both elements of the
    // braced list the same pointer type.
    for (memory_pool* p : {static_cast<memory_pool*>(nullptr), &pool}) {
        SCOPED_TRACE(p ? "pooled" : "heap");
        session_list l(p);
        auto g = guid_bytes({9, 8}, 7);
        ASSERT_EQ(l.add_session("Ridge", g.data(), 0x24, 8, 3, "secret", 0xABCDu), OK);
        const session_info* s = l.current();
        EXPECT_STREQ(s->name, "Ridge");
        EXPECT_STREQ(s->password, "secret");
        EXPECT_EQ(s->guid[0], 9);
        EXPECT_EQ(s->guid[15], 7);
        EXPECT_EQ(s->flags, 0x24u);
        EXPECT_EQ(s->max_players, 8);
        EXPECT_EQ(s->current_players, 3);
        EXPECT_EQ(s->user_value, 0xABCDu);
        // With a pool the name must lie in it. Without one both sides are false, and the pool is
        // not asked.
        EXPECT_EQ(p != nullptr, p != nullptr && pool.contains(s->name));
        // The players list lives and dies with its session; removing the session must free
        // the player names (the leak checker reports them otherwise).
        ASSERT_EQ(l.current()->players.add_named("Alder", 1), OK);
        ASSERT_EQ(l.current()->players.add_named("Birch", 2), OK);
        EXPECT_EQ(l.current()->players.count(), 2);
        ASSERT_EQ(l.add_session("Open", nullptr, 0, 4, 1, nullptr, 0), OK);
        // A missing password stays null and does not become an empty text.
        EXPECT_EQ(l.current()->password, nullptr);
        // Both sessions have key 0, so the key alone cannot tell them apart: the search starts at
        // the cursor, which the add left on "Open".
        ASSERT_EQ(l.remove(0), 1);  // from the cursor: the second session
        EXPECT_STREQ(l.current()->name, "Ridge");
        ASSERT_EQ(l.remove(0), 1);
        EXPECT_EQ(l.count(), 0);
    }
}

TEST(session_list, a_failed_password_copy_adds_nothing) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(64), 0);
    session_list l;
    l.set_pool(&pool);
    // Nodes and entries fall back to the heap once the fixed pool is full; the texts cannot.
    pool.flags = POOL_FIXED;
    // This leaves 6 bytes: "name" takes 5 with its terminator, while "password" would need 9, so
    // the failure comes after the first text has been copied.
    ASSERT_NE(pool.alloc(pool.free - 6), nullptr);
    EXPECT_EQ(l.add_session("name", nullptr, 0, 0, 0, "password", 0), OUT_OF_MEMORY);
    EXPECT_EQ(l.count(), 0);
    // No node may stay linked when its entry could not be completed.
    EXPECT_EQ(l.head_node(), nullptr);
}

TEST(session_list, sort_by_guid_orders_by_the_stored_parts) {
    session_list l;
    // Little-endian first part: bytes {0,1,0,0} are 256, {0xFF,0,0,0} are 255.
    const auto a = guid_bytes({0, 1, 0, 0}, 0);
    // b, c and d share the first number 255 and are told apart by the last byte, 0, 3 and 1. With
    // a at 256 the order is b, d, c, a, whereas comparing plain bytes would put a first.
    const auto b = guid_bytes({0xFF, 0, 0, 0}, 0);
    const auto c = guid_bytes({0xFF, 0, 0, 0}, 3);
    const auto d = guid_bytes({0xFF, 0, 0, 0}, 1);
    ASSERT_EQ(l.add_session("a", a.data(), 0, 0, 0, nullptr, 0), OK);
    ASSERT_EQ(l.add_session("b", b.data(), 0, 0, 0, nullptr, 0), OK);
    ASSERT_EQ(l.add_session("c", c.data(), 0, 0, 0, nullptr, 0), OK);
    ASSERT_EQ(l.add_session("d", d.data(), 0, 0, 0, nullptr, 0), OK);
    l.sort_by_guid();
    std::string order;
    // From the last entry the first next_name wraps to the head, so the loop reads from the start
    // wherever the sort left the cursor.
    ASSERT_EQ(l.go_to(-1), 1);
    for (int i = 0; i < l.count(); ++i) order += l.next_name();
    EXPECT_EQ(order, "bdca");

    session_list one;
    ASSERT_EQ(one.add_session("only", a.data(), 0, 0, 0, nullptr, 0), OK);
    one.sort_by_guid();
    EXPECT_STREQ(one.current()->name, "only");
    session_list none;
    // An empty list has no head to start from, and sorting must leave it empty.
    none.sort_by_guid();
    EXPECT_EQ(none.count(), 0);
}

TEST(guid, compare_and_equal) {
    struct guid_case {
        std::vector<uint8_t> a;
        std::vector<uint8_t> b;
        int32_t order;
    };
    // The first three parts are little-endian numbers of 4, 2 and 2 bytes, and the rest are
    // compared byte by byte. In the third case 0x01000000 is greater than 0x00FFFFFF, though its
    // first byte is smaller. The case of 0x80 against 0x7F needs unsigned bytes.
    const guid_case cases[] = {
        {guid_bytes({1}, 0), guid_bytes({1}, 0), 0},
        {guid_bytes({1}, 0), guid_bytes({2}, 0), -1},
        {guid_bytes({0, 0, 0, 1}, 0), guid_bytes({0xFF, 0xFF, 0xFF, 0}, 0),
         1},  // the high byte of the first number decides
        {guid_bytes({0, 0, 0, 0, 0, 1}, 0), guid_bytes({0, 0, 0, 0, 0xFF, 0}, 0),
         1},  // the second number is little-endian too
        {guid_bytes({0, 0, 0, 0, 0, 0, 0, 1}, 0), guid_bytes({0, 0, 0, 0, 0, 0, 0xFF, 0}, 0), 1},
        {guid_bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x80}, 0), guid_bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x7F}, 0), 1},
        {guid_bytes({}, 1), guid_bytes({}, 2), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guid_compare(c.a.data(), c.b.data()), c.order);
        // Exchanging the arguments must turn the sign round, or the order would depend on which
        // GUID is passed first.
        EXPECT_EQ(guid_compare(c.b.data(), c.a.data()), -c.order);
        EXPECT_EQ(guid_equal(c.a.data(), c.b.data()), c.order == 0 ? 1 : 0);
    }
    // Two null GUIDs are equal and null differs from a real one, so null must be sorted out before
    // any byte is read.
    EXPECT_EQ(guid_equal(nullptr, nullptr), 1);
    EXPECT_EQ(guid_equal(cases[0].a.data(), nullptr), 0);
}

TEST(hotspot_list, keeps_areas_in_order_with_their_fields) {
    hotspot_list l;
    // Only the address matters: the list keeps the pointer as given and does not need a real
    // picture.
    int picture = 0;
    ASSERT_EQ(l.add(40, 1, "Ford", 400, &picture), OK);
    ASSERT_EQ(l.add(50, 2, nullptr, 500), OK);
    ASSERT_EQ(l.go_to(-1), 1);
    EXPECT_EQ(l.current_key(), 50);
    EXPECT_EQ(l.current()->text, nullptr);
    // The key, 40, and the id, 1, are separate values, and find goes by the key.
    EXPECT_EQ(l.find(40), 1);
    EXPECT_EQ(l.current()->id, 1);
    EXPECT_STREQ(l.current()->text, "Ford");
    EXPECT_EQ(l.current()->value, 400);
    EXPECT_EQ(l.current()->picture, &picture);
    EXPECT_EQ(l.next()->value, 500);
}

