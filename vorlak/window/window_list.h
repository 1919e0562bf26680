/** @file window_list.h A window's focus order: a ring of window pointers with a cursor on the focused one. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

class window;

/**
 * A plain keyed ring whose keys are window pointers and whose entries carry nothing. The cursor
 * (a node and its index) marks the focused window; the index always tells the real position of
 * the cursor node counted from the head.
 */
class window_list {
public:
    window_list() = default;
    ~window_list() { clear(); }
    window_list(const window_list&) = delete;
    window_list& operator=(const window_list&) = delete;

    /// Appends at the tail and puts the cursor on it; OUT_OF_MEMORY when no node can be had.
    result add(window* w);
    /// Unlinks the first node holding `w`, searching from the cursor round the ring; the cursor
    /// goes to the node after it (the head when the tail went). 1 when a node went, 0 when none.
    int32_t remove(window* w);
    /// Cursor on the first node holding `w` from the head: 1; 0 (cursor untouched) when absent.
    int32_t find(window* w);
    /// Whether `w` is in the list; the cursor does not move.
    bool contains(const window* w) const;
    /// Cursor to an index, a negative one counting from the end (-1 the last); 1, or 0 when out
    /// of range (the cursor stays).
    int32_t go_to(int32_t index);
    /// Cursor one on (after the last comes the head); the window there, null when empty.
    window* next();
    /// The window under the cursor, null when empty.
    window* current() const;
    /// The window at an index (negative counts from the end), null out of range; no cursor move.
    window* at(int32_t index) const;
    int32_t index() const { return cursor_index_; }
    int32_t count() const { return count_; }
    /// Frees every node.
    void clear();

private:
    struct node {
        window* key;
        node* next;
        node* prev;
    };
    int32_t normalise(int32_t index) const;
    node* node_at(int32_t index) const;

    node* head_ = nullptr;
    node* cursor_ = nullptr;
    int32_t count_ = 0;
    int32_t cursor_index_ = 0;
};

}  // namespace vorlak
