/** @file net_session_fixture.h A host and its joiners as session engines on the in-process
 *  transport, on the manual clock, every datagram on the wire kept for the test to read: the
 *  common ground of the trust, join-flood and stall tests, each with its own limits and ports. */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plat/clock.h"
#include "platform/net/crypto.h"
#include "platform/net/session_engine.h"
#include "platform/net/wire.h"

namespace net_fixture {

struct on_wire {
    plat::endpoint from, to;
    std::vector<uint8_t> bytes;
};

inline std::mutex g_wire_lock;
inline std::vector<on_wire> g_wire;

inline uint8_t kind(const std::vector<uint8_t>& b) { return plat::wire::kind_of(b.data(), b.size()); }

/// Every datagram the in-process transport carries from now on lands in g_wire, as a reader
/// of the traffic would see it.
inline void read_the_wire() {
    {
        std::lock_guard<std::mutex> g(g_wire_lock);
        g_wire.clear();
    }
    plat::in_process_set_tap([](const plat::endpoint& from, const plat::endpoint& to, const std::vector<uint8_t>& b) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        g_wire.push_back({from, to, b});
    });
}

constexpr uint32_t QUICK_TIMEOUT_MS = 400;

/// Limits short enough that joins, keep-alives and silences pass in a few hundred milliseconds
/// of the test's clock, on `port_count` ports from `port_base`.
inline plat::net_settings quick_settings(uint16_t port_base, uint16_t port_count) {
    plat::net_settings s;
    s.port_base = port_base;
    s.port_count = port_count;
    s.enum_ms = 5;
    s.join_ms = 200;
    s.keepalive_ms = 50;
    s.timeout_ms = QUICK_TIMEOUT_MS;
    return s;
}

/// Engine 0 hosts (a session that moves its host when the host goes), the others join it and
/// take part; when open() is done everybody knows everybody and has heard a word of each.
class in_process_session : public ::testing::Test {
protected:
    /// Starts `players` engines with `s` (its port range names them: engine i at port_base + i),
    /// in a session of at most `most` players.
    void open(const plat::net_settings& s, size_t players, const plat::net_guid& app, const char* name,
              int32_t most = 8) {
        plat::use_manual_clock(true, 100000);
        plat::net_set_log([](const char*) {});
        read_the_wire();
        port_base_ = s.port_base;
        for (size_t i = 0; i < players; ++i) {
            engines.push_back(std::make_unique<plat::session_engine>(plat::make_in_process_link(), s));
            ASSERT_TRUE(engines.back()->start());
        }
        got.resize(engines.size());
        plat::net_session_desc d;
        d.application = app;
        d.max_players = most;
        d.flags = plat::NET_SESSION_MIGRATE_HOST;
        d.name = name;
        ASSERT_EQ(host().open_create(d), plat::NET_OK);
        ids.push_back(0);
        ASSERT_EQ(host().create_player("host", plat::NET_PLAYER_SERVER, &ids[0]), plat::NET_OK);
        for (size_t i = 1; i < engines.size(); ++i) {
            std::vector<plat::net_session_desc> found;
            ASSERT_EQ(engines[i]->enum_sessions(app, found), plat::NET_OK);
            ASSERT_EQ(found.size(), 1u);
            ASSERT_EQ(engines[i]->open_join(found[0].instance, nullptr), plat::NET_OK);
            ids.push_back(0);
            ASSERT_EQ(engines[i]->create_player("player", 0, &ids[i]), plat::NET_OK);
            // He takes part at once: a word to the host, who then tells the others of him.
            ASSERT_EQ(engines[i]->send(ids[0], "joining", 7), plat::NET_OK);
            settle(50);
        }
        // The session's own instance, as its members name it on the wire.
        plat::net_session_desc own;
        ASSERT_EQ(host().get_session_desc(own), plat::NET_OK);
        instance = own.instance;
        // Everybody knows everybody: a word to everybody.
        for (auto& e : engines) e->send(plat::NET_ALL_PLAYERS, "hello", 5);
        settle(300);
        for (size_t i = 0; i < engines.size(); ++i) ASSERT_EQ(players_of(i).size(), engines.size()) << i;
        std::lock_guard<std::mutex> g(g_wire_lock);
        for (const on_wire& o : g_wire) {
            plat::wire::datagram dg;
            if (kind(o.bytes) == plat::wire::ENUM_REPLY && plat::wire::decode(o.bytes.data(), o.bytes.size(), dg)) {
                std::memcpy(host_key, dg.key, sizeof host_key);
                break;
            }
        }
    }

    void TearDown() override {
        engines.clear();
        plat::in_process_set_tap(nullptr);
        plat::net_set_log(nullptr);
        plat::use_manual_clock(false);
    }

