/** @file end_request_test.cpp A client's "End the battle now" as the machine that hears it judges it: granted only where the report gives the asker's side the victory. */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_link.h"
#include "unit_messages.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_globals.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_messages.h"
#include "game/multiplayer/session_events.h"

namespace {

/// Who leads the battle the host holds when the request comes.
enum class lead { none, union_side, confederates };

/// The battle as the host holds it: past its middle (a lead counts), with one side holding the
/// one place of value and fielding twice the other's men, or an even battle with the place
/// nobody's.
void battle_led_by(lead who) {
    elapsed_minutes = 100;
    minutes_to_end = 0;
    const int strong = who == lead::confederates ? 1 : 0;
    for (int side = 0; side < SIDE_COUNT; ++side) {
        const int16_t men = who == lead::none || side == strong ? 600 : 100;
        unit_record& u = set_unit(side, 2, UNIT_INFANTRY, 0x100 + side, men, 5000 + 1000 * side, 7000,
                                  static_cast<uint8_t>(side), "regiment");
        u.morale = 100;
        u.command_index = -1;
        u.strength_index = -1;
    }
    place_table[4].x = 100;
    place_table[4].y = 100;
    place_table[4].value = 3;
    place_table[4].owner = who == lead::none ? 255 : static_cast<uint8_t>(strong);
}

std::vector<uint8_t> bare_end() {
    status_msg m;
    m.clock = 1000;
    m.deadline = 5000;
    m.flags = STATUS_END;
    return encode_game_message(m);
}

/// Three players: 0 the host and 2 on the Union (side 0), 1 on the Confederate side. A client's
/// bare end flag is his request: it ends the host's battle only when the host's own report
/// gives his side the victory; refused, nothing of the battle moves.
TEST(EndRequest, AClientsEndIsGrantedOnlyWhenTheReportGivesHisSideTheVictory) {
    const struct {
        const char* what;
        uint32_t from;
        lead who;
        int32_t sudden_death;
        bool granted;
    } rows[] = {
        {"the Confederate asks, nothing decided", 1, lead::none, 0, false},
        {"the Confederate asks, the Union leading", 1, lead::union_side, 0, false},
        {"the Confederate asks, his side leading", 1, lead::confederates, 0, true},
        {"a Union client asks, the Union leading", 2, lead::union_side, 0, true},
        {"a Union client asks, the Confederates leading", 2, lead::confederates, 0, false},
        {"sudden death: the Confederate's side took the place", 1, lead::confederates, 2, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        network_battle_fixture f(3, 0);
        player_table[0].side = 0;
        player_table[1].side = 1;
        player_table[2].side = 0;
        player_side = 0;
        scenario_end_minute = 600;
        scenario_flags = r.sudden_death;
        battle_deadline = 5000;
        battle_led_by(r.who);
        victory_state = -1;
        f.deliver(r.from, bare_end());
        EXPECT_EQ(battle_end_code, r.granted ? 1 : 0);
        EXPECT_EQ(battle_ended, r.granted ? 1 : 0);
        EXPECT_EQ(game_clock, r.granted ? 600 * 32 - 1 : 1000);
        // Asking the report leaves the host's own verdict state as it was.
        EXPECT_EQ(victory_state, -1);
        scenario_flags = 0;
        player_side = 0;
        clear_place_table();
    }
}


/// A player in his end exchange sends no clock. A machine still in the battle that waited for
/// his clock would never reach the end he waits in: once his end report is in, he is no longer
/// waited for (the others still are).
TEST(EndWait, APlayerInHisEndIsNotWaitedForByABattleStillRunning) {
    network_battle_fixture f(3, 1);
    local_player_index = 1;
    game_clock = 1000;
    player_last_clock[0] = 1000;
    player_last_clock[2] = 990;
    EXPECT_EQ(network_pass(), 1) << "player 2 lags: the battle waits for him";
    f.deliver(2, encode_end_report());
    EXPECT_EQ(network_pass(), 0);
    player_last_clock[0] = 990;
    EXPECT_EQ(network_pass(), 1) << "the host, still in the battle, is waited for";
    reset_end_table();
}

/// The host ended the battle and went: player 2 took its end and stands in the exchange, while
/// player 1, made the host, never heard the end. Its battle ends too, so that the exchange
/// can be brought through; the host that began the battle does not end on a client's report.
TEST(EndWait, AHostMadeDuringTheBattleEndsItWhenAnotherPlayerStandsInHisEnd) {
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made the host" : "the first host");
        const int32_t local = made ? 1 : 0;
        network_battle_fixture f(3, local);
        local_player_index = local;
        multiplayer_battle_running = 1;
        scenario_end_minute = 600;
        for (int32_t& c : player_last_clock) c = 1000;
        if (made) {
            ASSERT_GE(take_left_player(0x10000, 0x10000, 0x10001), 0);
            fake_session::host = 0x10001;
            take_became_host();
            is_host = 1;
            host_player_id = 0x10001;
        }
        f.deliver(2, encode_end_report());
        network_pass();
        EXPECT_EQ(battle_end_code, made ? 1 : 0);
        EXPECT_EQ(game_clock, made ? 600 * 32 - 1 : 1000);
        reset_end_table();
    }
}

}  // namespace
