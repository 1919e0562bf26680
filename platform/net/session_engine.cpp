/** @file session_engine.cpp The session service's calls: enumerate, create, join, players,
 *  groups, send and receive. */
#include "session_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "plat/clock.h"

namespace plat {

namespace {
constexpr uint32_t JOIN_RETRY_MS = 250;
}  // namespace

session_engine::session_engine(std::unique_ptr<link> l, const net_settings& s) : link_(std::move(l)), cfg_(s) {
    std::random_device entropy;
    rng_.seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
              reinterpret_cast<uintptr_t>(this) ^ (static_cast<uint64_t>(entropy()) << 32 | entropy()));
    join_counter_ = static_cast<uint32_t>(rng_());
    net_crypto::random_bytes(cookie_secret_, sizeof cookie_secret_);
    net_crypto::random_bytes(browse_secret_, sizeof browse_secret_);
}

void session_engine::set_participation_test(net_participation_test test) {
    lock l(m_);
    participation_ = test;
}

uint64_t session_engine::rejected() {
    lock l(m_);
    return rejected_;
}

net_queue_sizes session_engine::queue_sizes() {
    lock l(m_);
    net_queue_sizes q;
    q.inbox = inbox_.size();
    q.notices = notices_;
    for (const auto& [id, p] : peers_) q.unacked += p.unacked.size();
    q.join_answers = answers_.size();
    q.players = peers_.size();
    q.delayed = delayed_.size();
    q.groups = groups_.size();
    for (const auto& [gid, g] : groups_) q.group_members += g.members.size();
    return q;
}

session_engine::~session_engine() {
    close();
    link_->stop();
}

bool session_engine::start() {
    if (!net_crypto::make_keypair(keys_) || !link_->open(cfg_)) return false;
    local_ = link_->local();
    faults_.configure(cfg_.faults, local_.port);
    link_->start(this);
    return true;
}

void session_engine::wait(lock& l) {
    l.unlock();
    link_->pause();
    link_->service();
    l.lock();
}

void session_engine::ask_sessions(uint32_t now) {
    uint32_t nonce = 0;
    while (nonce == 0 || std::any_of(questions_.begin(), questions_.end(), [&](const question& q) { return q.nonce == nonce; }))
        nonce = static_cast<uint32_t>(rng_());
    if (questions_.size() >= QUESTION_LIMIT) questions_.pop_front();
    questions_.push_back({nonce, now});
    std::vector<endpoint> targets;
    link_->enum_targets(cfg_, targets);
    for (const endpoint& t : targets) {
        if (t == local_) continue;
        std::vector<uint8_t> b = start_datagram(wire::ENUM_QUERY);
        wire::writer w(b);
        w.guid(app_query_);
        w.u32(nonce);
        b.resize(wire::ENUM_QUERY_SIZE, 0);  // room for the answer: a host sends no more than it is sent
        transmit(t, std::move(b));
    }
}

void session_engine::forget_old_answers(uint32_t now) {
    while (!questions_.empty() && now - questions_.front().sent_at > cfg_.enum_ms) questions_.pop_front();
    // A session that stopped answering (it filled, closed for its battle or ended) leaves the
    // list once a whole window and the next question have gone by without a word of it.
    const uint32_t keep = cfg_.enum_ms + ENUM_REASK_MS;
    std::erase_if(found_, [&](const found_session& f) { return now - f.answered_at > keep; });
}

