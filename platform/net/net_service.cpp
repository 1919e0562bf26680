/** @file net_service.cpp The session service's public face: providers, transport choice, the
 *  lobby hand-over file and net_service forwarding to its engine. */
#include <arpa/inet.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "plat/net.h"
#include "session_engine.h"

namespace plat {

// Our own provider ids (not those of any other system).
const net_guid NET_PROVIDER_LAN = {{0x4d, 0x41, 0x52, 0x52, 0x4f, 0x55, 0x44, 0x50, 0x9a, 0x31, 0x6c, 0x0e, 0x55, 0x21, 0x7b, 0x01}};
// This id and the serial one are known but not offered: net_providers leaves them out and create
// answers nullptr for them.
const net_guid NET_PROVIDER_MODEM = {{0x4d, 0x41, 0x52, 0x52, 0x4f, 0x4d, 0x44, 0x4d, 0x9a, 0x31, 0x6c, 0x0e, 0x55, 0x21, 0x7b, 0x02}};
const net_guid NET_PROVIDER_SERIAL = {{0x4d, 0x41, 0x52, 0x52, 0x4f, 0x53, 0x45, 0x52, 0x9a, 0x31, 0x6c, 0x0e, 0x55, 0x21, 0x7b, 0x03}};

namespace {
// Read once in each create call, so a change affects only services made later; a service that
// exists keeps its link. Atomic, as the setter and create may run on different threads.
std::atomic<net_transport> g_transport{net_transport::udp};
}

const std::vector<net_provider>& net_providers() {
    static const std::vector<net_provider> list = {{"Local network (UDP)", NET_PROVIDER_LAN}};
    return list;
}

void net_set_transport(net_transport kind) { g_transport = kind; }
net_transport net_current_transport() { return g_transport; }

// Reads key=value lines into a local copy and assigns out only at the end, so a refused file
// leaves the caller's settings untouched. Unknown keys are skipped, and a repeated key takes its
// last value.
int32_t net_lobby_settings(net_lobby_connection& out) {
    const char* path = std::getenv("MARRO_NET_LOBBY");
    if (path == nullptr || *path == '\0') return NET_NOTLOBBIED;
    std::ifstream in(path);
    if (!in) return NET_INVALIDPARAM;
    net_lobby_connection c;
    bool have_mode = false;
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        // Comments and blank lines count towards the 64 too, and the length is taken before a
        // trailing carriage return is cut.
        if (++lines > 64 || line.size() > 512) return NET_INVALIDPARAM;
        // getline removes only the newline; with CRLF endings "mode=join" would otherwise carry a
        // carriage return and match neither mode.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // Only the first '=' splits, so "password=a=b" gives the value "a=b". Nothing is trimmed:
        // "mode = join" has the key "mode " and is skipped as unknown.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return NET_INVALIDPARAM;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (value.size() > 255) return NET_INVALIDPARAM;
        if (key == "mode") {
            if (value != "create" && value != "join") return NET_INVALIDPARAM;
            c.create = value == "create";
            have_mode = true;
        } else if (key == "session") {
            c.session = value;
        } else if (key == "player") {
            c.player = value;
        } else if (key == "password") {
            c.password = value;
        } else if (key == "max_players") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // Trailing text such as "8x" leaves end on the 'x'; a number too large for long comes
            // back as LONG_MAX and fails the range.
            if (value.empty() || *end != '\0' || n < 2 || n > 64) return NET_INVALIDPARAM;
            c.max_players = static_cast<int32_t>(n);
        } else if (key == "host") {
            // a.b.c.d:port; a host named wrongly is no host at all.
            const size_t colon = value.find(':');
            in_addr a{};
            char* end = nullptr;
            const long port = colon == std::string::npos ? 0 : std::strtol(value.c_str() + colon + 1, &end, 10);
            // The missing colon must be tested first: end is then still null, and the later *end
            // would read through it.
            if (colon == std::string::npos || inet_pton(AF_INET, value.substr(0, colon).c_str(), &a) != 1 ||
                colon + 1 == value.size() || *end != '\0' || port < 1 || port > 65535)
                return NET_INVALIDPARAM;
            c.host_address = ntohl(a.s_addr);
            c.host_port = static_cast<uint16_t>(port);
        }
    }
    if (!have_mode || c.session.empty()) return NET_INVALIDPARAM;
    out = c;
    return NET_OK;
}