    plat::session_engine& host() { return *engines[0]; }
    plat::endpoint ep(size_t i) const { return {plat::LOOPBACK, static_cast<uint16_t>(port_base_ + i)}; }

    /// Runs the clock `ms` on, servicing every engine but the `stalled` ones (as a stopped or
    /// starved process) and keeping what each receives.
    void settle(uint32_t ms, const std::set<size_t>& stalled = {}) {
        for (uint32_t t = 0; t < ms; t += 5) {
            plat::advance_clock(5);
            for (size_t i = 0; i < engines.size(); ++i) {
                if (stalled.count(i) != 0) continue;
                engines[i]->pending();
                std::vector<uint8_t> buf(plat::NET_MAX_PAYLOAD);
                for (;;) {
                    uint32_t from = 0, size = static_cast<uint32_t>(buf.size());
                    if (engines[i]->receive(&from, buf.data(), &size) != plat::NET_OK) break;
                    got[i].push_back({from, std::string(buf.begin(), buf.begin() + size)});
                }
            }
        }
    }

    std::vector<uint32_t> players_of(size_t i) {
        std::vector<plat::net_player_desc> all;
        engines[i]->enum_players(false, all);
        std::vector<uint32_t> out;
        for (const auto& p : all) out.push_back(p.id);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::vector<uint32_t>> snapshot() {
        std::vector<std::vector<uint32_t>> s;
        for (size_t i = 0; i < engines.size(); ++i) s.push_back(players_of(i));
        return s;
    }

    /// What `i` received from `from` with this text.
    size_t heard(size_t i, uint32_t from, const std::string& text) const {
        return static_cast<size_t>(std::count(got[i].begin(), got[i].end(), std::make_pair(from, text)));
    }

    /// The system notices `i` received: (type, the player it names, 0 when none).
    std::vector<std::pair<uint32_t, uint32_t>> notices(size_t i) const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& [from, text] : got[i]) {
            if (from != plat::NET_SYSTEM_ID || text.size() < 4) continue;
            plat::wire::reader r(reinterpret_cast<const uint8_t*>(text.data()), text.size());
            const uint32_t type = r.u32();
            r.u32();
            out.push_back({type, text.size() >= 12 ? r.u32() : 0u});
        }
        return out;
    }
    bool noticed(size_t i, uint32_t type) const {
        const auto all = notices(i);
        return std::any_of(all.begin(), all.end(), [type](const auto& n) { return n.first == type; });
    }

    /// Everybody still hears everybody: a fresh word from each reaches each other exactly once.
    void everybody_still_talks(const std::string& word) {
        for (auto& e : engines) e->send(plat::NET_ALL_PLAYERS, word.data(), static_cast<uint32_t>(word.size()));
        settle(200);
        for (size_t i = 0; i < engines.size(); ++i)
            for (size_t j = 0; j < engines.size(); ++j) {
                if (i != j) {
                    EXPECT_EQ(heard(i, ids[j], word), 1u) << word << ": " << j << " to " << i;
                }
            }
    }

    /// The datagrams seen so far from `from` to `to` of this kind.
    std::vector<std::vector<uint8_t>> read(const plat::endpoint& from, const plat::endpoint& to, uint8_t k) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        std::vector<std::vector<uint8_t>> out;
        for (const on_wire& o : g_wire)
            if (o.from == from && o.to == to && kind(o.bytes) == k) out.push_back(o.bytes);
        return out;
    }
    size_t count_on_wire(uint8_t k, const plat::endpoint& to) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        return static_cast<size_t>(std::count_if(g_wire.begin(), g_wire.end(),
                                                 [&](const on_wire& o) { return o.to == to && kind(o.bytes) == k; }));
    }
    /// How many datagrams the wire has carried so far: a mark to count from.
    size_t wire_mark() {
        std::lock_guard<std::mutex> g(g_wire_lock);
        return g_wire.size();
    }
    /// The bytes carried from `from` to `to` since `mark`.
    size_t bytes_since(size_t mark, const plat::endpoint& from, const plat::endpoint& to) {
        std::lock_guard<std::mutex> g(g_wire_lock);
        size_t n = 0;
        for (size_t k = mark; k < g_wire.size(); ++k)
            if (g_wire[k].from == from && g_wire[k].to == to) n += g_wire[k].bytes.size();
        return n;
    }

    std::vector<std::unique_ptr<plat::session_engine>> engines;
    std::vector<uint32_t> ids;
    std::vector<std::vector<std::pair<uint32_t, std::string>>> got;
    plat::net_guid instance;
    uint8_t host_key[plat::net_crypto::PUBLIC_KEY] = {};

private:
    uint16_t port_base_ = 0;
};

}  // namespace net_fixture
