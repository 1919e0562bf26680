/** @file end_table_test.cpp The end of a network battle: each client's end report, the host's final table on the wire, and every machine holding and reporting the same battle after it. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "fake_link.h"
#include "unit_messages.h"
#include "game/battle/battle_verdict.h"
#include "game/model/battle_tables_check.h"
#include "game/model/battle_tables_io.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/game_messages_bytes.h"
#include "game/multiplayer/session_events.h"
#include "plat/clock.h"

namespace {

constexpr uint32_t END_ID0 = 0x10000;
constexpr uint32_t IN_RESERVE = 0x40000000;
/// Where a tally's Confederate infantry losses of column 1 lie in its 200 bytes.
constexpr size_t MARK_AT = 4 * (1 * TALLY_KINDS * TALLY_COLUMNS + 1 * TALLY_COLUMNS + 1);

struct end_clock {
    end_clock() { plat::use_manual_clock(true, 1000); }
    ~end_clock() { plat::use_manual_clock(false); }
};

void put_unit(int side, int slot, uint8_t kind, int16_t men, int32_t x, uint8_t owner) {
    char name[32];
    std::snprintf(name, sizeof name, "unit %d:%d", side, slot);
    unit_record& u = set_unit(side, slot, kind, 0x100 + slot, men, x, 7000, owner, name);
    u.morale = 100;
    u.command_index = -1;
    u.strength_index = -1;
}

/// A battery that heads scenario line `line`, of its side's player.
void put_line_head(int side, int slot, int line, int16_t reserve, bool held, uint8_t owner) {
    put_unit(side, slot, UNIT_ARTILLERY, 80, 9000 + slot, owner);
    unit_record& u = unit_table[side][slot];
    u.scenario_index() = static_cast<uint8_t>(line);
    u.flags = held ? IN_RESERVE : 0;
    scenario_unit_entry& e = scenario_unit_list[line];
    e.side = 255;
    e.initial_side = static_cast<uint8_t>(side);
    e.slot = static_cast<int16_t>(slot);
    e.reserve = reserve;
}

/// The battle both machines of a two-player battle share before its end: a regiment of
/// each side, each owned by its side's player, one place held by the Confederates.
void common_battle() {
    clear_scenario_unit_list();
    put_unit(0, 1, UNIT_INFANTRY, 500, 4000, 0);
    put_unit(1, 3, UNIT_INFANTRY, 450, 4400, 1);
    place_table[2].x = 100;
    place_table[2].value = 3;
    place_table[2].owner = 1;
}

/// What the host's machine holds as the battle ends early: the Union's line due later came in
/// at the end (slot 5, owner 0), and the host's copy of the client's tally is an old one.
void host_at_the_end() {
    common_battle();
    put_unit(0, 5, UNIT_INFANTRY, 300, 2000, 0);
    battle_tally[1][1][1] = 120;           // the host's own tally: Confederate losses it counted
    player_table[1].tally[1][1][1] = 60;   // the last status heard from the client
}

std::vector<uint8_t> end_report_of_client(int32_t mark) {
    std::vector<uint8_t> b = encode_end_report();
    gm_bytes::put_i32(b.data() + 4 + MARK_AT, mark);
    return b;
}

/// One end exchange on the host: its clients answer every step, and their end reports are
/// in the inbox when it begins. Returns the parts the host dealt, in part order.
std::vector<std::vector<uint8_t>> host_deals(int32_t players, const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& reports,
                                             int32_t& result) {
    std::vector<std::vector<uint8_t>> parts(FINAL_TABLE_PARTS);
    fake_session::on_send = [&](const sent_message& m) {
        if (!m.bytes.empty() && m.bytes[0] >= GM_FINAL_TABLE && m.bytes[0] < GM_FINAL_TABLE + FINAL_TABLE_PARTS)
            parts[m.bytes[0] - GM_FINAL_TABLE] = m.bytes;
        if (m.bytes.size() != 2 || m.bytes[0] != GM_BARRIER || m.to != 0) return;
        for (int32_t i = 1; i < players; ++i) fake_session::inbox.push_back({END_ID0 + i, {GM_BARRIER, m.bytes[1]}});
    };
    for (const auto& r : reports) fake_session::inbox.push_back({END_ID0 + static_cast<uint32_t>(r.first), r.second});
    int32_t reason = -1;
    result = run_end_handshake(reason);
    end_phase = 0;
    return parts;
}

/// The client's side of the exchange: the host's parts arrive while its end exchange runs.
/// 1 when every part was taken.
int32_t client_takes(const std::vector<std::vector<uint8_t>>& parts) {
    end_phase = 2;
    int32_t taken = 0;
    for (const auto& p : parts) taken += apply_game_message(END_ID0, p.data(), p.size());
    end_phase = 0;
    return taken == FINAL_TABLE_PARTS && final_table_taken == 1 ? 1 : 0;
}

struct end_fixture : network_battle_fixture {
    end_clock clock;
    explicit end_fixture(int32_t players, int32_t local) : network_battle_fixture(players, local) {
        local_player_index = local;
        std::memset(battle_tally, 0, sizeof battle_tally);
        clear_scenario_unit_list();
    }
    ~end_fixture() {
        std::memset(battle_tally, 0, sizeof battle_tally);
        clear_scenario_unit_list();
        clear_place_table();
        reset_end_table();
    }
};

/// The host gave up with a line still to arrive: its machine brought the line in at the end,
/// the client refused the update of a unit it did not hold yet, and its own copy of its tally
/// differs from the host's. After the end exchange both hold one battle and report the same
/// points (the reserve and tally cases are the host's tests below).
TEST(EndTable, ClientHoldsTheHostsBattleAfterAnEarlyEndWithALineStillToArrive) {
    std::vector<std::vector<uint8_t>> parts;
    uint64_t host_hash = 0;
    std::string host_parts;
    int32_t host_points[2] = {};
    {
        end_fixture f(2, 0);
        host_at_the_end();
        int32_t result = 0;
        parts = host_deals(2, {{1, end_report_of_client(75)}}, result);
        ASSERT_EQ(result, 1);
        for (const auto& p : parts) ASSERT_FALSE(p.empty()) << "a part was never dealt";
        host_hash = final_state_hash();
        host_parts = final_state_parts();
        battle_reckoning r;
        reckon_battle(1, r);
        host_points[0] = r.points[0];
        host_points[1] = r.points[1];
        // The client's loss count as it reported it, not the older status.
        EXPECT_EQ(player_table[1].tally[1][1][1], 75);
    }
    end_fixture f(2, 1);
    common_battle();
    battle_tally[1][1][1] = 75;
    ASSERT_FALSE(unit_table[0][5].is_used());
    ASSERT_EQ(client_takes(parts), 1);
    EXPECT_TRUE(unit_table[0][5].is_used());
    EXPECT_EQ(unit_table[0][5].men, 300);
    EXPECT_EQ(final_state_parts(), host_parts);
    EXPECT_EQ(final_state_hash(), host_hash);
    // The report counts the dealt copies: the client's own battle_tally is not laid over its copy.
    battle_tally[1][1][1] = 999;
    battle_reckoning r;
    reckon_battle(1, r);
    EXPECT_EQ(r.points[0], host_points[0]);
    EXPECT_EQ(r.points[1], host_points[1]);
}

/// After the agreed end a player may go back to the battle for another quarter hour, alone
/// (the report's "return to the scenario" leaves the network game): the losses of that play
/// count in his next report, while the others' copies stay as they were dealt.
TEST(EndTable, APlayerWhoPlaysOnAloneAfterTheEndCountsHisNewLosses) {
    std::vector<std::vector<uint8_t>> parts;
    {
        end_fixture f(2, 0);
        host_at_the_end();
        int32_t result = 0;
        parts = host_deals(2, {{1, end_report_of_client(75)}}, result);
        ASSERT_EQ(result, 1);
    }
    end_fixture f(2, 1);
    common_battle();
    battle_tally[1][1][1] = 75;
    ASSERT_EQ(client_takes(parts), 1);
    battle_ended = 1;
    battle_reckoning dealt;
    reckon_battle(1, dealt);
    // Back in the battle alone: his men strike down 80 more.
    network_mode = 0;
    battle_tally[1][1][1] += 80;
    battle_reckoning after;
    reckon_battle(1, after);
    // The report takes the mean of the two players' copies: half of the 80.
    EXPECT_EQ(after.points[0], dealt.points[0] + 40);
    EXPECT_EQ(player_table[0].tally[1][1][1], 120);
}

/// Which tally the host deals for a client and which reserve value for a line: the client's
/// end report is his last word, whatever status of his comes after it, and a line's reserve
/// value is the player's who owns its head (a reserve released just before a quarter hour that
/// the host had already counted down costs what its owner paid).
TEST(EndTable, HostDealsEachClientsReportedTallyAndTheHeadOwnersReserveValue) {
    end_fixture f(3, 0);
    common_battle();
    put_line_head(1, 8, 7, 0, false, 1);   // released by player 1; counted to 0 here
    put_line_head(0, 9, 11, 200, true, 0);  // the host's own, still held
    put_line_head(1, 10, 12, 50, true, 2);  // player 2's, held
    scenario_unit_list[7].reserve = 100;
    std::vector<uint8_t> report1 = end_report_of_client(41);
    scenario_unit_list[7].reserve = 0;
    gm_bytes::put_u16(report1.data() + 204 + 2 * 12, 999);  // not his line: ignored
    scenario_unit_list[12].reserve = 25;
    std::vector<uint8_t> report2 = end_report_of_client(42);
    gm_bytes::put_u16(report2.data() + 204 + 2 * 11, 5);    // the host's line: ignored
    scenario_unit_list[12].reserve = 50;
    // A status of client 1 sent before his end comes after his report.
    status_msg late;
    late.tally[1][1][1] = 6;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> inbox = {
        {1, report1}, {1, encode_game_message(late)}, {2, report2}};
    int32_t result = 0;
    const auto parts = host_deals(3, inbox, result);
    ASSERT_EQ(result, 1);
    const std::vector<uint8_t>& rest = parts[FINAL_TABLE_PARTS - 1];
    ASSERT_EQ(rest.size(), FINAL_REST_BYTES);
    const auto tally_mark = [&](int p) { return gm_bytes::get_i32(rest.data() + 4 + 200 * p + MARK_AT); };
    EXPECT_EQ(tally_mark(1), 41);
    EXPECT_EQ(tally_mark(2), 42);
    const auto reserve = [&](int line) { return gm_bytes::get_i16(rest.data() + 1786 + 5 * line); };
    EXPECT_EQ(reserve(7), 100);
    EXPECT_EQ(reserve(11), 200);
    EXPECT_EQ(reserve(12), 25);
    // The host reports from the table it dealt.
    battle_reckoning r;
    reckon_battle(1, r);
    EXPECT_EQ(r.reserve_cost[1], 100);
    EXPECT_EQ(r.reserve_cost[0], 0);
}

/// A final table part or end report that cannot be taken changes nothing: from a client, out
/// of the end exchange, or with a value out of range.
TEST(EndTable, PartsAndReportsThatCannotBeTakenChangeNothing) {
    std::vector<uint8_t> units, rest;
    {
        end_fixture f(3, 0);
        common_battle();
        put_unit(0, 5, UNIT_INFANTRY, 300, 2000, 0);
        units = encode_final_part(0);
        rest = encode_final_part(FINAL_TABLE_PARTS - 1);
    }
    struct row {
        const char* what;
        uint32_t from;
        int32_t phase;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"a part from a client", 2, 1, units},
        {"a part outside the end exchange", 0, 0, units},
        {"a part cut short", 0, 1, std::vector<uint8_t>(units.begin(), units.end() - 1)},
        {"a unit owned by player 9", 0, 1, units},
        {"a unit with a scenario line of 200", 0, 1, units},
        {"a place owned by side 2", 0, 1, rest},
        {"a negative reserve", 0, 1, rest},
        {"a line headed by slot 200", 0, 1, rest},
        {"a unit 2,000,000,000 off the field", 0, 1, units},
        {"a unit going to a point far off the field", 0, 1, units},
        {"a unit of more men than any line holds", 0, 1, units},
        {"a player's tally past every man of a side", 0, 1, rest},
        {"a player's negative tally", 0, 1, rest},
    };
    rows[3].bytes[4 + 5 * FINAL_UNIT_BYTES + 16] = 9;
    rows[4].bytes[4 + 5 * FINAL_UNIT_BYTES + UNIT_UPDATE_BYTES] = 200;
    rows[5].bytes[1604 + 2] = 2;
    gm_bytes::put_u16(rows[6].bytes.data() + 1786 + 5 * 3, 0xFFFF);
    gm_bytes::put_u16(rows[7].bytes.data() + 1786 + 5 * 3 + 2, 200);
    // The head's x at 28, its destination at 36, its men at 24.
    gm_bytes::put_i32(rows[8].bytes.data() + 4 + 5 * FINAL_UNIT_BYTES + 28, 2000000000);
    gm_bytes::put_i32(rows[9].bytes.data() + 4 + 5 * FINAL_UNIT_BYTES + 36, -1000000);
    gm_bytes::put_u16(rows[10].bytes.data() + 4 + 5 * FINAL_UNIT_BYTES + 24, TABLE_MAX_MEN + 1);
    gm_bytes::put_i32(rows[11].bytes.data() + 4 + 200 * 1 + MARK_AT, INT32_MAX);
    gm_bytes::put_i32(rows[12].bytes.data() + 4 + 200 * 2, -1);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        end_fixture f(3, 1);
        common_battle();
        end_phase = r.phase;
        EXPECT_EQ(apply_game_message(END_ID0 + r.from, r.bytes.data(), r.bytes.size()), 0);
        EXPECT_FALSE(unit_table[0][5].is_used());
        EXPECT_EQ(place_table[2].owner, 1);
        EXPECT_EQ(final_parts_in(), 0u);
        end_phase = 0;
    }
    // An end report with a negative reserve value, or a tally no battle makes (every copy is
    // summed and weighted in the report), is not kept; a sound one is.
    end_fixture f(3, 0);
    std::vector<uint8_t> report = encode_end_report();
    gm_bytes::put_u16(report.data() + 204, 0x8000);
    EXPECT_EQ(apply_game_message(END_ID0 + 1, report.data(), report.size()), 0);
    EXPECT_EQ(end_reports_in(), 0);
    for (const int32_t tally : {INT32_MAX, UNITS_PER_SIDE * TABLE_MAX_MEN + 1, -1}) {
        report = end_report_of_client(tally);
        EXPECT_EQ(apply_game_message(END_ID0 + 1, report.data(), report.size()), 0) << tally;
        EXPECT_EQ(end_reports_in(), 0) << tally;
    }
    report = encode_end_report();
    EXPECT_EQ(apply_game_message(END_ID0 + 1, report.data(), report.size()), 1);
    EXPECT_EQ(end_reports_in(), 2);
    report = end_report_of_client(UNITS_PER_SIDE * TABLE_MAX_MEN);
    EXPECT_EQ(apply_game_message(END_ID0 + 2, report.data(), report.size()), 1);
    EXPECT_EQ(end_reports_in(), 6);
}


/// Three players; player 2 goes after the host asked the last step of its table and before he
/// answered it, while player 1, who answered, never hears that he went. The host counted him
/// when it dealt: both machines count the same players' tallies and give the same points.
TEST(EndTable, APlayerWhoGoesBeforeAnsweringTheLastStepIsCountedAlikeEverywhere) {
    std::vector<std::vector<uint8_t>> parts(FINAL_TABLE_PARTS);
    uint64_t host_hash = 0;
    int32_t host_points[2] = {};
    {
        end_fixture f(3, 0);
        multiplayer_battle_running = 1;
        host_at_the_end();
        bool gone = false;
        fake_session::on_send = [&](const sent_message& m) {
            if (!m.bytes.empty() && m.bytes[0] >= GM_FINAL_TABLE && m.bytes[0] < GM_FINAL_TABLE + FINAL_TABLE_PARTS)
                parts[m.bytes[0] - GM_FINAL_TABLE] = m.bytes;
            if (m.bytes.size() != 2 || m.bytes[0] != GM_BARRIER || m.to != 0) return;
            const uint8_t step = m.bytes[1];
            fake_session::inbox.push_back({END_ID0 + 1, {GM_BARRIER, step}});
            // The last part asked: player 2 leaves instead of answering it, and after it.
            if (step == FINAL_TABLE_STEP + FINAL_TABLE_PARTS - 1 && !gone) {
                gone = true;
                ASSERT_GE(take_left_player(END_ID0 + 2, END_ID0, END_ID0), 0);
            }
            if (!gone) fake_session::inbox.push_back({END_ID0 + 2, {GM_BARRIER, step}});
        };
        fake_session::inbox.push_back({END_ID0 + 1, end_report_of_client(75)});
        fake_session::inbox.push_back({END_ID0 + 2, end_report_of_client(300)});
        int32_t reason = -1;
        ASSERT_EQ(run_end_handshake(reason), 1) << reason;
        end_phase = 0;
        ASSERT_TRUE(gone);
        ASSERT_TRUE(player_table[2].flags & PLAYER_DROPPED);
        battle_ended = 1;
        host_hash = final_state_hash();
        battle_reckoning r;
        reckon_battle(1, r);
        host_points[0] = r.points[0];
        host_points[1] = r.points[1];
    }
    end_fixture f(3, 1);
    common_battle();
    battle_tally[1][1][1] = 75;
    ASSERT_EQ(client_takes(parts), 1);
    battle_ended = 1;
    ASSERT_FALSE(player_table[2].flags & PLAYER_DROPPED);
    battle_reckoning r;
    reckon_battle(1, r);
    EXPECT_EQ(r.points[0], host_points[0]);
    EXPECT_EQ(r.points[1], host_points[1]);
    EXPECT_EQ(final_state_hash(), host_hash);
    // The three tallies (120, 75, 300) are counted, not two of them.
    EXPECT_EQ(r.tally[1][1][1], (120 + 75 + 300) / 3);
}

/// The host goes in the middle of dealing its table: player 1, made the host, has two of the
/// five parts, and player 2 stands at the first step still. The new host brings him through
/// the whole exchange from its start (the battle's end, then every part, the two it took as
/// they were dealt), and he takes the table as it is dealt.
TEST(EndTable, AClientMadeHostDuringTheEndDealsTheWholeTableFromTheStart) {
    std::vector<std::vector<uint8_t>> old_parts;
    {
        end_fixture f(3, 0);
        host_at_the_end();
        for (int32_t p = 0; p < FINAL_TABLE_PARTS; ++p) old_parts.push_back(encode_final_part(p));
    }
    end_fixture f(3, 1);
    multiplayer_battle_running = 1;
    common_battle();
    battle_tally[1][1][1] = 75;
    battle_ended = 1;
    battle_end_code = 1;
    const uint32_t own = END_ID0 + 1;
    bool made_host = false;
    std::vector<sent_message> after;
    fake_session::on_send = [&](const sent_message& m) {
        if (made_host) {
            after.push_back(m);
            // Player 2 answers every step the new host asks.
            if (m.bytes.size() == 2 && m.bytes[0] == GM_BARRIER && m.to == 0)
                fake_session::inbox.push_back({END_ID0 + 2, {GM_BARRIER, m.bytes[1]}});
            return;
        }
        if (m.bytes.size() != 2 || m.bytes[0] != GM_BARRIER || m.to != END_ID0) return;
        const uint8_t step = m.bytes[1];
        if (step == 99 || step == FINAL_TABLE_STEP) {
            // The old host deals the next part and asks for it.
            const int32_t part = step == 99 ? 0 : 1;
            fake_session::inbox.push_back({END_ID0, old_parts[part]});
            fake_session::inbox.push_back({END_ID0, {GM_BARRIER, static_cast<uint8_t>(FINAL_TABLE_STEP + part)}});
            // The host asks again until answered: its ask finds this machine at that step.
            barrier_step = FINAL_TABLE_STEP + part;
            return;
        }
        // The table's second part answered: the old host goes and the session makes this machine the host.
        ASSERT_EQ(step, FINAL_TABLE_STEP + 1);
        ASSERT_GE(take_left_player(END_ID0, END_ID0, own), 0);
        fake_session::host = own;
        take_became_host();
        is_host = 1;
        host_player_id = own;
        made_host = true;
    };
    fake_session::inbox.push_back({END_ID0 + 2, end_report_of_client(300)});
    fake_session::inbox.push_back({END_ID0, {GM_BATTLE_OVER}});
    fake_session::inbox.push_back({END_ID0, {GM_BARRIER, 99}});
    barrier_step = 99;
    int32_t reason = -1;
    ASSERT_EQ(run_end_handshake(reason), 1) << reason;
    end_phase = 0;
    ASSERT_TRUE(made_host);
    // What the new host sent: the end first, then each part before it was asked for.
    std::vector<int32_t> order;
    std::vector<std::vector<uint8_t>> dealt(FINAL_TABLE_PARTS);
    for (const sent_message& m : after) {
        if (m.bytes.size() == 1 && m.bytes[0] == GM_BATTLE_OVER && order.empty()) order.push_back(-1);
        if (!m.bytes.empty() && m.bytes[0] >= GM_FINAL_TABLE && m.bytes[0] < GM_FINAL_TABLE + FINAL_TABLE_PARTS) {
            const int32_t part = m.bytes[0] - GM_FINAL_TABLE;
            if (dealt[part].empty()) order.push_back(part);
            dealt[part] = m.bytes;
        }
    }
    EXPECT_EQ(order, (std::vector<int32_t>{-1, 0, 1, 2, 3, 4}));
    // The two parts every player may hold already go again as the old host dealt them.
    EXPECT_EQ(dealt[0], old_parts[0]);
    EXPECT_EQ(dealt[1], old_parts[1]);
    // The rest is the new host's: its players counted are the two still there.
    ASSERT_EQ(dealt[4].size(), FINAL_REST_BYTES);
    EXPECT_EQ(dealt[4][2], 0x6);
    EXPECT_EQ(gm_bytes::get_i32(dealt[4].data() + 4 + 200 * 2 + MARK_AT), 300);
    const uint64_t new_host_hash = final_state_hash();
    // Player 2, who had taken nothing, takes that table and holds what the new host holds.
    end_fixture g(3, 2);
    common_battle();
    fake_session::host = own;
    end_phase = 2;
    for (const auto& p : dealt) ASSERT_EQ(apply_game_message(own, p.data(), p.size()), 1);
    end_phase = 0;
    EXPECT_EQ(final_state_hash(), new_host_hash);
}

}  // namespace
