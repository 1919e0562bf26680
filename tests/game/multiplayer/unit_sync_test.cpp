/** @file unit_sync_test.cpp Unit updates between machines: pending masks, acknowledgement, resend, reordering and the agreed state. */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_link.h"
#include "game/model/battle_tables_io.h"
#include "plat/clock.h"

namespace {

unit_record& make_unit(int side, int slot, uint8_t owner) {
    unit_record& u = unit_table[side][slot];
    u.id = 1000 + slot;
    u.kind = UNIT_INFANTRY;
    u.men = 400;
    u.x = 5000;
    u.y = 6000;
    u.owner_player = owner;
    std::strcpy(u.name, "Test Regt");
    return u;
}

std::vector<uint8_t> update_from(const unit_record& u, int side, int slot, int32_t clock, uint8_t type = GM_UNIT_UPDATE) {
    std::vector<uint8_t> b(72, 0);
    b[0] = type;
    b[1] = static_cast<uint8_t>(side);
    b[2] = static_cast<uint8_t>(slot);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(clock) >> (8 * i));
    write_unit_update(u, b.data() + 8, 64);
    return b;
}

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
    f.deliver(1, update_from(newer, 0, 3, 1005));
    EXPECT_EQ(u.x, 5100);
    EXPECT_EQ(u.men, 380);
    EXPECT_EQ(u.figure_x[0], 5100) << "figures move with the unit";
    EXPECT_EQ(player_last_clock[1], 1005);
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ack(0, 3, 777));
    EXPECT_EQ(sent[0].to, 0x10001u);
    // The older one arrives late: by the sender's clock it is ignored, and not acknowledged.
    f.deliver(1, update_from(older, 0, 3, 1004));
    EXPECT_EQ(u.x, 5100);
    EXPECT_TRUE(f.take_sent().empty());
    // Same clock, earlier send time: also older.
    f.deliver(1, update_from(older, 0, 3, 1005));
    EXPECT_EQ(u.x, 5100);
}

TEST(UnitSync, UpdateForAnEmptySlotIsIgnoredAndNotAcknowledged) {
    network_battle_fixture f(2, 0);
    unit_record donor{};
    donor.id = 1;
    donor.kind = UNIT_INFANTRY;
    f.deliver(1, update_from(donor, 1, 9, 1001));
    EXPECT_FALSE(unit_table[1][9].is_used());
    EXPECT_TRUE(f.take_sent().empty());
}

TEST(UnitSync, WholeRecordFromTheHostIsCopiedAndAcknowledged) {
    network_battle_fixture f(2, 1);
    unit_record whole{};
    whole.id = 4242;
    whole.kind = UNIT_CAVALRY;
    whole.men = 300;
    whole.x = 1234;
    whole.last_send_ms = 99;
    std::strcpy(whole.name, "Horse");
    std::vector<uint8_t> b(444, 0);
    b[0] = GM_UNIT_RECORD;
    b[1] = 1;
    b[2] = 11;
    write_unit_record(whole, b.data() + 8, 436);
    f.deliver(0, b);
    EXPECT_EQ(unit_table[1][11].id, 4242);
    EXPECT_EQ(unit_table[1][11].x, 1234);
    auto sent = f.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ack(1, 11, 99));
    // From a client it is refused.
    unit_table[1][11] = unit_record{};
    unit_table[1][11].kind = UNIT_NONE;
    fake_session::own = 0x10000;
    f.deliver(1, b);
    EXPECT_NE(unit_table[1][11].id, 4242);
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
        scenario_number = -2;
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