int32_t session_engine::enum_sessions(const net_guid& app, std::vector<net_session_desc>& out, net_enum_mode how) {
    link_->service();
    lock l(m_);
    uint32_t now = now_ms();
    // A call for another program's sessions, or one after the callers stopped asking, starts
    // afresh; so does a browse that is not under way (none yet, or a session opened since).
    const bool lapsed = !(app == app_query_) || now - last_enum_call_ > cfg_.enum_ms + ENUM_REASK_MS;
    const bool fresh = lapsed || (how == net_enum_mode::browse && !browsing_);
    if (fresh) {
        found_.clear();
        questions_.clear();
    }
    if (how == net_enum_mode::browse) browsing_ = true;
    app_query_ = app;
    forget_old_answers(now);
    const uint32_t started = now;
    const uint32_t settle = std::min(ENUM_SETTLE_MS, cfg_.enum_ms);
    if (how == net_enum_mode::wait) {
        ask_sessions(now);
        uint32_t last_asked = now;
        // Until the first answer to a question of this call and its neighbours, or the window's
        // end. A question or its answer lost (a lossy line, a host not yet open to joiners) is
        // asked again as a join request is, not waited out for the whole window.
        for (;;) {
            uint32_t first = 0;
            bool answered = false;
            for (const found_session& f : found_) {
                if (static_cast<int32_t>(f.asked_at - started) < 0) continue;
                if (!answered || static_cast<int32_t>(f.answered_at - first) < 0) first = f.answered_at;
                answered = true;
            }
            now = now_ms();
            if (now - started >= cfg_.enum_ms || (answered && now - first >= settle)) break;
            if (!answered && now - last_asked >= ENUM_RETRY_MS) {
                ask_sessions(now);
                last_asked = now;
            }
            wait(l);
        }
    } else {
        if (questions_.empty() || now - questions_.back().sent_at >= ENUM_REASK_MS) ask_sessions(now);
        // The first look waits for the sessions next door, as a waiting call would.
        if (fresh)
            while (now_ms() - started < settle) wait(l);
    }
    now = now_ms();
    last_enum_call_ = now;
    // A waiting call lists who answered while it waited; a browser every session of its window.
    std::vector<const found_session*> listed;
    for (const found_session& f : found_)
        if (how == net_enum_mode::browse || static_cast<int32_t>(f.answered_at - started) >= 0) listed.push_back(&f);
    out.clear();
    for (const found_session* f : listed) {
        net_session_desc d;
        d.instance = f->shown;
        d.application = app;
        d.flags = f->desc.flags;
        d.max_players = static_cast<int32_t>(f->desc.max_players);
        d.current_players = static_cast<int32_t>(f->desc.current_players);
        d.user_value = f->desc.user_value;
        d.has_password = f->desc.has_password;
        d.name = d.host_name = f->desc.name;
        d.host_address = f->host.address;
        d.host_port = f->host.port;
        // Two sessions of one name are told apart by where they answered from: a look-alike
        // cannot pass for the other by its name.
        bool twin = false;
        for (const found_session* o : listed) twin = twin || (o != f && o->desc.name == f->desc.name);
        if (twin) {
            char where[40];
            std::snprintf(where, sizeof where, " [%u.%u.%u.%u:%u]", f->host.address >> 24, (f->host.address >> 16) & 0xFF,
                          (f->host.address >> 8) & 0xFF, f->host.address & 0xFF, f->host.port);
            d.name += where;
        }
        out.push_back(std::move(d));
    }
    return NET_OK;
}

int32_t session_engine::enum_session_players(const net_guid& instance, std::vector<net_player_desc>& out) {
    lock l(m_);
    out.clear();
    for (const found_session& f : found_) {
        if (!(f.shown == instance)) continue;
        for (const wire::player_record& p : f.players) out.push_back({p.id, p.flags, p.name});
        return NET_OK;
    }
    return NET_NOSESSIONS;
}

int32_t session_engine::open_create(const net_session_desc& desc) {
    link_->service();
    lock l(m_);
    if (in_session_) return NET_ALREADYINITIALIZED;
    if (desc.max_players < 1 || desc.max_players > static_cast<int32_t>(wire::MAX_LIST)) return NET_INVALIDPARAM;
    reset_session();
    browsing_ = false;
    // A key pair of this session's own: nothing of an earlier session checks out in it.
    if (!net_crypto::make_keypair(keys_)) return NET_GENERIC;
    net_crypto::random_bytes(own_fresh_, sizeof own_fresh_);
    for (uint8_t& b : desc_.instance.bytes) b = static_cast<uint8_t>(rng_());
    desc_.flags = desc.flags;
    desc_.max_players = static_cast<uint32_t>(desc.max_players);
    desc_.user_value = desc.user_value;
    desc_.name = desc.name.substr(0, wire::MAX_TEXT);
    password_ = desc.password;
    desc_.has_password = !password_.empty();
    app_ = desc.application;
    in_session_ = hosting_ = true;
    return NET_OK;
}

