/** @file end_clock_test.cpp The time a network battle's report shows after a give-up: the same on every machine, whichever local tick each machine took the end at. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fake_link.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_services.h"
#include "game/battle/place_control.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_text.h"
#include "game/model/clock_text.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_messages.h"

namespace {

constexpr int32_t END_MINUTE = 690;  // 11:30 a.m.

/// The time line of the report's first page, as the report writes it.
std::string report_time() {
    text_buffer[0] = 0;
    format_clock_time(game_clock);
    return text_buffer;
}

/// The give-up as the giver's machine sends it: its status with the places handed over.
std::vector<uint8_t> give_up_from(int32_t giver_side, int32_t clock) {
    status_msg m;
    m.clock = clock;
    m.deadline = END_MINUTE * 32;
    m.flags = giver_side == 0 ? STATUS_PLACES_TO_SIDE1 : STATUS_PLACES_TO_SIDE0;
    return encode_game_message(m);
}

void begin_battle_at(int32_t local, int32_t clock) {
    player_side = local % 2;
    scenario_start_minute = 600;
    scenario_end_minute = END_MINUTE;
    battle_deadline = END_MINUTE * 32;
    game_clock = clock;
    paused = key_pause = 0;
    status_flags = 0;
    battle_end_handled = 0;
}

std::string report_seen;

/// The end exchange as a client lives it: the host's word that the battle is over arrives
/// (the host sends it to the others, not to itself).
void exchange_end() {
    if (!is_host) network_battle_fixture::deliver(0, {GM_BATTLE_OVER});
}

/// The end report: its time line as it is drawn.
int32_t end_report(int32_t mode) {
    if (mode == 1) report_seen = report_time();
    return 0;
}

/// One machine's battle to its report: `end_arrives` brings the give-up (the menu on the
/// giver's machine, the giver's status on the other), then the pass runs out and the tick's
/// jobs take the battle through the end exchange to the report.
std::string report_of(int32_t local, int32_t clock, const std::function<void()>& end_arrives) {
    network_battle_fixture f(2, local);
    begin_battle_at(local, clock);
    const battle_loop_hooks kept = battle_hooks;
    battle_hooks.sync_battle_end = exchange_end;
    battle_hooks.show_battle_report = end_report;
    report_seen.clear();
    end_arrives();
    EXPECT_EQ(battle_end_code, 1);
    // The rest of the pass, then the loop's end of a network battle.
    run_battle_tick();
    end_network_battle_now();
    battle_hooks = kept;
    return report_seen;
}

}  // namespace

/// Two players, the host (player 0, Union) and the joiner (player 1, Confederates). Whoever gives
/// the battle up, and whether the other machine is a few ticks ahead or behind when his word
/// arrives, both reports show the same time: the time a battle given up shows in single player.
TEST(EndClock, AGiveUpShowsTheSameReportTimeOnEveryMachine) {
    const struct {
        const char* what;
        int32_t giver;
        int32_t giver_tick, taker_tick;
        bool taker_pauses;  ///< the other player presses the pause key in the pass the word comes
    } rows[] = {
        {"the joiner gives up, the host behind", 1, 20000, 19997, false},
        {"the joiner gives up, the host ahead", 1, 20000, 20002, false},
        {"the host gives up, the joiner behind", 0, 20000, 19998, false},
        {"the host gives up, the joiner ahead", 0, 20000, 20003, false},
        {"the joiner gives up as the host pauses", 1, 20000, 20001, true},
        {"the host gives up as the joiner pauses", 0, 20000, 19999, true},
    };
    text_buffer[0] = 0;
    format_clock_time(END_MINUTE * 32);
    const std::string expected = text_buffer;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string giver = report_of(r.giver, r.giver_tick, [] { give_up_battle(); });
        const std::string taker = report_of(1 - r.giver, r.taker_tick, [&r] {
            network_battle_fixture::deliver(static_cast<uint32_t>(r.giver), give_up_from(r.giver % 2, r.giver_tick));
            if (r.taker_pauses) paused = key_pause = 1;
        });
        EXPECT_EQ(giver, taker);
        EXPECT_EQ(giver, expected);
    }
    player_side = 0;
    paused = key_pause = 0;
    clear_place_table();
}
