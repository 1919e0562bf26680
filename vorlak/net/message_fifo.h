/** @file message_fifo.h The network's singly linked message queue: received messages and the
 *  no-wait sends that await their acknowledgement. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

/// One queued message: data is a heap copy (none for size 0).
struct message_node {
    uint32_t sequence = 0;
    uint32_t player_id = 0;
    int32_t value = 0;
    uint8_t* data = nullptr;
    int32_t size = 0;
    message_node* next = nullptr;
};

/**
 * Takes copy the node's data into the buffer (when one is given), report its size, then free
 * the node; peeks copy without removing. Both return the node's value, or 0 when no node
 * matched (so a node whose value is 0 looks like a miss, yet a take still removes it). Out
 * arguments and the buffer may be none; on a miss they stay untouched.
 */
class message_fifo {
public:
    message_fifo() = default;
    ~message_fifo() { clear(); }
    message_fifo(const message_fifo&) = delete;
    message_fifo& operator=(const message_fifo&) = delete;

    /// Appends a node; a size above 0 gets a copy of that many bytes (zeros without data).
    /// 0, or OUT_OF_MEMORY (queue unchanged).
    result add(const void* data, int32_t size, uint32_t player, uint32_t sequence, int32_t value);
    result add_first(const void* data, int32_t size, uint32_t player, uint32_t sequence, int32_t value);
    result add_pending(uint32_t player, uint32_t sequence, uint32_t time) {
        return add(nullptr, 0, player, sequence, static_cast<int32_t>(time));
    }

    int32_t remove_match(void* buffer, uint32_t player, uint32_t sequence, int32_t* out_size);
    int32_t take_by_player(void* buffer, uint32_t player, uint32_t* out_sequence, int32_t* out_size);
    int32_t take_by_sequence(void* buffer, uint32_t* out_player, uint32_t sequence, int32_t* out_size);
    int32_t take_first(void* buffer, uint32_t* out_player, uint32_t* out_sequence, int32_t* out_size);
    int32_t peek_match(void* buffer, uint32_t player, uint32_t sequence, int32_t* out_size) const;
    int32_t peek_by_player(void* buffer, uint32_t player, uint32_t* out_sequence, int32_t* out_size) const;
    int32_t peek_by_sequence(void* buffer, uint32_t* out_player, uint32_t sequence, int32_t* out_size) const;
    int32_t peek_first(void* buffer, uint32_t* out_player, uint32_t* out_sequence, int32_t* out_size) const;

    int32_t take_from(void* buffer, uint32_t player, int32_t* out_size) {
        return take_by_player(buffer, player, nullptr, out_size);
    }
    int32_t take(void* buffer, uint32_t* out_player, int32_t* out_size) {
        return take_first(buffer, out_player, nullptr, out_size);
    }
    int32_t peek_from(void* buffer, uint32_t player, int32_t* out_size) const {
        return peek_by_player(buffer, player, nullptr, out_size);
    }
    int32_t peek(void* buffer, uint32_t* out_player, int32_t* out_size) const {
        return peek_first(buffer, out_player, nullptr, out_size);
    }

    /// Frees every node and its data.
    void clear();

    int32_t count() const { return count_; }
    const message_node* first_node() const { return first_; }
    const message_node* last_node() const { return last_; }

private:
    enum match : uint8_t { ANY = 0, BY_PLAYER = 1, BY_SEQUENCE = 2, BY_BOTH = 3 };
    message_node* find(match how, uint32_t player, uint32_t sequence, message_node** before) const;
    int32_t take_node(message_node* n, message_node* before, void* buffer, uint32_t* out_player,
                      uint32_t* out_sequence, int32_t* out_size);
    static int32_t report(const message_node* n, void* buffer, uint32_t* out_player, uint32_t* out_sequence,
                          int32_t* out_size);
    message_node* make(const void* data, int32_t size, uint32_t player, uint32_t sequence, int32_t value);

    message_node* first_ = nullptr;
    message_node* last_ = nullptr;
    int32_t count_ = 0;
};

}  // namespace vorlak
