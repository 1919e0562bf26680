/** @file join_host.cpp The host's side of a join: the cookie that covers one request, the
 *  memory of requests taken (bounded per sender) before any key agreement is spent, the answer,
 *  and the pool of joiners who have not yet taken part. */
#include <algorithm>
#include <cstring>

#include "plat/clock.h"
#include "session_engine.h"

namespace plat {

namespace {
constexpr uint32_t ANSWER_KEEP_MS = 10000;
constexpr size_t ANSWER_LIMIT = 64;  // join answers kept for repeated requests
constexpr int ANSWER_RESENDS = 4;    // copies of one kept answer: a replayed request buys no more
}  // namespace

void session_engine::request_digest(const uint8_t* data, size_t size, const endpoint& from, uint8_t* out) const {
    std::vector<uint8_t> in;
    in.reserve(size + 6);
    wire::writer w(in);
    w.u32(from.address);
    w.u16(from.port);
    w.bytes(data, size);
    // The code and the cookie are what the joiner adds to the request; the rest is the request.
    for (const size_t at : {wire::MAC_AT, wire::JOIN_COOKIE_AT})
        if (6 + at + net_crypto::MAC <= in.size()) std::memset(in.data() + 6 + at, 0, net_crypto::MAC);
    net_crypto::digest(cookie_secret_, in.data(), in.size(), out);
}

void session_engine::make_cookie(const uint8_t* request, uint32_t bucket, uint8_t* out) const {
    std::vector<uint8_t> in;
    wire::writer w(in);
    w.u32(bucket);
    w.bytes(request, net_crypto::MAC);
    net_crypto::digest(cookie_secret_, in.data(), in.size(), out);
}

bool session_engine::cookie_holds(const wire::datagram& d, const uint8_t* request, uint32_t now) const {
    const uint32_t bucket = now / COOKIE_BUCKET_MS;
    for (const uint32_t b : {bucket, bucket - 1}) {
        uint8_t expected[net_crypto::MAC];
        make_cookie(request, b, expected);
        if (net_crypto::same_mac(expected, d.cookie)) return true;
    }
    return false;
}

bool session_engine::seen_before(const uint8_t* request, uint32_t now) {
    // A request is remembered for as long as its cookie can hold; after that the cookie refuses it.
    const uint32_t keep = 2 * COOKIE_BUCKET_MS;
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [&](const seen_request& r) { return now - r.at > keep; }),
                seen_.end());
    for (const seen_request& r : seen_)
        if (net_crypto::same_mac(r.request, request)) return true;
    return false;
}

bool session_engine::remember(const uint8_t* request, const endpoint& from, uint32_t now) {
    size_t from_source = 0, from_address = 0;
    for (const seen_request& r : seen_) {
        from_source += r.from == from ? 1 : 0;
        from_address += r.from.address == from.address ? 1 : 0;
    }
    // Too many to remember, or too many of one sender: take none rather than forget one that
    // could come again. One sender is refused long before he can fill the table for the others.
    if (seen_.size() >= SEEN_LIMIT || from_source >= SEEN_PER_SOURCE || from_address >= SEEN_PER_ADDRESS) return false;
    seen_request r;
    std::memcpy(r.request, request, sizeof r.request);
    r.from = from;
    r.at = now;
    seen_.push_back(r);
    return true;
}

void session_engine::answer_again(const endpoint& from, uint32_t nonce, const uint8_t* data, size_t size) {
    for (join_answer& a : answers_) {
        if (!(a.ep == from) || a.nonce != nonce) continue;
        // Only the request itself, signed as its first copy was, gets the answer again: one
        // with the same fields and another code is somebody else's and is refused.
        if (!net_crypto::check(a.rx, 0, data, size, wire::MAC_AT)) {
            reject();
            return;
        }
        if (a.resent++ >= ANSWER_RESENDS) return;
        std::vector<uint8_t> copy = a.bytes;
        transmit(from, std::move(copy));
        return;
    }
}

