/** @file settings.cpp Session settings from the environment, fault text and the fault injector. */
#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "link.h"

namespace plat {

namespace {

// Reads the network settings from environment variables, each with a default and bounds, and
// simulates a bad line by planning loss, copies and delays for outgoing datagrams. The fault text
// is parsed into a net_faults, which from_environment places in the settings unless the program
// has set an override. The injector takes such a net_faults through configure, and plan then gives
// the delays for one datagram at a time. The override is shared by the whole process, so it is
// read and written only under the lock.
std::mutex g_faults_lock;
std::optional<net_faults> g_fault_override;

// A value out of range is not clamped but replaced by the fallback, and so is one with trailing
// text: with bounds 10 to 60000 and fallback 200, both "5" and "300ms" give 200.
uint32_t env_number(const char* name, uint32_t fallback, uint32_t lo, uint32_t hi) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    char* end = nullptr;
    const unsigned long n = std::strtoul(v, &end, 10);
    if (end == v || *end != '\0' || n < lo || n > hi) return fallback;
    return static_cast<uint32_t>(n);
}

bool parse_fraction(const std::string& v, double& out) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // Written as a negated range test because strtod accepts "nan", which would slip through d < 0
    // || d > 1.
    if (v.empty() || *end != '\0' || !(d >= 0.0 && d <= 1.0)) return false;
    out = d;
    return true;
}

bool parse_uint(const std::string& v, uint32_t& out, uint32_t hi) {
    char* end = nullptr;
    // strtoul takes a leading minus and returns the negated value as unsigned instead of failing.
    if (v.empty() || v[0] == '-') return false;
    const unsigned long n = std::strtoul(v.c_str(), &end, 10);
    if (*end != '\0' || n > hi) return false;
    out = static_cast<uint32_t>(n);
    return true;
}

}  // namespace

bool net_parse_faults(const char* text, net_faults& out) {
    if (text == nullptr) return false;
    // Filled apart from the caller's copy, so refused text leaves out untouched; from_environment
    // ignores the result and relies on that.
    net_faults f;
    std::string all(text);
    size_t at = 0;
    while (at <= all.size()) {
        size_t comma = all.find(',', at);
        if (comma == std::string::npos) comma = all.size();
        const std::string item = all.substr(at, comma - at);
        at = comma + 1;
        // Empty text and stray commas are accepted and change nothing.
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        bool ok = false;
        if (key == "drop") ok = parse_fraction(value, f.drop);
        else if (key == "dup") ok = parse_fraction(value, f.duplicate);
        else if (key == "reorder") ok = parse_fraction(value, f.reorder);
        else if (key == "seed") ok = parse_uint(value, f.seed, 0xFFFFFFFFu);
        else if (key == "delay") {
            // "delay=30" sets both ends to 30, "delay=20-50" sets 20 and 50, and "delay=50-20" is
            // refused.
            const size_t dash = value.find('-');
            if (dash == std::string::npos) {
                ok = parse_uint(value, f.delay_max, 10000);
                f.delay_min = f.delay_max;
            } else {
                ok = parse_uint(value.substr(0, dash), f.delay_min, 10000) &&
                     parse_uint(value.substr(dash + 1), f.delay_max, 10000) && f.delay_min <= f.delay_max;
            }
        }
        // An unknown key also ends here, so one misspelt item refuses the whole text.
        if (!ok) return false;
    }
    out = f;
    return true;
}

// Null removes the override, and the environment counts again at the next from_environment;
// settings already returned keep their faults.
void net_set_faults(const net_faults* faults) {
    std::lock_guard<std::mutex> g(g_faults_lock);
    if (faults == nullptr) g_fault_override.reset();
    else g_fault_override = *faults;
}

net_settings net_settings::from_environment() {
    net_settings s;
    s.port_base = static_cast<uint16_t>(env_number("MARRO_NET_PORT_BASE", 41500, 1024, 65000));
    s.port_count = static_cast<uint16_t>(env_number("MARRO_NET_PORT_COUNT", 16, 1, 256));
    if (s.port_base + s.port_count > 65535) s.port_count = static_cast<uint16_t>(65535 - s.port_base);
    s.enum_ms = env_number("MARRO_NET_ENUM_MS", s.enum_ms, 1, 60000);
    s.keepalive_ms = env_number("MARRO_NET_KEEPALIVE_MS", 200, 10, 60000);
    s.timeout_ms = env_number("MARRO_NET_TIMEOUT_MS", s.timeout_ms, 50, 600000);
    s.join_ms = env_number("MARRO_NET_JOIN_MS", s.join_ms, 10, 600000);
    s.quiet_ms = env_number("MARRO_NET_QUIET_MS", 10000, 50, 600000);
    s.broadcast = env_number("MARRO_NET_BROADCAST", 0, 0, 1) == 1;
    if (const char* hosts = std::getenv("MARRO_NET_HOSTS")) {
        std::string all(hosts);
        size_t at = 0;
        while (at < all.size()) {
            size_t comma = all.find(',', at);
            if (comma == std::string::npos) comma = all.size();
            const std::string h = all.substr(at, comma - at);
            in_addr a{};
            // inet_pton takes numeric addresses only, so a host name or an entry with a space
            // beside its comma is skipped while the rest still count. Addresses are kept in host
            // byte order.
            if (inet_pton(AF_INET, h.c_str(), &a) == 1) s.hosts.push_back(ntohl(a.s_addr));
            at = comma + 1;
        }
    }
    std::lock_guard<std::mutex> g(g_faults_lock);
    if (g_fault_override) s.faults = *g_fault_override;
    else if (const char* f = std::getenv("MARRO_NET_FAULTS")) net_parse_faults(f, s.faults);
    return s;
}

void fault_injector::configure(const net_faults& f, uint32_t salt) {
    faults_ = f;
    // The same seed and salt repeat the same run of faults; with seed 0 the salt alone decides.
    rng_.seed(f.seed * 2654435761u ^ salt);
}

void fault_injector::plan(std::vector<uint32_t>& delays) {
    delays.clear();
    if (!faults_.active()) {
        delays.push_back(0);
        return;
    }
    // An empty list means the datagram is lost.
    if (unit() < faults_.drop) return;
    const int copies = unit() < faults_.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        // Each copy draws its own delay, so a duplicate may arrive first. With a delay of 20-50, a
        // copy held back gets 60 more and goes out after 80 to 110 ms.
        uint32_t d = faults_.delay_min;
        if (faults_.delay_max > faults_.delay_min)
            d += std::uniform_int_distribution<uint32_t>(0, faults_.delay_max - faults_.delay_min)(rng_);
        // Held back long enough for the datagrams sent next to overtake it.
        if (unit() < faults_.reorder) d += faults_.delay_max + 10;
        delays.push_back(d);
    }
}

}  // namespace plat
