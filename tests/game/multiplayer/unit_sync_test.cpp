/** @file unit_sync_test.cpp Unit updates between machines: pending masks, acknowledgement, resend, reordering and the agreed state. */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <random>

#include "fake_link.h"
#include "unit_messages.h"
#include "game/model/battle_globals.h"
#include "game/model/battle_tables_check.h"
#include "game/model/battle_tables_io.h"
#include "game/model/message_log.h"
#include "game/model/simulation.h"
#include "game/model/terrain.h"
#include "game/model/units.h"
#include "plat/clock.h"

namespace {

unit_record& make_unit(int side, int slot, uint8_t owner) {
    unit_record& u = set_unit(side, slot, UNIT_INFANTRY, 1000 + slot, 400, 5000, 6000, owner, "Test Regt");
    u.target = -1;
    u.dest_x = u.dest_y = -1;
    return u;
}

/// The answer of a refusal: the ack's layout under type 16.
std::vector<uint8_t> refusal(int side, int slot, uint32_t ms);

std::vector<uint8_t> ack(int side, int slot, uint32_t ms) {
    std::vector<uint8_t> b(8, 0);
    b[0] = GM_UNIT_ACK;
    b[1] = static_cast<uint8_t>(side);
    b[2] = static_cast<uint8_t>(slot);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(ms >> (8 * i));
    return b;
}

struct manual_clock {
    manual_clock() { plat::use_manual_clock(true, 10000); }
    ~manual_clock() { plat::use_manual_clock(false); }
};

TEST(UnitSync, UpdateToAllAwaitsEveryLivePeerAndAcksClearOnlyTheirOwnSend) {
    manual_clock clock;
    network_battle_fixture f(4, 0);
    player_table[3].flags |= PLAYER_DROPPED;
    unit_record& u = make_unit(0, 7, 0);
    send_unit_update(0, 7, 0, 0);
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes.size(), 72u);
    EXPECT_EQ(sent[0].bytes[0], GM_UNIT_UPDATE);
    EXPECT_EQ(sent[0].to, 0u);
    EXPECT_EQ(u.ack_pending, 0b0110);  // players 1 and 2; not the local one, not the dropped one
    const uint32_t first = u.last_send_ms;

    f.deliver(1, ack(0, 7, first - 1));  // an older send's acknowledgement
    EXPECT_EQ(u.ack_pending, 0b0110);
    f.deliver(1, ack(0, 7, first));
    EXPECT_EQ(u.ack_pending, 0b0100);
    // A newer send resets the mask; the late acknowledgement of the old one clears nothing.
    send_unit_update(0, 7, 0, 0);
    EXPECT_NE(u.last_send_ms, first);
    f.deliver(2, ack(0, 7, first));
    EXPECT_EQ(u.ack_pending, 0b0110);
    f.deliver(2, ack(0, 7, u.last_send_ms));
    EXPECT_EQ(u.ack_pending, 0b0010);
}

TEST(UnitSync, UnacknowledgedUpdatesAreResentAsSentToTheSilentPlayersOnly) {
    manual_clock clock;
    network_battle_fixture f(3, 0);
    unit_record& u = make_unit(1, 4, 0);
    send_unit_update(1, 4, 0, 0);
    const std::vector<uint8_t> original = f.take_sent().at(0).bytes;
    f.deliver(1, ack(1, 4, u.last_send_ms));
    u.x += 320;  // the unit moved on; what is resent is what was sent
    resend_unacked_updates();
    EXPECT_TRUE(f.take_sent().empty()) << "nothing before 200 ms";
    plat::advance_clock(200);
    resend_unacked_updates();
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 0x10002u);
    EXPECT_EQ(sent[0].bytes, original);
    // A unit of another owner does not stay pending.
    unit_record& other = make_unit(1, 5, 2);
    other.ack_pending = 0b11;
    other.last_send_ms = plat::now_ms() - 500;
    resend_unacked_updates();
    EXPECT_EQ(other.ack_pending, 0);
}

