/** @file game_session_link_test.cpp The game's link belongs to the session that opened it: it speaks for that session, and a session that ends takes it along. */
#include <gtest/gtest.h>

#include <cstring>

#include "game/model/message_log.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/session_state.h"

namespace {

constexpr uint32_t OWN = 0x20001, GUEST = 0x20002;

/// What a player's joining changes beyond the link, put back after each test.
class game_session_link : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(opponent_before_, opponent_name, sizeof opponent_before_);
        std::memcpy(lines_before_, message_lines, sizeof lines_before_);
        std::memcpy(counters_before_, message_counters, sizeof counters_before_);
    }
    void TearDown() override {
        active_link = link_before_;
        clear_game_players();
        std::memcpy(opponent_name, opponent_before_, sizeof opponent_before_);
        std::memcpy(message_lines, lines_before_, sizeof lines_before_);
        std::memcpy(message_counters, counters_before_, sizeof counters_before_);
    }
    /// The session is connected as the host, and a guest joins: its link is up from then on.
    static void host_with_guest(game_session& g) {
        g.own_player_id = g.host_player_id = OWN;
        g.on_player_joined("Bram", GUEST);
    }

private:
    const game_link* link_before_ = active_link;
    char opponent_before_[sizeof opponent_name];
    char lines_before_[MESSAGE_LINES][MESSAGE_LINE_LENGTH];
    int32_t counters_before_[MESSAGE_LINES];
};

TEST_F(game_session_link, a_session_that_ends_leaves_no_link_behind) {
    {
        game_session g;
        host_with_guest(g);
        ASSERT_NE(active_link, nullptr);
        EXPECT_EQ(active_link->own_id(), OWN) << "the link speaks for the session that opened it";
        EXPECT_EQ(active_link->host_id(), OWN);
        EXPECT_EQ(active_link->connected(), 1);
    }
    EXPECT_EQ(active_link, nullptr) << "the game would send through a session that is gone";
}

TEST_F(game_session_link, a_session_that_never_opened_the_link_leaves_it_to_the_one_that_did) {
    game_session g;
    host_with_guest(g);
    const game_link* const opened = active_link;
    ASSERT_NE(opened, nullptr);
    {
        game_session other;
        other.close();
    }
    EXPECT_EQ(active_link, opened);
    EXPECT_EQ(active_link->own_id(), OWN);
    g.close();
    EXPECT_EQ(active_link, nullptr) << "closed, the session takes its link along";
}

}  // namespace
