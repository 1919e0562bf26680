/** @file network_late.cpp Players who answer late: nobody waits for them past a short bound,
 *  and their guaranteed messages still reach them, every one, once and in order.
 *
 * Lateness is told from loss by how long sends waited for a player since his last prompt
 * answer (one within LATE_PROMPT_MS of a message's first copy), each wait in whole spans of
 * that: loss gives prompt answers most of the time and short late ones, a player who answers
 * late by any pattern never answers promptly. Past LATE_BOUND_MS of that, no blocking send
 * waits for him; what the open sends still owe
 * him, and every later guaranteed message to him, waits in his outbox. Only the outbox's head
 * is out at a time, resent at the first resend interval until he acknowledges it by its number:
 * the receiver takes a number only once and never an older one after a newer, so a later
 * message must not overtake an unanswered one. He is waited for again once an answer of his is
 * prompt and his outbox is empty. Lateness alone ends nobody: a player is ended only as a
 * silent one is, by a whole wait (SEND_WAIT_LIMIT_MS) without any answer at all, and then
 * only by the host, which drops him from the session; another member keeps resending.
 */
#include <algorithm>
#include <map>

#include "plat/clock.h"
#include "plat/net.h"
#include "vorlak/net/net_logs.h"
#include "vorlak/net/network.h"

namespace vorlak {

bool network::in_background(uint32_t id) const {
    auto it = late_.find(id);
    return it != late_.end() && it->second.released;
}

bool network::enqueue_late(uint32_t id, uint32_t seq, const std::vector<uint8_t>& msg) {
    // A full outbox holds the sender until there is room, a whole wait at most: what he makes
    // us keep is bounded.
    const uint32_t started = plat::now_ms();
    for (;;) {
        auto it = late_.find(id);
        if (it == late_.end() || slot_of(id) == nullptr) return true;  // gone meanwhile: his leaving
        if (it->second.outbox.size() < LATE_OUTBOX_LIMIT) break;
        if (plat::now_ms() - started >= SEND_WAIT_LIMIT_MS) return false;
        pump();
        idle();
    }
    late_player& p = late_[id];
    outgoing o;
    o.sequence = seq;
    o.bytes = msg;
    p.outbox.push_back(std::move(o));
    if (p.outbox.size() == 1) send_head(id);
    return true;
}

bool network::send_head(uint32_t id) {
    late_player& p = late_[id];
    if (p.outbox.empty()) return true;
    outgoing& head = p.outbox.front();
    const uint32_t now = plat::now_ms();
    const int32_t r = service_->send(id, head.bytes.data(), static_cast<uint32_t>(head.bytes.size()));
    if (r == plat::NET_INVALIDPLAYER) {
        player_gone(id);
        return false;
    }
    if (!head.sent) head.first_sent = now;
    head.sent = true;
    head.last_sent = now;
    return true;
}

void network::judge_waits() {
    const uint32_t now = plat::now_ms();
    // The longest any open send has waited for each player (nested sends wait at once).
    std::map<uint32_t, uint32_t> waited;
    for (const wait_frame* f : waits_) {
        if (f->completed) continue;
        for (uint32_t id : f->pending) waited[id] = std::max(waited[id], now - f->started);
    }
    for (const auto& [id, ms] : waited)
        if ((late_[id].held_spans + ms / LATE_PROMPT_MS) * LATE_PROMPT_MS >= LATE_BOUND_MS) release(id);
}

void network::release(uint32_t id) {
    late_player& p = late_[id];
    if (p.released) return;
    p.released = true;
    const uint32_t own = service_->own_id();
    net_delivery_log().write_values("Answers late: no longer waited for, his messages follow in the background",
                                    static_cast<int32_t>(id), static_cast<int32_t>(sequence),
                                    own != 0 && service_->host_id() == own ? 1 : 0);
    // Outer sends hold older numbers than inner ones: the outbox keeps their order.
    for (wait_frame* f : waits_) {
        auto at = std::find(f->pending.begin(), f->pending.end(), id);
        if (at == f->pending.end()) continue;
        f->pending.erase(at);
        if (f->pending.empty()) f->completed = true;
        outgoing o;
        o.sequence = f->sequence;
        if (f->message != nullptr) o.bytes = *f->message;
        o.sent = true;
        o.first_sent = f->started;
        o.last_sent = f->last_copy_at;
        p.outbox.push_back(std::move(o));
    }
    mark_slots();
}

void network::note_answer(uint32_t id, uint32_t first_sent, uint32_t now) {
    late_player& p = late_[id];
    p.last_answer = now;
    p.answered = true;
    p.gave_up = false;
    const uint32_t took = now - first_sent;
    if (took < LATE_PROMPT_MS) p.held_spans = 0;
    else p.held_spans += took / LATE_PROMPT_MS;
}

void network::take_late_ack(uint32_t id, uint32_t seq, uint32_t now) {
    auto it = late_.find(id);
    if (it == late_.end()) return;
    late_player& p = it->second;
    if (p.outbox.empty() || !p.outbox.front().sent || p.outbox.front().sequence != seq) return;
    const uint32_t first_sent = p.outbox.front().first_sent;
    p.outbox.pop_front();
    note_answer(id, first_sent, now);
    if (p.released && p.outbox.empty() && p.held_spans == 0) {
        p.released = false;
        net_delivery_log().write_values("Answers promptly again: waited for", static_cast<int32_t>(id),
                                        static_cast<int32_t>(seq), 0);
    }
    send_head(id);
}

void network::run_background() {
    if (late_.empty() || !connected()) return;
    const uint32_t now = plat::now_ms();
    const uint32_t own = service_->own_id();
    const bool host = own != 0 && service_->host_id() == own;
    std::vector<uint32_t> due;
    for (auto& [id, p] : late_) {
        if (p.outbox.empty()) continue;
        const outgoing& head = p.outbox.front();
        if (!head.sent || now - head.last_sent >= first_resend_interval) due.push_back(id);
        // Nothing at all from him for a whole wait while he owes an answer: he is as silent
        // as one whose session stopped, and the host drops him.
        const uint32_t since = p.answered && static_cast<int32_t>(p.last_answer - head.first_sent) > 0 ? p.last_answer
                                                                                                       : head.first_sent;
        if (head.sent && !p.gave_up && now - since >= SEND_WAIT_LIMIT_MS) {
            p.gave_up = true;
            net_delivery_log().write_values("No acknowledgement within the wait limit", static_cast<int32_t>(id),
                                            static_cast<int32_t>(head.sequence), host ? 1 : 0);
            if (host) service_->time_out_player(id);
        }
    }
    for (uint32_t id : due) send_head(id);
}

}  // namespace vorlak
