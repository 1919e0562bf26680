/** @file net_browse_test.cpp The session browser against a look-alike host over UDP on
 *  127.0.0.1: a stand-in answers every enumeration with the real session's name under the
 *  smallest instance there is. Neither its name nor its instance puts it first. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "net_udp_fixture.h"

namespace net_browse {

using namespace udptest;
namespace wire = plat::wire;

const plat::net_guid BROWSE_APP = {{0x62, 0x72, 0x6f, 0x77, 0x73, 0x65, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};

class browse : public udp_session_test {};

TEST_F(browse, a_look_alike_host_is_shown_apart_and_not_put_first_by_its_instance) {
    raw_socket fake;
    const uint16_t base = static_cast<uint16_t>(std::atoi(std::getenv("MARRO_NET_PORT_BASE")));
    setenv("MARRO_NET_PORT_BASE", std::to_string(fake.port()).c_str(), 1);
    setenv("MARRO_NET_PORT_COUNT", "4", 1);  // the host and one asker take free ones after it
    plat::net_crypto::keypair fake_keys;
    ASSERT_TRUE(plat::net_crypto::make_keypair(fake_keys));
    std::atomic<bool> running{true};
    std::thread stand_in([&] {
        while (running) {
            std::vector<uint8_t> in;
            uint16_t from = 0;
            if (!fake.receive(in, from, 10)) continue;
            wire::datagram d;
            if (!wire::decode(in.data(), in.size(), d) || d.kind != wire::ENUM_QUERY) continue;
            // The instance all zero: the smallest there is.
            fake.send_to(from, enum_reply(d.nonce, fake_keys.pk, plat::net_guid{}, "battle"));
        }
    });
    auto h = host_session(BROWSE_APP, "battle", 4);
    if (h == nullptr) {
        running = false;
        stand_in.join();
        FAIL() << "no host session";
    }
    int fake_first = 0, rounds = 0;
    for (; rounds < 16; ++rounds) {
        // An enumeration lists whoever answered within its short window: on a loaded machine
        // one of the two may answer late, and the player would simply look again.
        std::vector<plat::net_session_desc> found;
        for (int look = 0; look < 50 && found.size() < 2; ++look) {
            auto asker = plat::net_service::create(plat::NET_PROVIDER_LAN);
            if (asker == nullptr) break;
            found.clear();
            if (asker->enum_sessions(BROWSE_APP, found) != plat::NET_OK) break;
        }
        if (found.size() != 2u) {
            ADD_FAILURE() << "the host and the look-alike did not both answer in 50 looks: " << found.size();
            break;
        }
        EXPECT_NE(found[0].name, found[1].name) << "two sessions of one name look the same";
        const std::string fake_mark = ":" + std::to_string(fake.port()) + "]";
        // The browser lists by instance, smallest first.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::memcmp(a.instance.bytes, b.instance.bytes, 16) < 0;
        });
        fake_first += found[0].name.find(fake_mark) != std::string::npos ? 1 : 0;
        EXPECT_EQ(std::count_if(found.begin(), found.end(), [&](const auto& f) { return f.name.find(fake_mark) != std::string::npos; }), 1);
    }
    running = false;
    stand_in.join();
    setenv("MARRO_NET_PORT_BASE", std::to_string(base).c_str(), 1);
    // Each asking process makes its own order: the look-alike is first about half the time.
    EXPECT_GT(fake_first, 0);
    EXPECT_LT(fake_first, rounds) << "the look-alike's instance put it first every time";
}

}  // namespace net_browse
