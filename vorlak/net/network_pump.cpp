/** @file network_pump.cpp The receive pump (acknowledgements, duplicates, system messages,
 *  the receive queue) and the receive operations.
 *
 * Rules of this pump beyond the envelope: envelopes shorter than 12 bytes, of an unknown type
 * or too large for the buffer are dropped; the receive queue is bounded, and a guaranteed
 * message that finds it full is neither queued nor acknowledged, so its sender resends.
 * Duplicates are told apart by a window of the last 256 sequence numbers per sender in serial
 * arithmetic, so a resend overtaken by a later message is still new and numbers may wrap.
 * The window moves ahead at most MAX_AHEAD past the newest number the sender has shown
 * (acknowledged or plain: it numbers everything it sends in one sequence); a number beyond
 * that would move it past every real message still to come, so it is neither queued nor
 * acknowledged, and its resend gets in once the sender's traffic has caught up with it.
 * A message that names one before it (a late player's outbox, several out at once) is taken
 * only once that one was: until then it is neither queued nor acknowledged, and its next copy
 * gets in, so the sender's messages are taken in its order however the line mixes them.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "plat/clock.h"
#include "plat/net.h"
#include "vorlak/net/envelope.h"
#include "vorlak/net/net_logs.h"
#include "vorlak/net/network.h"

namespace vorlak {

namespace {
constexpr int32_t WINDOW_BITS = static_cast<int32_t>(RECEIVE_WINDOW);
/// As far as a number may lie past the newest one the sender has shown, as the platform
/// bounds its own window.
constexpr int32_t MAX_AHEAD = 4096;

/// The newer of two numbers in serial arithmetic.
uint32_t newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(b - a) > 0 ? b : a; }
}  // namespace

void network::note_heard(uint32_t player, uint32_t seq) {
    dup_window& w = windows_[player];
    w.heard = w.heard_any ? newer(w.heard, seq) : seq;
    w.heard_any = true;
}

bool network::is_duplicate(uint32_t player, uint32_t seq) { return judge_sequence(player, seq) != seq_judgement::fresh; }

network::seq_judgement network::judge_sequence(uint32_t player, uint32_t seq) {
    dup_window& w = windows_[player];
    player_slot* slot = slot_of(player);
    if (w.started || w.heard_any) {
        const uint32_t shown = !w.started ? w.heard : w.heard_any ? newer(w.top, w.heard) : w.top;
        if (static_cast<int32_t>(seq - shown) > MAX_AHEAD) return seq_judgement::too_far;
    }
    if (!w.started) {
        w.started = true;
        w.top = seq;
        w.bits[0] = 1;
        if (slot) slot->last_guaranteed = seq;
        return seq_judgement::fresh;
    }
    const int32_t ahead = static_cast<int32_t>(seq - w.top);
    if (ahead > 0) {
        if (ahead >= WINDOW_BITS) {
            for (uint64_t& b : w.bits) b = 0;
        } else {
            for (int32_t k = 0; k < ahead; ++k) {  // shift the window by one bit per step
                for (int i = 3; i > 0; --i) w.bits[i] = (w.bits[i] << 1) | (w.bits[i - 1] >> 63);
                w.bits[0] <<= 1;
            }
        }
        w.bits[0] |= 1;
        w.top = seq;
        if (slot) slot->last_guaranteed = seq;
        return seq_judgement::fresh;
    }
    const uint32_t age = w.top - seq;
    if (age >= static_cast<uint32_t>(WINDOW_BITS)) return seq_judgement::copy;  // older than anything remembered: taken long ago
    uint64_t& word = w.bits[age / 64];
    const uint64_t bit = uint64_t{1} << (age % 64);
    if ((word & bit) != 0) return seq_judgement::copy;
    word |= bit;
    return seq_judgement::fresh;
}

void network::queue_payload(uint32_t sender, const uint8_t* payload, int32_t size, bool plain) {
    const int32_t limit = plain && game_rules_ ? GAME_PLAIN_QUEUE_LIMIT : RECEIVE_QUEUE_LIMIT;
    if (receive_queue.count() >= limit || receive_queue.add(payload, size, sender, 0, -1) != OK) ++dropped_messages;
}

bool network::taken_before(uint32_t player, uint32_t seq) const {
    auto it = windows_.find(player);
    if (it == windows_.end() || !it->second.started) return false;
    const dup_window& w = it->second;
    if (static_cast<int32_t>(seq - w.top) > 0) return false;
    const uint32_t age = w.top - seq;
    if (age >= RECEIVE_WINDOW) return true;  // before the window: taken long ago
    return ((w.bits[age / 64] >> (age % 64)) & 1) != 0;
}

void network::take_ack(uint32_t sender, uint32_t seq, uint8_t copy, int32_t& result) {
    const uint32_t now = plat::now_ms();
    for (wait_frame* f : waits_) {
        if (f->sequence != seq || f->completed) continue;
        auto at = std::find(f->pending.begin(), f->pending.end(), sender);
        if (at == f->pending.end()) continue;
        // What went through his outbox is measured there.
        if (std::count(f->queued.begin(), f->queued.end(), sender) == 0)
            note_answer(sender, f->started, f->last_copy_at, f->copies, copy, now);
        f->pending.erase(at);
        if (f->pending.empty()) {
            f->completed = true;
            result = 1;
        }
    }
    take_late_ack(sender, seq, copy, now);
    mark_slots();
}

void network::expire_no_wait() {
    const uint32_t now = plat::now_ms();
    uint32_t player = 0, seq = 0;
    while (fifo_send.first_node() != nullptr) {
        const message_node* head = fifo_send.first_node();
        if (now - static_cast<uint32_t>(head->value) <= wait_limit) break;
        player = head->player_id;
        seq = head->sequence;
        if ((flags & NET_CREATED_SESSION) != 0)
            net_delivery_log().write_values("nowait timed out. Callback called.", static_cast<int32_t>(player),
                                            static_cast<int32_t>(seq), 0);
        fifo_send.take_first(nullptr, nullptr, nullptr, nullptr);
        net_delivery_log().write_values("Message removed from fifo_send.", static_cast<int32_t>(player),
                                        static_cast<int32_t>(seq), 0);
        on_send_timed_out(seq, player);
    }
}

// Handles one message of the service; false when the pump should return now.
bool network::pump_one(int32_t& result, bool& empty) {
    uint32_t from = 0;
    uint32_t size = static_cast<uint32_t>(max_message_size);
    const int32_t rc = service_->receive(&from, receive_buffer, &size);
    if (rc == plat::NET_NOMESSAGES) {
        empty = true;
        return false;
    }
    if (rc == plat::NET_BUFFERTOOSMALL) {
        // Too big for any envelope we take: drop it rather than let it block the queue.
        service_->discard_next();
        ++dropped_messages;
        return !game_rules_;
    }
    if (rc != plat::NET_OK) return false;
    return handle_message(from, size, result);
}

bool network::handle_message(uint32_t from, uint32_t size, int32_t& result) {
    if (from == plat::NET_SYSTEM_ID) {
        handle_system_message(receive_buffer, static_cast<int32_t>(size));
        return !game_rules_;
    }
    envelope_view e;
    if (!read_envelope(receive_buffer, size, e)) {
        ++dropped_messages;
        return !game_rules_;
    }
    const uint8_t first = e.type & static_cast<uint8_t>(~NETMSG_GUARANTEED);
    // An acknowledgement carries our own number; anything else unacknowledged, the sender's.
    if ((e.type & (NETMSG_ACK | NETMSG_GUARANTEED)) == 0) note_heard(from, e.sequence);
    if (first == NETMSG_DATA) queue_payload(from, e.payload, e.payload_size, true);
    if (first == NETMSG_VOICE_BEGIN || first == NETMSG_VOICE_BUFFER || first == NETMSG_VOICE_END)
        voice_message(first, from, e.sequence, e.payload, e.payload_size);
    const uint8_t second = e.type & (game_rules_ ? 0x06 : 0x0E);
    if (second == NETMSG_ACK) {
        take_ack(from, e.sequence, e.copy, result);
        return !game_rules_;
    }
    if (second == NETMSG_GUARANTEED || second == (NETMSG_GUARANTEED | NETMSG_NO_WAIT)) {
        if ((e.type & (NETMSG_VOICE_BEGIN | NETMSG_VOICE_END)) == 0) {
            if (receive_queue.count() >= RECEIVE_QUEUE_LIMIT) {
                ++dropped_messages;  // no room: no acknowledgement, the sender tries again
                return !game_rules_;
            }
            if (e.after != 0 && !taken_before(from, e.sequence - e.after))
                return !game_rules_;  // the one before it first: not acknowledged, its next copy gets in
            const seq_judgement seen = judge_sequence(from, e.sequence);
            if (seen == seq_judgement::too_far) {
                ++dropped_messages;  // not acknowledged: its resend is judged again
                return !game_rules_;
            }
            if (seen == seq_judgement::fresh) queue_payload(from, e.payload, e.payload_size, false);
        }
        uint8_t ack[ENVELOPE_OVERHEAD];
        std::memcpy(ack, receive_buffer, ENVELOPE_OVERHEAD);
        ack[0] = static_cast<uint8_t>((e.type & ~NETMSG_GUARANTEED) | NETMSG_ACK);
        service_->send(from, ack, ENVELOPE_OVERHEAD);
        return !game_rules_;
    }
    if (second == (NETMSG_ACK | NETMSG_NO_WAIT)) {
        const int32_t found = fifo_send.remove_match(nullptr, from, e.sequence, nullptr);
        if ((flags & NET_CREATED_SESSION) != 0)
            net_delivery_log().write_values(found != 0 ? "Message removed from fifo_send."
                                                       : "Couldn't find fifo message in fifo_send",
                                            static_cast<int32_t>(from), static_cast<int32_t>(e.sequence), 0);
        return !game_rules_;
    }
    return false;
}

int32_t network::pump() {
    if (!connected() || receive_buffer == nullptr) return 0;
    // The library's rules send a recorded buffer before the traffic, the game's after it.
    if (!game_rules_ && (flags & NET_SENDING_VOICE) != 0) send_voice_buffer();
    int32_t result = 0;
    bool empty = false;
    while (pump_one(result, empty)) {
    }
    if (empty && !game_rules_) expire_no_wait();
    // What late players are owed goes on while nobody sends.
    run_background();
    if (game_rules_ && (flags & NET_SENDING_VOICE) != 0) send_voice_buffer();
    voice_silence_check();
    return result;
}

const uint8_t* network::receive(uint32_t* out_sender, int32_t* out_size) {
    if (!connected() || out_sender == nullptr) return nullptr;
    pump();
    int32_t size = 0;
    if (receive_queue.take_first(receive_area_, out_sender, nullptr, &size) == 0) return nullptr;
    if (out_size) *out_size = size;
    return receive_area_;
}

const uint8_t* network::receive_from(uint32_t player, int32_t* out_size) {
    if (!connected() || player == 0) return nullptr;
    pump();
    int32_t size = 0;
    if (receive_queue.take_by_player(receive_area_, player, nullptr, &size) == 0) return nullptr;
    if (out_size) *out_size = size;
    return receive_area_;
}

const uint8_t* network::peek(uint32_t* out_sender, int32_t* out_size) {
    if (!connected() || out_sender == nullptr || receive_buffer == nullptr) return nullptr;
    pump();
    const message_node* n = receive_queue.first_node();
    if (n == nullptr || n->value == 0) return nullptr;
    *out_sender = n->player_id;
    return copy_out(n->size, n->data, out_size);
}

const uint8_t* network::peek_from(uint32_t player, int32_t* out_size) {
    if (!connected() || player == 0 || receive_buffer == nullptr) return nullptr;
    pump();
    for (const message_node* n = receive_queue.first_node(); n != nullptr; n = n->next)
        if (n->player_id == player) return n->value != 0 ? copy_out(n->size, n->data, out_size) : nullptr;
    return nullptr;
}

const uint8_t* network::copy_out(int32_t size, const uint8_t* data, int32_t* out_size) {
    // Behind the buffer's first 8 bytes, which the next pump overwrites.
    const int32_t n = std::min(size, MAX_ENVELOPE - 8);
    if (n > 0 && data != nullptr) std::memcpy(receive_buffer + 8, data, static_cast<size_t>(n));
    if (out_size) *out_size = n;
    return receive_buffer + 8;
}

const uint8_t* network::receive_wait(uint32_t* out_sender, int32_t* out_size) {
    if (!connected() || out_sender == nullptr) return nullptr;
    const uint32_t start = plat::now_ms();
    for (;;) {
        if (const uint8_t* m = receive(out_sender, out_size)) return m;
        if (plat::now_ms() - start >= wait_limit) return nullptr;
        idle();
    }
}

const uint8_t* network::receive_from_wait(uint32_t player, int32_t* out_size) {
    if (!connected() || player == 0) return nullptr;
    const uint32_t start = plat::now_ms();
    for (;;) {
        if (const uint8_t* m = receive_from(player, out_size)) return m;
        if (plat::now_ms() - start >= wait_limit) return nullptr;
        idle();
    }
}

void network::flush(uint32_t player) {
    if (!connected() || receive_buffer == nullptr) return;
    // Messages of the service: dropped unacknowledged; system messages are still handled, so
    // the players list stays true.
    for (;;) {
        uint32_t from = 0;
        uint32_t size = static_cast<uint32_t>(max_message_size);
        const int32_t rc = service_->receive(&from, receive_buffer, &size);
        if (rc == plat::NET_BUFFERTOOSMALL) {
            service_->discard_next();
            continue;
        }
        if (rc != plat::NET_OK) break;
        if (from == plat::NET_SYSTEM_ID) handle_system_message(receive_buffer, static_cast<int32_t>(size));
        else if (player != 0 && from != player) {
            int32_t ignored = 0;
            handle_message(from, size, ignored);
        }
    }
    if (game_rules_) return;
    if (player == 0) {
        receive_queue.clear();
        return;
    }
    while (receive_queue.take_by_player(nullptr, player, nullptr, nullptr) != 0) {
    }
}

}  // namespace vorlak