int32_t session_engine::open_join(const net_guid& instance, const char* password) {
    link_->service();
    lock l(m_);
    if (in_session_) return NET_ALREADYINITIALIZED;
    for (const found_session& f : found_) {
        if (!(f.shown == instance)) continue;
        reset_session();
        browsing_ = false;
        // The host's public key came with its answer; what we agree with it signs the join.
        if (!net_crypto::make_keypair(keys_) || !net_crypto::agree(keys_, f.host_key, false, join_keys_))
            return NET_NOSESSIONS;
        join_instance_ = f.desc.instance;
        join_host_ = f.host;
        join_target_set_ = true;
        password_ = password != nullptr ? password : "";
        app_ = app_query_;
        return NET_OK;
    }
    return NET_NOSESSIONS;
}

void session_engine::close() {
    lock l(m_);
    if (in_session_ && own_id_ != 0) {
        // Twice, so one lost datagram does not leave the others waiting for the time-out.
        for (int copy = 0; copy < 2; ++copy)
            for (auto& [id, p] : peers_) seal_and_send(p, start_datagram(wire::LEAVE));
    }
    flush_delayed(now_ms() + 1000000u);
    reset_session();
    browsing_ = false;
}

void session_engine::reset_session() {
    in_session_ = hosting_ = lost_ = false;
    desc_ = {};
    password_.clear();
    own_id_ = own_flags_ = host_id_ = 0;
    notices_ = 0;
    next_id_ = NET_FIRST_PLAYER_ID;
    own_name_.clear();
    peers_.clear();
    banned_.clear();
    gone_.clear();
    groups_.clear();
    inbox_.clear();
    join_target_set_ = false;
    join_answered_ = false;
    join_other_version_ = false;
    std::memset(join_cookie_, 0, sizeof join_cookie_);
    join_cookie_new_ = false;
    answers_.clear();
    seen_.clear();
}

int32_t session_engine::create_player(const char* name, uint32_t flags, uint32_t* out_id) {
    link_->service();
    lock l(m_);
    if (own_id_ != 0) return NET_CANTADDPLAYER;  // one local player per session
    const std::string player = name != nullptr ? std::string(name).substr(0, wire::MAX_TEXT) : std::string();
    if (hosting_) {
        own_id_ = next_id_++;
        own_flags_ = flags;
        net_crypto::random_bytes(own_fresh_, sizeof own_fresh_);
        own_name_ = player;
        host_id_ = own_id_;
        if (out_id) *out_id = own_id_;
        return NET_OK;
    }
    if (!join_target_set_) return NET_UNINITIALIZED;
    // Each join of this process is later than the last: the host tells a rejoin from a replay.
    if (++join_counter_ == 0) ++join_counter_;
    join_nonce_ = join_counter_;
    join_answered_ = false;
    join_other_version_ = false;
    const uint32_t started = now_ms();
    uint32_t last_try = started - JOIN_RETRY_MS;
    std::memset(join_cookie_, 0, sizeof join_cookie_);
    join_cookie_new_ = false;
    while (!join_answered_) {
        if (join_other_version_) {
            join_nonce_ = 0;
            return NET_BADVERSION;
        }
        const uint32_t now = now_ms();
        if (now - started >= cfg_.join_ms) {
            join_nonce_ = 0;
            return NET_TIMEOUT;
        }
        if (now - last_try >= JOIN_RETRY_MS || join_cookie_new_) {
            last_try = now;
            join_cookie_new_ = false;
            // The password never travels: only its digest under a key no reader has.
            uint8_t proof[net_crypto::MAC];
            net_crypto::digest(join_keys_.tx, password_.data(), password_.size(), proof);
            std::vector<uint8_t> b =
                wire::join_request(join_instance_, app_, join_nonce_, flags, keys_.pk, proof, join_cookie_, player);
            net_crypto::sign(join_keys_.tx, 0, b.data(), b.size(), wire::MAC_AT, b.data() + wire::MAC_AT);
            transmit(join_host_, std::move(b));
        }
        wait(l);
    }
    join_nonce_ = 0;
    const wire::datagram& r = join_reply_;
    if (r.result != NET_OK) return static_cast<int32_t>(r.result);
    own_id_ = r.id;
    own_flags_ = flags & NET_JOINER_FLAGS;
    own_name_ = player;
    host_id_ = r.host_id;
    desc_ = r.desc;
    in_session_ = true;
    std::memcpy(own_fresh_, r.fresh, sizeof own_fresh_);
    for (const wire::player_record& p : r.players) {
        endpoint ep{p.address != 0 ? p.address : join_reply_from_.address, p.port};
        add_peer(p, ep, false);
    }
    // The host answered: we hear from it. The others learn of us only when we take part.
    if (auto it = peers_.find(host_id_); it != peers_.end()) it->second.heard = true;
    // The host gives no two players of the session the same bits of the id: each group's
    // maker is the one player here whose part of the ids it lies in (none: he has gone).
    for (const wire::group_record& g : r.groups)
        for (const wire::player_record& p : r.players)
            if (p.id != own_id_ && player_bits(p.id) == group_maker_bits(g.id)) groups_[g.id] = {g.name, p.id, g.members};
    next_id_ = std::max(next_id_, own_id_ + 1);
    for (const auto& [id, p] : peers_) next_id_ = std::max(next_id_, id + 1);
    if (out_id) *out_id = own_id_;
    return NET_OK;
}

