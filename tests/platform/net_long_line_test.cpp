/** @file net_long_line_test.cpp Sessions on a long line, on the in-process transport and the
 *  manual clock with the shipped limits: a session whose answer comes 1.8 s late is listed; a
 *  browser's list grows as late answers come and keeps them while it browses, without a call
 *  that holds the caller, and one back from a session lists only the sessions that answer now; a join at a one-second round trip with a fifth of the datagrams lost
 *  completes, its joiner takes part and agrees keys with a member, and nobody is dropped. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "platform/net/session_engine.h"

namespace net_long_line {

const plat::net_guid APP = {{0x6c, 0x6f, 0x6e, 0x67, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
constexpr uint16_t BASE = 47700;
constexpr uint16_t PORTS = 4;

/// The shipped limits on this test's ports, every datagram the engine sends `delay` ms late
/// and `drop` of them lost.
plat::net_settings line(uint32_t delay, double drop = 0, uint32_t seed = 1) {
    plat::net_settings s;
    s.port_base = BASE;
    s.port_count = PORTS;
    s.faults.delay_min = s.faults.delay_max = delay;
    s.faults.drop = drop;
    s.faults.seed = seed;
    return s;
}

class long_line : public ::testing::Test {
protected:
    void SetUp() override {
        plat::use_manual_clock(true, 100000);
        plat::net_set_log([](const char*) {});
    }
    void TearDown() override {
        engines.clear();
        plat::net_set_log(nullptr);
        plat::use_manual_clock(false);
    }

    plat::session_engine& start(const plat::net_settings& s) {
        engines.push_back(std::make_unique<plat::session_engine>(plat::make_in_process_link(), s));
        EXPECT_TRUE(engines.back()->start());
        return *engines.back();
    }
    /// A host of a session named `name` for four.
    plat::session_engine& host(const plat::net_settings& s, const char* name) {
        plat::session_engine& h = start(s);
        plat::net_session_desc d;
        d.application = APP;
        d.max_players = 4;
        d.name = name;
        uint32_t id = 0;
        EXPECT_EQ(h.open_create(d), plat::NET_OK);
        EXPECT_EQ(h.create_player(name, plat::NET_PLAYER_SERVER, &id), plat::NET_OK);
        return h;
    }
    /// Runs the clock `ms` on in steps of 5, every engine serviced as a running program's is.
    void settle(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 5) {
            plat::advance_clock(5);
            for (auto& e : engines) e->pending();
        }
    }
    static std::vector<std::string> names(const std::vector<plat::net_session_desc>& found) {
        std::vector<std::string> out;
        for (const auto& d : found) out.push_back(d.name);
        std::sort(out.begin(), out.end());
        return out;
    }
    /// Takes what `e` received, keeping the data and whom it came from.
    static std::vector<std::pair<uint32_t, std::string>> take(plat::session_engine& e) {
        std::vector<std::pair<uint32_t, std::string>> out;
        std::vector<uint8_t> buf(plat::NET_MAX_PAYLOAD);
        for (;;) {
            uint32_t from = 0, size = static_cast<uint32_t>(buf.size());
            if (e.receive(&from, buf.data(), &size) != plat::NET_OK) break;
            out.push_back({from, std::string(buf.begin(), buf.begin() + size)});
        }
        return out;
    }
    static std::vector<uint32_t> players_of(plat::session_engine& e) {
        std::vector<plat::net_player_desc> all;
        e.enum_players(false, all);
        std::vector<uint32_t> ids;
        for (const auto& p : all) ids.push_back(p.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<std::unique_ptr<plat::session_engine>> engines;
};

TEST_F(long_line, a_waiting_enumeration_lists_a_session_whose_answer_comes_within_its_window) {
    const uint32_t window = plat::net_settings{}.enum_ms;
    ASSERT_GE(window, 2000u) << "the answer window is shorter than a slow line's round trip";
    struct answer_case {
        uint32_t late;
        bool listed;
        uint32_t longest_wait;  ///< the most the call may hold its caller
    } cases[] = {
        {0, true, 200},                 // next door: as quick as ever
        {1800, true, 2000},             // a slow line: listed when it answers, not at the window's end
        {window + 300, false, window + 20},  // past the window: nothing waits for it for ever
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(c.late) + " ms late");
        engines.clear();
        host(line(c.late), "far");
        plat::session_engine& browser = start(line(0));
        std::vector<plat::net_session_desc> found;
        const uint32_t began = plat::now_ms();
        ASSERT_EQ(browser.enum_sessions(APP, found), plat::NET_OK);
        EXPECT_LE(plat::now_ms() - began, c.longest_wait);
        EXPECT_EQ(names(found), c.listed ? std::vector<std::string>{"far"} : std::vector<std::string>{});
        if (c.listed) {
            // Found that late, it is joined all the same.
            ASSERT_EQ(browser.open_join(found[0].instance, nullptr), plat::NET_OK);
            uint32_t id = 0;
            EXPECT_EQ(browser.create_player("joiner", 0, &id), plat::NET_OK);
            EXPECT_NE(id, 0u);
        }
    }
}

TEST_F(long_line, a_waiting_enumeration_on_a_lossy_line_asks_again_rather_than_wait_out_its_window) {
    // A fifth of the datagrams lost each way: about one question in three goes unanswered.
    // The call must not spend its whole window on one of them; a program that looks a few
    // times in a row (a lobby join) would see the session far too seldom.
    size_t missed = 0;
    uint32_t longest = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engines.clear();
        host(line(0, 0.2, seed), "near");
        plat::session_engine& browser = start(line(0, 0.2, seed + 100));
        std::vector<plat::net_session_desc> found;
        const uint32_t began = plat::now_ms();
        ASSERT_EQ(browser.enum_sessions(APP, found), plat::NET_OK);
        const uint32_t took = plat::now_ms() - began;
        missed += found.empty() ? 1 : 0;
        longest = std::max(longest, took);
        EXPECT_EQ(names(found), std::vector<std::string>{"near"});
        // Asked again at its retry period: a lost question or answer costs a few of those.
        EXPECT_LE(took, 4 * 250u + plat::session_engine::ENUM_SETTLE_MS);
    }
    EXPECT_EQ(missed, 0u) << "sessions next door went unlisted for one lost datagram";
    EXPECT_LT(longest, plat::net_settings{}.enum_ms) << "a call waited out its window";
}

TEST_F(long_line, a_browser_list_grows_as_late_answers_come_and_keeps_them_while_it_browses) {
    host(line(0), "near");
    plat::session_engine& far = host(line(1800), "far");
    plat::session_engine& browser = start(line(0));
    std::vector<plat::net_session_desc> found;
    std::vector<std::vector<std::string>> seen;
    uint32_t longest_later_call = 0;
    // A browser refreshes once a second for ten seconds.
    for (int call = 0; call < 10; ++call) {
        const uint32_t began = plat::now_ms();
        ASSERT_EQ(browser.enum_sessions(APP, found, plat::net_enum_mode::browse), plat::NET_OK);
        const uint32_t took = plat::now_ms() - began;
        if (call == 0) EXPECT_LE(took, 200u) << "the first look held the browser";
        else longest_later_call = std::max(longest_later_call, took);
        seen.push_back(names(found));
        settle(1000 - took);
    }
    EXPECT_EQ(longest_later_call, 0u) << "a refresh held the browser";
    EXPECT_EQ(seen[0], (std::vector<std::string>{"near"})) << "the session next door was not listed at once";
    const std::vector<std::string> both = {"far", "near"};
    // Asked at 0 s and answered at 1.8 s: listed at the refresh of 2 s, and at every one after.
    for (size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i], both) << "refresh " << i;
    // The one far away closes: it leaves the list within a window and a question more.
    far.close();
    bool gone = false;
    for (int call = 0; call < 6 && !gone; ++call) {
        ASSERT_EQ(browser.enum_sessions(APP, found, plat::net_enum_mode::browse), plat::NET_OK);
        gone = names(found) == std::vector<std::string>{"near"};
        settle(1000);
    }
    EXPECT_TRUE(gone) << "a closed session stayed listed";
}

TEST_F(long_line, a_browser_back_from_a_session_lists_only_the_sessions_that_answer_now) {
    host(line(0), "near");
    plat::session_engine& gone = host(line(0), "gone");
    plat::session_engine& browser = start(line(0));
    std::vector<plat::net_session_desc> found;
    ASSERT_EQ(browser.enum_sessions(APP, found, plat::net_enum_mode::browse), plat::NET_OK);
    ASSERT_EQ(names(found), (std::vector<std::string>{"gone", "near"}));
    // The player opens a session of his own and leaves it a moment later; meanwhile one of the
    // sessions he saw has closed.
    plat::net_session_desc own;
    own.application = APP;
    own.max_players = 4;
    own.name = "own";
    ASSERT_EQ(browser.open_create(own), plat::NET_OK);
    gone.close();
    settle(200);
    browser.close();
    ASSERT_EQ(browser.enum_sessions(APP, found, plat::net_enum_mode::browse), plat::NET_OK);
    EXPECT_EQ(names(found), std::vector<std::string>{"near"}) << "the list from before the session was shown again";
}

TEST_F(long_line, a_browser_asks_once_a_second_however_often_it_refreshes) {
    plat::session_engine& h = host(line(0), "near");
    plat::session_engine& browser = start(line(0));
    size_t questions = 0;
    plat::in_process_set_tap([&](const plat::endpoint&, const plat::endpoint& to, const std::vector<uint8_t>& b) {
        if (to.port == h.port() && plat::wire::kind_of(b.data(), b.size()) == plat::wire::ENUM_QUERY) ++questions;
    });
    std::vector<plat::net_session_desc> found;
    for (int call = 0; call < 100; ++call) {
        ASSERT_EQ(browser.enum_sessions(APP, found, plat::net_enum_mode::browse), plat::NET_OK);
        EXPECT_EQ(found.size(), 1u);
        settle(50);
    }
    plat::in_process_set_tap(nullptr);
    // About five seconds of refreshes twenty times a second.
    EXPECT_GE(questions, 4u);
    EXPECT_LE(questions, 6u) << "every refresh costs the host an answer";
}

/// Seeds of the lossy line: each loses other datagrams.
class lossy_join : public long_line, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(lossy_join, at_a_one_second_round_trip_with_a_fifth_lost_a_joiner_gets_in_and_stays) {
    const uint32_t seed = GetParam();
    plat::session_engine& h = host(line(500, 0.2, seed), "far");
    // Joins as the program does: looks until listed, joins, then says his first word (again
    // until the host counts him in, as an acknowledged word is).
    auto join = [&](plat::session_engine& e, const char* name) {
        uint32_t id = 0;
        std::vector<plat::net_session_desc> found;
        for (int look = 0; look < 5 && found.empty(); ++look) EXPECT_EQ(e.enum_sessions(APP, found), plat::NET_OK);
        EXPECT_EQ(found.size(), 1u);
        if (found.empty()) return id;
        EXPECT_EQ(e.open_join(found[0].instance, nullptr), plat::NET_OK);
        EXPECT_EQ(e.create_player(name, 0, &id), plat::NET_OK) << name << " could not join";
        for (int word = 0; word < 100 && id != 0; ++word) {
            const auto in = players_of(h);
            if (std::find(in.begin(), in.end(), id) != in.end()) return id;
            EXPECT_EQ(e.send(h.own_id(), "hello", 5), plat::NET_OK);
            settle(100);
        }
        ADD_FAILURE() << name << " said hello for ten seconds and was not taken";
        return id;
    };
    plat::session_engine& member = start(line(500, 0.2, seed + 100));
    const uint32_t member_id = join(member, "member");
    ASSERT_NE(member_id, 0u);
    plat::session_engine& joiner = start(line(500, 0.2, seed + 200));
    const uint32_t joiner_id = join(joiner, "joiner");
    ASSERT_NE(joiner_id, 0u);
    take(h);
    take(member);
    take(joiner);
    // The member hears of him from the host; the two agree their keys and hear each other.
    bool member_heard = false, joiner_heard = false;
    for (int word = 0; word < 50 && !(member_heard && joiner_heard); ++word) {
        joiner.send(member_id, "to member", 9);
        member.send(joiner_id, "to joiner", 9);
        settle(200);
        for (const auto& [from, text] : take(member)) member_heard = member_heard || (from == joiner_id && text == "to member");
        for (const auto& [from, text] : take(joiner)) joiner_heard = joiner_heard || (from == member_id && text == "to joiner");
    }
    EXPECT_TRUE(member_heard) << "the member never heard the joiner";
    EXPECT_TRUE(joiner_heard) << "the joiner never heard the member";
    // Past every silence and idle limit: the line's delay and loss drop nobody.
    settle(plat::net_settings{}.quiet_ms + plat::net_settings{}.timeout_ms);
    const std::vector<uint32_t> all = players_of(h);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(players_of(member), all);
    EXPECT_EQ(players_of(joiner), all);
}

INSTANTIATE_TEST_SUITE_P(seeds, lossy_join, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace net_long_line