// An update of the owner a unit starts with names clock 0, the clock of no take: it must not
// read as where that player's battle stands (a whole battle behind, in the lag measure).
TEST(UnitSync, AStartingOwnersUpdateSaysNothingOfHisClock) {
    network_battle_fixture f(2, 0);
    unit_record& u = make_unit(0, 3, 1);
    unit_record moved = u;
    moved.x = u.x + 100;
    moved.last_send_ms = 600;
    ASSERT_EQ(player_last_clock[1], -1);
    f.deliver(1, unit_update(moved, 0, 3, 0));
    EXPECT_EQ(u.x, moved.x);
    EXPECT_EQ(player_last_clock[1], -1);
}

TEST(UnitSync, ReceivedUpdateIsAppliedAcknowledgedAndOlderOnesIgnored) {
    network_battle_fixture f(2, 0);
    unit_record& u = make_unit(0, 3, 1);
    for (int k = 0; k < 10; ++k) {
        u.figure_x[k] = 5000 + k;
        u.figure_y[k] = 6000;
    }
    unit_record newer = u;
    newer.x = 5100;
    newer.men = 380;
    newer.last_send_ms = 777;
    unit_record older = u;
    older.x = 5050;
    older.last_send_ms = 700;
    f.deliver(1, unit_update(newer, 0, 3, 1005));
    EXPECT_EQ(u.x, 5100);
    EXPECT_EQ(u.men, 380);
    EXPECT_EQ(u.figure_x[0], 5100) << "figures move with the unit";
    EXPECT_EQ(player_last_clock[1], 1005);
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ack(0, 3, 777));
    EXPECT_EQ(sent[0].to, 0x10001u);
    // The older one arrives late: by the sender's clock it is ignored, and answered as
    // refused (its own send time echoed, which clears nothing of the newer send's).
    f.deliver(1, unit_update(older, 0, 3, 1004));
    EXPECT_EQ(u.x, 5100);
    sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, refusal(0, 3, 700));
    // Same clock, earlier send time: also older.
    f.deliver(1, unit_update(older, 0, 3, 1005));
    EXPECT_EQ(u.x, 5100);
}

std::vector<uint8_t> refusal(int side, int slot, uint32_t ms) {
    std::vector<uint8_t> b = ack(side, slot, ms);
    b[0] = GM_UNIT_REFUSED;
    return b;
}

TEST(UnitSync, UpdateForAnEmptySlotIsIgnoredAndAnsweredAsRefused) {
    network_battle_fixture f(2, 0);
    unit_record donor{};
    donor.id = 1;
    donor.kind = UNIT_INFANTRY;
    donor.last_send_ms = 77;
    donor.owner_player = 1;
    unit_table[1][9].owner_player = 1;  // its owner's, as the slot was left when it emptied
    f.deliver(1, unit_update(donor, 1, 9, 1001));
    EXPECT_FALSE(unit_table[1][9].is_used());
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, refusal(1, 9, 77));
    // The owner's word that the unit left, for a slot empty here too: nothing to refuse.
    donor.kind = UNIT_NONE;
    donor.last_send_ms = 78;
    f.deliver(1, unit_update(donor, 1, 9, 1002));
    sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ack(1, 9, 78));
}

TEST(UnitSync, WholeRecordFromTheHostIsCopiedAndAcknowledged) {
    network_battle_fixture f(2, 1);
    unit_record whole{};
    whole.id = 0x242;
    whole.kind = UNIT_CAVALRY;
    whole.men = 300;
    whole.x = 1234;
    whole.target = -1;
    whole.last_send_ms = 99;
    std::strcpy(whole.name, "Horse");
    std::vector<uint8_t> b(444, 0);
    b[0] = GM_UNIT_RECORD;
    b[1] = 1;
    b[2] = 11;
    write_unit_record(whole, b.data() + 8, 436);
    f.deliver(0, b);
    EXPECT_EQ(unit_table[1][11].id, 0x242);
    EXPECT_EQ(unit_table[1][11].x, 1234);
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ack(1, 11, 99));
    // From a client it is refused.
    unit_table[1][11] = unit_record{};
    unit_table[1][11].kind = UNIT_NONE;
    fake_session::own = 0x10000;
    f.deliver(1, b);
    EXPECT_NE(unit_table[1][11].id, 0x242);
}

