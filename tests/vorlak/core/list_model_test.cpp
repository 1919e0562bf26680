/** @file list_model_test.cpp The list against a plain vector model under seeded random operations. */
#include <gtest/gtest.h>

#include <vector>

#include "vorlak/core/list.h"
#include "vorlak/core/random.h"

using namespace vorlak;

namespace {

// Runs the real list and a simple vector model through the same random operations and compares
// them after each step. run_model draws a key and an operation, applies it to both sides and
// checks the returned value, then expect_matches walks the ring. Serial numbers are given out in
// the same order on both sides, which lets entries with equal keys be told apart. The seeds are
// fixed, so a failure can be repeated from the seed and step in its trace.
struct serial_entry : public virtual memory_object {
    int32_t serial = 0;
};

// Gives every entry a serial number so that entries can be followed through swaps and removals.
class serial_list : public list<serial_entry> {
public:
    serial_list() = default;
    explicit serial_list(memory_pool* pool) : list(pool) {}
    // The list is emptied here because the base destructor can no longer reach this class's
    // release_entry.
    ~serial_list() override { clear(); }

    // Starts at 1 and steps once per add, as next_serial in run_model does. The two must stay in
    // step, or every later comparison fails.
    int32_t next_serial = 1;
    int32_t released = 0;

protected:
    result copy_entry(serial_entry* entry) override {
        entry->serial = next_serial++;
        return OK;
    }
    void release_entry(serial_entry* entry) override {
        (void)entry;
        ++released;
    }
};

// Key and serial move together when two positions are swapped, as the key and entry of a node do.
struct model_item {
    int32_t key;
    int32_t serial;
};

struct model {
    std::vector<model_item> items;
    // Position in items, and 0 when the model is empty.
    int32_t cursor = 0;

