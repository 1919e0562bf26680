/** @file end_new_host_test.cpp A host named inside the end exchange while a survivor answers the old one: the survivor begins the exchange again with the new host and answers none of its parts before taking them. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_link.h"
#include "unit_messages.h"
#include "game/multiplayer/end_table.h"
#include "game/multiplayer/session_events.h"
#include "vorlak/net/network.h"
#include "plat/clock.h"

namespace {

constexpr uint32_t OLD_HOST_ID = 0x10000;

/// The session's host as the waiting machine hears it: while an answer is missing it asks its
/// step again, once each time the machine takes its messages (a host asks every 150 ms), and
/// a part it holds back reaches the machine only after a few of those questions (a part late on
/// a lossy line, overtaken by the questions that follow it).
struct asking_host {
    static inline uint32_t id = 0;
    static inline int32_t step = -1;
    static inline int32_t asked = 0;
    static inline std::vector<uint8_t> held_back;
    static inline bool turn = false;

    static const uint8_t* receive(uint32_t* from, int32_t* size) {
        if (const uint8_t* m = fake_session::receive(from, size)) return m;
        turn = !turn;  // one question per taking, then nothing more this time
        if (!turn || step < 0) return nullptr;
        if (!held_back.empty() && ++asked == 3) {
            fake_session::inbox.push_back({id, held_back});
            held_back.clear();
        }
        fake_session::current = {GM_BARRIER, static_cast<uint8_t>(step)};
        *from = id;
        *size = 2;
        return fake_session::current.data();
    }
    static inline const game_link link = {fake_session::send, receive,          fake_session::host_id,
                                          fake_session::own_id, fake_session::name, fake_session::connected};
};

/// The table a host of a three-player battle deals: one regiment with `men`, one place.
std::vector<std::vector<uint8_t>> table_dealt_by(int32_t local, int16_t men) {
    network_battle_fixture f(3, local);
    local_player_index = local;
    unit_record& u = set_unit(0, 1, UNIT_INFANTRY, 0x101, men, 4000, 7000, 0, "regiment");
    u.morale = 100;
    u.command_index = -1;
    u.strength_index = -1;
    place_table[2].x = 100;
    place_table[2].value = 3;
    place_table[2].owner = 1;
    std::vector<std::vector<uint8_t>> parts;
    for (int32_t p = 0; p < FINAL_TABLE_PARTS; ++p) parts.push_back(encode_final_part(p));
    reset_end_table();
    return parts;
}

/// The test clock for the exchange's waits, given back however the test ends.
struct new_host_clock {
    new_host_clock() { plat::use_manual_clock(true, 1000); }
    ~new_host_clock() { plat::use_manual_clock(false); }
};

bool is_step_answer(const sent_message& m) { return m.bytes.size() == 2 && m.bytes[0] == GM_BARRIER && m.to != 0; }

/// Player 2 answers the old host's first part; while that guaranteed answer waits (and takes
/// messages), the host goes and the session names player 1, who begins the exchange again,
/// asks its first step and deals a table of its own. Player 2 must begin again with it: no
/// answer to a part of the new host before that part reached it (an answer it gave the old
/// host is none for the new one), and the table it ends with is the new host's.
TEST(EndNewHost, ASurvivorWhoAnsweredTheOldHostBeginsAgainAndAnswersOnlyWhatItTook) {
    const std::vector<std::vector<uint8_t>> old_table = table_dealt_by(0, 500);
    const std::vector<std::vector<uint8_t>> new_table = table_dealt_by(1, 420);
    ASSERT_NE(old_table[0], new_table[0]);
    new_host_clock clock;
    network_battle_fixture f(3, 2);
    local_player_index = 2;
    multiplayer_battle_running = 1;
    battle_ended = 1;
    battle_end_code = 1;
    active_link = &asking_host::link;
    asking_host::id = OLD_HOST_ID;
    asking_host::step = 99;
    asking_host::asked = 0;
    asking_host::held_back.clear();
    const uint32_t new_host = OLD_HOST_ID + 1;
    std::vector<int32_t> dealt_new;  // the new host's parts, in the order it dealt them
    std::vector<int32_t> early;      // steps answered to the new host before their part reached player 2
    fake_session::on_send = [&](const sent_message& m) {
        if (!is_step_answer(m) || m.to != asking_host::id || m.bytes[1] != asking_host::step) return;
        const int32_t step = m.bytes[1];
        if (asking_host::id == OLD_HOST_ID) {
            if (step == 99) {
                fake_session::inbox.push_back({OLD_HOST_ID, old_table[0]});
                asking_host::step = FINAL_TABLE_STEP;
                return;
            }
            // The first part answered: the old host goes while the answer is on its way.
            ASSERT_GE(take_left_player(OLD_HOST_ID, OLD_HOST_ID, OLD_HOST_ID + 2), 0);
            fake_session::host = new_host;
            asking_host::id = new_host;
            asking_host::step = 99;
            fake_session::inbox.push_back({new_host, {GM_BATTLE_OVER}});
            fake_session::inbox.push_back({new_host, {GM_BARRIER, 99}});
            // The answer is guaranteed: while it waits, the pump takes what the new host sent.
            if (m.flags & vorlak::SEND_GUARANTEED) drain_game_messages();
            return;
        }
        if (step >= FINAL_TABLE_STEP && step < FINAL_TABLE_STEP + FINAL_TABLE_PARTS) {
            const int32_t part = step - FINAL_TABLE_STEP;
            const bool reached = part < static_cast<int32_t>(dealt_new.size()) && (part > 0 || asking_host::held_back.empty());
            if (!reached) early.push_back(step);
        }
        // The new host goes on: its first part late behind its question, the others with theirs.
        const int32_t next = step == 99 ? 0 : step - FINAL_TABLE_STEP + 1;
        asking_host::step = FINAL_TABLE_STEP + next;
        if (next == 0) {
            asking_host::asked = 0;
            asking_host::held_back = new_table[0];
            dealt_new.push_back(0);
        } else if (next < FINAL_TABLE_PARTS) {
            fake_session::inbox.push_back({new_host, new_table[next]});
            dealt_new.push_back(next);
        } else if (next > FINAL_TABLE_PARTS) {
            asking_host::step = -1;
        }
    };
    fake_session::inbox.push_back({OLD_HOST_ID, {GM_BATTLE_OVER}});
    int32_t reason = -1;
    const int32_t agreed = run_end_handshake(reason);
    end_phase = 0;
    EXPECT_EQ(agreed, 1) << reason;
    EXPECT_EQ(asking_host::step, -1) << "the new host's exchange ran to its end";
    EXPECT_TRUE(early.empty()) << "answered the new host's step " << (early.empty() ? 0 : early[0])
                               << " before its part reached this machine";
    for (int32_t p = 0; p < FINAL_TABLE_PARTS; ++p) EXPECT_EQ(laid_final_part(p), new_table[p]) << "part " << p;
    fake_session::on_send = nullptr;
    asking_host::step = -1;
    reset_end_table();
}

}  // namespace
