/** @file list.h The library's keyed list: a ring of (key, entry) nodes with a cursor. */
#pragma once
#include <cstdint>

#include "vorlak/core/memory.h"
#include "vorlak/core/result.h"

namespace vorlak {

/// One node of a list's ring. The last node's next is the head, the head's prev the last node.
template <class Entry, class Key = int32_t>
struct list_node : public virtual memory_object {
    Key key{};
    Entry* entry = nullptr;
    list_node* next = nullptr;
    list_node* prev = nullptr;
};

/**
 * A circular doubly-linked list of (key, entry) nodes with a cursor (a current node and its
 * position). Derived lists keep "pending" fields, set them, and call add(key); add creates the
 * entry and lets copy_entry fill it from the pending fields. release_entry frees what an entry
 * owns just before the entry goes. Nodes and entries come from node_pool() or the heap.
 *
 * Entries derive virtually from memory_object. A derived list whose release_entry frees
 * something must call clear() in its own destructor: by the time this base destructor runs,
 * the derived release_entry is gone.
 */
template <class Entry, class Key = int32_t>
class list : public virtual memory_object {
public:
    using node = list_node<Entry, Key>;
    using key_type = Key;
    using entry_type = Entry;

    list() = default;
    explicit list(memory_pool* pool) : pool_of_nodes(pool) {}
    ~list() override { free_all(); }
    list(const list&) = delete;
    list& operator=(const list&) = delete;

    /// Appends a node with a new entry at the end; cursor on it. 0, or OUT_OF_MEMORY when the
    /// node, the entry or the entry's copy cannot be had (the list is then unchanged).
    result add(Key key) {
        memory_pool* pool = node_pool();
        node* n = new (pool) node;
        if (n == nullptr) return OUT_OF_MEMORY;
        Entry* e = new (pool) Entry;
        if (e == nullptr) {
            delete n;
            return OUT_OF_MEMORY;
        }
        n->key = key;
        n->entry = e;
        if (copy_entry(e) != OK) {
            release_entry(e);
            delete e;
            delete n;
            return OUT_OF_MEMORY;
        }
        if (head == nullptr) {
            n->next = n->prev = n;
            head = n;
        } else {
            node* last = head->prev;
            n->prev = last;
            n->next = head;
            last->next = n;
            head->prev = n;
        }
        current_node = n;
        cursor_index = node_count;
        ++node_count;
        return OK;
    }

    /// Removes the first node with `key`, searching from the cursor onwards round the ring;
    /// the cursor goes to the node that followed it. 1 when a node went, 0 when none matched.
    int32_t remove(Key key) {
        if (node_count == 0) return 0;
        node* n = current_node;
        int32_t pos = cursor_index;
        for (int32_t seen = 0; seen < node_count; ++seen) {
            if (n->key == key) {
                unlink_and_delete(n, pos);
                return 1;
            }
            n = n->next;
            pos = pos + 1 == node_count ? 0 : pos + 1;
        }
        return 0;
    }

    /// Removes every node.
    void free_all() {
        node* n = head;
        for (int32_t i = 0; i < node_count; ++i) {
            node* following = n->next;
            destroy(n);
            n = following;
        }
        head = current_node = nullptr;
        node_count = cursor_index = 0;
    }
    result clear() {
        free_all();
        return OK;
    }
    /// Empties the list, then takes nodes (and copied texts) from `pool`, or the heap for none.
    void set_pool(memory_pool* pool) {
        clear();
        pool_of_nodes = pool;
    }

    /// 1 and cursor on the first node with `key` from the head; 0 and cursor on the head when none.
    int32_t find(Key key) {
        node* n = head;
        for (int32_t i = 0; i < node_count; ++i, n = n->next) {
            if (n->key == key) {
                current_node = n;
                cursor_index = i;
                return 1;
            }
        }
        current_node = head;
        cursor_index = 0;
        return 0;
    }

    /// Number of nodes with `key`; the cursor does not move.
    int32_t count_key(Key key) const {
        int32_t found = 0;
        const node* n = head;
        for (int32_t i = 0; i < node_count; ++i, n = n->next) found += n->key == key ? 1 : 0;
        return found;
    }

