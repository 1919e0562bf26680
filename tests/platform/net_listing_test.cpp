/** @file net_listing_test.cpp Which sessions a browser lists: a full one is left out until a
 *  player who went silent on its set-up (his window closed) is let go, and then it is listed
 *  with its true count and a newcomer takes his place; a closed session is listed again once
 *  its host opens it. */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net_session_fixture.h"
#include "platform/net/link.h"

namespace net_listing {

const plat::net_guid APP = {{0x6c, 0x69, 0x73, 0x74, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
constexpr uint16_t BASE = 47600;

class listing : public net_fixture::in_process_session {
protected:
    void SetUp() override {
        // Three players in a session for three, and a fourth process at the browser.
        open(net_fixture::quick_settings(BASE, 4), 3, APP, "evening", 3);
        browser = std::make_unique<plat::session_engine>(plat::make_in_process_link(), net_fixture::quick_settings(BASE, 4));
        ASSERT_TRUE(browser->start());
    }
    void TearDown() override {
        browser.reset();
        in_process_session::TearDown();
    }
    std::vector<plat::net_session_desc> listed() {
        std::vector<plat::net_session_desc> found;
        EXPECT_EQ(browser->enum_sessions(APP, found), plat::NET_OK);
        return found;
    }
    std::unique_ptr<plat::session_engine> browser;
};

TEST_F(listing, a_full_session_that_loses_a_player_on_its_set_up_is_listed_again_and_taken_by_a_newcomer) {
    EXPECT_TRUE(listed().empty()) << "a full session was listed";
    // The third player's window is closed: he goes silent without a word, and the host lets
    // him go after its time-out.
    settle(net_fixture::QUICK_TIMEOUT_MS * 3, {2});
    engines.pop_back();
    const auto found = listed();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].current_players, 2);
    EXPECT_EQ(found[0].max_players, 3);
    ASSERT_EQ(browser->open_join(found[0].instance, nullptr), plat::NET_OK);
    uint32_t id = 0;
    ASSERT_EQ(browser->create_player("newcomer", 0, &id), plat::NET_OK);
    ASSERT_EQ(browser->send(ids[0], "ready", 5), plat::NET_OK);
    settle(100);
    EXPECT_EQ(players_of(0).size(), 3u);
    EXPECT_EQ(players_of(1).size(), 3u);
}

TEST_F(listing, a_session_closed_for_its_battle_is_listed_again_once_its_host_opens_it) {
    settle(net_fixture::QUICK_TIMEOUT_MS * 3, {2});
    engines.pop_back();
    plat::net_session_desc d;
    ASSERT_EQ(host().get_session_desc(d), plat::NET_OK);
    ASSERT_EQ(host().set_session_flags(d.flags | plat::NET_SESSION_JOIN_DISABLED), plat::NET_OK);
    EXPECT_TRUE(listed().empty()) << "a session closed to joiners was listed";
    ASSERT_EQ(host().set_session_flags(d.flags), plat::NET_OK);
    const auto found = listed();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].current_players, 2);
}

}  // namespace net_listing
