/** @file message_fifo.cpp The network's message queue. */
#include "vorlak/net/message_fifo.h"

#include <cstring>
#include <new>

namespace vorlak {

// Holds messages in a singly linked list, oldest additions at first_ and newest at last_, with
// count_ kept in step. add() and add_first() build a node here with its own copy of the bytes. The
// take and remove calls go through find() and take_node(), which reports the message, unlinks it
// and frees it. The peek calls use the same find() and report() but leave the node queued. An
// empty queue has both end pointers null, and the adding methods depend on that.
message_node* message_fifo::make(const void* data, int32_t size, uint32_t player, uint32_t sequence, int32_t value) {
    auto* n = new (std::nothrow) message_node;
    if (n == nullptr) return nullptr;
    if (size > 0) {
        // The trailing parentheses zero the block, so a size given without data yields a message
        // of zeros.
        n->data = new (std::nothrow) uint8_t[static_cast<size_t>(size)]();
        if (n->data == nullptr) {
            delete n;
            return nullptr;
        }
        if (data != nullptr) std::memcpy(n->data, data, static_cast<size_t>(size));
        n->size = size;
    }
    n->player_id = player;
    n->sequence = sequence;
    n->value = value;
    return n;
}

result message_fifo::add(const void* data, int32_t size, uint32_t player, uint32_t sequence, int32_t value) {
    message_node* n = make(data, size, player, sequence, value);
    if (n == nullptr) return OUT_OF_MEMORY;
    if (last_ == nullptr) first_ = n;
    else last_->next = n;
    last_ = n;
    ++count_;
    return OK;
}

result message_fifo::add_first(const void* data, int32_t size, uint32_t player, uint32_t sequence, int32_t value) {
    message_node* n = make(data, size, player, sequence, value);
    if (n == nullptr) return OUT_OF_MEMORY;
    // The new node must point at the old front before first_ moves, or the rest of the queue would
    // be lost.
    n->next = first_;
    first_ = n;
    // In an empty queue the new node is the back as well, and a later add() links behind it.
    if (last_ == nullptr) last_ = n;
    ++count_;
    return OK;
}

// Searches from the front, so the first match in queue order wins. A criterion whose bit is
// missing from `how` accepts any node. `before` receives the preceding node, or null for the front
// one, and is left untouched when nothing matches.
message_node* message_fifo::find(match how, uint32_t player, uint32_t sequence, message_node** before) const {
    message_node* prev = nullptr;
    for (message_node* n = first_; n != nullptr; prev = n, n = n->next) {
        const bool player_ok = (how & BY_PLAYER) == 0 || n->player_id == player;
        const bool sequence_ok = (how & BY_SEQUENCE) == 0 || n->sequence == sequence;
        if (player_ok && sequence_ok) {
            if (before) *before = prev;
            return n;
        }
    }
    return nullptr;
}

// No capacity is passed, so `buffer` must have room for the whole message. Any output may be null:
// a peek with a null buffer can fetch the size before the caller provides the memory.
int32_t message_fifo::report(const message_node* n, void* buffer, uint32_t* out_player, uint32_t* out_sequence,
                             int32_t* out_size) {
    if (buffer != nullptr && n->data != nullptr) std::memcpy(buffer, n->data, static_cast<size_t>(n->size));
    if (out_player) *out_player = n->player_id;
    if (out_sequence) *out_sequence = n->sequence;
    if (out_size) *out_size = n->size;
    return n->value;
}

// Returns 0 and leaves the outputs untouched when there is no node, which looks the same as a
// message whose value is 0. A null buffer still removes the message.
int32_t message_fifo::take_node(message_node* n, message_node* before, void* buffer, uint32_t* out_player,
                                uint32_t* out_sequence, int32_t* out_size) {
    if (n == nullptr) return 0;
    // The report has to come first, since the node and its data are freed below.
    const int32_t value = report(n, buffer, out_player, out_sequence, out_size);
    if (before == nullptr) first_ = n->next;
    else before->next = n->next;
    // Taking the only node leaves both ends null, the empty state that add() tests for.
    if (last_ == n) last_ = before;
    --count_;
    delete[] n->data;
    delete n;
    return value;
}

int32_t message_fifo::remove_match(void* buffer, uint32_t player, uint32_t sequence, int32_t* out_size) {
    message_node* before = nullptr;
    message_node* n = find(BY_BOTH, player, sequence, &before);
    return take_node(n, before, buffer, nullptr, nullptr, out_size);
}

int32_t message_fifo::take_by_player(void* buffer, uint32_t player, uint32_t* out_sequence, int32_t* out_size) {
    message_node* before = nullptr;
    message_node* n = find(BY_PLAYER, player, 0, &before);
    return take_node(n, before, buffer, nullptr, out_sequence, out_size);
}

int32_t message_fifo::take_by_sequence(void* buffer, uint32_t* out_player, uint32_t sequence, int32_t* out_size) {
    message_node* before = nullptr;
    message_node* n = find(BY_SEQUENCE, 0, sequence, &before);
    return take_node(n, before, buffer, out_player, nullptr, out_size);
}

int32_t message_fifo::take_first(void* buffer, uint32_t* out_player, uint32_t* out_sequence, int32_t* out_size) {
    // The front node has no predecessor, and take_node() copes with an empty queue.
    return take_node(first_, nullptr, buffer, out_player, out_sequence, out_size);
}

int32_t message_fifo::peek_match(void* buffer, uint32_t player, uint32_t sequence, int32_t* out_size) const {
    const message_node* n = find(BY_BOTH, player, sequence, nullptr);
    return n != nullptr ? report(n, buffer, nullptr, nullptr, out_size) : 0;
}

int32_t message_fifo::peek_by_player(void* buffer, uint32_t player, uint32_t* out_sequence, int32_t* out_size) const {
    const message_node* n = find(BY_PLAYER, player, 0, nullptr);
    return n != nullptr ? report(n, buffer, nullptr, out_sequence, out_size) : 0;
}

int32_t message_fifo::peek_by_sequence(void* buffer, uint32_t* out_player, uint32_t sequence, int32_t* out_size) const {
    const message_node* n = find(BY_SEQUENCE, 0, sequence, nullptr);
    return n != nullptr ? report(n, buffer, out_player, nullptr, out_size) : 0;
}

int32_t message_fifo::peek_first(void* buffer, uint32_t* out_player, uint32_t* out_sequence, int32_t* out_size) const {
    return first_ != nullptr ? report(first_, buffer, out_player, out_sequence, out_size) : 0;
}

void message_fifo::clear() {
    while (first_ != nullptr) {
        // The link is saved before its node is deleted.
        message_node* next = first_->next;
        delete[] first_->data;
        delete first_;
        first_ = next;
    }
    // A stale last_ would make the next add() write into a freed node.
    last_ = nullptr;
    count_ = 0;
}

}  // namespace vorlak
