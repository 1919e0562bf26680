/** @file slow_acker_test.cpp A member who acknowledges, but late: 1.5, 3 or 9 s after a
 *  message came, or right after its 5th copy. The late one holds a sender a couple of seconds at
 *  most; the one who answers every 5th copy at once is a line that loses four copies in five
 *  and is waited for like any other (a message's 400 ms, never judged late). Both are dropped
 *  by nobody and still take every message once and in order, as a receiver who takes only
 *  numbers above the last one it took sees them at his port. With two players and three, the
 *  host sending and a member. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "net_fixture.h"

using namespace nettest;
using vorlak::network;

namespace slow_acker_test {

struct others {
    network* live;  ///< none with two players
    raw_peer* slow;
};
void run_others(void* p) {
    auto* o = static_cast<others*>(p);
    if (o->live != nullptr) o->live->pump();
    o->slow->step();
}

/// The messages of `sender` that a receiver taking only numbers above its last one would take
/// from what reached `r`'s port, in the order it would take them.
std::vector<std::string> taken_at_port(const raw_peer& r, uint32_t sender) {
    std::vector<std::string> out;
    bool any = false;
    uint32_t last = 0;
    for (const seen& s : r.got) {
        if (s.from != sender || (s.type() & vorlak::NETMSG_GUARANTEED) == 0 || s.bytes.size() < 13) continue;
        if (any && static_cast<int32_t>(s.sequence() - last) <= 0) continue;
        any = true;
        last = s.sequence();
        out.emplace_back(reinterpret_cast<const char*>(s.bytes.data() + 8));
    }
    return out;
}

struct slow_case {
    const char* name;
    int players;
    bool host_sends;
    int answered_copy;  ///< he answers only this copy of each message at once; 0: every copy, late
    int late_to_host_ms, late_to_others_ms;
};

class slow_acker : public net_test, public ::testing::WithParamInterface<slow_case> {
protected:
    void SetUp() override {
        net_test::SetUp();
        for (network* m : {&host, &b}) connect(*m, true);
        ASSERT_NE(host.create_session("late", 4, nullptr), nullptr);
        ASSERT_NE(host.join_session(&host.own_session, "host", nullptr), 0u);
        host.enable_joining();
        const slow_case& c = GetParam();
        if (c.players == 3) {
            ASSERT_NE(join(b, "late", "b"), 0u);
            run_for(50, {&host, &b}, {});
            live = {&host, &b};
        }
        ASSERT_TRUE(slow.join("late", "slow"));
        run_for(50, live, {&slow});
        for (network* m : live) ASSERT_EQ(m->own_session.players.count(), c.players);
        const uint32_t host_id = host.own_player_id;
        slow.ack_policy = [c, host_id](const seen& s, int copy) {
            if (c.answered_copy != 0) return copy == c.answered_copy ? 0 : -1;
            return s.from == host_id ? c.late_to_host_ms : c.late_to_others_ms;
        };
    }

    network host, b;
    std::vector<network*> live = {&host};
    raw_peer slow;
};

TEST_P(slow_acker, holds_a_sender_a_couple_of_seconds_and_still_takes_every_message_in_order) {
    const slow_case& c = GetParam();
    network& sender = c.host_sends ? host : b;
    network& other = c.host_sends ? b : host;
    others o{c.players == 3 ? &other : nullptr, &slow};
    sender.set_idle_hook(run_others, &o);

    constexpr int SENDS = 12;
    uint32_t held = 0, longest = 0;
    for (int k = 0; k < SENDS; ++k) {
        const std::string text = "m" + std::to_string(k);
        const uint32_t t0 = plat::now_ms();
        EXPECT_NE(sender.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), 0, vorlak::SEND_GUARANTEED), 0u)
            << k;
        const uint32_t took = plat::now_ms() - t0;
        held += took;
        longest = std::max(longest, took);
    }
    std::printf("[ held ] %s: %u ms in all, %u ms the longest send\n", c.name, held, longest);
    if (c.answered_copy != 0) {
        // Every message waits for its fifth copy, and no longer: lost copies are no lateness.
        const uint32_t fifth = static_cast<uint32_t>(c.answered_copy - 1) * sender.first_resend_interval;
        EXPECT_LE(longest, fifth + 5);
        EXPECT_GE(held, SENDS * fifth) << "a send went on without him";
        EXPECT_EQ(sender.late_judgements, 0u);
    } else {
        // A couple of seconds of his, then the sends go at the others' pace.
        EXPECT_LE(longest, vorlak::LATE_BOUND_MS + 300);
        EXPECT_LE(held, vorlak::LATE_BOUND_MS + 1500);
        EXPECT_EQ(sender.late_judgements, 1u);
    }

    // Everything still reaches him, in the background, however late he answers.
    const uint32_t bound = SENDS * (std::max(c.late_to_host_ms, c.late_to_others_ms) + 1000) + 2000;
    const std::vector<std::string> all = numbered(SENDS);
    for (uint32_t t = 0; t < bound && taken_at_port(slow, sender.own_player_id).size() < all.size(); t += 100)
        run_for(100, live, {&slow});
    run_for(1000, live, {&slow});
    EXPECT_EQ(taken_at_port(slow, sender.own_player_id), all) << "once each, in order";
    if (c.players == 3) {
        EXPECT_EQ(taken(other, sender.own_player_id), all);
    }
    // Lateness ends nobody.
    for (network* m : live) EXPECT_EQ(player_ids(*m).count(slow.id), 1u) << "he was let go";
}

INSTANTIATE_TEST_SUITE_P(
    cases, slow_acker,
    ::testing::Values(slow_case{"fifth_copy_two_players", 2, true, 5, 0, 0},
                      slow_case{"fifth_copy_host_sends", 3, true, 5, 0, 0},
                      slow_case{"fifth_copy_member_sends", 3, false, 5, 0, 0},
                      slow_case{"one_and_a_half_seconds_two_players", 2, true, 0, 1500, 1500},
                      slow_case{"three_seconds_member_sends", 3, false, 0, 3000, 3000},
                      slow_case{"nine_seconds_two_players", 2, true, 0, 9000, 9000},
                      slow_case{"nine_seconds_host_sends", 3, true, 0, 9000, 9000},
                      // At once to the host, late to the others: a member's sends wait for him.
                      slow_case{"late_to_members_only", 3, false, 0, 0, 1500}),
    [](const ::testing::TestParamInfo<slow_case>& i) { return std::string(i.param.name); });

/// Once he answers promptly again, sends wait for him again, and later messages still come in order.
class late_then_prompt : public slow_acker {};

TEST_P(late_then_prompt, is_waited_for_again) {
    network& sender = host;
    others o{GetParam().players == 3 ? &b : nullptr, &slow};
    sender.set_idle_hook(run_others, &o);
    for (int k = 0; k < 4; ++k) {
        const std::string text = "m" + std::to_string(k);
        ASSERT_NE(sender.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), 0, vorlak::SEND_GUARANTEED), 0u);
    }
    // Prompt from now on: his outbox drains and he is waited for again.
    slow.ack_policy = [](const seen&, int) { return 0; };
    run_for(20000, live, {&slow});
    for (int k = 4; k < 8; ++k) {
        const std::string text = "m" + std::to_string(k);
        ASSERT_NE(sender.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), 0, vorlak::SEND_GUARANTEED), 0u);
    }
    // One answer of his 1 s late holds the next send that long: he is waited for.
    slow.ack_policy = [](const seen&, int copy) { return copy == 1 ? 1000 : -1; };
    const uint32_t t0 = plat::now_ms();
    ASSERT_NE(sender.send_checked("m8", 3, 0, vorlak::SEND_GUARANTEED), 0u);
    EXPECT_GE(plat::now_ms() - t0, 1000u);
    run_for(1500, live, {&slow});
    EXPECT_EQ(taken_at_port(slow, sender.own_player_id), numbered(9));
    EXPECT_EQ(player_ids(host).count(slow.id), 1u);
}

INSTANTIATE_TEST_SUITE_P(cases, late_then_prompt,
                         ::testing::Values(slow_case{"two_players", 2, true, 0, 3000, 3000},
                                           slow_case{"three_players", 3, true, 0, 3000, 3000}),
                         [](const ::testing::TestParamInfo<slow_case>& i) { return std::string(i.param.name); });

/// A line that was clean and turns lossy: he answers the first copy of the first messages at
/// once (his round trip is measured as next to nothing), then only the 6th copy of each, at
/// once. Each answer comes 500 ms after its message's first copy, past what is prompt for his
/// measured trip, but it answers the newest copy out: the copies before it were lost, and he is
/// waited for like any lossy line, never let go into the background.
class clean_then_lossy : public slow_acker {};

TEST_P(clean_then_lossy, is_waited_for_as_a_lossy_line) {
    network& sender = GetParam().host_sends ? host : b;
    network& other = GetParam().host_sends ? b : host;
    others o{GetParam().players == 3 ? &other : nullptr, &slow};
    sender.set_idle_hook(run_others, &o);
    constexpr int CLEAN = 6, SENDS = 24, ANSWERED_COPY = 6;
    slow.ack_policy = [](const seen& s, int copy) {
        const int k = s.bytes.size() > 9 ? std::atoi(reinterpret_cast<const char*>(s.bytes.data()) + 9) : 0;
        return copy == (k < CLEAN ? 1 : ANSWERED_COPY) ? 0 : -1;
    };
    const uint32_t sixth = (ANSWERED_COPY - 1) * sender.first_resend_interval;
    uint32_t longest = 0;
    for (int k = 0; k < SENDS; ++k) {
        const std::string text = "m" + std::to_string(k);
        const uint32_t t0 = plat::now_ms();
        ASSERT_NE(sender.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), 0, vorlak::SEND_GUARANTEED), 0u);
        const uint32_t took = plat::now_ms() - t0;
        longest = std::max(longest, took);
        if (k >= CLEAN) {
            EXPECT_GE(took, sixth) << k << ": a send went on without him";
        }
    }
    EXPECT_LE(longest, sixth + 5);
    EXPECT_EQ(sender.late_judgements, 0u);
    run_for(1000, live, {&slow});
    EXPECT_EQ(taken_at_port(slow, sender.own_player_id), numbered(SENDS)) << "once each, in order";
    for (network* m : live) EXPECT_EQ(player_ids(*m).count(slow.id), 1u) << "he was let go";
}

INSTANTIATE_TEST_SUITE_P(cases, clean_then_lossy,
                         ::testing::Values(slow_case{"two_players", 2, true, 0, 0, 0},
                                           slow_case{"member_sends", 3, false, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<slow_case>& i) { return std::string(i.param.name); });

}  // namespace slow_acker_test

namespace slow_acker_test {

/// What a late player makes a sender keep is bounded: once his outbox is full, a send waits
/// for his next answer to make room.
class full_outbox : public slow_acker {};

TEST_P(full_outbox, holds_the_sender_until_he_makes_room) {
    others o{nullptr, &slow};
    host.set_idle_hook(run_others, &o);
    const uint8_t one[] = "x";
    ASSERT_NE(host.send_checked(one, sizeof one, 0, vorlak::SEND_GUARANTEED), 0u);  // he is let go here
    uint32_t longest = 0;
    for (size_t k = 1; k < vorlak::LATE_OUTBOX_LIMIT; ++k) {
        const uint32_t t0 = plat::now_ms();
        ASSERT_NE(host.send_checked(one, sizeof one, 0, vorlak::SEND_GUARANTEED), 0u);
        longest = std::max(longest, plat::now_ms() - t0);
    }
    EXPECT_LE(longest, 1u) << "a send waited while his outbox had room";
    const uint32_t t0 = plat::now_ms();
    ASSERT_NE(host.send_checked(one, sizeof one, 0, vorlak::SEND_GUARANTEED), 0u);
    EXPECT_GE(plat::now_ms() - t0, 1000u) << "the outbox grew past its bound";
    EXPECT_EQ(player_ids(host).count(slow.id), 1u);
}

INSTANTIATE_TEST_SUITE_P(cases, full_outbox, ::testing::Values(slow_case{"nine_seconds", 2, true, 0, 9000, 9000}),
                         [](const ::testing::TestParamInfo<slow_case>& i) { return std::string(i.param.name); });

}  // namespace slow_acker_test

namespace slow_acker_test {

/// A sender who leaves while his outbox to a late player still holds messages (more than may be
/// out at once, so some never went out yet) takes none of them with him: they all reach the
/// late player, once and in order, before the sender is gone, within a whole wait.
class leaves_owing : public slow_acker {
protected:
    /// More messages than may be out at once, sent by the case's sender to all.
    static constexpr int SENDS = static_cast<int>(vorlak::LATE_IN_FLIGHT) * 5 / 2;
    void SetUp() override {
        slow_acker::SetUp();
        const slow_case& c = GetParam();
        o = {c.players == 3 ? &other() : nullptr, &slow};
        sender().set_idle_hook(run_others, &o);
        for (int k = 0; k < SENDS; ++k) {
            const std::string text = "m" + std::to_string(k);
            ASSERT_NE(sender().send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), 0, vorlak::SEND_GUARANTEED),
                      0u);
        }
    }
    network& sender() { return GetParam().host_sends ? host : b; }
    network& other() { return GetParam().host_sends ? b : host; }
    others o{nullptr, nullptr};
};

TEST_P(leaves_owing, delivers_what_he_owes_before_he_goes) {
    const slow_case& c = GetParam();
    network& sender = this->sender();
    network& other = this->other();
    const uint32_t sender_id = sender.own_player_id;
    ASSERT_LT(taken_at_port(slow, sender_id).size(), static_cast<size_t>(SENDS)) << "nothing was left owed";
    const uint32_t t0 = plat::now_ms();
    sender.unload();
    EXPECT_LE(plat::now_ms() - t0, vorlak::SEND_WAIT_LIMIT_MS);
    EXPECT_EQ(taken_at_port(slow, sender_id), numbered(SENDS)) << "once each, in order, before he left";
    if (c.players == 3) {
        run_for(1000, {&other}, {&slow});
        EXPECT_EQ(taken(other, sender_id), numbered(SENDS));
    }
}

INSTANTIATE_TEST_SUITE_P(cases, leaves_owing,
                         ::testing::Values(slow_case{"host_of_two", 2, true, 0, 1500, 1500},
                                           slow_case{"member_of_three", 3, false, 0, 1500, 1500}),
                         [](const ::testing::TestParamInfo<slow_case>& i) { return std::string(i.param.name); });

}  // namespace slow_acker_test

namespace slow_acker_test {

/// The sequences a raw peer acknowledged to `sender`, each once.
std::set<uint32_t> acknowledged_to(const raw_peer& r, uint32_t sender) {
    std::set<uint32_t> out;
    for (const raw_peer::due& d : r.sent) {
        if (d.to != sender || d.bytes.size() < 8 || (d.bytes[0] & vorlak::NETMSG_ACK) == 0) continue;
        out.insert(uint32_t(d.bytes[4]) | uint32_t(d.bytes[5]) << 8 | uint32_t(d.bytes[6]) << 16 | uint32_t(d.bytes[7]) << 24);
    }
    return out;
}

/// Runs the test in a folder of its own: the delivery log is named relative to the current
/// folder, and tests running beside it in the same folder would write theirs into it.
struct own_folder {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::path dir;
    own_folder() {
        char pattern[] = "/tmp/marro-netlog-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            dir = pattern;
            std::filesystem::current_path(dir);
        }
    }
    ~own_folder() {
        std::error_code ec;
        std::filesystem::current_path(before, ec);
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

/// The lines of the delivery log that start with `text`.
std::vector<std::string> log_lines(const std::string& text) {
    std::vector<std::string> out;
    std::FILE* f = std::fopen("vorlaknet.log", "r");
    if (f == nullptr) return out;
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, text.c_str(), text.size()) == 0) out.emplace_back(line);
    std::fclose(f);
    return out;
}

/// A sender who leaves while a player 9 s late is owed more than his line takes in a whole
/// wait: it goes after that wait and says, for him alone, how many guaranteed messages he did
/// not acknowledge by then, in the delivery log and to the program. A prompt member is owed
/// nothing and is not named.
class leaves_owing_too_much : public leaves_owing {};

TEST_P(leaves_owing_too_much, says_how_many_did_not_reach_him) {
    const slow_case& c = GetParam();
    network& sender = this->sender();
    network& other = this->other();
    const uint32_t sender_id = sender.own_player_id;
    const std::string said = "Left with guaranteed messages not delivered ";
    const own_folder folder;
    ASSERT_FALSE(folder.dir.empty());
    const size_t lines_before = log_lines(said).size();
    const uint32_t t0 = plat::now_ms();
    sender.unload();
    EXPECT_LE(plat::now_ms() - t0, vorlak::SEND_WAIT_LIMIT_MS + 5);
    const size_t answered = acknowledged_to(slow, sender_id).size();
    ASSERT_LT(answered, static_cast<size_t>(SENDS)) << "his line took everything within the wait";
    const uint32_t lost = static_cast<uint32_t>(SENDS) - static_cast<uint32_t>(answered);
    const std::vector<vorlak::network::undelivered> expected = {{slow.id, lost}};
    EXPECT_EQ(sender.left_undelivered, expected);
    const std::vector<std::string> lines = log_lines(said);
    ASSERT_EQ(lines.size(), lines_before + 1) << "one line for the one player owed";
    EXPECT_EQ(lines.back(), said + std::to_string(static_cast<int32_t>(slow.id)) + " " + std::to_string(lost) + " " +
                                std::to_string(static_cast<int32_t>(sender_id)) + "\n");
    // What reached him, reached him in order: the first ones he took are the first ones sent.
    const std::vector<std::string> got = taken_at_port(slow, sender_id);
    EXPECT_EQ(got, numbered(static_cast<int>(got.size())));
    if (c.players == 3) {
        run_for(1000, {&other}, {&slow});
        EXPECT_EQ(taken(other, sender_id), numbered(SENDS));
    }
    // A leave with nobody owed anything says nothing.
    other.unload();
    EXPECT_TRUE(other.left_undelivered.empty());
}

INSTANTIATE_TEST_SUITE_P(cases, leaves_owing_too_much,
                         ::testing::Values(slow_case{"host_of_two", 2, true, 0, 9000, 9000},
                                           slow_case{"member_of_three", 3, false, 0, 9000, 9000}),
                         [](const ::testing::TestParamInfo<slow_case>& i) { return std::string(i.param.name); });

}  // namespace slow_acker_test
