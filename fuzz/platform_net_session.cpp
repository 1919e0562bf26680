/** @file platform_net_session.cpp Fuzz target: the session protocol's state machine. A host and
 *  a joiner run in process over a transport of this target's own; the input drives datagrams
 *  into either of them, raw or made from genuine ones, from the other player's address or a
 *  stranger's, moves the clock and makes service calls. A stranger's datagram, whatever it
 *  carries (a join request too: he never holds a cookie for his address signed into one),
 *  must change nothing but the count of refused datagrams, and what it makes the target send
 *  is never longer than itself. */
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "../platform/net/session_engine.h"
#include "plat/clock.h"

namespace {

using plat::endpoint;
using plat::session_engine;

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr uint16_t HOST_PORT = 1, JOINER_PORT = 2, STRANGER_PORT = 9;

struct packet {
    uint16_t from;
    endpoint to;
    std::vector<uint8_t> bytes;
};

struct harness;

/// Hands what an engine sends to the harness, which delivers it when the input says.
class fuzz_link final : public plat::link {
public:
    fuzz_link(harness& h, uint16_t port) : h_(h), port_(port) {}
    bool open(const plat::net_settings&) override { return true; }
    endpoint local() const override { return {plat::LOOPBACK, port_}; }
    void transmit(const endpoint& to, const uint8_t* data, size_t size) override;
    void enum_targets(const plat::net_settings&, std::vector<endpoint>& out) const override {
        out = {{plat::LOOPBACK, HOST_PORT}, {plat::LOOPBACK, JOINER_PORT}};
    }
    void start(session_engine*) override {}
    void stop() override {}
    void service() override;
    void pause() override;

private:
    harness& h_;
    uint16_t port_;
};

struct harness {
    std::deque<packet> in_flight;
    std::vector<std::vector<uint8_t>> genuine;  ///< datagrams the two sent each other
    std::unique_ptr<session_engine> host, joiner;
    bool frozen = false;  ///< no delivery while a snapshot is taken

    session_engine* at(uint16_t port) { return port == HOST_PORT ? host.get() : port == JOINER_PORT ? joiner.get() : nullptr; }

    void deliver_all() {
        if (frozen) return;
        for (int guard = 0; guard < 512 && !in_flight.empty(); ++guard) {
            packet p = std::move(in_flight.front());
            in_flight.pop_front();
            if (genuine.size() < 64) genuine.push_back(p.bytes);
            if (session_engine* e = at(p.to.port)) e->on_datagram(p.bytes.data(), p.bytes.size(), {plat::LOOPBACK, p.from});
        }
        in_flight.clear();
        tick();
    }
    void tick() {
        if (host) host->on_tick(plat::now_ms());
        if (joiner) joiner->on_tick(plat::now_ms());
    }
};

void fuzz_link::transmit(const endpoint& to, const uint8_t* data, size_t size) {
    if (h_.in_flight.size() < 1024) h_.in_flight.push_back({port_, to, std::vector<uint8_t>(data, data + size)});
}
void fuzz_link::service() { h_.deliver_all(); }
void fuzz_link::pause() {
    plat::advance_clock(1);
    h_.deliver_all();
}

/// What a stranger's datagram must leave alone.
struct snapshot {
    std::vector<plat::net_player_desc> players;
    uint32_t own = 0, host = 0;
    plat::net_queue_sizes sizes;
    uint64_t rejected = 0;