int32_t session_engine::enum_players(bool remote_only, std::vector<net_player_desc>& out) {
    link_->service();
    lock l(m_);
    out.clear();
    if (!in_session_) return NET_UNINITIALIZED;
    if (!remote_only && own_id_ != 0) out.push_back({own_id_, own_flags_, own_name_});
    for (const auto& [id, p] : peers_)
        if (p.announced) out.push_back({id, p.flags, p.name});
    return NET_OK;
}

int32_t session_engine::player_name(uint32_t id, std::string& out) {
    lock l(m_);
    if (id != 0 && id == own_id_) {
        out = own_name_;
        return NET_OK;
    }
    auto it = peers_.find(id);
    if (it == peers_.end() || !it->second.announced) return NET_INVALIDPLAYER;
    out = it->second.name;
    return NET_OK;
}

int32_t session_engine::get_session_desc(net_session_desc& out) {
    lock l(m_);
    if (!in_session_) return NET_UNINITIALIZED;
    out = {};
    out.instance = desc_.instance;
    out.application = app_;
    out.flags = desc_.flags;
    out.max_players = static_cast<int32_t>(desc_.max_players);
    out.current_players = current_players();
    out.user_value = desc_.user_value;
    out.has_password = desc_.has_password;
    out.name = desc_.name;
    return NET_OK;
}

int32_t session_engine::set_session_flags(uint32_t flags) {
    lock l(m_);
    if (!in_session_) return NET_UNINITIALIZED;
    if (!hosting_) return NET_GENERIC;
    desc_.flags = flags;
    std::vector<uint8_t> body;
    wire::writer w(body);
    w.u8(wire::SESSION_FLAGS);
    w.u32(flags);
    w.u32(desc_.max_players);
    control_to_all(body, 0);
    return NET_OK;
}

int32_t session_engine::create_group(const char* name, uint32_t* out_id) {
    lock l(m_);
    if (!in_session_ || own_id_ == 0) return NET_UNINITIALIZED;
    if (!room_for_group(own_id_)) return NET_GENERIC;
    uint32_t id = 0;
    // The counter wraps after 65535 groups: skip numbers still in use.
    for (int tries = 0; tries <= 0xFFFF && (id == 0 || groups_.count(id) != 0); ++tries)
        id = NET_GROUP_ID_BIT | (player_bits(own_id_) << 16) | (++group_counter_ & 0xFFFF);
    if (groups_.count(id) != 0) return NET_GENERIC;
    const std::string n = name != nullptr ? std::string(name).substr(0, wire::MAX_TEXT) : std::string();
    groups_[id] = {n, own_id_, {}};
    std::vector<uint8_t> body;
    wire::writer w(body);
    w.u8(wire::GROUP_CREATED);
    w.u32(id);
    w.text(n);
    control_to_all(body, 0);
    if (out_id) *out_id = id;
    return NET_OK;
}

