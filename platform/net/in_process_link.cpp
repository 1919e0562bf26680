/** @file in_process_link.cpp The in-process transport: sessions of one process exchange
 *  datagrams through a hub, on the caller's thread and on the platform clock (manual in tests). */
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "plat/clock.h"
#include "session_engine.h"

namespace plat {

namespace {

// Carries datagrams between sessions of one process by queueing them at the receiving link, found
// by port in one shared hub. A link takes a port in open and gets its engine in start; transmit
// then only queues, and service or pause hands the queued datagrams to the engine and ticks it.
// Two locks guard this: the service lock is taken first and held while engines run, the hub's lock
// is held briefly around the port map, the queues and the tap.
class in_process_link;

struct hub {
    std::mutex lock;
    // Held while engines are serviced, so that a link is not destroyed under a running service.
    std::recursive_mutex service_lock;
    // Not owned: a link enters itself in open and leaves in stop, which its destructor calls too.
    std::map<uint16_t, in_process_link*> links;
    in_process_tap tap;
};

hub& the_hub() {
    static hub h;
    return h;
}

class in_process_link final : public link {
public:
    ~in_process_link() override { stop(); }

    bool open(const net_settings& s) override {
        hub& h = the_hub();
        std::lock_guard<std::mutex> g(h.lock);
        // The first free port wins: with base 5000, count 4 and 5000 taken, the link gets 5001.
        // False when the whole range is in use.
        for (uint32_t i = 0; i < s.port_count; ++i) {
            const auto port = static_cast<uint16_t>(s.port_base + i);
            if (h.links.count(port) == 0) {
                h.links[port] = this;
                port_ = port;
                return true;
            }
        }
        return false;
    }

    endpoint local() const override { return {LOOPBACK, port_}; }

    void transmit(const endpoint& to, const uint8_t* data, size_t size) override {
        hub& h = the_hub();
        std::lock_guard<std::mutex> g(h.lock);
        std::vector<uint8_t> bytes(data, data + size);
        // The tap sees datagrams that reach nobody, too. It runs with the hub locked, so it must
        // not transmit, inject, discard or set a tap itself.
        if (h.tap) h.tap({LOOPBACK, port_}, to, bytes);
        auto it = h.links.find(to.port);
        // An unknown port or foreign address loses the datagram silently, as a network would.
        if (it == h.links.end() || to.address != LOOPBACK) return;
        it->second->queue_.push_back({{LOOPBACK, port_}, std::move(bytes)});
    }

    /// With the hub locked.
    void put(const endpoint& from, std::vector<uint8_t>&& bytes) { queue_.push_back({from, std::move(bytes)}); }
    /// With the hub locked.
    void discard() { queue_.clear(); }

    void enum_targets(const net_settings& s, std::vector<endpoint>& out) const override {
        out.clear();
        // The link's own port is among the targets.
        for (uint32_t i = 0; i < s.port_count; ++i) out.push_back({LOOPBACK, static_cast<uint16_t>(s.port_base + i)});
    }

    void start(session_engine* engine) override { engine_ = engine; }

    void stop() override {
        hub& h = the_hub();
        // Waits for a service running on another thread; being recursive, it also lets an engine's
        // own callback get here.
        std::lock_guard<std::recursive_mutex> s(h.service_lock);
        std::lock_guard<std::mutex> g(h.lock);
        // A second stop finds port 0 and leaves the map alone.
        if (port_ != 0 && h.links[port_] == this) h.links.erase(port_);
        port_ = 0;
        engine_ = nullptr;
    }

    void service() override {
        std::lock_guard<std::recursive_mutex> s(the_hub().service_lock);
        deliver();
    }

    void pause() override {
        hub& h = the_hub();
        {
            std::lock_guard<std::recursive_mutex> s(h.service_lock);
            // Every link is serviced, not just this one, so a caller waiting for an answer also
            // drives the session that must give it. The list is copied because deliver takes the
            // hub's lock itself.
            std::vector<in_process_link*> all;
            {
                std::lock_guard<std::mutex> g(h.lock);
                for (auto& [port, l] : h.links) all.push_back(l);
            }
            for (in_process_link* l : all) l->deliver();
        }
        // Both locks are released by now, so other threads can service or stop links during the
        // wait.
        if (clock_is_manual()) sleep_ms(1);
        else std::this_thread::yield();
    }

private:
    struct item {
        endpoint from;
        std::vector<uint8_t> bytes;
    };

    void deliver() {
        // Before start the queue is left as it is, and its datagrams wait for the engine.
        if (engine_ == nullptr) return;
        std::deque<item> taken;
        {
            std::lock_guard<std::mutex> g(the_hub().lock);
            // Swapped out so the engine runs with the hub unlocked and can transmit. Whatever is
            // queued meanwhile waits for the next round, so two links answering each other cannot
            // keep this loop going.
            taken.swap(queue_);
        }
        for (const item& i : taken) engine_->on_datagram(i.bytes.data(), i.bytes.size(), i.from);
        // Ticks even when nothing arrived, and after the datagrams, so timing is judged with them
        // already counted.
        engine_->on_tick(now_ms());
    }

    uint16_t port_ = 0;
    session_engine* engine_ = nullptr;
    std::deque<item> queue_;
};

}  // namespace

std::unique_ptr<link> make_in_process_link() { return std::make_unique<in_process_link>(); }

void in_process_set_tap(in_process_tap tap) {
    hub& h = the_hub();
    std::lock_guard<std::mutex> g(h.lock);
    h.tap = std::move(tap);
}

// Goes past the tap, and `from` need not belong to an open link.
void in_process_inject(const endpoint& from, const endpoint& to, const std::vector<uint8_t>& bytes) {
    hub& h = the_hub();
    std::lock_guard<std::mutex> g(h.lock);
    auto it = h.links.find(to.port);
    if (it == h.links.end() || to.address != LOOPBACK) return;
    std::vector<uint8_t> copy = bytes;
    it->second->put(from, std::move(copy));
}

void in_process_discard(const endpoint& at) {
    hub& h = the_hub();
    std::lock_guard<std::mutex> g(h.lock);
    auto it = h.links.find(at.port);
    // Drops just what is still queued; datagrams deliver has already taken still reach the engine.
    if (it != h.links.end() && at.address == LOOPBACK) it->second->discard();
}

}  // namespace plat
