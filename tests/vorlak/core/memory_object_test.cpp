/** @file memory_object_test.cpp Where memory objects land, what they know of it, and how they go. */
#include <gtest/gtest.h>

#include "vorlak/core/memory.h"

using namespace vorlak;

namespace {

int destroyed = 0;

struct probe : public virtual memory_object {
    int32_t a = 1;
    int64_t b = 2;
    ~probe() override { ++destroyed; }
};

// Reports the pool of an object made on the stack while another allocation waits for its
// constructor: such an object was not allocated by us and must not take that pool.
memory_pool* pool_of_a_stack_object() {
    probe local;
    return local.pool();
}

probe* heap_probe() {
    return new probe;
}

probe* pool_probe(memory_pool* pool) {
    return new (pool) probe;
}

struct holder : public virtual memory_object {
    explicit holder(probe* c) : child(c) {}
    explicit holder(memory_pool* seen) : stack_pool(seen) {}
    ~holder() override { delete child; }
    probe* child = nullptr;
    memory_pool* stack_pool = nullptr;
};

// Members and initializers that allocate on their own after the base took the pool.
struct owner : public virtual memory_object {
    probe member;
    probe* made = new probe;
    ~owner() override { delete made; }
};

}  // namespace

TEST(memory_object, placed_in_a_pool_it_knows_its_pool_and_moves_the_cursor) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    uint8_t* before = pool.next_free;
    probe* p = new (&pool) probe;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pool(), &pool);
    EXPECT_TRUE(pool.contains(p));
    EXPECT_GE(pool.next_free - before, static_cast<ptrdiff_t>(sizeof(probe)));
    EXPECT_EQ(p->a, 1);
    delete p;
}

TEST(memory_object, deleting_a_pool_object_runs_destructors_and_leaves_the_pool_alone) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    probe* p = new (&pool) probe;
    uint8_t* cursor = pool.next_free;
    const int64_t free = pool.free;
    destroyed = 0;
    delete p;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.next_free, cursor);
    EXPECT_EQ(pool.free, free);
}

TEST(memory_object, a_full_fixed_pool_sends_the_object_to_the_heap) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(8), 0);
    pool.flags = POOL_FIXED;
    probe* p = new (&pool) probe;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pool(), nullptr);
    EXPECT_FALSE(pool.contains(p));
    EXPECT_EQ(pool.free, 8);
    destroyed = 0;
    delete p;  // freed to the heap: the leak checker would report it otherwise
    EXPECT_EQ(destroyed, 1);
}

TEST(memory_object, heap_objects_and_objects_without_a_pool_report_none) {
    probe* p = new probe;
    EXPECT_EQ(p->pool(), nullptr);
    probe* q = new (static_cast<memory_pool*>(nullptr)) probe;
    EXPECT_EQ(q->pool(), nullptr);
    delete p;
    delete q;
    probe on_stack;
    EXPECT_EQ(on_stack.pool(), nullptr);
}

TEST(memory_object, the_pool_survives_constructor_arguments_that_allocate) {
    memory_pool pool;
    memory_pool other;
    ASSERT_EQ(pool.reserve(4096), 0);
    ASSERT_EQ(other.reserve(4096), 0);

    // The argument is evaluated after the holder's memory was taken from the pool.
    holder* h = new (&pool) holder(heap_probe());
    EXPECT_EQ(h->pool(), &pool);
    EXPECT_EQ(h->child->pool(), nullptr);
    delete h;

    holder* g = new holder(pool_probe(&other));
    EXPECT_EQ(g->pool(), nullptr);
    EXPECT_EQ(g->child->pool(), &other);
    delete g;

    holder* s = new (&pool) holder(pool_of_a_stack_object());
    EXPECT_EQ(s->stack_pool, nullptr);
    EXPECT_EQ(s->pool(), &pool);
    delete s;
}

TEST(memory_object, members_and_initializers_do_not_take_the_owners_pool) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    owner* o = new (&pool) owner;
    EXPECT_EQ(o->pool(), &pool);
    EXPECT_EQ(o->member.pool(), nullptr);
    EXPECT_EQ(o->made->pool(), nullptr);
    destroyed = 0;
    delete o;
    EXPECT_EQ(destroyed, 2);

    // And a heap owner after a pool owner still frees its heap child.
    owner* h = new owner;
    EXPECT_EQ(h->pool(), nullptr);
    delete h;
}

TEST(memory_object, deleting_a_heap_object_after_a_pool_object_frees_it) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    probe* in_pool = new (&pool) probe;
    probe* on_heap = new probe;
    delete in_pool;
    delete on_heap;  // must not inherit the pool of the previous deletion (leak otherwise)
    probe* again = new (&pool) probe;
    EXPECT_EQ(again->pool(), &pool);
    delete again;
}

TEST(memory_object, a_copy_is_a_new_object_with_its_own_placement) {
    memory_pool pool;
    ASSERT_EQ(pool.reserve(4096), 0);
    probe* original = new (&pool) probe;
    probe copy(*original);
    EXPECT_EQ(copy.pool(), nullptr);
    probe* heap_copy = new probe(*original);
    EXPECT_EQ(heap_copy->pool(), nullptr);
    *heap_copy = *original;
    EXPECT_EQ(heap_copy->pool(), nullptr);
    delete heap_copy;
    delete original;
}