bool session_engine::room_for_group(uint32_t maker) const {
    if (groups_.size() >= GROUP_LIMIT) return false;
    size_t his = 0;
    for (const auto& [gid, g] : groups_) his += g.maker == maker ? 1 : 0;
    return his < group_share(desc_.max_players);
}

bool session_engine::real_player(uint32_t id) const {
    if (id == own_id_ && id != 0) return true;
    auto it = peers_.find(id);
    return it != peers_.end() && it->second.announced;
}

int32_t session_engine::destroy_group(uint32_t group) {
    lock l(m_);
    if (!in_session_) return NET_UNINITIALIZED;
    if (groups_.erase(group) == 0) return NET_INVALIDGROUP;
    std::vector<uint8_t> body;
    wire::writer w(body);
    w.u8(wire::GROUP_DESTROYED);
    w.u32(group);
    control_to_all(body, 0);
    return NET_OK;
}

int32_t session_engine::group_member(uint32_t group, uint32_t player, bool add) {
    lock l(m_);
    if (!in_session_) return NET_UNINITIALIZED;
    auto it = groups_.find(group);
    if (it == groups_.end()) return NET_INVALIDGROUP;
    if (!real_player(player)) return NET_INVALIDPLAYER;
    auto& m = it->second.members;
    const auto at = std::find(m.begin(), m.end(), player);
    if (add && at == m.end()) m.push_back(player);
    if (!add && at != m.end()) m.erase(at);
    std::vector<uint8_t> body;
    wire::writer w(body);
    w.u8(add ? wire::GROUP_MEMBER_ADDED : wire::GROUP_MEMBER_REMOVED);
    w.u32(group);
    w.u32(player);
    control_to_all(body, 0);
    return NET_OK;
}

int32_t session_engine::enum_group_players(uint32_t group, std::vector<uint32_t>& out) {
    lock l(m_);
    auto it = groups_.find(group);
    if (it == groups_.end()) return NET_INVALIDGROUP;
    out = it->second.members;
    return NET_OK;
}

int32_t session_engine::send(uint32_t to, const void* data, uint32_t size) {
    if (size > NET_MAX_PAYLOAD) return NET_SENDTOOBIG;
    if (size > 0 && data == nullptr) return NET_INVALIDPARAM;
    link_->service();
    lock l(m_);
    if (!in_session_ || own_id_ == 0) return NET_UNINITIALIZED;
    if (lost_) return NET_SESSIONLOST;
    std::vector<uint32_t> targets;
    if (to == NET_ALL_PLAYERS) {
        // Only those who took part: a joiner hears nothing of the session before he speaks up.
        for (const auto& [id, p] : peers_)
            if (p.announced) targets.push_back(id);
    } else if ((to & NET_GROUP_ID_BIT) != 0) {
        auto it = groups_.find(to);
        if (it == groups_.end()) return NET_INVALIDGROUP;
        for (uint32_t id : it->second.members)
            if (id != own_id_ && peers_.count(id) != 0 && peers_[id].announced) targets.push_back(id);
    } else if (to == own_id_) {
        const auto* c = static_cast<const uint8_t*>(data);
        if (inbox_.size() - notices_ < INBOX_LIMIT) inbox_.push_back({own_id_, std::vector<uint8_t>(c, c + size)});
        return NET_OK;
    } else {
        if (peers_.count(to) == 0 || !peers_[to].announced) return NET_INVALIDPLAYER;
        targets.push_back(to);
    }
    for (uint32_t id : targets) {
        std::vector<uint8_t> b = start_datagram(wire::DATA);
        wire::writer w(b);
        w.u32(to);
        w.bytes(data, size);
        seal_and_send(peers_[id], std::move(b));
    }
    return NET_OK;
}

