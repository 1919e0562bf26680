/** @file network_late.cpp Players who answer late: nobody waits for them past a short bound,
 *  and their guaranteed messages still reach them, every one, once and in order, at their
 *  line's own pace.
 *
 * Late is judged against each player's own line: his round trip is measured as reliable
 * transports do (a smoothed round trip and its spread, from answers to first copies only, so a
 * resend's answer never passes for a short trip), and an answer within that, plus a margin for
 * a copy or two lost, is prompt; a steady long line is never late, an answer far past his own
 * usual is. Sends wait for him at most LATE_BOUND_MS in all between two of his prompt answers;
 * past it no blocking send waits for him, and what the open sends still owe him, and every
 * later guaranteed message to him, waits in his outbox. Up to LATE_IN_FLIGHT of them are out at
 * once, all within the receiver's window, each resent as a send to one player is (the first
 * resend interval, doubled at each copy up to RESEND_INTERVAL_CAP_MS) until he acknowledges it
 * by its number. Each names the one before it ("after" in the envelope), and
 * the receiver takes it only once it has taken that one, so a later message never overtakes an
 * earlier one however the line mixes them. He is waited for again once an answer of his is
 * prompt and what he is still owed is all out; until his outbox is empty, later messages go
 * through it too (behind what he is owed), waited for like any other. Lateness alone ends
 * nobody: a player is ended only as a silent one is, by a whole wait (SEND_WAIT_LIMIT_MS)
 * without any answer at all, and then only by the host, which drops him from the session;
 * another member keeps resending.
 */
#include <algorithm>
#include <map>

#include "plat/clock.h"
#include "plat/net.h"
#include "vorlak/net/envelope.h"
#include "vorlak/net/net_logs.h"
#include "vorlak/net/network.h"

