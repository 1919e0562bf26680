/** @file lossy_peers_test.cpp Players who answer as well as their line and machine let them:
 *  loss of 20 and 40 %, a member whose program reads its messages only now and then, and a
 *  stranger's junk at a member's port. Nobody is let go, and every guaranteed message reaches
 *  every other player once and in order; two players and three. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "platform/net/link.h"

using namespace nettest;
using vorlak::network;

namespace lossy_peers_test {

struct session {
    std::vector<network*> nets;
    /// The members' own pace: each pumps when its turn comes (1: every millisecond).
    std::vector<uint32_t> every;
    void (*extra)(void*) = nullptr;
    void* extra_context = nullptr;
    uint32_t tick = 0;
};

/// Runs the other players while the host's send waits.
void run_members(void* p) {
    auto* s = static_cast<session*>(p);
    ++s->tick;
    for (size_t i = 1; i < s->nets.size(); ++i)
        if (s->tick % s->every[i] == 0)
            for (int k = 0; k < 64; ++k) s->nets[i]->pump();  // a slow reader reads all that came
    if (s->extra != nullptr) s->extra(s->extra_context);
}

void run_session(session& s, uint32_t ms) {
    for (uint32_t t = 0; t < ms; ++t) {
        s.nets[0]->pump();
        run_members(&s);
        plat::advance_clock(1);
    }
}

class lossy : public net_test {
protected:
    /// Host and members joined under `faults`; false when the joins did not get through.
    void open(session& s, int players, const char* faults) {
        plat::net_faults f;
        ASSERT_TRUE(plat::net_parse_faults(faults, f));
        faults_ = f;
        plat::net_set_faults(&faults_);
        for (int i = 0; i < players; ++i) nets_.push_back(std::make_unique<network>());
        for (auto& n : nets_) connect(*n, true);
        network& host = *nets_[0];
        ASSERT_NE(host.create_session("lossy", 4, nullptr), nullptr);
        ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
        host.enable_joining();
        for (auto& n : nets_) s.nets.push_back(n.get());
        s.every.assign(s.nets.size(), 1);
        for (size_t i = 1; i < nets_.size(); ++i) {
            uint32_t id = 0;
            for (int attempt = 0; attempt < 10 && id == 0; ++attempt) id = join(*nets_[i], "lossy", "m");
            ASSERT_NE(id, 0u);
            // His word may be lost: he says it again a few times.
            for (int k = 0; k < 5; ++k) {
                raw_peer::say_hello(*service_of(*nets_[i]));
                run_session(s, 20);
            }
        }
        run_session(s, 500);
        for (auto& n : nets_) ASSERT_EQ(n->own_session.players.count(), players);
        host.set_idle_hook(run_members, &s);
    }

    /// The host sends `n` guaranteed messages to all; every member must take them all, in
    /// order, and nobody may be let go. The longest send, for the message.
    uint32_t send_and_check(session& s, int n) {
        network& host = *s.nets[0];
        uint32_t longest = 0;
        for (int k = 0; k < n; ++k) {
            const std::string text = "m" + std::to_string(k);
            const uint32_t t0 = plat::now_ms();
            EXPECT_NE(host.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), 0, vorlak::SEND_GUARANTEED), 0u);
            longest = std::max(longest, plat::now_ms() - t0);
        }
        std::vector<std::string> all;
        for (int k = 0; k < n; ++k) all.push_back("m" + std::to_string(k));
        // Whom nobody waits for takes the rest in the background: bounded by the work.
        std::vector<std::vector<std::string>> got(s.nets.size());
        auto take = [&] {
            bool done = true;
            for (size_t i = 1; i < s.nets.size(); ++i) {
                uint32_t from = 0;
                int32_t size = 0;
                while (const uint8_t* m = s.nets[i]->receive(&from, &size))
                    if (from == host.own_player_id && size > 1 && m[0] == 'm') got[i].emplace_back(reinterpret_cast<const char*>(m));
                done = done && got[i].size() >= all.size();
            }
            return done;
        };
        for (int t = 0; t < n && !take(); ++t) run_session(s, 1000);
        run_session(s, 500);
        take();
        for (network* m : s.nets) EXPECT_EQ(m->own_session.players.count(), static_cast<int32_t>(s.nets.size())) << "somebody was let go";
        for (size_t i = 1; i < s.nets.size(); ++i) EXPECT_EQ(got[i], all) << "member " << i << ": every message once, in order";
        return longest;
    }

    plat::net_faults faults_;
    std::vector<std::unique_ptr<network>> nets_;
};

struct loss_case {
    int players;
    const char* faults;
};

class under_loss : public lossy, public ::testing::WithParamInterface<loss_case> {};

TEST_P(under_loss, nobody_who_answers_is_let_go_and_every_message_arrives_in_order) {
    session s;
    open(s, GetParam().players, GetParam().faults);
    if (HasFatalFailure()) return;
    const uint32_t longest = send_and_check(s, 150);
    std::printf("[ loss ] %d players, %s: the longest send held %u ms\n", GetParam().players, GetParam().faults, longest);
}

INSTANTIATE_TEST_SUITE_P(lines, under_loss,
                         ::testing::Values(loss_case{2, "drop=0.2,dup=0.1,reorder=0.1,delay=0-20,seed=3"},
                                           loss_case{3, "drop=0.2,dup=0.1,reorder=0.1,delay=0-20,seed=11"},
                                           loss_case{2, "drop=0.4,dup=0.1,reorder=0.1,delay=0-20,seed=29"},
                                           loss_case{3, "drop=0.4,dup=0.1,reorder=0.1,delay=0-20,seed=5"}));

TEST_F(lossy, a_member_who_reads_his_messages_only_every_quarter_second_is_let_go_by_nobody) {
    session s;
    open(s, 3, "drop=0.1,delay=0-20,seed=7");
    if (HasFatalFailure()) return;
    s.every[2] = 250;
    send_and_check(s, 60);
}

/// A stranger's datagrams at a member's port: bytes of no session, from an address that holds
/// no keys, a few every millisecond.
struct junk {
    plat::endpoint from{plat::LOOPBACK, 9};
    plat::endpoint to;
    uint32_t n = 0;
    static void send(void* p) {
        auto* j = static_cast<junk*>(p);
        for (int k = 0; k < 3; ++k) {
            std::vector<uint8_t> b(24 + (j->n % 40));
            for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(j->n * 131 + i * 29);
            ++j->n;
            plat::in_process_inject(j->from, j->to, b);
        }
    }
};

TEST_F(lossy, junk_at_a_members_port_changes_nothing) {
    session s;
    open(s, 3, "drop=0.2,delay=0-20,seed=13");
    if (HasFatalFailure()) return;
    junk j;
    j.to = plat::endpoint{plat::LOOPBACK, service_of(*s.nets[1])->port()};
    s.extra = &junk::send;
    s.extra_context = &j;
    send_and_check(s, 100);
    EXPECT_GT(j.n, 1000u);
}

}  // namespace lossy_peers_test