int32_t session_engine::receive(uint32_t* from, void* buffer, uint32_t* size) {
    if (size == nullptr) return NET_INVALIDPARAM;
    link_->service();
    lock l(m_);
    if (inbox_.empty()) return NET_NOMESSAGES;
    const inbound& m = inbox_.front();
    if (m.bytes.size() > *size || (buffer == nullptr && !m.bytes.empty())) {
        *size = static_cast<uint32_t>(m.bytes.size());
        return NET_BUFFERTOOSMALL;
    }
    if (!m.bytes.empty()) std::memcpy(buffer, m.bytes.data(), m.bytes.size());
    *size = static_cast<uint32_t>(m.bytes.size());
    if (from) *from = m.from;
    pop_inbox();
    return NET_OK;
}

void session_engine::discard_next() {
    lock l(m_);
    if (!inbox_.empty()) pop_inbox();
}

void session_engine::pop_inbox() {
    if (inbox_.front().from == NET_SYSTEM_ID) --notices_;
    inbox_.pop_front();
}

size_t session_engine::pending() {
    link_->service();
    lock l(m_);
    return inbox_.size();
}

uint32_t session_engine::own_id() {
    lock l(m_);
    return own_id_;
}

uint32_t session_engine::host_id() {
    lock l(m_);
    return host_id_;
}

int32_t session_engine::current_players() const {
    int32_t n = own_id_ != 0 ? 1 : 0;
    for (const auto& [id, p] : peers_) n += p.announced ? 1 : 0;
    return n;
}

wire::session_record session_engine::current_desc() const {
    wire::session_record d = desc_;
    d.current_players = static_cast<uint32_t>(current_players());
    return d;
}

std::vector<wire::player_record> session_engine::player_records(uint32_t except) const {
    std::vector<wire::player_record> out;
    if (own_id_ != 0 && own_id_ != except) {
        out.push_back({own_id_, own_flags_, 0, local_.port, own_name_, {}, {}});
        std::memcpy(out.back().key, keys_.pk, sizeof keys_.pk);
        std::memcpy(out.back().fresh, own_fresh_, sizeof own_fresh_);
    }
    for (const auto& [id, p] : peers_) {
        if (id == except || !p.announced) continue;
        out.push_back({id, p.flags, p.ep.address, p.ep.port, p.name, {}, {}});
        std::memcpy(out.back().key, p.key, sizeof p.key);
        std::memcpy(out.back().fresh, p.fresh, sizeof p.fresh);
    }
    return out;
}

void session_engine::post_system(std::vector<uint8_t>&& bytes) {
    // The caller's player table depends on these; a player who came and went before the caller
    // read of him is taken out of the queue instead (post_destroyed), which keeps it small. The
    // limit only guards against what that does not cover.
    if (notices_ >= NOTICE_LIMIT) return;
    ++notices_;
    inbox_.push_back({NET_SYSTEM_ID, std::move(bytes)});
}

void session_engine::post_created(uint32_t type, uint32_t id, uint32_t flags, const std::string& name) {
    std::vector<uint8_t> b;
    wire::writer w(b);
    w.u32(NETSYS_CREATE_PLAYER);
    w.u32(type);
    w.u32(id);
    w.u32(flags);
    w.bytes(name.data(), name.size());
    w.u8(0);
    post_system(std::move(b));
}

void session_engine::post_destroyed(uint32_t type, uint32_t id, uint32_t flags) {
    // Still unread that he came: the caller never needs to hear of him at all.
    for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
        if (it->from != NET_SYSTEM_ID || it->bytes.size() < 12) continue;
        wire::reader r(it->bytes.data(), it->bytes.size());
        const uint32_t kind = r.u32(), ptype = r.u32(), pid = r.u32();
        if (kind == NETSYS_CREATE_PLAYER && ptype == type && pid == id) {
            inbox_.erase(it);
            --notices_;
            return;
        }
    }
    std::vector<uint8_t> b;
    wire::writer w(b);
    w.u32(NETSYS_DESTROY_PLAYER);
    w.u32(type);
    w.u32(id);
    w.u32(flags);
    post_system(std::move(b));
}

