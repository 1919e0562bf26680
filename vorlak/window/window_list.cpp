/** @file window_list.cpp The focus-order ring of window pointers. */
#include "vorlak/window/window_list.h"

#include <new>

namespace vorlak {

// Keeps window pointers in a circular doubly linked ring whose cursor is held twice, as a node and
// as its index from head_. Operations that move the cursor set both together, so index() needs no
// walk. The ring has no null end, so walks are bounded by count_ or by an index already checked
// against it. The list owns its nodes but not the windows, and add does not look for duplicates.
result window_list::add(window* w) {
    node* n = new (std::nothrow) node{w, nullptr, nullptr};
    if (n == nullptr) return OUT_OF_MEMORY;
    if (head_ == nullptr) {
        n->next = n->prev = n;
        head_ = n;
    } else {
        node* last = head_->prev;
        n->prev = last;
        n->next = head_;
        last->next = n;
        head_->prev = n;
    }
    cursor_ = n;
    cursor_index_ = count_;
    ++count_;
    return OK;
}

int32_t window_list::remove(window* w) {
    if (count_ == 0) return 0;
    node* n = cursor_;
    int32_t pos = cursor_index_;
    for (int32_t seen = 0; seen < count_; ++seen) {
        if (n->key == w) {
            // The count drops before the index is settled. Removing index 2 of 3 leaves count_ at
            // 2, so pos 2 is out of range and the index becomes 0, matching the cursor on the
            // head.
            --count_;
            if (count_ == 0) {
                head_ = cursor_ = nullptr;
                cursor_index_ = 0;
            } else {
                n->prev->next = n->next;
                n->next->prev = n->prev;
                if (n == head_) head_ = n->next;
                cursor_ = n->next;
                // The follower now sits where the removed node was, unless the tail went and
                // the cursor wrapped to the head.
                cursor_index_ = pos < count_ ? pos : 0;
            }
            delete n;
            return 1;
        }
        n = n->next;
        pos = pos + 1 == count_ ? 0 : pos + 1;
    }
    return 0;
}

int32_t window_list::find(window* w) {
    node* n = head_;
    for (int32_t i = 0; i < count_; ++i, n = n->next) {
        if (n->key == w) {
            cursor_ = n;
            cursor_index_ = i;
            return 1;
        }
    }
    return 0;
}

bool window_list::contains(const window* w) const {
    const node* n = head_;
    for (int32_t i = 0; i < count_; ++i, n = n->next)
        if (n->key == w) return true;
    return false;
}

// With three entries, -1 gives 2 and -3 gives 0, while 3 and -4 give -1. An empty list rejects any
// index, which keeps node_at from walking a null head.
int32_t window_list::normalise(int32_t index) const {
    if (index >= 0) return index < count_ ? index : -1;
    if (index < -count_) return -1;
    return index + count_;
}

window_list::node* window_list::node_at(int32_t index) const {
    node* n = head_;
    for (int32_t k = 0; k < index; ++k) n = n->next;
    return n;
}

int32_t window_list::go_to(int32_t index) {
    const int32_t at = normalise(index);
    if (at < 0) return 0;
    cursor_ = node_at(at);
    cursor_index_ = at;
    return 1;
}

window* window_list::next() {
    if (count_ == 0) return nullptr;
    cursor_ = cursor_->next;
    cursor_index_ = cursor_index_ + 1 == count_ ? 0 : cursor_index_ + 1;
    return cursor_->key;
}

window* window_list::current() const { return count_ == 0 ? nullptr : cursor_->key; }

window* window_list::at(int32_t index) const {
    const int32_t i = normalise(index);
    return i < 0 ? nullptr : node_at(i)->key;
}

void window_list::clear() {
    node* n = head_;
    for (int32_t i = 0; i < count_; ++i) {
        // The link is read before the node that holds it is freed.
        node* following = n->next;
        delete n;
        n = following;
    }
    head_ = cursor_ = nullptr;
    count_ = cursor_index_ = 0;
}

}  // namespace vorlak