    static snapshot of(session_engine& e) {
        snapshot s;
        e.enum_players(false, s.players);
        s.own = e.own_id();
        s.host = e.host_id();
        s.sizes = e.queue_sizes();
        s.rejected = e.rejected();
        return s;
    }
    bool same_as(const snapshot& o) const {
        if (players.size() != o.players.size() || own != o.own || host != o.host) return false;
        for (size_t i = 0; i < players.size(); ++i)
            if (players[i].id != o.players[i].id || players[i].flags != o.players[i].flags) return false;
        return sizes.inbox == o.sizes.inbox && sizes.unacked == o.sizes.unacked && sizes.players == o.sizes.players;
    }
};

class input {
public:
    input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    bool empty() const { return at_ >= n_; }
    uint8_t byte() { return at_ < n_ ? d_[at_++] : 0; }
    std::vector<uint8_t> take(size_t n) {
        n = std::min(n, n_ - at_);
        std::vector<uint8_t> v(d_ + at_, d_ + at_ + n);
        at_ += n;
        return v;
    }

private:
    const uint8_t* d_;
    size_t n_, at_ = 0;
};

const plat::net_guid APP = {{0x66, 0x75, 0x7a, 0x7a, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

bool set_up(harness& h) {
    plat::net_settings s;
    s.port_base = HOST_PORT;
    s.port_count = 2;
    s.enum_ms = 5;
    s.join_ms = 100;
    s.keepalive_ms = 50;
    s.timeout_ms = 400;
    h.host = std::make_unique<session_engine>(std::make_unique<fuzz_link>(h, HOST_PORT), s);
    h.joiner = std::make_unique<session_engine>(std::make_unique<fuzz_link>(h, JOINER_PORT), s);
    if (!h.host->start() || !h.joiner->start()) return false;
    plat::net_session_desc d;
    d.application = APP;
    d.max_players = 4;
    d.flags = plat::NET_SESSION_MIGRATE_HOST;
    d.name = "fuzz";
    uint32_t id = 0;
    if (h.host->open_create(d) != plat::NET_OK || h.host->create_player("host", plat::NET_PLAYER_SERVER, &id) != plat::NET_OK)
        return false;
    std::vector<plat::net_session_desc> found;
    h.joiner->enum_sessions(APP, found);
    if (found.size() != 1 || h.joiner->open_join(found[0].instance, nullptr) != plat::NET_OK) return false;
    if (h.joiner->create_player("joiner", 0, &id) != plat::NET_OK) return false;
    // The joiner takes part: from here the host counts him.
    const uint8_t hello = 1;
    if (h.joiner->send(h.joiner->host_id(), &hello, 1) != plat::NET_OK) return false;
    h.deliver_all();
    std::vector<plat::net_player_desc> players;
    return h.host->enum_players(true, players) == plat::NET_OK && players.size() == 1;
}

size_t bytes_in_flight(const harness& h) {
    size_t n = 0;
    for (const packet& p : h.in_flight) n += p.bytes.size();
    return n;
}

void deliver_one(harness& h, session_engine& target, uint16_t from, const std::vector<uint8_t>& bytes) {
    const bool stranger = from == STRANGER_PORT;
    const uint8_t kind = plat::wire::kind_of(bytes.data(), bytes.size());
    h.frozen = true;
    const snapshot before = snapshot::of(target);
    const size_t sent_before = bytes_in_flight(h);
    target.on_datagram(bytes.data(), bytes.size(), {plat::LOOPBACK, from});
    const snapshot after = snapshot::of(target);
    const size_t answered = bytes_in_flight(h) - sent_before;
    h.frozen = false;
    check(after.rejected - before.rejected <= 1);
    if (stranger) {
        check(before.same_as(after));
        check(answered <= bytes.size());
    }
    // A well-formed session datagram of a stranger, while the target is in the session, is
    // refused and counted, whatever it claims.
    plat::wire::datagram d;
    const bool session_kind = kind == plat::wire::CONTROL || kind == plat::wire::CONTROL_ACK ||
                              kind == plat::wire::DATA || kind == plat::wire::KEEPALIVE || kind == plat::wire::LEAVE;
    if (stranger && session_kind && before.own != 0 && plat::wire::decode(bytes.data(), bytes.size(), d))
        check(after.rejected == before.rejected + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        plat::use_manual_clock(true, 1000);
        plat::net_set_log([](const char*) {});  // every run's refusals would fill the output
        return true;
    }();
    (void)once;
    harness h;
    check(set_up(h));
    h.deliver_all();
    input in(data, size);
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const uint8_t op = in.byte();
        const bool to_host = (op & 0x10) != 0;
        session_engine& target = to_host ? *h.host : *h.joiner;
        const uint16_t member = to_host ? JOINER_PORT : HOST_PORT;
        const uint16_t from = (op & 0x20) != 0 ? STRANGER_PORT : member;
        switch (op & 0x07) {
            case 0: {  // raw bytes
                const std::vector<uint8_t> b = in.take(in.byte());
                deliver_one(h, target, from, b);
                break;
            }
            case 1:
            case 2: {  // a genuine datagram with a few bytes changed (or none)
                if (h.genuine.empty()) break;
                std::vector<uint8_t> b = h.genuine[in.byte() % h.genuine.size()];
                const uint8_t edits = (op & 0x07) == 1 ? 0 : in.byte() % 4;
                for (uint8_t e = 0; e < edits && !b.empty(); ++e) b[in.byte() % b.size()] = in.byte();
                deliver_one(h, target, from, b);
                break;
            }
            case 3:  // time passes
                plat::advance_clock(static_cast<uint32_t>(in.byte()) * 8);
                h.deliver_all();
                break;
            case 4: {  // data to everybody
                const std::vector<uint8_t> b = in.take(in.byte() % 16);
                target.send(plat::NET_ALL_PLAYERS, b.data(), static_cast<uint32_t>(b.size()));
                break;
            }
            case 5: {  // a group and a member
                uint32_t g = 0;
                if (target.create_group("g", &g) == plat::NET_OK) target.group_member(g, target.own_id(), true);
                break;
            }
            case 6: {  // the caller reads what waits
                uint8_t buf[plat::NET_MAX_PAYLOAD];
                uint32_t from_id = 0, n = sizeof buf;
                while (target.receive(&from_id, buf, &n) == plat::NET_OK) n = sizeof buf;
                break;
            }
            default:
                h.deliver_all();
                break;
        }
        const plat::net_queue_sizes q = target.queue_sizes();
        check(q.notices <= session_engine::NOTICE_LIMIT);
        check(q.inbox <= 4096 + session_engine::NOTICE_LIMIT);  // unread messages are kept up to 4096
        check(q.unacked <= session_engine::UNACKED_LIMIT * (q.players + 1));
        check(q.join_answers <= 64);
    }
    h.frozen = true;  // the engines' leaving goes nowhere
    h.joiner.reset();
    h.host.reset();
    return 0;
}