namespace vorlak {

namespace {
/// Voice begin and end are acknowledged but never numbered in the receiver's window: nothing
/// may be chained after them.
bool numbered(const std::vector<uint8_t>& m) {
    return m.size() >= static_cast<size_t>(ENVELOPE_OVERHEAD) && (m[0] & (NETMSG_VOICE_BEGIN | NETMSG_VOICE_END)) == 0;
}
}  // namespace

bool network::in_background(uint32_t id) const {
    auto it = late_.find(id);
    return it != late_.end() && it->second.released;
}

bool network::owes(uint32_t id) const {
    auto it = late_.find(id);
    return it != late_.end() && !it->second.outbox.empty();
}

bool network::enqueue_late(uint32_t id, uint32_t seq, const std::vector<uint8_t>& msg, uint32_t copies,
                           uint32_t first_sent, uint32_t last_sent) {
    // A full outbox holds the sender until there is room, a whole wait at most: what he makes
    // us keep is bounded.
    const uint32_t started = plat::now_ms();
    for (;;) {
        auto it = late_.find(id);
        if (slot_of(id) == nullptr) return true;  // gone meanwhile: his leaving
        if (it == late_.end() || it->second.outbox.size() < LATE_OUTBOX_LIMIT) break;
        if (plat::now_ms() - started >= SEND_WAIT_LIMIT_MS) return false;
        pump();
        idle();
    }
    late_player& p = late_[id];
    outgoing o;
    o.sequence = seq;
    o.bytes = msg;
    o.copies = copies;
    o.sent = copies > 0;
    o.first_sent = first_sent;
    o.last_sent = last_sent;
    push_owed(p, std::move(o));
    send_due(id);
    return true;
}

void network::push_owed(late_player& p, outgoing o) {
    uint16_t after = 0;
    for (auto it = p.outbox.rbegin(); it != p.outbox.rend(); ++it) {
        if (!numbered(it->bytes)) continue;
        const uint32_t back = o.sequence - it->sequence;
        if (back <= 0xFFFF) after = static_cast<uint16_t>(back);
        else o.head_only = true;  // everything before it is then acknowledged when it goes
        break;
    }
    if (numbered(o.bytes)) set_envelope_after(o.bytes.data(), after);
    p.outbox.push_back(std::move(o));
}

bool network::send_due(uint32_t id) {
    auto it = late_.find(id);
    if (it == late_.end() || !connected()) return true;
    late_player& p = it->second;
    const uint32_t now = plat::now_ms();
    const uint32_t oldest = p.outbox.empty() ? 0 : p.outbox.front().sequence;
    size_t n = 0;
    for (outgoing& o : p.outbox) {
        if (n == LATE_IN_FLIGHT || o.sequence - oldest >= RECEIVE_WINDOW || (o.head_only && n > 0)) break;
        ++n;
        // Each message in flight to him is resent as a send to one player is, doubling up to
        // the cap: at the first interval, a late reader with a dozen in flight would get hundreds
        // of copies a second and fall ever further behind on reading them.
        const uint32_t interval =
            std::min<uint32_t>(first_resend_interval << std::min<uint32_t>(o.copies > 0 ? o.copies - 1 : 0, 4),
                               RESEND_INTERVAL_CAP_MS);
        if (o.sent && now - o.last_sent < interval) continue;
        set_envelope_copy(o.bytes.data(), o.copies + 1);
        const int32_t r = service_->send(id, o.bytes.data(), static_cast<uint32_t>(o.bytes.size()));
        if (r == plat::NET_INVALIDPLAYER) {
            player_gone(id);
            return false;
        }
        if (!o.sent) o.first_sent = now;
        o.sent = true;
        ++o.copies;
        o.last_sent = now;
    }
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
    // Every answer of a steady line is prompt for it and clears what he was held: only one
    // who keeps answering past his own usual, or not at all, reaches the bound.
    for (const auto& [id, ms] : waited)
        if (late_[id].held_ms + ms >= LATE_BOUND_MS) release(id);
}

void network::release(uint32_t id) {
    late_player& p = late_[id];
    if (p.released) return;
    p.released = true;
    ++late_judgements;
    const uint32_t own = service_->own_id();
    net_delivery_log().write_values("Answers late: no longer waited for, his messages follow in the background",
                                    static_cast<int32_t>(id), static_cast<int32_t>(sequence),
                                    own != 0 && service_->host_id() == own ? 1 : 0);
    // Outer sends hold older numbers than inner ones: the outbox keeps their order. What went
    // to him through his outbox is there already.
    for (wait_frame* f : waits_) {
        auto at = std::find(f->pending.begin(), f->pending.end(), id);
        if (at == f->pending.end()) continue;
        f->pending.erase(at);
        if (f->pending.empty()) f->completed = true;
        if (std::count(f->queued.begin(), f->queued.end(), id) != 0 || f->message == nullptr) continue;
        // Straight in, whatever the outbox holds: it was out already, and this runs inside a wait.
        outgoing o;
        o.sequence = f->sequence;
        o.bytes = *f->message;
        o.sent = true;
        o.copies = f->copies;
        o.first_sent = f->started;
        o.last_sent = f->last_copy_at;
        push_owed(p, std::move(o));
    }
    mark_slots();
}

uint32_t network::prompt_limit(uint32_t id) const {
    auto it = late_.find(id);
    if (it == late_.end() || !it->second.measured) return LATE_FIRST_PROMPT_MS;
    const late_player& p = it->second;
    return std::min(p.srtt + std::max(4 * p.rttvar, LATE_PROMPT_MS), LATE_PROMPT_CAP_MS);
}

void network::note_answer(uint32_t id, uint32_t first_sent, uint32_t last_sent, uint32_t copies, uint8_t copy,
                          uint32_t now) {
    // The answer names its copy: when that is the newest one out, it is timed from it, and the
    // copies lost before it count as loss, not lateness. One who answers late answers an older
    // copy than the newest (they go out at least once a second) and is timed from the first.
    const bool newest = copy > 1 && copies < 255 && copy == copies;
    const uint32_t took = now - (newest ? last_sent : first_sent);
    const uint32_t limit = prompt_limit(id);
    late_player& p = late_[id];
    p.last_answer = now;
    p.answered = true;
    p.gave_up = false;
    // Judged against what he was usual before this answer, then measured.
    if (took <= limit) p.held_ms = 0;
    else p.held_ms = std::min(p.held_ms + took, 4 * LATE_BOUND_MS);
    if (copy != 1) return;  // a resend's answer tells nothing of which copy made the trip
    if (!p.measured) {
        p.measured = true;
        p.srtt = took;
        p.rttvar = took / 2;
        return;
    }
    const uint32_t d = took > p.srtt ? took - p.srtt : p.srtt - took;
    p.rttvar = (3 * p.rttvar + d) / 4;
    p.srtt = (7 * p.srtt + took) / 8;
}

void network::take_late_ack(uint32_t id, uint32_t seq, uint8_t copy, uint32_t now) {
    auto it = late_.find(id);
    if (it == late_.end()) return;
    late_player& p = it->second;
    auto at = std::find_if(p.outbox.begin(), p.outbox.end(),
                           [seq](const outgoing& o) { return o.sent && o.sequence == seq; });
    if (at == p.outbox.end()) return;
    const uint32_t first_sent = at->first_sent, last_sent = at->last_sent, copies = at->copies;
    p.outbox.erase(at);
    note_answer(id, first_sent, last_sent, copies, copy, now);
    if (p.released && p.held_ms == 0 && p.outbox.size() <= LATE_IN_FLIGHT) {
        p.released = false;
        net_delivery_log().write_values("Answers promptly again: waited for", static_cast<int32_t>(id),
                                        static_cast<int32_t>(seq), 0);
    }
    send_due(id);
}

void network::run_background() {
    if (late_.empty() || !connected()) return;
    const uint32_t now = plat::now_ms();
    const uint32_t own = service_->own_id();
    const bool host = own != 0 && service_->host_id() == own;
    std::vector<uint32_t> due;
    for (auto& [id, p] : late_) {
        if (p.outbox.empty()) continue;
        due.push_back(id);
        const outgoing& head = p.outbox.front();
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
    for (uint32_t id : due) send_due(id);
}

bool network::deliver_owed(uint32_t player) {
    if (!connected()) return false;
    const uint32_t started = plat::now_ms();
    while (owes(player)) {
        if (plat::now_ms() - started >= SEND_WAIT_LIMIT_MS) return false;
        pump();
        idle();
    }
    return true;
}

std::vector<network::undelivered> network::deliver_all_owed() {
    const uint32_t started = plat::now_ms();
    while (connected()) {
        const bool owing = std::any_of(late_.begin(), late_.end(), [this](const auto& e) {
            return !e.second.outbox.empty() && !e.second.gave_up && slot_of(e.first) != nullptr;
        });
        if (!owing) break;
        if (plat::now_ms() - started >= SEND_WAIT_LIMIT_MS) {
            pump();  // the answers that came as the wait ran out still count
            break;
        }
        pump();
        idle();
    }
    std::vector<undelivered> owed;
    if (!connected()) return owed;
    for (const auto& [id, p] : late_)
        if (!p.outbox.empty() && slot_of(id) != nullptr) owed.push_back({id, static_cast<uint32_t>(p.outbox.size())});
    return owed;
}

}  // namespace vorlak