TEST(UnitSync, ASavedGamesRecordLostOnTheWayIsDealtAgainToWhoeverHasNotAnswered) {
    struct deal_case {
        const char* what;
        bool second_answers;  ///< player 2 answers every record that reaches him
    };
    for (const deal_case& c : {deal_case{"one record to player 2 is lost", true}, deal_case{"player 2 never answers", false}}) {
        SCOPED_TRACE(c.what);
        manual_clock clock;
        network_battle_fixture f(3, 0);
        const int32_t kept_scenario = scenario_number;
        const int32_t kept_first[SIDE_COUNT] = {side_first_player[0], side_first_player[1]};
        scenario_number = -2;
        // The sides as the host dealt them before this step (the fixture's player 0 on side 0,
        // player 1 on side 1): a session forgotten earlier leaves no side a first player.
        side_first_player[0] = 0;
        side_first_player[1] = 1;
        make_unit(0, 3, 7);
        make_unit(0, 5, 7);
        make_unit(1, 2, 7);
        // The clients answer from the wire; the first record of side 0 slot 5 never reaches player 2.
        bool lost = false;
        fake_session::on_send = [&](const sent_message& m) {
            if (m.bytes.size() < 4 || m.bytes[0] != GM_UNIT_RECORD) return;
            const int side = m.bytes[1], slot = m.bytes[2];
            const std::vector<uint8_t> a = ack(side, slot, unit_table[side][slot].last_send_ms);
            if (m.to == 0) fake_session::inbox.push_back({0x10001, a});
            if (!c.second_answers || (m.to != 0 && m.to != 0x10002)) return;
            if (m.to == 0 && side == 0 && slot == 5 && !lost) {
                lost = true;
                return;
            }
            fake_session::inbox.push_back({0x10002, a});
        };
        assign_sides_to_players();
        const std::vector<sent_message> sent = f.take_sent();
        int to_all = 0, to_first = 0, to_second = 0;
        for (const sent_message& m : sent) {
            if (m.bytes[0] != GM_UNIT_RECORD) continue;
            if (m.to == 0) ++to_all;
            if (m.to == 0x10001) ++to_first;
            if (m.to == 0x10002) {
                ++to_second;
                EXPECT_EQ(m.bytes[1], c.second_answers ? 0 : m.bytes[1]);
                EXPECT_EQ(m.bytes[2], c.second_answers ? 5 : m.bytes[2]);
            }
        }
        EXPECT_EQ(to_all, 3);
        EXPECT_EQ(to_first, 0) << "player 1 had every record";
        if (c.second_answers) {
            EXPECT_TRUE(lost);
            EXPECT_EQ(to_second, 1) << "only the lost record goes again, once answered";
            for (int slot : {3, 5}) EXPECT_EQ(unit_table[0][slot].ack_pending, 0) << slot;
            EXPECT_EQ(unit_table[1][2].ack_pending, 0);
        } else {
            // Repeated every 200 ms, and given up within the bound: the set-up goes on.
            EXPECT_GE(to_second, 3 * 40);
            EXPECT_LE(to_second, 3 * 51);
        }
        EXPECT_EQ(unit_table[0][5].owner_player, side_first_player[0]);
        EXPECT_EQ(unit_table[1][2].owner_player, side_first_player[1]);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().bytes[0], GM_STATUS) << "the saved clock follows the records";
        scenario_number = kept_scenario;
        side_first_player[0] = kept_first[0];
        side_first_player[1] = kept_first[1];
    }
}

TEST(UnitSync, AgreedStateMatchesBetweenOwnerAndPeer) {
    manual_clock clock;
    // The owner's side.
    uint64_t owner_hash = 0;
    std::vector<uint8_t> update;
    {
        network_battle_fixture f(2, 0);
        make_unit(0, 1, 0).x = 7000;
        send_unit_update(0, 1, 0, 0);
        update = f.take_sent().at(0).bytes;
        owner_hash = agreed_state_hash();
        // The owner's unit moving on after the send does not change what was agreed.
        unit_table[0][1].x = 9000;
        EXPECT_EQ(agreed_state_hash(), owner_hash);
    }
    {
        network_battle_fixture f(2, 1);
        make_unit(0, 1, 0);
        const uint64_t before = agreed_state_hash();
        EXPECT_NE(before, owner_hash);
        f.deliver(0, update);
        unit_table[0][1].x = 1;  // the peer's own simulation moved it since
        EXPECT_EQ(agreed_state_hash(), owner_hash);
    }
}

}  // namespace

