/** @file platform_net_datagram.cpp Fuzz target: the session service's datagram reader. */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../platform/net/wire.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A request of the first layout is answered in that layout; anything else gets nothing.
    const std::vector<uint8_t> refusal = plat::wire::first_version_refusal(data, size, plat::NET_BADVERSION);
    check(refusal.empty() || (plat::wire::version_of(data, size) == plat::wire::FIRST_VERSION &&
                              plat::wire::version_of(refusal.data(), refusal.size()) == plat::wire::FIRST_VERSION));
    plat::wire::datagram d;
    if (!plat::wire::decode(data, size, d)) return 0;
    check(size >= plat::wire::HEADER_SIZE);
    check(d.kind >= plat::wire::ENUM_QUERY && d.kind <= plat::wire::GONE);
    // An enumeration query is exactly as long as the padding makes it: the answer fits in it.
    if (d.kind == plat::wire::ENUM_QUERY) check(size == plat::wire::ENUM_QUERY_SIZE);
    check(d.players.size() <= plat::wire::MAX_LIST && d.groups.size() <= plat::wire::MAX_LIST);
    check(d.name.size() <= plat::wire::MAX_TEXT);
    for (const auto& p : d.players) check(p.id >= plat::NET_FIRST_PLAYER_ID && p.name.size() <= plat::wire::MAX_TEXT);
    for (const auto& g : d.groups) check(g.members.size() <= plat::wire::MAX_LIST);
    // A refusal carries its reason and nothing about the session.
    if (d.kind == plat::wire::JOIN_REPLY && d.result != plat::NET_OK) check(d.players.empty() && d.groups.empty() && d.desc.name.empty());
    if (d.kind == plat::wire::DATA) {
        check(d.payload >= data && d.payload + d.payload_size == data + size);
        check(d.payload_size <= plat::NET_MAX_PAYLOAD);
    }
    return 0;
}
