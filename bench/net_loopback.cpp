/** @file net_loopback.cpp Benchmarks of the network on 127.0.0.1: datagram round trips of 64
 *  and 1344 bytes (rate, p50 and p99), one blocking guaranteed round trip of the network
 *  object, the cost of a pump that finds nothing, and what signing a datagram and checking it
 *  costs (a round trip does each twice).
 *
 *  Every session here has a name of its own (process and count) and the joiner looks for that
 *  name for up to two seconds: another program on the same ports (a second run of this one, a
 *  test) is no longer taken for ours, nor does its session make ours look absent. The program
 *  exits non-zero when any case could not run. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <thread>
#include <vector>

#include "plat/net.h"
#include "platform/net/crypto.h"
#include "platform/net/wire.h"
#include "vorlak/net/network.h"

namespace {

const uint8_t APP[16] = {'b', 'e', 'n', 'c', 'h'};

plat::net_guid app_guid() {
    plat::net_guid g;
    std::memcpy(g.bytes, APP, 16);
    return g;
}

void private_ports() { setenv("MARRO_NET_PORT_BASE", "45500", 0); }

/// A session name nobody else uses.
std::string own_name(const char* what) {
    static int count = 0;
    return std::string(what) + "-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

/// Finds the session of that name, asking again for up to two seconds.
bool find(plat::net_service& s, const std::string& name, plat::net_guid& out) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        std::vector<plat::net_session_desc> found;
        s.enum_sessions(app_guid(), found);
        for (const auto& d : found) {
            if (d.name != name) continue;
            out = d.instance;
            return true;
        }
    }
    return false;
}

/// Two services in one session over UDP; the second echoes everything back from its own thread.
struct echo_pair {
    std::unique_ptr<plat::net_service> host, guest;
    std::atomic<bool> running{true};
    std::thread echo;
    bool ok = false;

    echo_pair() {
        private_ports();
        host = plat::net_service::create(plat::NET_PROVIDER_LAN);
        guest = plat::net_service::create(plat::NET_PROVIDER_LAN);
        plat::net_session_desc d;
        d.application = app_guid();
        d.max_players = 2;
        d.name = own_name("bench");
        uint32_t id = 0;
        if (!host || !guest || host->open_create(d) != plat::NET_OK || host->create_player("h", 0, &id) != plat::NET_OK) return;
        plat::net_guid instance;
        if (!find(*guest, d.name, instance) || guest->open_join(instance, nullptr) != plat::NET_OK ||
            guest->create_player("g", 0, &id) != plat::NET_OK)
            return;
        // The guest takes part, so the host counts him; the host reads the word and its notice.
        const uint8_t hello = 0;
        guest->send(host->own_id(), &hello, 1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::vector<uint8_t> buf(plat::NET_MAX_PAYLOAD);
        bool heard = false;
        while (!heard && std::chrono::steady_clock::now() < end) {
            uint32_t from = 0, size = static_cast<uint32_t>(buf.size());
            heard = host->receive(&from, buf.data(), &size) == plat::NET_OK && from == guest->own_id();
        }
        ok = heard;
        echo = std::thread([this] {
            std::vector<uint8_t> buf(plat::NET_MAX_PAYLOAD);
            while (running) {
                uint32_t from = 0, size = static_cast<uint32_t>(buf.size());
                if (guest->receive(&from, buf.data(), &size) == plat::NET_OK && from != plat::NET_SYSTEM_ID)
                    guest->send(from, buf.data(), size);
                else
                    std::this_thread::yield();
            }
        });
    }
    ~echo_pair() {
        running = false;
        if (echo.joinable()) echo.join();
    }
};

void BM_datagram_round_trip(benchmark::State& state) {
    echo_pair pair;
    if (!pair.ok) {
        state.SkipWithError("no session on loopback");
        return;
    }
    std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 0x5A), back(plat::NET_MAX_PAYLOAD);
    std::vector<double> micros;
    const uint32_t guest_id = pair.guest->own_id();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pair.host->send(guest_id, payload.data(), static_cast<uint32_t>(payload.size()));
        for (;;) {
            uint32_t from = 0, size = static_cast<uint32_t>(back.size());
            if (pair.host->receive(&from, back.data(), &size) == plat::NET_OK && from == guest_id) break;
            if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(1)) break;  // lost: counted as 1 s
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["datagrams_per_s"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_datagram_round_trip)->Arg(64)->Arg(1344)->UseRealTime();

void BM_datagram_code(benchmark::State& state) {
    plat::net_crypto::keypair a, b;
    plat::net_crypto::pair_keys ka, kb;
    if (!plat::net_crypto::make_keypair(a) || !plat::net_crypto::make_keypair(b) ||
        !plat::net_crypto::agree(a, b.pk, true, ka) || !plat::net_crypto::agree(b, a.pk, false, kb)) {
        state.SkipWithError("no keys");
        return;
    }
    std::vector<uint8_t> d(plat::wire::HEADER_SIZE + 4 + static_cast<size_t>(state.range(0)), 0x5a);
    int64_t bad = 0;
    for (auto _ : state) {
        plat::net_crypto::sign(ka.tx, 0x10001, d.data(), d.size(), plat::wire::MAC_AT, d.data() + plat::wire::MAC_AT);
        bad += !plat::net_crypto::check(kb.rx, 0x10001, d.data(), d.size(), plat::wire::MAC_AT);
        ++d[plat::wire::NUMBER_AT];
    }
    state.counters["bad"] = static_cast<double>(bad);
}
BENCHMARK(BM_datagram_code)->Arg(64)->Arg(1344);

vorlak::service_entry lan() {
    vorlak::service_entry e;
    std::memcpy(e.guid, plat::NET_PROVIDER_LAN.bytes, 16);
    return e;
}

/// A host and a guest network object in one session over UDP; the guest is pumped by its own
/// thread, which first takes part with one guaranteed word to the host.
struct library_pair {
    vorlak::network guest_net;
    vorlak::network host_net;
    std::atomic<bool> running{true};
    std::thread pumping;
    std::string name = own_name("bench");
    const char* error = nullptr;

    explicit library_pair(int32_t players) {
        private_ports();
        const vorlak::service_entry e = lan();
        host_net.init(APP, 0, players);
        guest_net.init(APP, 0, players);
        host_net.select_service(&e);
        guest_net.select_service(&e);
        if (host_net.create_session(name.c_str(), players, nullptr) == nullptr ||
            host_net.join_session(&host_net.own_session, "h", nullptr) == 0) {
            error = "no session";
            return;
        }
        host_net.enable_joining();
        bool joined = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!joined && std::chrono::steady_clock::now() < end) {
            vorlak::session_list list;
            guest_net.enum_sessions(&list, nullptr);
            for (int32_t i = 0; i < list.count() && !joined; ++i) {
                list.go_to(i);
                joined = name == list.current()->name && guest_net.join_session(list.current(), "g", nullptr) != 0;
            }
        }
        if (!joined) {
            error = "no join";
            return;
        }
        pumping = std::thread([this] {
            const uint8_t hello = 0;
            guest_net.send_checked(&hello, 1, guest_net.host_player_id, vorlak::SEND_GUARANTEED);
            uint32_t from = 0;
            while (running) {
                guest_net.pump();
                while (guest_net.receive(&from, nullptr) != nullptr) {
                }
                std::this_thread::yield();
            }
        });
        const auto counted = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        uint32_t from = 0;
        while (host_net.own_session.players.count() < 2 && std::chrono::steady_clock::now() < counted) {
            host_net.pump();
            while (host_net.receive(&from, nullptr) != nullptr) {
            }
        }
        if (host_net.own_session.players.count() < 2) error = "the host never counted the guest";
    }
    ~library_pair() {
        running = false;
        if (pumping.joinable()) pumping.join();
    }
};

void BM_blocking_guaranteed_round_trip(benchmark::State& state) {
    library_pair pair(2);
    if (pair.error != nullptr) {
        state.SkipWithError(pair.error);
        return;
    }
    const uint8_t data[16] = {};
    int64_t failed = 0;
    for (auto _ : state)
        failed += pair.host_net.send_checked(data, 16, pair.guest_net.own_player_id, vorlak::SEND_GUARANTEED) == 0;
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_blocking_guaranteed_round_trip)->UseRealTime();

/// Guaranteed messages from the host to all while a third service has joined and stays
/// silent (its session keeps itself alive; it never takes part nor acknowledges anything).
void BM_guaranteed_to_all_beside_a_silent_member(benchmark::State& state) {
    library_pair pair(3);
    if (pair.error != nullptr) {
        state.SkipWithError(pair.error);
        return;
    }
    auto silent = plat::net_service::create(plat::NET_PROVIDER_LAN);
    plat::net_guid instance;
    uint32_t id = 0;
    if (!silent || !find(*silent, pair.name, instance) || silent->open_join(instance, nullptr) != plat::NET_OK ||
        silent->create_player("silent", 0, &id) != plat::NET_OK) {
        state.SkipWithError("the silent member could not join");
        return;
    }
    const uint8_t data[16] = {};
    int64_t failed = 0;
    for (auto _ : state) failed += pair.host_net.send_checked(data, 16, 0, vorlak::SEND_GUARANTEED) == 0;
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_guaranteed_to_all_beside_a_silent_member)->UseRealTime();

void BM_empty_pump(benchmark::State& state) {
    private_ports();
    vorlak::network net;
    const vorlak::service_entry e = lan();
    net.init(APP, 0, 4);
    net.select_service(&e);
    if (net.create_session("idle", 4, nullptr) == nullptr || net.join_session(&net.own_session, "me", nullptr) == 0) {
        state.SkipWithError("no session");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(net.pump());
}
BENCHMARK(BM_empty_pump);

}  // namespace

/// Google Benchmark's own main, except that a case that could not run fails the program.
class failing_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) failed = failed || r.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    failing_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed) std::fprintf(stderr, "net_loopback: a case could not run\n");
    return reporter.failed ? 1 : 0;
}
