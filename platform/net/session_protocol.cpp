/** @file session_protocol.cpp The session engine's datagram handling and its clock: enumeration
 *  answers, the joiner's side of the join handshake, reliable control messages, keep-alive,
 *  time-out, migration (the host's side of a join is join_host.cpp). */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "plat/clock.h"
#include "session_engine.h"

namespace plat {

namespace {
constexpr uint32_t CONTROL_RESEND_MS = 100;
constexpr size_t CONTROL_BURST = 16;
}  // namespace

namespace {
constexpr uint32_t REJECT_LOG_MS = 1000;

std::mutex g_log_lock;
net_log_sink g_log_sink = nullptr;

void write_log(const char* line) {
    std::lock_guard<std::mutex> g(g_log_lock);
    if (g_log_sink != nullptr) g_log_sink(line);
    else std::fprintf(stderr, "net: %s\n", line);
}
}  // namespace

void net_set_log(net_log_sink sink) {
    std::lock_guard<std::mutex> g(g_log_lock);
    g_log_sink = sink;
}

std::vector<uint8_t> session_engine::start_datagram(uint8_t kind) {
    // Only members hear the session's instance from us; enumeration and join traffic names none.
    const bool member_kind = kind != wire::ENUM_QUERY && kind != wire::ENUM_REPLY && kind != wire::JOIN_REQUEST &&
                             kind != wire::JOIN_REPLY && kind != wire::COOKIE;
    std::vector<uint8_t> b;
    b.reserve(64);
    wire::writer(b).header(kind, own_id_, member_kind ? desc_.instance : net_guid{});
    return b;
}

void session_engine::seal(std::vector<uint8_t>& bytes, uint32_t& number_out, const net_crypto::pair_keys& keys,
                          uint32_t to) {
    // Numbers start at 1 and wrap past 0, which the receiver's window never takes.
    if (++number_out == 0) ++number_out;
    const uint32_t n = number_out;
    for (int i = 0; i < 4; ++i) bytes[wire::NUMBER_AT + static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
    net_crypto::sign(keys.tx, to, bytes.data(), bytes.size(), wire::MAC_AT, bytes.data() + wire::MAC_AT);
}

void session_engine::seal_and_send(peer& p, std::vector<uint8_t>&& bytes) {
    if (bytes.size() < wire::HEADER_SIZE) return;
    seal(bytes, p.number_out, p.keys, p.id);
    transmit(p.ep, std::move(bytes));
}

void session_engine::transmit(const endpoint& to, std::vector<uint8_t>&& bytes) {
    if (!faults_.active()) {
        link_->transmit(to, bytes.data(), bytes.size());
        return;
    }
    faults_.plan(plan_);
    const uint32_t now = now_ms();
    for (size_t i = 0; i < plan_.size(); ++i) {
        if (plan_[i] == 0) link_->transmit(to, bytes.data(), bytes.size());
        else delayed_.push_back({now + plan_[i], to, bytes});
    }
}

void session_engine::flush_delayed(uint32_t now) {
    // Oldest due first, so equal delays keep their order.
    for (size_t i = 0; i < delayed_.size();) {
        if (static_cast<int32_t>(now - delayed_[i].due) >= 0) {
            link_->transmit(delayed_[i].to, delayed_[i].bytes.data(), delayed_[i].bytes.size());
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void session_engine::send_control(peer& p, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b = start_datagram(wire::CONTROL);
    wire::writer w(b);
    w.u32(p.ctl_out);
    w.bytes(body.data(), body.size());
    if (p.unacked.size() >= UNACKED_LIMIT) {
        // He has stopped answering: the clock drops him; nothing more piles up meanwhile.
        p.stalled = true;
        return;
    }
    const uint32_t now = now_ms();
    if (!p.announced) {
        // Nothing of the session reaches one who has not taken part; it waits for him.
        if (p.held.size() >= UNACKED_LIMIT) p.stalled = true;
        else p.held.push_back({p.ctl_out++, now, b});
        return;
    }
    p.unacked.push_back({p.ctl_out++, now, b});
    if (p.unacked.size() == 1) p.ctl_sent_at = now;
    seal_and_send(p, std::move(b));
}

void session_engine::control_to_all(const std::vector<uint8_t>& body, uint32_t except) {
    for (auto& [id, p] : peers_)
        if (id != except) send_control(p, body);
}

void session_engine::on_datagram(const uint8_t* data, size_t size, const endpoint& from) {
    const uint8_t version = wire::version_of(data, size);
    if (version != 0 && version != wire::VERSION) {
        std::lock_guard<std::mutex> g(m_);
        handle_other_version(data, size, version, from);
        return;
    }
    wire::datagram d;
    if (!wire::decode(data, size, d)) return;
    if (d.kind == wire::JOIN_REQUEST) {
        uint8_t request[net_crypto::MAC];
        if (answered_with_cookie(d, data, size, from, request)) return;
        std::lock_guard<std::mutex> g(m_);
        handle_join_request(d, data, size, from, request);
        return;
    }
    std::lock_guard<std::mutex> g(m_);
    handle(d, data, size, from);
}

void session_engine::handle_other_version(const uint8_t* data, size_t size, uint8_t version, const endpoint& from) {
    // The host we are joining speaks another version: no answer of it will ever be ours.
    if (join_nonce_ != 0 && from == join_host_) {
        join_other_version_ = true;
        return;
    }
    if (!in_session_ || !hosting_ || wire::kind_of(data, size) != wire::JOIN_REQUEST) return;
    // A joiner of another version hears why it may not join, each in a layout it reads: the
    // first version in its own; later ones tell from our version byte.
    // Neither names the session: the first version's echoes only what the request named.
    std::vector<uint8_t> b;
    if (version == wire::FIRST_VERSION) {
        b = wire::first_version_refusal(data, size, NET_BADVERSION);
    } else {
        b = start_datagram(wire::JOIN_REPLY);
        wire::writer w(b);
        w.u32(0);
        w.u32(NET_BADVERSION);
    }
    // Nobody has proved he hears at that address: the answer may be no longer than the question.
    if (b.empty() || b.size() > size) return;
    transmit(from, std::move(b));
}

session_engine::peer* session_engine::authentic(const wire::datagram& d, const uint8_t* data, size_t size,
                                                 const endpoint& from) {
    auto it = peers_.find(d.sender);
    if (!(d.session == desc_.instance) || it == peers_.end() || !(it->second.ep == from) ||
        !net_crypto::check(it->second.keys.rx, own_id_, data, size, wire::MAC_AT)) {
        reject();
        return nullptr;
    }
    // Signed by him: only now may its number move his window. A number already taken is a copy
    // the network made (or somebody replays); it changes nothing.
    if (!it->second.window.accept(d.number)) return nullptr;
    return &it->second;
}

void session_engine::log_rejected(uint32_t now) {
    if (rejected_ == rejected_logged_ || now - rejected_logged_at_ < REJECT_LOG_MS) return;
    rejected_logged_ = rejected_;
    rejected_logged_at_ = now;
    char line[160];
    std::snprintf(line, sizeof line,
                  "%llu datagrams refused so far (not from a player's address or not signed with his key)",
                  static_cast<unsigned long long>(rejected_));
    write_log(line);
}

void session_engine::handle(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from) {
    switch (d.kind) {
        case wire::ENUM_QUERY: handle_enum_query(d, from); return;
        case wire::ENUM_REPLY: {
            // An answer to any question of the window counts, however late within it: on a
            // long line the answer to one question comes while the next is on its way.
            const uint32_t now = now_ms();
            const auto q = std::find_if(questions_.begin(), questions_.end(),
                                        [&](const question& x) { return x.nonce == d.nonce; });
            if (d.nonce == 0 || q == questions_.end() || now - q->sent_at > cfg_.enum_ms) return;
            found_session f{d.desc, d.players, from, {}, {}, now, q->sent_at};
            std::memcpy(f.host_key, d.key, sizeof f.host_key);
            // What the program sorts and picks by is ours: a digest, under a secret of this
            // process, of the claimed instance, the host's address and its key. A host can
            // neither choose its place in the list nor hide another host behind its instance.
            std::vector<uint8_t> who;
            wire::writer w(who);
            w.guid(d.desc.instance);
            w.u32(from.address);
            w.u16(from.port);
            w.bytes(d.key, sizeof d.key);
            uint8_t shown[net_crypto::MAC];
            net_crypto::digest(browse_secret_, who.data(), who.size(), shown);
            std::memcpy(f.shown.bytes, shown, sizeof f.shown.bytes);
            for (found_session& o : found_) {
                if (!(o.shown == f.shown)) continue;
                // What a later question was told stands: an answer overtaken on the way is old news.
                if (static_cast<int32_t>(f.asked_at - o.asked_at) >= 0) o = std::move(f);
                return;
            }
            if (found_.size() >= FOUND_LIMIT) return;
            found_.push_back(std::move(f));
            return;
        }
        case wire::COOKIE: handle_cookie(d, from); return;
        case wire::JOIN_REPLY: handle_join_reply(d, data, size, from); return;
        default: break;
    }
    // Everything else belongs to the open session and counts only from a member's own address,
    // signed with his key; anything else changes nothing.
    if (!in_session_) return;
    if (hosting_ && peers_.count(d.sender) == 0 && answer_gone(d, data, size, from)) return;
    peer* sender = authentic(d, data, size, from);
    if (sender == nullptr) return;
    peer& p = *sender;
    p.last_heard = now_ms();
    p.heard = true;
    switch (d.kind) {
        case wire::CONTROL:
            // One who has not taken part changes nothing of the session (groups included).
            if (p.announced) handle_control(p, d);
            return;
        case wire::CONTROL_ACK:
            while (!p.unacked.empty() && static_cast<int32_t>(d.seq - p.unacked.front().seq) > 0) {
                p.unacked.pop_front();
                p.ctl_sent_at = now_ms();
                p.stalled = false;
            }
            return;
        case wire::DATA: {
            const bool to_me = d.target == NET_ALL_PLAYERS || d.target == own_id_;
            bool in_group = false;
            if ((d.target & NET_GROUP_ID_BIT) != 0) {
                auto gi = groups_.find(d.target);
                // A group this player has not heard of yet: take it, the sender knows best.
                in_group = gi == groups_.end() || std::count(gi->second.members.begin(), gi->second.members.end(), own_id_);
            }
            if (!p.announced && !takes_part(p, d)) return;
            if ((!to_me && !in_group) || inbox_.size() - notices_ >= INBOX_LIMIT) return;
            inbox_.push_back({d.sender, std::vector<uint8_t>(d.payload, d.payload + d.payload_size)});
            return;
        }
        case wire::KEEPALIVE: return;
        case wire::GONE:
            // The host has dropped us and still answers: we are out, and nobody's new host.
            if (p.id == host_id_ && !hosting_) session_lost();
            return;
        case wire::LEAVE:
            if (d.sender == host_id_ && !hosting_) host_lost();
            else if (hosting_) remove_and_announce(d.sender);
            else drop_player(d.sender);
            return;
        default: return;
    }
}

void session_engine::handle_enum_query(const wire::datagram& d, const endpoint& from) {
    if (!in_session_ || !hosting_ || lost_ || !(d.application == app_)) return;
    // Only sessions a player could join are listed.
    if ((desc_.flags & NET_SESSION_JOIN_DISABLED) != 0) return;
    if (current_players() >= static_cast<int32_t>(desc_.max_players)) return;
    // The answer fits in the padded query: the players list is cut where it would not.
    auto players = player_records(0);
    for (;;) {
        std::vector<uint8_t> b = start_datagram(wire::ENUM_REPLY);
        wire::writer w(b);
        w.u32(d.nonce);
        w.bytes(keys_.pk, sizeof keys_.pk);  // a joiner agrees the keys of his join with it
        w.session(current_desc());
        w.u16(static_cast<uint16_t>(players.size()));
        for (const auto& p : players) w.player(p, false);
        if (b.size() <= wire::ENUM_QUERY_SIZE) {
            transmit(from, std::move(b));
            return;
        }
        if (players.empty()) return;
        players.pop_back();
    }
}

void session_engine::handle_cookie(const wire::datagram& d, const endpoint& from) {
    if (join_nonce_ == 0 || join_answered_ || !(from == join_host_) || d.nonce != join_nonce_) return;
    std::memcpy(join_cookie_, d.cookie, sizeof join_cookie_);
    join_cookie_new_ = true;
}

bool session_engine::takes_part(peer& p, const wire::datagram& d) {
    const bool counts = participation_ != nullptr ? participation_(d.payload, d.payload_size) : d.payload_size > 0;
    if (!counts) return false;
    // The session may have filled or closed while he was making up his mind.
    if ((desc_.flags & NET_SESSION_JOIN_DISABLED) != 0 || current_players() >= static_cast<int32_t>(desc_.max_players)) {
        drop_pending(p.id);
        return false;
    }
    p.announced = true;
    release_held(p);
    wire::player_record r{p.id, p.flags, p.ep.address, p.ep.port, p.name, {}, {}};
    std::memcpy(r.key, p.key, sizeof r.key);
    std::memcpy(r.fresh, p.fresh, sizeof r.fresh);
    std::vector<uint8_t> body;
    wire::writer cw(body);
    cw.u8(wire::PLAYER_ADDED);
    cw.player(r, true);
    control_to_all(body, p.id);
    post_created(NET_PLAYERTYPE_PLAYER, p.id, p.flags, p.name);
    return true;
}

void session_engine::drop_pending(uint32_t id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    // He hears it; nobody else knew of him.
    tell_out(it->second);
    drop_player(id);
}

void session_engine::handle_join_reply(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from) {
    if (join_nonce_ == 0 || join_answered_) return;
    // Only the host asked may answer, with the question's nonce, signed with what we agreed.
    if (!(from == join_host_) || d.nonce != join_nonce_ ||
        !net_crypto::check(join_keys_.rx, 0, data, size, wire::MAC_AT)) {
        reject();
        return;
    }
    join_reply_ = d;
    join_reply_from_ = from;
    join_answered_ = true;
}

void session_engine::handle_control(peer& p, const wire::datagram& d) {
    // The host's word that we are out counts at once: it comes twice and is never resent, so
    // it must not wait behind a message of his that went missing.
    if (d.control == wire::PLAYER_REMOVED && d.id == own_id_ && p.id == host_id_ && d.seq != p.ctl_in) {
        session_lost();
        return;
    }
    // In order only: anything ahead of the next expected one waits for its resend.
    if (d.seq == p.ctl_in) {
        ++p.ctl_in;
        apply_control(p, d);
    }
    auto it = peers_.find(d.sender);  // apply_control may have removed the sender
    if (it == peers_.end()) return;
    std::vector<uint8_t> b = start_datagram(wire::CONTROL_ACK);
    wire::writer(b).u32(it->second.ctl_in);
    seal_and_send(it->second, std::move(b));
}

void session_engine::apply_control(peer& p, const wire::datagram& d) {
    // Who is in the session and on what terms is the host's word alone.
    const bool host_only = d.control == wire::PLAYER_ADDED || d.control == wire::PLAYER_REMOVED ||
                           d.control == wire::SESSION_FLAGS || d.control == wire::PLAYER_RENAMED;
    if (host_only && p.id != host_id_) return;
    switch (d.control) {
        case wire::PLAYER_ADDED: {
            endpoint ep{d.player.address != 0 ? d.player.address : p.ep.address, d.player.port};
            add_peer(d.player, ep, true);
            return;
        }
        case wire::PLAYER_REMOVED:
            if (d.id == own_id_) session_lost();
            else drop_player(d.id);
            return;
        // A group is its maker's: only he makes, fills or ends it, within his share of the
        // bound, and it holds real players only.
        case wire::GROUP_CREATED:
            if ((d.id & NET_GROUP_ID_BIT) == 0 || group_maker_bits(d.id) != player_bits(p.id) || groups_.count(d.id) != 0 ||
                !room_for_group(p.id))
                return;
            groups_.emplace(d.id, group{d.name, p.id, {}});
            return;
        case wire::GROUP_DESTROYED:
            if (auto it = groups_.find(d.id); it != groups_.end() && it->second.maker == p.id) groups_.erase(it);
            return;
        case wire::GROUP_MEMBER_ADDED:
        case wire::GROUP_MEMBER_REMOVED: {
            auto it = groups_.find(d.a);
            if (it == groups_.end() || it->second.maker != p.id) return;
            auto& m = it->second.members;
            const auto at = std::find(m.begin(), m.end(), d.b);
            if (d.control == wire::GROUP_MEMBER_ADDED && at == m.end() && real_player(d.b) && m.size() < wire::MAX_LIST)
                m.push_back(d.b);
            if (d.control == wire::GROUP_MEMBER_REMOVED && at != m.end()) m.erase(at);
            return;
        }
        case wire::SESSION_FLAGS:
            desc_.flags = d.a;
            if (d.b >= 1 && d.b <= wire::MAX_LIST) desc_.max_players = d.b;
            return;
        case wire::PLAYER_RENAMED: {
            auto it = peers_.find(d.id);
            if (it == peers_.end()) return;
            it->second.name = d.name;
            std::vector<uint8_t> b;
            wire::writer w(b);
            w.u32(NETSYS_SET_NAME);
            w.u32(NET_PLAYERTYPE_PLAYER);
            w.u32(d.id);
            w.bytes(d.name.data(), d.name.size());
            w.u8(0);
            post_system(std::move(b));
            return;
        }
        default: return;
    }
}

void session_engine::on_tick(uint32_t now) {
    std::lock_guard<std::mutex> g(m_);
    // The caller read the clock before it had the lock; meanwhile another thread may have sent
    // a control message or heard a player. Against a time older than those stamps every
    // unsigned difference below would wrap and drop a player who has done nothing wrong.
    const uint32_t fresh = now_ms();
    if (static_cast<int32_t>(fresh - now) > 0) now = fresh;
    flush_delayed(now);
    // The link ticks every few milliseconds (the UDP thread) or at every call of the program
    // (in-process): a long gap is time this process did not run.
    if (last_tick_ != 0 && now - last_tick_ > STALL_MS) credit_stall(now - last_tick_, now);
    last_tick_ = now;
    if (!in_session_ || own_id_ == 0 || lost_) {
        log_rejected(now);
        return;
    }
    if (now - last_keepalive_ >= cfg_.keepalive_ms) {
        last_keepalive_ = now;
        // A member we never heard from may not know us yet (we are new, or he is).
        for (auto& [id, p] : peers_)
            if (p.heard || hosting_ || id == host_id_) seal_and_send(p, start_datagram(wire::KEEPALIVE));
    }
    for (auto& [id, p] : peers_) {
        if (p.unacked.empty() || now - p.ctl_sent_at < CONTROL_RESEND_MS) continue;
        p.ctl_sent_at = now;
        size_t n = 0;
        for (const unacked_control& u : p.unacked) {
            if (n++ == CONTROL_BURST) break;
            std::vector<uint8_t> copy = u.bytes;
            seal_and_send(p, std::move(copy));  // a new number: the first copy's is taken
        }
    }
    drop_unresponsive(now);
    log_rejected(now);
    // The host times out the others; the others time out the host.
    std::vector<uint32_t> silent;
    for (const auto& [id, p] : peers_)
        if ((hosting_ || id == host_id_) && now - p.last_heard > silence_limit(id)) silent.push_back(id);
    for (uint32_t id : silent) {
        if (hosting_) {
            let_go(id);
        } else if (id == host_id_) {
            host_lost();
            for (auto& [pid, p] : peers_) p.last_heard = now;  // the new host starts with a clean slate
        }
    }
}

void session_engine::drop_unresponsive(uint32_t now) {
    // Keep-alives alone do not keep a player in: one who leaves our control messages
    // unacknowledged past the time-out (or up to the limit) is gone as if silent.
    std::vector<uint32_t> gone;
    for (const auto& [id, p] : peers_) {
        const bool overdue = !p.unacked.empty() && now - p.unacked.front().first_sent > silence_limit(id);
        // The host also drops a player who has not taken part since he joined, whatever else
        // he sends: keep-alives and acknowledgements keep nobody in.
        const bool idle = hosting_ && !p.announced && now - p.joined_at > cfg_.quiet_ms;
        if (((overdue || p.stalled) && (hosting_ || id == host_id_)) || idle) gone.push_back(id);
    }
    for (uint32_t id : gone) {
        if (hosting_) {
            let_go(id);
        } else if (id == host_id_) {
            host_lost();
            for (auto& [pid, p] : peers_) p.last_heard = now;
        }
    }
    // Between two players of whom neither hosts, nothing is dropped; the list stays bounded.
}

}  // namespace plat