bool session_engine::add_peer(const wire::player_record& r, const endpoint& ep, bool announce) {
    if (r.id == own_id_ || peers_.count(r.id) != 0) return false;
    // A key somebody in the session holds already (ours included) is refused: one key, one member.
    if (std::memcmp(r.key, keys_.pk, sizeof keys_.pk) == 0) return false;
    for (const auto& [id, q] : peers_)
        if (std::memcmp(q.key, r.key, sizeof q.key) == 0) return false;
    peer p;
    // Of two members the one with the lower id takes the server's side; both bind the keys to
    // what the host gave each at his join.
    if (!net_crypto::agree(keys_, r.key, own_id_ < r.id, p.keys, own_fresh_, r.fresh)) return false;
    p.id = r.id;
    p.flags = r.flags;
    p.name = r.name;
    p.ep = ep;
    std::memcpy(p.key, r.key, sizeof p.key);
    std::memcpy(p.fresh, r.fresh, sizeof p.fresh);
    p.last_heard = p.joined_at = now_ms();
    peers_[r.id] = std::move(p);
    if (announce) post_created(NET_PLAYERTYPE_PLAYER, r.id, r.flags, r.name);
    return true;
}

int32_t session_engine::destroy_player(uint32_t id) { return remove_member(id, true); }

void session_engine::tell_out(peer& p) {
    // Twice, as nothing of his is answered any more.
    std::vector<uint8_t> body;
    wire::writer w(body);
    w.u8(wire::PLAYER_REMOVED);
    w.u32(p.id);
    for (int copy = 0; copy < 2; ++copy) {
        std::vector<uint8_t> c = start_datagram(wire::CONTROL);
        wire::writer cw(c);
        cw.u32(p.ctl_out);
        cw.bytes(body.data(), body.size());
        seal_and_send(p, std::move(c));
    }
}

bool session_engine::is_banned(const endpoint& ep, const uint8_t* key) const {
    for (const banned& b : banned_)
        if (b.ep == ep || std::memcmp(b.key, key, sizeof b.key) == 0) return true;
    return false;
}

void session_engine::drop_player(uint32_t id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    const uint32_t flags = it->second.flags;
    const bool announced = it->second.announced;
    peers_.erase(it);
    for (auto& [gid, g] : groups_) g.members.erase(std::remove(g.members.begin(), g.members.end(), id), g.members.end());
    // His groups go with him: nobody keeps what a player who left made.
    if (id != own_id_) std::erase_if(groups_, [id](const auto& g) { return g.second.maker == id; });
    if (announced) post_destroyed(NET_PLAYERTYPE_PLAYER, id, flags);
}

void session_engine::remove_and_announce(uint32_t id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    if (!it->second.announced) {
        drop_pending(id);
        return;
    }
    drop_player(id);
    std::vector<uint8_t> body;
    wire::writer w(body);
    w.u8(wire::PLAYER_REMOVED);
    w.u32(id);
    control_to_all(body, 0);
}

void session_engine::host_lost() {
    drop_player(host_id_);
    if ((desc_.flags & NET_SESSION_MIGRATE_HOST) == 0) {
        session_lost();
        return;
    }
    uint32_t lowest = own_id_;
    for (const auto& [id, p] : peers_) lowest = std::min(lowest, id);
    host_id_ = lowest;
    if (lowest == own_id_) {
        hosting_ = true;
        // Who was in before is in good standing; the idle rule is for those who join from now.
        for (auto& [id, p] : peers_) p.announced = true;
        for (const auto& [id, p] : peers_) next_id_ = std::max(next_id_, id + 1);
        next_id_ = std::max(next_id_, own_id_ + 1);
        std::vector<uint8_t> b;
        wire::writer w(b);
        w.u32(NETSYS_HOST);
        post_system(std::move(b));
    }
}

void session_engine::session_lost() {
    if (lost_) return;
    lost_ = true;
    std::vector<uint8_t> b;
    wire::writer w(b);
    w.u32(NETSYS_SESSION_LOST);
    post_system(std::move(b));
}

}  // namespace plat
