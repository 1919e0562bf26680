/** @file udp_link.cpp The UDP transport: one socket on the first free port of the range and one
 *  I/O thread that reads datagrams and runs the session engine's clock. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "plat/clock.h"
#include "session_engine.h"

namespace plat {

namespace {

// Bounds the wait on a quiet socket, so the engine's clock still ticks about every 5 ms and stop()
// is noticed within about one such wait plus the work in hand.
constexpr int POLL_MS = 5;
// The most datagrams handed over between two clock ticks; the 257th of a burst waits in the
// socket's buffer until after on_tick().
constexpr int BATCH = 256;

class udp_link final : public link {
public:
    ~udp_link() override {
        // The thread goes first: run() polls and reads fd_, and destroying a std::thread that is
        // still joinable ends the program.
        stop();
        if (fd_ >= 0) ::close(fd_);
    }

    bool open(const net_settings& s) override {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        // Other machines are reachable only when a setting names them; otherwise stay on loopback.
        const bool wide = !s.hosts.empty() || s.broadcast;
        const uint32_t bind_address = wide ? INADDR_ANY : LOOPBACK;
        if (s.broadcast) {
            int on = 1;
            ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        }
        int size = 1 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        // A port already taken makes bind() fail and the next one is tried: base 5000 with count 3
        // tries 5000, 5001, 5002. With a count of 0 the open fails.
        for (uint32_t i = 0; i < s.port_count; ++i) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(bind_address);
            a.sin_port = htons(static_cast<uint16_t>(s.port_base + i));
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                // A wide socket has no single address of its own, so 0 is reported for it;
                // transmit() turns that 0 back into loopback.
                local_ = {wide ? 0u : LOOPBACK, static_cast<uint16_t>(s.port_base + i)};
                return true;
            }
        }
        ::close(fd_);
        // Keeps the destructor from closing the same descriptor number a second time, when it may
        // belong to something else.
        fd_ = -1;
        return false;
    }

    endpoint local() const override { return local_; }

    void transmit(const endpoint& to, const uint8_t* data, size_t size) override {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(to.address != 0 ? to.address : LOOPBACK);
        a.sin_port = htons(to.port);
        ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

    void enum_targets(const net_settings& s, std::vector<endpoint>& out) const override {
        out.clear();
        for (uint32_t i = 0; i < s.port_count; ++i) {
            const auto port = static_cast<uint16_t>(s.port_base + i);
            // Loopback is listed for every port even when hosts are named, so programs on this
            // machine are found too; the list includes the port this socket holds itself.
            out.push_back({LOOPBACK, port});
            for (uint32_t h : s.hosts) out.push_back({h, port});
            if (s.broadcast) out.push_back({0xFFFFFFFFu, port});
        }
    }

    void start(session_engine* engine) override {
        // Set before the thread exists, since run() uses engine_ without a check. The engine has
        // to stay alive until stop() has returned.
        engine_ = engine;
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }

    void stop() override {
        running_ = false;
        // Returns only after a last on_tick() may have run, so it must not be called from the I/O
        // thread itself. A second call, as from the destructor, finds nothing to join.
        if (thread_.joinable()) thread_.join();
    }

    void service() override {}
    void pause() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

private:
    void run() {
        // Larger than the biggest IPv4 UDP payload (65507 bytes), so no datagram is cut short.
        uint8_t buffer[65536];
        while (running_) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, POLL_MS);
            // A bounded batch, then the clock: a flood that never lets the socket run dry
            // must not stop keep-alives and resends.
            for (int batch = 0; batch < BATCH; ++batch) {
                sockaddr_in a{};
                socklen_t len = sizeof a;
                const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&a), &len);
                // The socket does not block, so a drained queue ends the batch here, as does an
                // error. An empty datagram gives 0 and is still handed on.
                if (n < 0) break;
                engine_->on_datagram(buffer, static_cast<size_t>(n), {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)});
            }
            engine_->on_tick(now_ms());
        }
    }

    int fd_ = -1;
    endpoint local_;
    session_engine* engine_ = nullptr;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<link> make_udp_link() { return std::make_unique<udp_link>(); }

}  // namespace plat
