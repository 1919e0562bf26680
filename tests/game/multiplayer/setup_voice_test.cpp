/** @file setup_voice_test.cpp The set-up screen's talk key over a real session: Backspace held sends the voice to every player, let go the voice ends for all. */
#include <gtest/gtest.h>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_shell_hooks.h"
#include "game/model/model_hooks.h"
#include "game/multiplayer/game_protocol.h"
#include "game/multiplayer/game_session.h"
#include "game/multiplayer/mp_install.h"
#include "game/multiplayer/setup_state.h"
#include "game/shell/screen_hooks.h"
#include "plat/input.h"
#include "vorlak/net/net_fixture.h"
#include "vorlak/net/voice_fakes.h"

namespace setup_voice_test {

using nettest::raw_peer;

/// Two scripted players host and join a session; this machine's game session joins it as
/// the third, with a capture source that always has a buffer to send.
class setup_voice : public nettest::net_test {
protected:
    void SetUp() override {
        net_test::SetUp();
        // The five hook tables are program-wide, so they are copied before the install below fills
        // them and before the first ASSERT. A failed ASSERT leaves SetUp early and skips the test
        // body, but TearDown still runs and writes these copies back.
        saved_loop_ = battle_loop_calls;
        saved_hooks_ = battle_hooks;
        saved_shell_ = shell_hook_table;
        saved_model_ = model_hook_table;
        saved_battle_shell_ = battle_shell_calls;
        battle_loop_calls = {};
        install_multiplayer_pieces();
        ASSERT_TRUE(host.host("setup talk"));
        ASSERT_TRUE(other.join("setup talk", "other"));
        create_game_session();
        session = current_game_session();
        ASSERT_NE(session, nullptr);
        // The session takes ownership with the move. The raw pointer is borrowed beforehand so the
        // test can queue buffers and read the start count, and it must not be used once the
        // session is gone.
        auto t = std::make_unique<nettest::fake_tx>();
        tx = t.get();
        session->set_voice_transmitter(std::move(t));
        connect(*session, true);
        ASSERT_NE(join(*session, "setup talk", "me"), 0u);
        // The hook steps the two scripted players while the session waits inside a call of its
        // own. It keeps the address of the fixture's peers, which therefore has to outlive the
        // session.
        session->set_idle_hook(nettest::step_peers, &peers);
        run_for(20, {session}, peers);
        network_mode = 1;
        voice_group = 0;
        ASSERT_NE(active_link, nullptr) << "the game's messages go through the joined session";
    }
    void TearDown() override {
        // An injected key stays down until it is let go, so it is released here in case a test
        // ended while holding it.
        plat::inject_key(plat::VK_BACK, false);
        destroy_game_session();
        network_mode = 0;
        battle_loop_calls = saved_loop_;
        battle_hooks = saved_hooks_;
        shell_hook_table = saved_shell_;
        model_hook_table = saved_model_;
        battle_shell_calls = saved_battle_shell_;
        net_test::TearDown();
    }
    /// Envelopes of a type a peer received since `from`.
    static int count(const raw_peer& p, size_t from, uint8_t type_bit) {
        // The type is tested as a mask, so an envelope with further bits set still counts.
        int n = 0;
        for (size_t i = from; i < p.got.size(); ++i) n += (p.got[i].type() & type_bit) != 0 ? 1 : 0;
        return n;
    }
    /// Some passes of the set-up screen's talk key with the capture source full.
    void passes(int n) {
        for (int i = 0; i < n; ++i) {
            // A buffer is queued whether or not the key is down, so a count of zero at a peer
            // comes from the key and not from an empty source.
            tx->pending.push_back(std::vector<char>(64, 'v'));
            setup_screen_voice();
            run_for(5, {session}, peers);
        }
    }

    raw_peer host, other;
    std::vector<raw_peer*> peers{&host, &other};
    game_session* session = nullptr;
    nettest::fake_tx* tx = nullptr;
    battle_screen_hooks saved_loop_{};
    battle_loop_hooks saved_hooks_{};
    shell_hooks saved_shell_{};
    model_hooks saved_model_{};
    battle_shell_hooks saved_battle_shell_{};
};

TEST_F(setup_voice, backspace_held_talks_to_everyone_and_released_stops) {
    constexpr uint8_t BUFFER = 0x20, END = 0x40;
    // The players already hold envelopes from the joining, and counting starts after those.
    const size_t host_seen = host.got.size(), other_seen = other.got.size();
    passes(3);
    EXPECT_EQ(count(host, host_seen, BUFFER), 0) << "nothing is sent without the key";
    EXPECT_EQ(tx->starts, 0);

    plat::inject_key(plat::VK_BACK, true);
    passes(3);
    EXPECT_EQ(tx->starts, 1) << "held over several passes: one start";
    // The three held passes queue three buffers. Asking for two leaves room for a pass that only
    // starts the capture.
    EXPECT_GE(count(host, host_seen, BUFFER), 2) << "the host hears it";
    EXPECT_GE(count(other, other_seen, BUFFER), 2) << "so does every other player";
    EXPECT_NE(session->flags & vorlak::NET_SENDING_VOICE, 0u);

    plat::inject_key(plat::VK_BACK, false);
    // These marks are taken after the release but before the next pass, so the end falls behind
    // them and the buffers of the hold stay in front.
    const size_t host_before_end = host.got.size(), other_before_end = other.got.size();
    passes(3);
    EXPECT_EQ(session->flags & vorlak::NET_SENDING_VOICE, 0u);
    // Three passes run with the key up, yet one end is expected: it belongs to the release, not to
    // each idle pass.
    EXPECT_EQ(count(host, host_before_end, END), 1) << "the end reaches the host";
    EXPECT_EQ(count(other, other_before_end, END), 1) << "and every other player";
    EXPECT_EQ(count(host, host_before_end, BUFFER), 0) << "released, nothing more is sent";
    EXPECT_EQ(count(other, other_before_end, BUFFER), 0);
}

}  // namespace setup_voice_test