    int32_t count() const { return static_cast<int32_t>(items.size()); }
    // Turns a position into an index from the start, or -1 when it is out of range. With 3 items,
    // -1 gives 2, -3 gives 0, and both -4 and 3 give -1.
    int32_t normalise(int32_t i) const {
        if (i >= 0) return i < count() ? i : -1;
        return -i > count() ? -1 : i + count();
    }
};

// Walks the ring and checks it against the model: links both ways, keys, entries, the
// cursor node's real position against the index.
void expect_matches(const serial_list& l, const model& m) {
    ASSERT_EQ(l.count(), m.count());
    // There is no ring to walk, and the last check below would read an item that does not exist.
    if (m.count() == 0) {
        ASSERT_EQ(l.head_node(), nullptr);
        ASSERT_EQ(l.current(), nullptr);
        ASSERT_EQ(l.current_key(), 0);
        return;
    }
    const auto* n = l.head_node();
    int32_t cursor_position = -1;
    for (int32_t i = 0; i < m.count(); ++i) {
        // Both directions are checked at each node, so an add or removal that mends only one of
        // the links is caught here.
        ASSERT_EQ(n->next->prev, n);
        ASSERT_EQ(n->prev->next, n);
        ASSERT_EQ(n->key, m.items[static_cast<size_t>(i)].key) << "position " << i;
        ASSERT_EQ(n->entry->serial, m.items[static_cast<size_t>(i)].serial) << "position " << i;
        // Found by address and not by key, since keys repeat. It stays -1, which no index matches,
        // if the cursor node is not in the ring.
        if (n == l.cursor_node()) cursor_position = i;
        n = n->next;
    }
    ASSERT_EQ(n, l.head_node()) << "the ring closes after count nodes";
    ASSERT_EQ(cursor_position, l.index()) << "index must be the cursor node's position";
    ASSERT_EQ(l.index(), m.cursor);
    ASSERT_EQ(l.current_key(), m.items[static_cast<size_t>(m.cursor)].key);
}

void run_model(uint32_t seed, memory_pool* pool) {
    random_generator rng;
    rng.seed(seed);
    serial_list l(pool);
    model m;
    int32_t next_serial = 1;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
        // Small keys so that duplicates and misses both happen often.
        const int32_t key = rng.range(0, 6);
        // Adding has three numbers and removing two, and a removal often misses, so the list tends
        // to grow between emptyings.
        const int32_t op = rng.range(0, 13);
        switch (op) {
            case 0:
            case 1:
            case 2: {
                ASSERT_EQ(l.add(key), OK);
                m.items.push_back({key, next_serial++});
                // An add goes to the end and takes the cursor along, wherever it was before.
                m.cursor = m.count() - 1;
                break;
            }
            case 3:
            case 4: {
                int32_t found = -1;
                // Removal searches from the cursor and wraps: with 4 items and the cursor at 2 it
                // looks at 2, 3, 0, 1. On an empty model the loop does not run, so nothing is
                // divided by zero.
                for (int32_t k = 0; k < m.count(); ++k) {
                    const int32_t at = (m.cursor + k) % m.count();
                    if (m.items[static_cast<size_t>(at)].key == key) {
                        found = at;
                        break;
                    }
                }
                ASSERT_EQ(l.remove(key), found >= 0 ? 1 : 0);
                if (found >= 0) {
                    m.items.erase(m.items.begin() + found);
                    // After the erase the follower stands at the same position. If the last item
                    // went, the follower is the head, 0.
                    m.cursor = m.count() == 0 ? 0 : (found < m.count() ? found : 0);
                }
                break;
            }
            case 5: {
                int32_t found = -1;
                for (int32_t k = 0; k < m.count() && found < 0; ++k) {
                    if (m.items[static_cast<size_t>(k)].key == key) found = k;
                }
                ASSERT_EQ(l.find(key), found >= 0 ? 1 : 0);
                // find starts at the head, unlike remove, and a miss also moves the cursor there.
                m.cursor = found >= 0 ? found : 0;
                break;
            }
            case 6: {
                int32_t n = 0;
                for (const auto& it : m.items) n += it.key == key ? 1 : 0;
                // Counting must not move the cursor, so the model's cursor stays as it is.
                ASSERT_EQ(l.count_key(key), n);
                break;
            }
            case 7: {
                // The range reaches past both ends so that refused positions occur too. A refusal
                // leaves the cursor alone.
                const int32_t i = rng.range(-m.count() - 2, m.count() + 2);
                const int32_t at = m.normalise(i);
                ASSERT_EQ(l.go_to(i), at >= 0 ? 1 : 0) << "go_to " << i;
                if (at >= 0) m.cursor = at;
                break;
            }
            case 8: {
                serial_entry* e = l.next();
                if (m.count() == 0) {
                    ASSERT_EQ(e, nullptr);
                } else {
                    m.cursor = (m.cursor + 1) % m.count();
                    ASSERT_EQ(e->serial, m.items[static_cast<size_t>(m.cursor)].serial);
                }
                break;
            }
            case 9: {
                const int32_t k = l.prev_key();
                if (m.count() == 0) {
                    ASSERT_EQ(k, 0);
                } else {
                    // Adding the count first keeps the value from going negative: from 0 with 3
                    // items, (0 + 3 - 1) % 3 is 2.
                    m.cursor = (m.cursor + m.count() - 1) % m.count();
                    ASSERT_EQ(k, m.items[static_cast<size_t>(m.cursor)].key);
                }
                break;
            }
            case 10:
            case 11: {
                const int32_t i = rng.range(-m.count() - 1, m.count() + 1);
                const int32_t j = rng.range(-m.count() - 1, m.count() + 1);
                const int32_t a = m.normalise(i);
                const int32_t b = m.normalise(j);
                ASSERT_EQ(l.swap(i, j), a >= 0 && b >= 0 ? 1 : 0) << "swap " << i << ", " << j;
                if (a >= 0 && b >= 0) {
                    std::swap(m.items[static_cast<size_t>(a)], m.items[static_cast<size_t>(b)]);
                    // The cursor ends on the second position given, even when both are the same.
                    // If either position is out of range nothing moves.
                    m.cursor = b;
                }
                break;
            }
            default: {
                // Emptying is rare so that the list also grows long.
                if (rng.range(0, 40) == 0) {
                    l.free_all();
                    m.items.clear();
                    m.cursor = 0;
                } else {
                    ASSERT_EQ(l.first(), m.count() > 0 ? 1 : 0);
                    if (m.count() > 0) m.cursor = 0;
                }
                break;
            }
        }
        expect_matches(l, m);
        // A failed ASSERT in expect_matches leaves only that function. Without this return the
        // remaining steps would go on with two sides that no longer agree.
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

TEST(list_model, heap_list_follows_the_model_for_several_seeds) {
    for (uint32_t seed : {1u, 2u, 77u, 4242u, 0xC0FFEEu}) {
        run_model(seed, nullptr);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(list_model, pooled_list_follows_the_model) {
    for (uint32_t seed : {5u, 31337u}) {
        // Each seed gets a fresh pool, which outlives the list because that one ends inside
        // run_model.
        memory_pool pool;
        // Small for the hundreds of adds in a run, so the nodes outgrow the first block.
        ASSERT_EQ(pool.reserve(4096), 0);
        run_model(seed, &pool);
        if (testing::Test::HasFatalFailure()) return;
    }
}