bool session_engine::answered_with_cookie(const wire::datagram& d, const uint8_t* data, size_t size,
                                          const endpoint& from, uint8_t* request) {
    // A flood of requests must not hold up the members: what its cookie needs is worked out
    // without the session's lock, which it takes only to look at the session for a moment.
    const uint32_t now = now_ms();
    request_digest(data, size, from, request);
    if (cookie_holds(d, request, now)) return false;
    std::vector<uint8_t> b;
    {
        std::lock_guard<std::mutex> g(m_);
        if (!in_session_ || !hosting_ || lost_ || !(d.session == desc_.instance)) return true;
        b = start_datagram(wire::COOKIE);
        wire::writer w(b);
        w.u32(d.nonce);
        uint8_t cookie[net_crypto::MAC];
        make_cookie(request, now / COOKIE_BUCKET_MS, cookie);
        w.bytes(cookie, sizeof cookie);
        // First the joiner proves he hears at his source address. Until he does the host keeps
        // nothing and answers with a cookie shorter than the request, whoever the source names.
        // The cookie covers this very request: another nonce or key needs a cookie of its own.
        if (b.size() > size) return true;
        if (faults_.active()) {
            transmit(from, std::move(b));
            return true;
        }
    }
    link_->transmit(from, b.data(), b.size());
    return true;
}

void session_engine::handle_join_request(const wire::datagram& d, const uint8_t* data, size_t size,
                                         const endpoint& from, const uint8_t* request) {
    if (!in_session_ || !hosting_ || lost_ || !(d.session == desc_.instance)) return;
    const uint32_t now = now_ms();
    answers_.erase(std::remove_if(answers_.begin(), answers_.end(),
                                  [now](const join_answer& a) { return now - a.at > ANSWER_KEEP_MS; }),
                   answers_.end());
    // A request is good once, and looked up before the host spends a key agreement on it: a
    // request again from its own address means its answer went missing, and it gets the same
    // answer, a few times at most.
    if (seen_before(request, now)) {
        answer_again(from, d.nonce, data, size);
        return;
    }
    // The same request again once the table has let it go: its answer is kept longer.
    for (const join_answer& a : answers_)
        if (a.ep == from && a.nonce == d.nonce) return answer_again(from, d.nonce, data, size);
    // A removed player stays out, from his address and with his key; a key a member holds, or
    // the address of one, joins nobody new (a member whose leave went missing is back once the
    // host has timed him out). None of it is remembered: the joiner's next try is looked at
    // anew, and none of it costs a key agreement.
    if (is_banned(from, d.key) || std::memcmp(d.key, keys_.pk, sizeof keys_.pk) == 0) return;
    for (const auto& [pid, p] : peers_)
        if (p.ep == from || std::memcmp(p.key, d.key, sizeof p.key) == 0) return;
    // The pool of those who have not taken part is full of ones too new to let go: nothing is
    // spent on the request and nothing kept of it either.
    uint32_t push_out = 0;
    if (!room_in_pool(from, now, push_out) || !remember(request, from, now)) return;
    // A request counts only when signed with the keys its own public key agrees with ours:
    // anything else (a forged or altered one) changes nothing and hears nothing.
    net_crypto::pair_keys keys;
    if (!net_crypto::agree(keys_, d.key, true, keys) || !net_crypto::check(keys.rx, 0, data, size, wire::MAC_AT)) {
        reject();
        return;
    }
    uint8_t proof[net_crypto::MAC];
    net_crypto::digest(keys.rx, password_.data(), password_.size(), proof);
    uint32_t result = NET_OK;
    if (!(d.application == app_)) result = NET_NOSESSIONS;
    else if ((desc_.flags & NET_SESSION_JOIN_DISABLED) != 0) result = NET_NONEWPLAYERS;
    else if (current_players() >= static_cast<int32_t>(desc_.max_players)) result = NET_CANTADDPLAYER;
    else if (!net_crypto::same_mac(proof, d.proof)) result = NET_INVALIDPASSWORD;
    const uint32_t id = result == NET_OK ? take_id() : 0;
    uint8_t fresh[net_crypto::FRESH] = {};
    if (result == NET_OK) net_crypto::random_bytes(fresh, sizeof fresh);
    send_join_answer(d, keys, result, id, fresh, from, now);
    if (result != NET_OK) return;
    if (push_out != 0) drop_pending(push_out);
    // The server flag and the others are the host's to give. He is the host's alone until he
    // takes part: nobody else hears of him, and he holds no place in the session yet.
    wire::player_record r{id, d.flags & NET_JOINER_FLAGS, from.address, from.port, d.name, {}, {}};
    std::memcpy(r.key, d.key, sizeof r.key);
    std::memcpy(r.fresh, fresh, sizeof r.fresh);
    if (!add_peer(r, from, false)) return;
    peers_[id].announced = false;
}

