/** @file end_request_test.cpp A client's "End the battle now" as the machine that hears it judges it: granted only where the report gives the asker's side the victory. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fake_link.h"
#include "unit_messages.h"
#include "game/battle/battle_menus.h"
#include "game/battle/battle_schedule.h"
#include "game/battle/place_control.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_globals.h"
#include "game/model/message_log.h"
#include "game/model/service_recorder.h"
#include "game/model/sound_names.h"
#include "game/model/players.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_messages.h"
#include "game/multiplayer/session_events.h"
#include "vorlak/core/language.h"
#include "vorlak/net/network.h"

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
        // A refusal is told to the asker, and to him alone; a grant is the end itself.
        int32_t told = 0;
        for (const sent_message& m : f.take_sent())
            if (m.bytes == std::vector<uint8_t>{GM_END_REFUSED}) {
                ++told;
                EXPECT_EQ(m.to, 0x10000 + r.from);
                EXPECT_NE(m.flags & vorlak::SEND_GUARANTEED, 0u) << "the refusal must arrive";
            }
        EXPECT_EQ(told, r.granted ? 0 : 1);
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

/// Union losses of 30 men of the line, as the player who counted them holds them.
constexpr int32_t UNION_LOSSES = 30;

/// One machine of a three-player battle (0 the host and 2 on the Union, 1 the Confederate)
/// past its middle: the Confederates field six times the Union's men and nobody holds a place,
/// so the Confederates have won exactly when the tallies show Union losses. Player `counter`
/// counted the losses; the machine holds them when it is that player or took his last status.
struct tally_machine : network_battle_fixture {
    tally_machine(int32_t local, int32_t counter, bool took_his_status) : network_battle_fixture(3, local) {
        local_player_index = local;
        session_host = local == 0 ? 1 : 0;
        player_side = local == 1 ? 1 : 0;
        scenario_end_minute = 600;
        battle_deadline = 5000;
        elapsed_minutes = 100;
        minutes_to_end = 0;
        victory_state = -1;
        status_flags = 0;
        for (int32_t side = 0; side < SIDE_COUNT; ++side) {
            unit_record& u = set_unit(side, 2, UNIT_INFANTRY, 0x100 + side, side == 1 ? 600 : 100, 5000 + 1000 * side,
                                      7000, static_cast<uint8_t>(side), "regiment");
            u.morale = 100;
            u.command_index = -1;
            u.strength_index = -1;
        }
        std::memset(battle_tally, 0, sizeof battle_tally);
        if (local == counter)
            battle_tally[0][1][1] = UNION_LOSSES;
        else if (took_his_status)
            player_table[counter].tally[0][1][1] = UNION_LOSSES;
    }
    ~tally_machine() {
        std::memset(battle_tally, 0, sizeof battle_tally);
        status_flags = 0;
        player_side = 0;
        session_host = 0;
    }
    /// Takes what another player sent to it or to all, then sends its own status as the
    /// battle's minute does; what it sent in all.
    static std::vector<sent_message> take_and_answer(uint32_t from, const std::vector<sent_message>& wire) {
        for (const sent_message& m : wire)
            if (m.to == 0 || m.to == fake_session::own) deliver(from, m.bytes);
        // What taking them answered (a refusal to its asker), then the minute's status.
        std::vector<sent_message> said = take_sent();
        send_status();
        for (sent_message& m : take_sent()) said.push_back(std::move(m));
        return said;
    }
};

/// The report asked from the menus: its verdict alone, as the player's own machine judges.
int32_t verdict_of_the_report(int32_t) {
    evaluate_battle_report(0);
    return victory_state;
}

/// The Confederate client asks to end the battle now while the machines' tallies stand one
/// status apart: some grant it, some refuse it. Every machine ends, or none does, as the
/// host's own verdict says; a request a machine granted itself travels guaranteed.
TEST(EndRequest, WithTalliesOneStatusApartEveryMachineEndsOrNone) {
    const struct {
        const char* what;
        int32_t counter;       ///< who counted the Union losses
        bool took[3];          ///< which machines took his last status (his own always holds them)
        bool asked;            ///< the asker's own verdict granted it
        bool ends;             ///< the host's verdict
    } rows[] = {
        {"player 2 counted them; the asker heard him, the host not yet", 2, {false, true, true}, true, false},
        {"the host counted them; the asker heard it, player 2 not yet", 0, {true, true, false}, true, true},
        {"the host counted them; the asker not yet", 0, {true, false, true}, false, false},
    };
    battle_menu_calls.show_battle_report = verdict_of_the_report;
    const auto kept_send_status = battle_hooks.send_status;
    battle_hooks.send_status = send_status;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<sent_message> asked;
        int32_t asker_ends = -1;
        {
            tally_machine asker(1, r.counter, r.took[1]);
            // The request is on the wire as the player asks: the battle may stand still until
            // its next minute, the host having paused it.
            EXPECT_EQ(end_battle_now(), r.asked ? 1 : 0);
            asked = network_battle_fixture::take_sent();
            asker_ends = battle_end_code;
        }
        int32_t requests = 0;
        for (const sent_message& m : asked)
            if (m.bytes.size() == 216 && m.bytes[0] == GM_STATUS && (m.bytes[212] & STATUS_END)) {
                ++requests;
                EXPECT_NE(m.flags & vorlak::SEND_GUARANTEED, 0u) << "the request must arrive";
            }
        EXPECT_EQ(requests, r.asked ? 1 : 0);
        std::vector<sent_message> host_said;
        int32_t ended[3] = {};
        std::string asker_read, other_read;
        {
            tally_machine host(0, r.counter, r.took[0]);
            host_said = tally_machine::take_and_answer(1, asked);
            ended[0] = battle_end_code;
        }
        {
            tally_machine other(2, r.counter, r.took[2]);
            post_message_line(nullptr);
            tally_machine::take_and_answer(1, asked);
            tally_machine::take_and_answer(0, host_said);
            ended[2] = battle_end_code;
            other_read = message_lines[MESSAGE_LINES - 1];
        }
        {
            tally_machine asker(1, r.counter, r.took[1]);
            end_battle_now();
            network_battle_fixture::take_sent();
            post_message_line(nullptr);
            tally_machine::take_and_answer(0, host_said);
            ended[1] = battle_end_code;
            asker_read = message_lines[MESSAGE_LINES - 1];
        }
        EXPECT_EQ(asker_ends, 0) << "the asker's battle ends only with the host's word";
        // Asked and refused: the asker reads it; nobody else reads anything of it.
        EXPECT_EQ(asker_read.find("refused") != std::string::npos, r.asked && !r.ends) << asker_read;
        EXPECT_EQ(other_read, "");
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(ended[i], r.ends ? 1 : 0) << "machine " << i;
    }
    battle_menu_calls.show_battle_report = nullptr;
    battle_hooks.send_status = kept_send_status;
    clear_place_table();
}

/// The asker's machine takes the host's refusal: the battle goes on, the refusal sound plays and
/// the message line says why, in the player's language. The same word from another client, or
/// after the battle has ended, says nothing.
TEST(EndRequest, TheRefusedAskerHearsAndReadsItInHisLanguage) {
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(MARRO_GAME_DIR);  // the game's own texts
    const struct {
        const char* what;
        uint32_t from;
        int32_t ended;
        int32_t language;
        const char* reads;  ///< a word of the line, none when nothing is told
    } rows[] = {
        {"the host refuses, English", 0, 0, 0, "The host refused to end the battle"},
        {"the host refuses, French", 0, 0, 1, "L'h\xf4te a refus\xe9 de terminer la bataille"},
        {"the host refuses, German", 0, 0, 2, "Der Gastgeber hat das Ende der Schlacht abgelehnt"},
        {"another client says it", 2, 0, 0, nullptr},
        {"the battle has ended already", 0, 1, 0, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        network_battle_fixture f(3, 1);
        local_player_index = 1;
        vorlak::set_language(r.language);
        battle_end_code = battle_ended = r.ended;
        post_message_line(nullptr);
        scoped_service_recorder rec;
        f.deliver(r.from, {GM_END_REFUSED});
        int32_t nosir = 0;
        for (const recorded_sound& s : rec.log.sounds) nosir += s.id == SOUND_NOSIR ? 1 : 0;
        EXPECT_EQ(nosir, r.reads ? 1 : 0);
        const std::string line = message_lines[MESSAGE_LINES - 1];
        if (r.reads) EXPECT_EQ(line.rfind(r.reads, 0), 0u) << line;
        else EXPECT_EQ(line, "");
        EXPECT_EQ(battle_end_code, r.ended) << "a refusal neither ends the battle nor undoes an end";
        EXPECT_EQ(game_clock, 1000);
    }
    vorlak::set_language(0);
    std::filesystem::current_path(old);
    post_message_line(nullptr);
}

}  // namespace
