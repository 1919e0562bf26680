/** @file unit_word_test.cpp Whose word a unit is: its owner's, a teammate's later take, or a fight's decision its owner makes his own; seen from each machine of the battle. */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "fake_link.h"
#include "unit_messages.h"
#include "game/model/battle_tables_io.h"
#include "plat/clock.h"

namespace {

constexpr uint32_t WORD_ID0 = 0x10000;
constexpr uint32_t FALLING_BACK_FLAG = 0x8000;

struct word_clock {
    word_clock() { plat::use_manual_clock(true, 20000); }
    ~word_clock() { plat::use_manual_clock(false); }
};

/// A unit standing in line with no orders, as each case begins.
void put_unit(int side, int slot, uint8_t kind, int32_t id, int16_t men, int32_t x, uint8_t owner, const char* name) {
    unit_record& u = set_unit(side, slot, kind, id, men, x, 6000, owner, name);
    u.morale = 100;
    u.stress = 10;
    u.formation = 1;
    u.target = -1;
    u.order_x = -1;
    u.dest_x = u.dest_y = -1;
}

const sent_message* update_of(const std::vector<sent_message>& sent, int side, int slot) {
    for (const sent_message& m : sent)
        if (m.bytes.size() == 72 && m.bytes[0] == GM_UNIT_UPDATE && m.bytes[1] == side && m.bytes[2] == slot) return &m;
    return nullptr;
}

/// Player `local`'s machine of two: player 0 plays side 0 with Hale's Battery in slot 4,
/// player 1 side 1 with a regiment in slot 2 beside it (100 map units).
struct fight_machine : network_battle_fixture {
    explicit fight_machine(int32_t local) : network_battle_fixture(2, local) {
        local_player_index = local;
        player_side = local;
        game_clock = 1001;
        put_unit(0, 4, UNIT_ARTILLERY, 0x204, 90, 5000, 0, "Hale's Battery");
        put_unit(1, 2, UNIT_INFANTRY, 0x312, 400, 5100, 1, "9th Orrin");
        unit_table[1][2].entrenchment = 40;
        resend_unacked_updates();
    }
};

/// Player 1's machine decided the fight for the battery and sends what it made of it; the
/// message also claims what no fight does: the battery moved 20000, down to 1 man, stress
/// 200, works of 200 and a thousand men struck down.
std::vector<uint8_t> overreaching_decision() {
    unit_record d = unit_table[0][4];
    d.x += 20000;
    d.men = 1;
    d.stress = 200;
    d.entrenchment = 200;
    d.casualties_inflicted = 1000;
    d.formation = 3;
    d.flags |= FALLING_BACK_FLAG;
    d.dest_x = d.x;
    d.dest_y = d.y + 640;
    d.last_send_ms = 31;
    return unit_update(d, 0, 4, 1003);
}

/// The battery's owner takes a fight's decision only as a fight changes a battery, from what
/// the battery is on his machine, and sends the battery on at once as his own word.
TEST(UnitWord, AFightsDecisionChangesOnlyWhatAFightChangesAndItsOwnerSendsItOn) {
    word_clock clock;
    fight_machine owner(0);
    const unit_record before = unit_table[0][4];
    owner.deliver(1, overreaching_decision());
    const unit_record& u = unit_table[0][4];
    EXPECT_EQ(u.x, before.x) << "a fight moves nobody";
    EXPECT_EQ(u.y, before.y);
    EXPECT_EQ(u.men, 90 - (90 + 400) / 8) << "at most an eighth of both units' men lost";
    EXPECT_EQ(u.stress, before.stress + 25);
    EXPECT_EQ(u.entrenchment, 40) << "at most the winner's works";
    EXPECT_EQ(u.casualties_inflicted, (90 + 400) / 8);
    EXPECT_EQ(u.formation, 3);
    EXPECT_TRUE(u.flags & FALLING_BACK_FLAG);
    EXPECT_EQ(u.dest_x, -1) << "a fall back far from where it stands is no fall back";
    EXPECT_EQ(u.owner_player, 0);
    EXPECT_STREQ(u.name, "Hale's Battery");
    std::vector<sent_message> sent = owner.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], GM_UNIT_ACK);
    // The next pass sends the battery as the owner now holds it, to everyone.
    network_pass();
    sent = owner.take_sent();
    const sent_message* m = update_of(sent, 0, 4);
    ASSERT_NE(m, nullptr) << "the owner sends the decided battery again";
    EXPECT_EQ(m->to, 0u);
    unit_record wire{};
    read_unit_update(m->bytes.data() + 8, 64, wire);
    EXPECT_EQ(wire.men, u.men);
    EXPECT_EQ(wire.x, before.x);
}

