/** @file session_liveness.cpp Who is still in the session: the silence limits, our own stalls,
 *  and the host's word to a member it dropped, at once and to each later datagram of his. */
#include <algorithm>
#include <cstring>

#include "plat/clock.h"
#include "session_engine.h"

namespace plat {

uint32_t session_engine::silence_limit(uint32_t id) const {
    // The host drops a silent member at the time-out; the member waits longer for the host, so
    // that when both sides stalled the host's word that he is out reaches him first.
    return !hosting_ && id == host_id_ ? cfg_.timeout_ms + HOST_GRACE_MS : cfg_.timeout_ms;
}

void session_engine::credit_stall(uint32_t gap, uint32_t now) {
    // What the others sent meanwhile was read before this tick, but a datagram lost while we
    // were stopped, or a stop just between the read and the tick, must not count as their
    // silence: their clocks start again from where ours stopped.
    auto later = [gap, now](uint32_t& t) {
        const uint32_t moved = t + gap;
        t = static_cast<int32_t>(now - moved) < 0 ? now : moved;
    };
    for (auto& [id, p] : peers_) {
        later(p.last_heard);
        later(p.joined_at);
        for (unacked_control& u : p.unacked) later(u.first_sent);
    }
}

void session_engine::let_go(uint32_t id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    peer& p = it->second;
    if (p.announced) {
        // He hears it now; should that be lost, each datagram he sends later is answered.
        tell_out(p);
        const uint32_t now = now_ms();
        gone_.erase(std::remove_if(gone_.begin(), gone_.end(), [now](const gone_member& g) { return now - g.at > GONE_KEEP_MS; }),
                    gone_.end());
        if (gone_.size() >= GONE_LIMIT) gone_.erase(gone_.begin());
        gone_.push_back({p.id, p.ep, p.keys, p.number_out, now, now - GONE_ANSWER_MS, p.window});
    }
    remove_and_announce(id);
}

int32_t session_engine::time_out_player(uint32_t id) { return remove_member(id, false); }

int32_t session_engine::remove_member(uint32_t id, bool refuse) {
    link_->service();
    lock l(m_);
    if (!in_session_ || own_id_ == 0) return NET_UNINITIALIZED;
    if (!hosting_) return NET_GENERIC;
    auto it = peers_.find(id);
    if (it == peers_.end() || !it->second.announced) return NET_INVALIDPLAYER;
    if (refuse) {
        if (banned_.size() >= BANNED_LIMIT) banned_.erase(banned_.begin());
        banned b;
        b.ep = it->second.ep;
        std::memcpy(b.key, it->second.key, sizeof b.key);
        banned_.push_back(b);
    }
    // He hears it himself, then the others.
    let_go(id);
    return NET_OK;
}

bool session_engine::answer_gone(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from) {
    const uint32_t now = now_ms();
    for (gone_member& g : gone_) {
        if (g.id != d.sender || !(g.ep == from)) continue;
        // Only his own datagrams, signed with what he agreed with us, are answered: nobody else
        // can make us speak to his address, and never with more bytes than came.
        if (now - g.at > GONE_KEEP_MS || !(d.session == desc_.instance) ||
            !net_crypto::check(g.keys.rx, own_id_, data, size, wire::MAC_AT))
            return false;
        reject();  // refused all the same: nothing of it is taken
        // An old datagram of his played again says nothing of him now: only a number he has
        // not used before is his own, sent since he was dropped.
        if (!g.window.accept(d.number)) return true;
        if (now - g.answered_at < GONE_ANSWER_MS) return true;
        std::vector<uint8_t> b = start_datagram(wire::GONE);
        if (b.size() > size) return true;
        g.answered_at = now;
        seal(b, g.number_out, g.keys, g.id);
        transmit(from, std::move(b));
        return true;
    }
    return false;
}

}  // namespace plat
