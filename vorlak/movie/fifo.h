/** @file fifo.h The movie's bounded queue of read but undecoded frames. */
#pragma once
#include <cstddef>
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

/// Entry flag: a frame without data (the picture before it stays).
constexpr uint32_t FIFO_STILL = 1;
/// fifo::add when the queue is full.
constexpr result FIFO_FULL = 20;

/// A singly linked queue of frames, each with its own data block.
class fifo {
public:
    /// capacity -1: unlimited.
    explicit fifo(int32_t capacity = -1) : capacity_(capacity) {}
    ~fifo() { clear(); }
    fifo(const fifo&) = delete;
    fifo& operator=(const fifo&) = delete;

    /// Empties the queue and sets its capacity.
    void init(int32_t capacity);
    /// Frees every entry and its data.
    void clear();
    /// A new tail entry with a block of `size` bytes for the caller to fill (`*out`; null for
    /// size 0). INVALID_PARAM for a null out, FIFO_FULL, OUT_OF_MEMORY.
    result add(uint8_t** out, size_t size, int32_t frame, uint32_t flags);
    /// The same, copying `data` into the new block.
    result add_copy(const uint8_t* data, size_t size, int32_t frame, uint32_t flags);
    /// The head's data (null when empty or without data), its size, frame number and flags.
    const uint8_t* peek(size_t* size, int32_t* frame, uint32_t* flags) const;
    void remove_head();
    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    bool full() const { return capacity_ >= 0 && count_ >= capacity_; }

private:
    struct entry {
        int32_t frame;
        uint32_t flags;
        uint8_t* data;
        size_t size;
        entry* next;
    };
    entry* head_ = nullptr;
    entry* tail_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_;
};

}  // namespace vorlak