/// A decision that reaches the battery's owner after his battle has ended is not his to take
/// any more; the machine that made it hears so and puts the battery back as its owner last
/// sent it, so that no machine holds what its owner never said.
TEST(UnitWord, ADecisionTheOwnerNoLongerTakesIsUndoneWhereItWasMade) {
    word_clock clock;
    std::vector<uint8_t> owners_last;
    {
        fight_machine owner(0);
        send_unit_update(0, 4, 0, 0);
        owners_last = owner.take_sent().at(0).bytes;
        battle_ended = 1;
        const unit_record before = unit_table[0][4];
        owner.deliver(1, overreaching_decision());
        EXPECT_EQ(std::memcmp(&unit_table[0][4], &before, sizeof before), 0) << "the battery is as its owner sent it";
        const std::vector<sent_message> sent = owner.take_sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[0], GM_UNIT_REFUSED);
    }
    fight_machine decider(1);
    decider.deliver(0, owners_last);
    decider.take_sent();
    // The fight as this machine decided it, sent to the battery's owner alone.
    unit_record& u = unit_table[0][4];
    u.men = 60;
    u.formation = 3;
    u.flags |= FALLING_BACK_FLAG;
    send_unit_update(0, 4, 0, 0);
    const std::vector<sent_message> sent = decider.take_sent();
    const sent_message* m = update_of(sent, 0, 4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->to, WORD_ID0) << "to its owner alone";
    std::vector<uint8_t> refusal = {GM_UNIT_REFUSED, 0, 4, 0, 0, 0, 0, 0};
    std::memcpy(refusal.data() + 4, m->bytes.data() + 8 + 60, 4);
    decider.deliver(0, refusal);
    uint8_t head[64];
    write_unit_update(u, head, sizeof head);
    EXPECT_EQ(std::memcmp(head, owners_last.data() + 8, 64), 0) << "the battery as its owner last sent it";
    EXPECT_EQ(u.men, 90);
}

/// The owner's word that an enemy unit left the battle (its slot emptied): the owner's units
/// aiming at it drop their target at once, so that none of their updates names a dead slot.
TEST(UnitWord, AUnitEmptiedByItsOwnersWordIsNoLongerAimedAt) {
    word_clock clock;
    fight_machine owner(1);
    unit_table[1][2].target = 4;
    unit_record gone = unit_table[0][4];
    gone.kind = UNIT_NONE;
    gone.last_send_ms = 44;
    owner.deliver(0, unit_update(gone, 0, 4, 0));
    EXPECT_FALSE(unit_table[0][4].is_used());
    EXPECT_EQ(unit_table[1][2].target, -1);
    send_unit_update(1, 2, 0, 0);
    const std::vector<sent_message> sent = owner.take_sent();
    const sent_message* m = update_of(sent, 1, 2);
    ASSERT_NE(m, nullptr);
    unit_record wire{};
    read_unit_update(m->bytes.data() + 8, 64, wire);
    EXPECT_EQ(wire.target, -1);
}

/// Teammates who take one battery at once. Player 0 commands it; the case's players press
/// for its command in the same moments (player 0's own press only sends it again). Every
/// machine, whatever order the takes reach it in, must name the same one owner, the earlier
/// taker's later updates must be his no longer anywhere, and the owner whose take stands
/// sends the battery again once he hears the other one.
struct take_case {
    const char* what;
    int32_t players;
    uint8_t side1_players;  ///< bit i: player i plays side 1
    std::vector<std::pair<int32_t, int32_t>> takes;  ///< player, game clock of his take
    int32_t owner;          ///< whose command stands
};

