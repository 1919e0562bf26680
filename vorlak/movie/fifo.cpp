/** @file fifo.cpp The frame queue's entries and data blocks. */
#include "vorlak/movie/fifo.h"

#include <cstring>
#include <new>

namespace vorlak {

// Queues frames in arrival order as a linked list in which each entry owns its data block. add
// links at the tail, peek looks at the head without taking it, and remove_head frees it, so a
// pointer got from add or peek is valid only until its entry is removed.
void fifo::init(int32_t capacity) {
    clear();
    capacity_ = capacity;
}

void fifo::clear() {
    while (head_ != nullptr) remove_head();
}

result fifo::add(uint8_t** out, size_t size, int32_t frame, uint32_t flags) {
    if (out == nullptr) return INVALID_PARAM;
    *out = nullptr;
    if (full()) return FIFO_FULL;
    auto* e = new (std::nothrow) entry{frame, flags, nullptr, size, nullptr};
    if (e == nullptr) return OUT_OF_MEMORY;
    if (size > 0) {
        e->data = new (std::nothrow) uint8_t[size];
        if (e->data == nullptr) {
            delete e;
            return OUT_OF_MEMORY;
        }
    }
    // The entry is linked only once its block exists, so a failed allocation leaves the queue as
    // it was.
    if (tail_ != nullptr)
        tail_->next = e;
    else
        head_ = e;
    tail_ = e;
    ++count_;
    *out = e->data;
    return OK;
}

result fifo::add_copy(const uint8_t* data, size_t size, int32_t frame, uint32_t flags) {
    uint8_t* block = nullptr;
    const result r = add(&block, size, frame, flags);
    if (r == OK && size > 0 && data != nullptr) std::memcpy(block, data, size);
    return r;
}

const uint8_t* fifo::peek(size_t* size, int32_t* frame, uint32_t* flags) const {
    // The outputs stay unwritten for an empty queue; count() tells that case from a frame without
    // data.
    if (head_ == nullptr) return nullptr;
    if (size != nullptr) *size = head_->size;
    if (frame != nullptr) *frame = head_->frame;
    if (flags != nullptr) *flags = head_->flags;
    return head_->data;
}

void fifo::remove_head() {
    entry* e = head_;
    if (e == nullptr) return;
    head_ = e->next;
    // A tail_ left behind would make the next add write into the freed entry.
    if (head_ == nullptr) tail_ = nullptr;
    delete[] e->data;
    delete e;
    --count_;
}

}  // namespace vorlak
