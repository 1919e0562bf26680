/** @file capture_sync_test.cpp Guns captured in melee on one machine reach every other one: the capture on the wire, its acknowledgement and repeats, and an update clock that never goes back at a battle's end. */
#include <gtest/gtest.h>

#include "fake_link.h"
#include "unit_messages.h"
#include "game/model/battle_tables_io.h"
#include "plat/clock.h"

namespace {

constexpr uint32_t CAPTURE_ID0 = 0x10000;
constexpr uint32_t CAPTURED_GUNS_BIT = 0x40000;

/// Two players: player 0 plays side 0 with a battery in slot 4, player 1 side 1 with a
/// regiment in slot 2 that has just overrun it. Seen from `local`.
struct melee_machines : network_battle_fixture {
    explicit melee_machines(int32_t local) : network_battle_fixture(2, local) {
        // The send times a record carries are read from this clock: the same on each machine
        // made here, so that their agreed states can be compared.
        plat::use_manual_clock(true, 1000);
        local_player_index = local;
        side_first_player[0] = 0;
        side_first_player[1] = 1;
        put(0, 4, UNIT_ARTILLERY, 0x204, 90, 5000, "Hale's Battery");
        put(1, 2, UNIT_INFANTRY, 0x312, 400, 5100, "9th Orrin");
    }
    static void put(int side, int slot, uint8_t kind, int32_t id, int16_t men, int32_t x, const char* name) {
        set_unit(side, slot, kind, id, men, x, 6000, static_cast<uint8_t>(side), name).command_index = -1;
    }
    ~melee_machines() {
        side_first_player[0] = side_first_player[1] = 0;
        plat::use_manual_clock(false);
    }
};

/// What the capture leaves on the machine that decided it: the battery's slot emptied, a
/// battery of side 1 in slot 7 with the captured flag.
void capture_here() {
    unit_record& d = unit_table[0][4];
    unit_record& guns = unit_table[1][7];
    guns = d;
    guns.flags = CAPTURED_GUNS_BIT;
    guns.owner_player = 1;
    guns.men = 45;
    d.kind = UNIT_NONE;
}

std::vector<uint8_t> capture_on_player_1() {
    melee_machines a(1);
    capture_here();
    send_guns_taken(1, 2, 4, 7);
    const auto sent = a.take_sent();
    EXPECT_EQ(sent.size(), 1u);
    if (sent.empty()) return {};
    EXPECT_EQ(sent[0].to, 0u);
    return sent[0].bytes;
}

uint32_t echoed_ms(const std::vector<uint8_t>& b) {
    return b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<uint32_t>(b[7]) << 24);
}

/// Player 1's regiment takes player 0's guns on player 1's machine. Player 0's machine has
/// just taken its own battery's update without the in-melee flag; the capture must still
/// reach it whole: the battery gone from side 0, the captured one on side 1, acknowledged.
TEST(CaptureSync, GunsTakenOnOneMachineStandOnTheOthersAndTheAgreedStatesMatch) {
    const std::vector<uint8_t> bytes = capture_on_player_1();
    ASSERT_EQ(bytes.size(), GUNS_TAKEN_BYTES);
    ASSERT_EQ(bytes[0], GM_GUNS_TAKEN);
    std::string agreed_on_1;
    {
        melee_machines a(1);
        capture_here();
        send_guns_taken(1, 2, 4, 7);
        agreed_on_1 = agreed_state_parts();
    }
    melee_machines b(0);
    b.deliver(1, bytes);
    EXPECT_FALSE(unit_table[0][4].is_used()) << "the battery left side 0";
    const unit_record& guns = unit_table[1][7];
    ASSERT_TRUE(guns.is_used());
    EXPECT_EQ(guns.kind, UNIT_ARTILLERY);
    EXPECT_TRUE(guns.flags & CAPTURED_GUNS_BIT);
    EXPECT_EQ(guns.owner_player, 1);
    EXPECT_STREQ(guns.name, "Hale's Battery");
    auto sent = b.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], GM_UNIT_ACK);
    EXPECT_EQ(sent[0].to, CAPTURE_ID0 + 1);
    EXPECT_EQ(echoed_ms(sent[0].bytes), guns.last_send_ms);
    EXPECT_EQ(agreed_state_parts(), agreed_on_1);
    // The capture again (its acknowledgement lost): answered again, nothing doubled.
    b.deliver(1, bytes);
    sent = b.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], GM_UNIT_ACK);
    int32_t batteries = 0;
    for (const unit_record& u : unit_table[1]) batteries += u.is_used() && u.kind == UNIT_ARTILLERY;
    EXPECT_EQ(batteries, 1);
}