struct take_machine : network_battle_fixture {
    take_machine(const take_case& c, int32_t local) : network_battle_fixture(c.players, local) {
        local_player_index = local;
        for (int32_t i = 0; i < c.players; ++i) player_table[i].side = (c.side1_players >> i) & 1;
        player_side = player_table[local].side;
        game_clock = 900;
        put_unit(0, 5, UNIT_ARTILLERY, 0x205, 100, 8000, 0, "Orme's Guns");
        resend_unacked_updates();  // the battle's first pass: the battery is player 0's
        take_sent();
    }
    /// This machine's own take at `clock`: the command is his, sent to all.
    static std::vector<uint8_t> take(int32_t player, int32_t clock) {
        game_clock = clock;
        unit_table[0][5].owner_player = static_cast<uint8_t>(player);
        unit_table[0][5].x += 10 * (player + 1);
        send_unit_update(0, 5, 0, 0);
        std::vector<sent_message> sent = take_sent();
        return sent.empty() ? std::vector<uint8_t>{} : sent.back().bytes;
    }
};

TEST(UnitWord, TeammatesTakingOneBatteryAtOnceLeaveOneOwnerOnEveryMachine) {
    const take_case cases[] = {
        {"a teammate takes it while its owner sends it", 3, 0b010, {{0, 1000}, {2, 1000}}, 2},
        {"two teammates at the same tick: the higher index", 4, 0b0010, {{2, 1000}, {3, 1000}}, 3},
        {"the later take stands, whatever the index", 4, 0b0010, {{3, 1000}, {2, 1001}}, 2},
    };
    word_clock clock;
    for (const take_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each taker's message, as his machine sends it.
        std::map<int32_t, std::vector<uint8_t>> sent_by;
        for (const auto& [player, at] : c.takes) {
            take_machine m(c, player);
            sent_by[player] = m.take(player, at);
            ASSERT_FALSE(sent_by[player].empty());
        }
        for (int32_t local = 0; local < c.players; ++local) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "machine " << local << (reversed ? ", takes reversed" : ""));
                take_machine m(c, local);
                for (const auto& [player, at] : c.takes)
                    if (player == local) m.take(local, at);  // its own, before the others' arrive
                for (size_t k = 0; k < c.takes.size(); ++k) {
                    const int32_t from = c.takes[reversed ? c.takes.size() - 1 - k : k].first;
                    if (from != local) m.deliver(static_cast<uint32_t>(from), sent_by[from]);
                }
                EXPECT_EQ(unit_table[0][5].owner_player, c.owner);
                // An update the losing taker sent before he heard the other take: his no longer.
                for (const auto& [player, at] : c.takes) {
                    if (player == c.owner || player == local) continue;
                    std::vector<uint8_t> later = sent_by[player];
                    later[8 + 60] ^= 0x55;  // a later send of his
                    m.take_sent();
                    m.deliver(static_cast<uint32_t>(player), later);
                    EXPECT_EQ(unit_table[0][5].owner_player, c.owner);
                    const std::vector<sent_message> answer = m.take_sent();
                    ASSERT_FALSE(answer.empty());
                    EXPECT_EQ(answer.back().bytes[0], GM_UNIT_REFUSED);
                }
                // The owner whose take stands sends it again for whoever held the other one.
                if (local == c.owner) {
                    m.take_sent();
                    network_pass();
                    const std::vector<sent_message> pass = m.take_sent();
                    const sent_message* again = update_of(pass, 0, 5);
                    ASSERT_NE(again, nullptr) << "the battery goes again from its owner";
                    EXPECT_EQ(again->to, 0u);
                    EXPECT_EQ(again->bytes[8 + 16], c.owner);
                }
            }
        }
    }
}

}  // namespace