std::unique_ptr<net_service> net_service::create(const net_guid& provider) {
    if (!(provider == NET_PROVIDER_LAN)) return nullptr;
    auto link = g_transport == net_transport::udp ? make_udp_link() : make_in_process_link();
    auto engine = std::make_unique<session_engine>(std::move(link), net_settings::from_environment());
    // Fails when no key pair can be made or no port of the range is free; the engine is then
    // destroyed here and takes its link with it.
    if (!engine->start()) return nullptr;
    return std::unique_ptr<net_service>(new net_service(std::move(engine)));
}

net_service::net_service(std::unique_ptr<session_engine> engine) : engine_(std::move(engine)) {}
// Destroying the engine closes any open session, telling the other members, and then stops the
// link.
net_service::~net_service() = default;

net_caps net_service::caps() const { return {}; }
int32_t net_service::enum_sessions(const net_guid& app, std::vector<net_session_desc>& out, net_enum_mode how) {
    return engine_->enum_sessions(app, out, how);
}
// Asks nothing over the network: it reads what enum_sessions last found, so that call has to come
// first.
int32_t net_service::enum_session_players(const net_guid& instance, std::vector<net_player_desc>& out) {
    return engine_->enum_session_players(instance, out);
}
int32_t net_service::open_create(const net_session_desc& desc) { return engine_->open_create(desc); }
// Only picks the found session and derives the join keys. The request itself goes out in
// create_player, which blocks until an answer or the join time-out.
int32_t net_service::open_join(const net_guid& instance, const char* password) {
    return engine_->open_join(instance, password);
}
void net_service::close() { engine_->close(); }
int32_t net_service::create_player(const char* name, uint32_t flags, uint32_t* out_id) {
    return engine_->create_player(name, flags, out_id);
}
int32_t net_service::enum_players(bool remote_only, std::vector<net_player_desc>& out) {
    return engine_->enum_players(remote_only, out);
}
int32_t net_service::player_name(uint32_t id, std::string& out) { return engine_->player_name(id, out); }
int32_t net_service::get_session_desc(net_session_desc& out) { return engine_->get_session_desc(out); }
int32_t net_service::set_session_flags(uint32_t flags) { return engine_->set_session_flags(flags); }
int32_t net_service::create_group(const char* name, uint32_t* out_id) { return engine_->create_group(name, out_id); }
int32_t net_service::destroy_group(uint32_t group) { return engine_->destroy_group(group); }
// Adding a player who is already a member does not list him twice.
int32_t net_service::add_player_to_group(uint32_t group, uint32_t player) {
    return engine_->group_member(group, player, true);
}
int32_t net_service::delete_player_from_group(uint32_t group, uint32_t player) {
    return engine_->group_member(group, player, false);
}
int32_t net_service::enum_group_players(uint32_t group, std::vector<uint32_t>& out) {
    return engine_->enum_group_players(group, out);
}
int32_t net_service::send(uint32_t to, const void* data, uint32_t size) { return engine_->send(to, data, size); }
// On entry size holds the buffer's capacity, on return the message's length. With
// NET_BUFFERTOOSMALL the message stays queued, to be read with a larger buffer or dropped by
// discard_next.
int32_t net_service::receive(uint32_t* from, void* buffer, uint32_t* size) {
    return engine_->receive(from, buffer, size);
}
void net_service::discard_next() { engine_->discard_next(); }
// Services the link before counting, so datagrams delivered by this very call can be included.
size_t net_service::pending() const { return engine_->pending(); }
void net_service::set_participation_test(net_participation_test test) { engine_->set_participation_test(test); }
// 0 until create_player succeeds, and again after close.
uint32_t net_service::own_id() const { return engine_->own_id(); }
uint32_t net_service::host_id() const { return engine_->host_id(); }
uint16_t net_service::port() const { return engine_->port(); }
uint64_t net_service::rejected() const { return engine_->rejected(); }
net_queue_sizes net_service::queue_sizes() const { return engine_->queue_sizes(); }
int32_t net_service::destroy_player(uint32_t id) { return engine_->destroy_player(id); }
int32_t net_service::time_out_player(uint32_t id) { return engine_->time_out_player(id); }

}  // namespace plat