namespace {

constexpr uint32_t IN_MELEE = 0x100000;

struct owner_case {
    const char* what;
    int side;
    uint8_t owner;      ///< of the unit on this machine
    uint32_t from;      ///< sender's index
    uint8_t new_owner;  ///< in the update
    int melee_here;     ///< a unit of the sender on the other side: 0 far off, 1 engaged with
                        ///< the unit here, 2 at arm's length but not (or no longer) marked engaged
    bool all_on_side0;  ///< side 1 has no player: its units are the host's
    int taken;          ///< 0 refused, 1 taken whole, 2 taken as a fight's decision only
};

TEST(UnitSync, AnUpdateIsTakenOnlyFromWhoMayChangeTheUnit) {
    // Player 2 of three (0 hosts); players 0 and 2 play side 0, player 1 side 1.
    const owner_case cases[] = {
        {"from its owner", 0, 0, 0, 0, false, false, true},
        {"from a player of its side who is not its owner", 0, 2, 0, 2, false, false, false},
        {"a player of its side takes its command", 0, 2, 0, 0, false, false, true},
        {"the other side takes its command", 0, 2, 1, 1, false, false, false},
        {"the other side changes it out of melee", 0, 2, 1, 2, false, false, false},
        {"the other side decides its melee", 0, 2, 1, 2, true, false, 2},
        {"the other side decides its melee and takes it", 0, 2, 1, 1, true, false, false},
        {"the other side decides its melee, the engagement overwritten here", 0, 2, 1, 2, 2, false, 2},
        {"the other side decides the melee of a unit this machine does not own", 0, 0, 1, 0, true, false, false},
        {"the other side changes it from near but not in melee range", 0, 2, 1, 2, 3, false, false},
        {"a side without a player: from the host", 1, 0, 0, 0, false, true, true},
        {"a side without a player: a client takes it", 1, 0, 1, 1, false, true, false},
        {"a side without a player: a client changes it", 1, 0, 1, 0, false, true, false},
    };
    for (const owner_case& c : cases) {
        SCOPED_TRACE(c.what);
        network_battle_fixture f(3, 2);
        local_player_index = 2;
        if (c.all_on_side0) player_table[1].side = 0;
        unit_record& u = make_unit(c.side, 6, c.owner);
        // The sender's own unit on the other side, engaged with this one when the case says so.
        unit_record& other = make_unit(1 - c.side, 9, static_cast<uint8_t>(c.from));
        if (c.melee_here == 1) {
            u.flags |= IN_MELEE;
            other.flags |= IN_MELEE;
        }
        // Far off, or beside it (150), or in musket range but not at arm's length (700).
        other.x = u.x + (c.melee_here == 0 ? 6000 : c.melee_here == 3 ? 700 : 150);
        const unit_record before = u;
        unit_record changed = u;
        changed.x += 300;
        changed.owner_player = c.new_owner;
        changed.last_send_ms = 4321;
        f.deliver(c.from, unit_update(changed, c.side, 6, 1003));
        const std::vector<sent_message> sent = f.take_sent();
        if (c.taken) {
            // A fight's decision moves nobody: only its owner's word does.
            EXPECT_EQ(u.x, c.taken == 1 ? before.x + 300 : before.x);
            EXPECT_EQ(u.owner_player, c.new_owner);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].bytes, ack(c.side, 6, 4321));
        } else {
            EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the unit is as it was";
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].bytes, refusal(c.side, 6, 4321)) << "a refused update is answered as refused";
            EXPECT_EQ(player_last_clock[c.from], -1);
        }
    }
}

struct value_case {
    const char* what;
    void (*change)(unit_record&);
    bool taken;
};