    /// Cursor to position i; negative i counts from the end (-1 = last). 1, or 0 when out of range.
    int32_t go_to(int32_t i) {
        const int32_t at = normalise(i);
        if (at < 0) return 0;
        current_node = node_at(at);
        cursor_index = at;
        return 1;
    }
    int32_t first() { return go_to(0); }

    /// Cursor one node on (after the last comes the head); the entry there, none when empty.
    Entry* next() {
        if (node_count == 0) return nullptr;
        step_forward();
        return current_node->entry;
    }
    /// Cursor one node back (before the head comes the last); the entry there, none when empty.
    Entry* prev() {
        if (node_count == 0) return nullptr;
        step_back();
        return current_node->entry;
    }
    Key next_key() {
        if (node_count == 0) return Key{};
        step_forward();
        return current_node->key;
    }
    Key prev_key() {
        if (node_count == 0) return Key{};
        step_back();
        return current_node->key;
    }

    Entry* current() const { return node_count == 0 ? nullptr : current_node->entry; }
    Key current_key() const { return node_count == 0 ? Key{} : current_node->key; }
    int32_t index() const { return cursor_index; }
    int32_t count() const { return node_count; }

    /// Exchanges key and entry of the nodes at positions i and j (negative counts from the end);
    /// the cursor ends on position j. 1, or 0 when either is out of range.
    int32_t swap(int32_t i, int32_t j) {
        const int32_t a = normalise(i);
        const int32_t b = normalise(j);
        if (a < 0 || b < 0) return 0;
        node* na = node_at(a);
        node* nb = node_at(b);
        const Key k = na->key;
        na->key = nb->key;
        nb->key = k;
        Entry* e = na->entry;
        na->entry = nb->entry;
        nb->entry = e;
        current_node = nb;
        cursor_index = b;
        return 1;
    }

    /// Where nodes come from: the node pool when set, else the pool the list itself lives in,
    /// else none (the heap).
    memory_pool* node_pool() const { return pool_of_nodes != nullptr ? pool_of_nodes : pool(); }
    /// The node pool as set, without the fall-back to the list's own pool. Copied texts follow it.
    memory_pool* text_pool() const { return pool_of_nodes; }

    /// For inspection: the head and the cursor node (none when empty).
    const node* head_node() const { return head; }
    const node* cursor_node() const { return current_node; }

protected:
    /// Fills a fresh entry from the derived list's pending fields. 0, or a failure code.
    virtual result copy_entry(Entry* entry) {
        (void)entry;
        return OK;
    }
    /// Frees what the entry owns, just before it is deleted.
    virtual void release_entry(Entry* entry) { (void)entry; }

private:
    // Position i as a node position 0..count-1, or -1 when out of range.
    int32_t normalise(int32_t i) const {
        if (i >= 0) return i < node_count ? i : -1;
        if (i == INT32_MIN || -i > node_count) return -1;
        return i + node_count;
    }
    node* node_at(int32_t at) const {
        node* n = head;
        if (at <= node_count / 2) {
            for (int32_t k = 0; k < at; ++k) n = n->next;
        } else {
            for (int32_t k = node_count; k > at; --k) n = n->prev;
        }
        return n;
    }
    void step_forward() {
        current_node = current_node->next;
        cursor_index = cursor_index + 1 == node_count ? 0 : cursor_index + 1;
    }
    void step_back() {
        current_node = current_node->prev;
        cursor_index = cursor_index == 0 ? node_count - 1 : cursor_index - 1;
    }
    void destroy(node* n) {
        release_entry(n->entry);
        delete n->entry;
        delete n;
    }
    // Unlinks node n found at position pos; the cursor takes the node after it.
    void unlink_and_delete(node* n, int32_t pos) {
        --node_count;
        if (node_count == 0) {
            head = current_node = nullptr;
            cursor_index = 0;
        } else {
            n->prev->next = n->next;
            n->next->prev = n->prev;
            if (n == head) head = n->next;
            current_node = n->next;
            cursor_index = pos < node_count ? pos : 0;
        }
        destroy(n);
    }

    node* head = nullptr;
    node* current_node = nullptr;
    int32_t node_count = 0;
    int32_t cursor_index = 0;
    memory_pool* pool_of_nodes = nullptr;
};

}  // namespace vorlak
