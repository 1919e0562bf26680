/** @file net_envelope.cpp Fuzz target: the envelope reader, and the network's pump fed with
 *  arbitrary messages from a peer over the in-process transport. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plat/net.h"
#include "vorlak/net/envelope.h"
#include "vorlak/net/network.h"

namespace {

// Checks the envelope reader on the raw input, then sends the same bytes as a peer's message to a
// live network object and pumps it. The session is built once and kept for later inputs, so each
// run ends by draining the queues on both sides. A broken check aborts the process.
void check(bool ok) {
    if (!ok) std::abort();
}

const uint8_t APP[16] = {'f', 'u', 'z', 'z'};

struct session {
    vorlak::network net;
    std::unique_ptr<plat::net_service> peer;
    uint32_t peer_id = 0;
    bool ready = false;

    // Each step needs the one before it: the peer can find the session only after the host has
    // created and joined it. Any failure returns early with `ready` still false, and then only the
    // envelope reader is exercised.
    session() {
        plat::net_set_transport(plat::net_transport::in_process);
        net.set_game_rules(false);
        if (net.init(APP, 0, 4) != vorlak::OK) return;
        vorlak::service_entry lan;
        std::memcpy(lan.guid, plat::NET_PROVIDER_LAN.bytes, 16);
        if (net.select_service(&lan) != vorlak::OK) return;
        if (net.create_session("fuzz", 4, nullptr) == nullptr) return;
        if (net.join_session(&net.own_session, "host", nullptr) == 0) return;
        peer = plat::net_service::create(plat::NET_PROVIDER_LAN);
        std::vector<plat::net_session_desc> found;
        plat::net_guid app;
        std::memcpy(app.bytes, APP, 16);
        if (!peer || peer->enum_sessions(app, found) != plat::NET_OK || found.empty()) return;
        if (peer->open_join(found[0].instance, nullptr) != plat::NET_OK) return;
        ready = peer->create_player("peer", 0, &peer_id) == plat::NET_OK;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::envelope_view v;
    if (vorlak::read_envelope(data, size, v)) {
        check(size >= 12 && size <= static_cast<size_t>(vorlak::MAX_ENVELOPE));
        // The header takes 12 bytes, so a 12-byte message has a payload of 0 and a 20-byte one has
        // 8.
        check(v.payload_size == static_cast<int32_t>(size) - 12 && vorlak::envelope_type_known(v.type));
    }
    static session s;
    if (!s.ready || size > plat::NET_MAX_PAYLOAD) return 0;
    s.peer->send(s.net.own_player_id, data, static_cast<uint32_t>(size));
    for (int i = 0; i < 4; ++i) s.net.pump();
    uint32_t from = 0;
    int32_t got = 0;
    while (s.net.receive(&from, &got) != nullptr) check(from == s.peer_id && got >= 0 && got <= vorlak::MAX_PAYLOAD);
    // Answers (acknowledgements) the pump sent back are read and dropped.
    uint8_t buf[plat::NET_MAX_PAYLOAD];
    // `n` carries the buffer's capacity in and the message size out, so it is reset before every
    // further receive.
    uint32_t n = sizeof buf;
    while (s.peer->receive(&from, buf, &n) == plat::NET_OK) n = sizeof buf;
    return 0;
}