TEST(UnitSync, AnUpdateThatWouldBreakTheUnitIsRefusedWhole) {
    const value_case cases[] = {
        // Play may push a unit farther off the field than a file may place it.
        {"on the field's far corner", [](unit_record& u) { u.x = FIELD_MAX_X; u.y = FIELD_MAX_Y; }, true},
        {"beyond a file's band, where play may take it", [](unit_record& u) { u.x = FILE_MAX_X + 5000; u.dest_x = FILE_MIN - 6000; u.dest_y = 100; }, true},
        {"the most men a unit holds", [](unit_record& u) { u.men = TABLE_MAX_MEN; }, true},
        {"off the field", [](unit_record& u) { u.x = FIELD_MAX_X + 1; }, false},
        {"far off the field", [](unit_record& u) { u.y = -2000000000; }, false},
        {"destination off the field", [](unit_record& u) { u.dest_x = 100; u.dest_y = FIELD_MAX_Y + 5000; }, false},
        {"more men than any unit", [](unit_record& u) { u.men = TABLE_MAX_MEN + 1; }, false},
        // The target is already gone here: dropped, and the rest taken (the tables stay sound).
        {"targets a slot empty here", [](unit_record& u) { u.target = 150; u.x += 40; }, true},
        {"masked by a slot that is none", [](unit_record& u) { u.order_x = 200; }, false},
        {"an unknown formation", [](unit_record& u) { u.formation = 9; }, false},
        {"more casualties than a battle makes", [](unit_record& u) { u.casualties_inflicted = TABLE_MAX_INFLICTED + 1; }, false},
        {"figures pushed off the field", [](unit_record& u) { u.x = FIELD_MIN; }, false},
        {"becomes a commander with a regiment's figures", [](unit_record& u) { u.kind = UNIT_COMMANDER; u.target = 3; }, false},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.what);
        network_battle_fixture f(2, 0);
        unit_record& u = make_unit(1, 4, 1);
        // Ten figures standing 600 map units to the unit's west.
        for (int k = 0; k < 10; ++k) {
            u.figure_state[k] = FIGURE_PRESENT;
            u.figure_x[k] = u.x - 600;
            u.figure_y[k] = u.y;
        }
        const unit_record before = u;
        unit_record changed = u;
        changed.last_send_ms = 55;
        c.change(changed);
        f.deliver(1, unit_update(changed, 1, 4, 1002));
        const std::vector<sent_message> sent = f.take_sent();
        if (c.taken) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].bytes, ack(1, 4, 55));
            EXPECT_EQ(std::memcmp(&u.x, &changed.x, 4), 0) << "the update stands";
            EXPECT_EQ(check_battle_tables(battle_tables_now(), table_check::IN_PLAY), "");
        } else {
            EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "the unit is as it was";
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].bytes, refusal(1, 4, 55));
        }
    }
}

TEST(UnitSync, TheLostCommandLineNamesOnlyBrigadeCommandersAndBatteries) {
    struct kind_case {
        const char* what;
        uint8_t kind;
        int32_t id;
        bool told;
    };
    const kind_case cases[] = {
        {"a brigade commander", UNIT_COMMANDER, 0x121, true},
        {"a division commander", UNIT_COMMANDER, 0x120, false},
        {"a battery", UNIT_ARTILLERY, 0x125, true},
        {"a regiment", UNIT_INFANTRY, 0x123, false},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Player 0 of three: player 2 plays the same side and takes the unit's command.
        network_battle_fixture f(3, 0);
        player_side = 0;
        unit_record& u = make_unit(0, 5, 0);
        u.kind = c.kind;
        u.id = c.id;
        u.men = c.kind == UNIT_COMMANDER ? 40 : 400;
        u.command_index = -1;
        post_message_line("");
        unit_record taken = u;
        taken.owner_player = 2;
        f.deliver(2, unit_update(taken, 0, 5, 1002));
        EXPECT_EQ(u.owner_player, 2);
        EXPECT_EQ(message_counters[MESSAGE_LINES - 1] != 0, c.told);
    }
}

