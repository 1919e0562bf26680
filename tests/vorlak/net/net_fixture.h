/** @file net_fixture.h In-process sessions on the manual clock, and a scripted raw peer that
 *  speaks the envelope itself, for the network object's tests. */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/net.h"
#include "vorlak/net/envelope.h"
#include "vorlak/net/network.h"

namespace nettest {

inline const uint8_t APP_GUID[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

/// One envelope as a raw peer saw it.
struct seen {
    uint32_t at = 0;
    uint32_t from = 0;
    std::vector<uint8_t> bytes;
    uint8_t type() const { return bytes.empty() ? 0 : bytes[0]; }
    uint32_t sequence() const {
        return bytes.size() < 8 ? 0 : uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
    }
};

inline std::vector<uint8_t> envelope(uint8_t type, uint32_t seq, const std::vector<uint8_t>& payload = {}) {
    std::vector<uint8_t> b(payload.size() + 12);
    vorlak::write_envelope(b.data(), type, seq, payload.data(), static_cast<int32_t>(payload.size()));
    return b;
}

/// A player that talks to the network object through the session service directly. Its
/// script decides, for every envelope it receives, what to send back and when.
class raw_peer {
public:
    /// Returns the acknowledgement delay in ms for a received guaranteed envelope, or -1 for none.
    std::function<int(const seen&, int copy)> ack_policy = [](const seen&, int) { return 0; };

    bool host(const char* session, int32_t max_players = 6, const char* name = "raw") {
        svc = plat::net_service::create(plat::NET_PROVIDER_LAN);
        if (!svc) return false;
        plat::net_session_desc d;
        std::memcpy(d.application.bytes, APP_GUID, 16);
        d.flags = plat::NET_SESSION_MIGRATE_HOST;
        d.max_players = max_players;
        d.name = session;
        return svc->open_create(d) == plat::NET_OK && svc->create_player(name, 0, &id) == plat::NET_OK;
    }

    /// Joins the named session; with `hello` he also takes part at once (a byte to the host).
    bool join(const char* session, const char* name = "raw", bool hello = true) {
        svc = plat::net_service::create(plat::NET_PROVIDER_LAN);
        if (!svc) return false;
        std::vector<plat::net_session_desc> found;
        plat::net_guid app;
        std::memcpy(app.bytes, APP_GUID, 16);
        svc->enum_sessions(app, found);
        for (const auto& s : found)
            if (s.name == session && svc->open_join(s.instance, nullptr) == plat::NET_OK)
                return svc->create_player(name, 0, &id) == plat::NET_OK && (!hello || say_hello(*svc));
        return false;
    }

    /// A joiner counts for the host once he takes part: a byte the network object ignores.
    static bool say_hello(plat::net_service& s) {
        const uint8_t hello = 0;
        return s.send(s.host_id(), &hello, 1) == plat::NET_OK;
    }

    void send_raw(uint32_t to, const std::vector<uint8_t>& bytes) {
        svc->send(to, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    /// Reads what arrived, answers by the script and sends what is due.
    void step() {
        const uint32_t now = plat::now_ms();
        for (;;) {
            uint8_t buf[9000];
            uint32_t from = 0, size = sizeof buf;
            if (svc->receive(&from, buf, &size) != plat::NET_OK) break;
            if (from == plat::NET_SYSTEM_ID) {
                system.emplace_back(buf, buf + size);
                continue;
            }
            seen s{now, from, std::vector<uint8_t>(buf, buf + size)};
            got.push_back(s);
            if ((s.type() & vorlak::NETMSG_GUARANTEED) != 0) {
                int copy = 0;
                for (const seen& g : got) copy += g.sequence() == s.sequence() && g.type() == s.type() ? 1 : 0;
                const int delay = ack_policy(s, copy);
                if (delay >= 0) {
                    std::vector<uint8_t> ack(s.bytes.begin(), s.bytes.begin() + 12);
                    ack[0] = static_cast<uint8_t>((ack[0] & ~vorlak::NETMSG_GUARANTEED) | vorlak::NETMSG_ACK);
                    outbox.push_back({now + static_cast<uint32_t>(delay), from, ack});
                }
            }
        }
        for (size_t i = 0; i < outbox.size();) {
            if (static_cast<int32_t>(now - outbox[i].due) >= 0) {
                send_raw(outbox[i].to, outbox[i].bytes);
                sent.push_back(outbox[i]);
                outbox.erase(outbox.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    /// Envelopes received with this sequence number and type.
    std::vector<seen> copies(uint32_t seq, uint8_t type) const {
        std::vector<seen> out;
        for (const seen& s : got)
            if (s.sequence() == seq && s.type() == type) out.push_back(s);
        return out;
    }

    struct due {
        uint32_t due;
        uint32_t to;
        std::vector<uint8_t> bytes;
    };
    std::unique_ptr<plat::net_service> svc;
    uint32_t id = 0;
    std::vector<seen> got;
    std::vector<std::vector<uint8_t>> system;
    std::vector<due> outbox;
    std::vector<due> sent;  ///< what the script sent, in order
};

/// The session service under a network object, as the object's own derived classes see it.
struct service_view : vorlak::network {
    static plat::net_service* of(vorlak::network& n) { return (n.*(&service_view::service))(); }
};
inline plat::net_service* service_of(vorlak::network& n) { return service_view::of(n); }

/// In-process transport, manual clock and a private port range for every test.
class net_test : public ::testing::Test {
protected:
    void SetUp() override {
        plat::net_set_transport(plat::net_transport::in_process);
        plat::use_manual_clock(true, 100000);
        plat::net_set_faults(nullptr);
    }
    void TearDown() override {
        plat::net_set_faults(nullptr);
        plat::use_manual_clock(false);
        plat::net_set_transport(plat::net_transport::udp);
    }

    /// A network object that selected the LAN provider.
    static void connect(vorlak::network& n, bool game_rules, uint32_t flags = 0) {
        n.set_game_rules(game_rules);
        ASSERT_EQ(n.init(APP_GUID, flags, 8), vorlak::OK);
        vorlak::service_list services;
        ASSERT_EQ(n.enum_services(&services), vorlak::OK);
        ASSERT_EQ(services.first(), 1);
        ASSERT_EQ(n.select_service(services.current()), vorlak::OK);
    }

    /// Joins the named session (found by enumeration); the own player id or 0.
    static uint32_t join(vorlak::network& n, const char* session, const char* name) {
        vorlak::session_list list;
        if (n.enum_sessions(&list, nullptr) != vorlak::OK) return 0;
        for (int32_t i = 0; i < list.count(); ++i) {
            list.go_to(i);
            if (std::strcmp(list.current()->name, session) != 0) continue;
            const uint32_t id = n.join_session(list.current(), name, nullptr);
            if (id != 0 && !raw_peer::say_hello(*service_of(n))) return 0;
            return id;
        }
        return 0;
    }

    /// Pumps the network objects and steps the raw peers for `ms` of manual time.
    static void run_for(uint32_t ms, std::vector<vorlak::network*> nets, std::vector<raw_peer*> raws) {
        for (uint32_t t = 0; t < ms; ++t) {
            for (auto* n : nets) n->pump();
            for (auto* r : raws) r->step();
            plat::advance_clock(1);
        }
    }
};

/// The idle hook that steps raw peers while a send waits.
inline void step_peers(void* context) {
    for (raw_peer* r : *static_cast<std::vector<raw_peer*>*>(context)) r->step();
}

/// The texts "m<from>" .. "m<n - 1>": the messages a test sends, in order.
inline std::vector<std::string> numbered(int n, int from = 0) {
    std::vector<std::string> out;
    for (int k = from; k < n; ++k) out.push_back("m" + std::to_string(k));
    return out;
}

/// What a network object takes from `sender`, in order: the texts of his messages of at least
/// `shortest` bytes (the others are taken too, and passed over).
inline std::vector<std::string> taken(vorlak::network& n, uint32_t sender, int32_t shortest = 1) {
    std::vector<std::string> out;
    uint32_t from = 0;
    int32_t size = 0;
    while (const uint8_t* m = n.receive(&from, &size))
        if (from == sender && size >= shortest) out.emplace_back(reinterpret_cast<const char*>(m));
    return out;
}

/// The ids of the players a network object holds in its session now.
inline std::set<uint32_t> player_ids(vorlak::network& n) {
    std::set<uint32_t> out;
    for (int32_t i = 0; i < n.own_session.players.count(); ++i) {
        n.own_session.players.go_to(i);
        out.insert(n.own_session.players.current_key());
    }
    return out;
}

}  // namespace nettest