/// Only the player who commands the attacker decides its melee: the same capture from
/// player 0 is refused, answered as refused, and changes nothing.
TEST(CaptureSync, ACaptureFromAPlayerWhoDoesNotCommandTheAttackerIsRefused) {
    std::vector<uint8_t> bytes = capture_on_player_1();
    ASSERT_FALSE(bytes.empty());
    melee_machines c(1);
    c.deliver(0, bytes);
    EXPECT_FALSE(unit_table[1][7].is_used());
    const auto sent = c.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], GM_UNIT_REFUSED);
}

/// The capture goes again to the player who has not acknowledged it, every 200 ms, and to
/// nobody once he has; a refusal ends the repeats as well.
TEST(CaptureSync, ACaptureIsRepeatedUntilAcknowledged) {
    plat::use_manual_clock(true, 5000);
    for (const uint8_t answer : {GM_UNIT_ACK, GM_UNIT_REFUSED}) {
        SCOPED_TRACE(static_cast<int>(answer));
        melee_machines a(1);
        capture_here();
        send_guns_taken(1, 2, 4, 7);
        const std::vector<uint8_t> first = a.take_sent().at(0).bytes;
        plat::advance_clock(250);
        resend_unacked_updates();
        auto sent = a.take_sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, first);
        EXPECT_EQ(sent[0].to, CAPTURE_ID0);
        EXPECT_EQ(unacked_own_units(), 1);
        std::vector<uint8_t> reply = {answer, 1, 7, 0, 0, 0, 0, 0};
        const uint32_t ms = unit_table[1][7].last_send_ms;
        for (int i = 0; i < 4; ++i) reply[4 + i] = static_cast<uint8_t>(ms >> (8 * i));
        a.deliver(0, reply);
        plat::advance_clock(250);
        resend_unacked_updates();
        EXPECT_TRUE(a.take_sent().empty());
        EXPECT_EQ(unacked_own_units(), 0);
    }
    plat::use_manual_clock(false);
}

/// The end of a battle sets the clock back to the end minute; the moves a machine sends
/// after that must still be taken by the others, who applied its last ones at a later clock.
TEST(CaptureSync, UpdatesSentAfterTheEndSetTheClockBackAreStillTaken) {
    std::vector<std::vector<uint8_t>> updates;
    {
        melee_machines a(1);
        game_clock = 1003;
        send_unit_update(1, 2, 0, 0);
        game_clock = 1000;  // the end: one tick before the end minute
        unit_table[1][2].x += 50;
        send_unit_update(1, 2, 0, 0);
        for (const sent_message& m : a.take_sent()) updates.push_back(m.bytes);
    }
    ASSERT_EQ(updates.size(), 2u);
    melee_machines b(0);
    b.deliver(1, updates[0]);
    b.deliver(1, updates[1]);
    EXPECT_EQ(unit_table[1][2].x, 5150) << "the last move stands";
    const auto sent = b.take_sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes[0], GM_UNIT_ACK);
    EXPECT_EQ(echoed_ms(sent[1].bytes), unit_table[1][2].last_send_ms);
}

}  // namespace

namespace {

/// A capture is checked like a saved game's battery: the guns must stand where the battery
/// stood, and the sender's men must be at it. Either way off, it is refused and changes nothing.
TEST(CaptureSync, ACaptureFarFromTheBatteryIsRefused) {
    const struct {
        const char* what;
        int32_t guns_x;
        int32_t attacker_x;
    } rows[] = {
        {"the guns placed across the field", 15000, 5100},
        {"the attacker nowhere near", 5000, 15000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> bytes;
        {
            melee_machines a(1);
            capture_here();
            unit_table[1][7].x = r.guns_x;
            unit_table[1][2].x = r.attacker_x;
            send_guns_taken(1, 2, 4, 7);
            const auto sent = a.take_sent();
            ASSERT_EQ(sent.size(), 1u);
            bytes = sent[0].bytes;
        }
        melee_machines b(0);
        unit_table[1][2].x = r.attacker_x;
        b.deliver(1, bytes);
        EXPECT_TRUE(unit_table[0][4].is_used()) << "the battery stands";
        EXPECT_FALSE(unit_table[1][7].is_used());
        const auto sent = b.take_sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[0], GM_UNIT_REFUSED);
    }
}

}  // namespace