/// A small battle: a brigade and a battery a side, a kilometre apart on open ground; side 0
/// is player 0's (this machine), side 1 player 1's.
void small_battle() {
    clear_terrain();
    for (int side = 0; side < SIDE_COUNT; ++side) {
        const int32_t y = 20000 + side * 3000;
        const int32_t base = side == 0 ? 0x110 : 0x210;
        create_unit(side, UNIT_COMMANDER, 16000, y + (side ? 400 : -400), 0, base + 1, side ? 0 : 8, 0);
        for (int k = 0; k < 3; ++k) create_unit(side, UNIT_INFANTRY, 15000 + 1000 * k, y, 400, base + 2 + k, side ? 0 : 8, 1);
        create_unit(side, UNIT_ARTILLERY, 18000, y, 100, base + 6, side ? 0 : 8, 1);
        for (unit_record& u : unit_table[side])
            if (u.is_used()) u.owner_player = static_cast<uint8_t>(side);
    }
}

TEST(UnitSync, RandomUpdatesLeaveEveryRuleKeptAndTheBattleRuns) {
    network_battle_fixture f(2, 0);
    reset_battle_tables();
    small_battle();
    ASSERT_EQ(check_battle_tables(battle_tables_now()), "");
    std::mt19937 rng(51);
    const auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // Offsets and sizes of the head's fields that a peer might set wrong.
    const std::pair<int, int> fields[] = {{4, 4}, {8, 1}, {9, 1}, {16, 1}, {22, 2}, {24, 2}, {26, 2}, {28, 4},
                                          {32, 4}, {36, 4}, {40, 4}, {44, 4}, {48, 4}, {52, 4}};
    int taken_from_owner = 0;
    for (int round = 0; round < 400; ++round) {
        const int side = any(0, 1);
        std::vector<int> used;
        for (int slot = 0; slot < UNITS_PER_SIDE; ++slot)
            if (unit_table[side][slot].is_used()) used.push_back(slot);
        if (used.empty()) continue;
        const int slot = used[static_cast<size_t>(any(0, static_cast<int32_t>(used.size()) - 1))];
        uint8_t head[64];
        write_unit_update(unit_table[side][slot], head, sizeof head);
        for (int n = any(1, 3); n > 0; --n) {
            const auto [at, size] = fields[any(0, static_cast<int32_t>(std::size(fields)) - 1)];
            // Half near the field's own numbers, half anything at all.
            int64_t v = any(0, 1) ? any(-1000, 70000) : any(INT32_MIN, INT32_MAX);
            for (int b = 0; b < size; ++b) head[at + b] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b));
        }
        const uint32_t stamp = static_cast<uint32_t>(round) + 1;
        for (int b = 0; b < 4; ++b) head[60 + b] = static_cast<uint8_t>(stamp >> (8 * b));
        std::vector<uint8_t> m(72, 0);
        m[0] = GM_UNIT_UPDATE;
        m[1] = static_cast<uint8_t>(side);
        m[2] = static_cast<uint8_t>(slot);
        const int32_t clock = 1000 + round;
        for (int b = 0; b < 4; ++b) m[4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(clock) >> (8 * b));
        std::memcpy(m.data() + 8, head, sizeof head);
        const unit_record before = unit_table[side][slot];
        const bool engaged = (before.flags & IN_MELEE) != 0;
        f.deliver(1, m);
        f.take_sent();
        // Player 1 plays side 1: side 0's units are this machine's and stay as they are.
        if (before.owner_player == 0 && !engaged)
            EXPECT_EQ(std::memcmp(&unit_table[side][slot], &before, sizeof before), 0) << "round " << round;
        else if (before.owner_player == 1 && unit_table[side][slot].last_send_ms == stamp)
            ++taken_from_owner;
        ASSERT_EQ(check_battle_tables(battle_tables_now()), "") << "round " << round;
        // The battle runs on with whatever was taken.
        for (int tick = 0; tick < 4; ++tick) {
            ++game_clock;
            update_all_units(-1);
        }
    }
    EXPECT_GT(taken_from_owner, 20) << "the owner's sound updates are taken";
}

}  // namespace
