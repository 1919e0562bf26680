/** @file faults_test.cpp The fault switch: its text, and what it does to datagrams between two
 *  sessions on the in-process transport and the manual clock. */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "net_fixture.h"

using namespace nettest;

namespace {

// Checks the fault text parser against a table, then runs a host and a guest with one fault at a
// time. In the fixture, pair must come first: it sets the faults, makes both peers and waits until
// the host has heard the guest. After that send_and_collect sends numbered one-byte datagrams and
// steps the manual clock, so delays pass without real waiting.
struct fault_text {
    const char* text;
    bool ok;
    double drop, dup, reorder;
    uint32_t delay_min, delay_max, seed;
};

TEST(net_faults, text) {
    const fault_text cases[] = {
        {"drop=0.2,dup=0.1,reorder=0.1,delay=0-30,seed=7", true, 0.2, 0.1, 0.1, 0, 30, 7},
        {"delay=15", true, 0, 0, 0, 15, 15, 1},
        {"", true, 0, 0, 0, 0, 0, 1},
        {"drop=1.5", false, 0, 0, 0, 0, 0, 0},
        {"drop=-0.1", false, 0, 0, 0, 0, 0, 0},
        {"delay=30-10", false, 0, 0, 0, 0, 0, 0},
        {"delay=5-", false, 0, 0, 0, 0, 0, 0},
        {"loss=0.2", false, 0, 0, 0, 0, 0, 0},
        {"drop", false, 0, 0, 0, 0, 0, 0},
        {"seed=x", false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        plat::net_faults f;
        // 99 is a marker that a refused text must leave alone. An accepted text without a seed
        // must replace it with 1, as "delay=15" does.
        f.seed = 99;
        ASSERT_EQ(plat::net_parse_faults(c.text, f), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(f.seed, 99u) << "a refused text leaves the faults as they were: " << c.text;
            continue;
        }
        EXPECT_DOUBLE_EQ(f.drop, c.drop) << c.text;
        EXPECT_DOUBLE_EQ(f.duplicate, c.dup) << c.text;
        EXPECT_DOUBLE_EQ(f.reorder, c.reorder) << c.text;
        EXPECT_EQ(f.delay_min, c.delay_min) << c.text;
        EXPECT_EQ(f.delay_max, c.delay_max) << c.text;
        EXPECT_EQ(f.seed, c.seed) << c.text;
    }
    plat::net_faults f;
    EXPECT_FALSE(plat::net_parse_faults(nullptr, f));
}

class fault_switch : public net_test {
protected:
    // Host and guest made with the faults set now.
    void pair(const char* faults) {
        plat::net_faults f;
        ASSERT_TRUE(plat::net_parse_faults(faults, f));
        plat::net_set_faults(&f);
        ASSERT_TRUE(host.host("f"));
        // The faults already apply to joining, so one attempt may fail; a nonzero id ends the loop
        // early.
        for (int attempt = 0; attempt < 10 && guest.id == 0; ++attempt) guest.join("f", "g");
        ASSERT_NE(guest.id, 0u);
        // His hello may be lost or held back too: he says it until the host has it.
        bool heard = false;
        for (uint32_t t = 0; t < 2000 && !heard; ++t) {
            uint8_t buf[512];
            uint32_t from = 0, size = sizeof buf;
            while (host.svc->receive(&from, buf, &size) == plat::NET_OK) {
                heard = heard || from == guest.id;
                size = sizeof buf;
            }
            // Speaks again at steps 49, 99 and so on, at most 40 times in the 2000 steps.
            if (t % 50 == 49) raw_peer::say_hello(*guest.svc);
            guest.svc->pending();
            plat::advance_clock(1);
        }
        ASSERT_TRUE(heard);
    }
    // Plain datagrams guest -> host: how many of `n` arrived within `ms`, and in what order.
    std::vector<uint8_t> send_and_collect(int n, uint32_t ms) {
        for (int i = 0; i < n; ++i) {
            // The number wraps after 255, so bytes identify datagrams only while n is at most 256;
            // the 400 sent by the drop test can just be counted.
            const uint8_t b = static_cast<uint8_t>(i);
            guest.svc->send(host.id, &b, 1);
        }
        std::vector<uint8_t> got;
        // Polls ms + 1 times, the first before the clock moves, and leaves the clock ms + 1
        // further on.
        for (uint32_t t = 0; t <= ms; ++t) {
            uint8_t buf[512];
            uint32_t from = 0, size = sizeof buf;
            while (host.svc->receive(&from, buf, &size) == plat::NET_OK) {
                if (from != plat::NET_SYSTEM_ID) got.push_back(buf[0]);
                size = sizeof buf;
            }
            guest.svc->pending();  // lets the guest's delayed datagrams go out
            plat::advance_clock(1);
        }
        return got;
    }
    raw_peer host, guest;
};

TEST_F(fault_switch, doubled_datagrams_reach_the_player_once) {
    pair("dup=1.0");
    const auto got = send_and_collect(50, 5);
    EXPECT_EQ(got.size(), 50u);
    // The size alone would also fit 49 different datagrams with one repeated; the set rules that
    // out.
    EXPECT_EQ(std::set<uint8_t>(got.begin(), got.end()).size(), 50u);
}

TEST_F(fault_switch, delay_holds_datagrams_back_on_the_clock) {
    pair("delay=40");
    EXPECT_TRUE(send_and_collect(5, 35).empty());
    // Sends nothing new. The first call moved the clock by 36, so this one covers 36 to 46 and
    // passes the 40 at which the held datagrams are due.
    EXPECT_EQ(send_and_collect(0, 10).size(), 5u);
}

TEST_F(fault_switch, reordering_lets_later_datagrams_overtake) {
    pair("reorder=0.3,seed=4");
    const auto got = send_and_collect(60, 50);
    EXPECT_EQ(got.size(), 60u);
    EXPECT_FALSE(std::is_sorted(got.begin(), got.end()));
}

TEST_F(fault_switch, drop_loses_about_its_share) {
    pair("drop=0.3,seed=2");
    const auto got = send_and_collect(400, 5);
    // A loss of 0.3 leaves about 280 of 400; the limits allow 60 either way.
    EXPECT_GT(got.size(), 220u);
    EXPECT_LT(got.size(), 340u);
}

}  // namespace