void session_engine::send_join_answer(const wire::datagram& d, const net_crypto::pair_keys& keys, uint32_t result,
                                      uint32_t id, const uint8_t* fresh, const endpoint& from, uint32_t now) {
    // A refusal says why and nothing more: not the session, nor who is in it.
    std::vector<uint8_t> b = start_datagram(wire::JOIN_REPLY);
    wire::writer w(b);
    w.u32(d.nonce);
    w.u32(result);
    if (result == NET_OK) {
        w.u32(id);
        w.u32(host_id_);
        w.bytes(fresh, net_crypto::FRESH);
        wire::session_record s = current_desc();
        s.current_players += 1;
        w.session(s);
        const auto players = player_records(0);
        w.u16(static_cast<uint16_t>(players.size()));
        for (const auto& p : players) w.player(p, true);
        w.u16(static_cast<uint16_t>(std::min(groups_.size(), wire::MAX_LIST)));
        size_t n = 0;
        for (const auto& [gid, g] : groups_) {
            if (n++ == wire::MAX_LIST) break;
            w.u32(gid);
            w.text(g.name);
            const size_t m = std::min(g.members.size(), wire::MAX_LIST);
            w.u16(static_cast<uint16_t>(m));
            for (size_t i = 0; i < m; ++i) w.u32(g.members[i]);
        }
    }
    net_crypto::sign(keys.tx, 0, b.data(), b.size(), wire::MAC_AT, b.data() + wire::MAC_AT);
    if (answers_.size() >= ANSWER_LIMIT) answers_.erase(answers_.begin());
    answers_.push_back({from, d.nonce, now, 0, b});
    std::memcpy(answers_.back().rx, keys.rx, sizeof answers_.back().rx);
    transmit(from, std::move(b));
}

uint32_t session_engine::take_id() {
    // Ids are never given twice; one whose bits a player here holds is passed over too. The
    // session holds at most a list's worth of players, so a free one comes within as many.
    for (;;) {
        const uint32_t id = next_id_++;
        bool taken = own_id_ != 0 && player_bits(own_id_) == player_bits(id);
        for (const auto& [pid, p] : peers_) taken = taken || player_bits(pid) == player_bits(id);
        if (!taken) return id;
    }
}

void session_engine::pass_player_ids(uint32_t count) {
    lock l(m_);
    next_id_ += count;
}

bool session_engine::room_in_pool(const endpoint& from, uint32_t now, uint32_t& push_out) const {
    push_out = 0;
    size_t all = 0, same = 0;
    uint32_t oldest = 0, at = 0, oldest_same = 0, at_same = 0;
    for (const auto& [id, p] : peers_) {
        if (p.announced) continue;
        ++all;
        if (oldest == 0 || static_cast<int32_t>(p.joined_at - at) < 0) oldest = id, at = p.joined_at;
        if (p.ep.address != from.address) continue;
        ++same;
        if (oldest_same == 0 || static_cast<int32_t>(p.joined_at - at_same) < 0) oldest_same = id, at_same = p.joined_at;
    }
    if (same >= PENDING_PER_ADDRESS) oldest = oldest_same, at = at_same;
    else if (all < PENDING_LIMIT) return true;
    // A real joiner speaks up within the grace: a flood of joins never pushes him out first.
    if (now - at < std::min(PENDING_GRACE_MS, cfg_.quiet_ms)) return false;
    push_out = oldest;
    return true;
}

void session_engine::release_held(peer& p) {
    const uint32_t now = now_ms();
    if (p.unacked.empty()) p.ctl_sent_at = now;
    for (unacked_control& u : p.held) {
        u.first_sent = now;
        std::vector<uint8_t> copy = u.bytes;
        p.unacked.push_back(std::move(u));
        seal_and_send(p, std::move(copy));
    }
    p.held.clear();
}

}  // namespace plat
