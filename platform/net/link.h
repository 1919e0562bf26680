/** @file link.h Transports under the session engine (UDP sockets, in-process hub), the settings
 *  read from the environment and the fault injector every sent datagram passes. */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "plat/net.h"

namespace plat {

class session_engine;

/// An IPv4 address (host byte order) and port; for the in-process hub only the port counts.
struct endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    friend bool operator==(const endpoint&, const endpoint&) = default;
};
constexpr uint32_t LOOPBACK = 0x7F000001;

struct net_settings {
    uint16_t port_base = 41500;
    uint16_t port_count = 16;
    std::vector<uint32_t> hosts;
    bool broadcast = false;
    /// timeout_ms: the silence after which the host drops a member, well above the stalls of a
    /// loaded machine or a busy link; a member gives the host HOST_GRACE_MS more (see
    /// session_engine) before he counts it gone.
    /// enum_ms: how long the answers to an enumeration question are taken, longer than the
    /// round trips players have; join_ms: how long a join tries, several of those round trips
    /// with a datagram or two lost.
    uint32_t enum_ms = 3000, keepalive_ms = 200, timeout_ms = 6000, join_ms = 8000;
    /// How long a joined player may go without taking part before the host drops him: one who
    /// never takes part must not hold the others.
    uint32_t quiet_ms = 10000;
    net_faults faults;
    static net_settings from_environment();
};

/// Decides what becomes of each datagram: dropped, delayed, held back past later ones, doubled.
class fault_injector {
public:
    void configure(const net_faults& f, uint32_t salt);
    bool active() const { return faults_.active(); }
    /// The delays (ms) of the copies to deliver; empty when the datagram is dropped.
    void plan(std::vector<uint32_t>& delays);

private:
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
    net_faults faults_;
    std::mt19937 rng_;
};

/// A datagram transport bound to one port of the settings' range.
class link {
public:
    virtual ~link() = default;
    /// Binds the first free port of the range; false when none is free.
    virtual bool open(const net_settings& s) = 0;
    virtual endpoint local() const = 0;
    virtual void transmit(const endpoint& to, const uint8_t* data, size_t size) = 0;
    /// Where enumeration queries go.
    virtual void enum_targets(const net_settings& s, std::vector<endpoint>& out) const = 0;
    /// Starts handing datagrams and clock ticks to the engine.
    virtual void start(session_engine* engine) = 0;
    /// Stops it; after return the engine is no longer called.
    virtual void stop() = 0;
    /// Called (unlocked) at the start of every service call: the in-process hub delivers here.
    virtual void service() = 0;
    /// One short pause inside a blocking wait (joining, enumerating).
    virtual void pause() = 0;
};

std::unique_ptr<link> make_udp_link();
std::unique_ptr<link> make_in_process_link();

/// For tests of the in-process transport: what reads every datagram the hub carries (from,
/// to, bytes), including those to a port nobody holds. Called with the hub locked: it may only
/// look. None switches it off.
using in_process_tap = std::function<void(const endpoint& from, const endpoint& to, const std::vector<uint8_t>& bytes)>;
void in_process_set_tap(in_process_tap tap);
/// For tests: hands `bytes` to whoever holds `to`, as if it came from `from` (any address).
void in_process_inject(const endpoint& from, const endpoint& to, const std::vector<uint8_t>& bytes);
/// For tests: loses every datagram still waiting for whoever holds `at`, as a full socket
/// buffer or a broken link loses them.
void in_process_discard(const endpoint& at);

}  // namespace plat
