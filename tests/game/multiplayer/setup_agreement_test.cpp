/** @file setup_agreement_test.cpp The start of a network battle seen from each machine: whoever heard a leave or a click at another moment, every machine gives every player the same side and the same players the computer's sides. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "fake_link.h"
#include "game/multiplayer/session_events.h"
#include "game/model/scenario.h"
#include "game/multiplayer/session_state.h"
#include "plat/clock.h"
#include "support/kept_globals.h"
#include "vorlak/net/network.h"

namespace {

constexpr uint32_t ID0 = 0x10000;

struct setup_manual_clock {
    setup_manual_clock() { plat::use_manual_clock(true, 1000); }
    ~setup_manual_clock() { plat::use_manual_clock(false); }
};

/// What the host's state and its status write on a client beside the tables the battle
/// fixture empties: a saved game's scenario number left behind made a later test's updates
/// be taken as a deal.
auto keep_dealt_state() {
    return test_env::kept_globals(scenario_number, scenario_variant, scenario_title, scenario_briefing,
                                  scenario_start_minute, scenario_start_day, scenario_start_month,
                                  scenario_start_year, scenario_end_minute, scenario_end_day, scenario_end_month,
                                  scenario_end_year, pending_arrivals, objective_count, announced_custom_names,
                                  setup_state_seen, start_state_seen, sides_seen, player_difficulty, wished_side,
                                  side_chosen, start_side_mask, ready_mask, side_mask, battle_deadline, battle_tally,
                                  game_clock);
}

/// A base of its own, so that it is kept before the battle fixture starts and put back after it ends.
struct dealt_state_kept {
    decltype(keep_dealt_state()) kept = keep_dealt_state();
};

/// The machine of player `local` of three at the battle's start: the host on side 0 dealt
/// 0xAA, so player 1 plays side 1 and player 2 side 0.
struct starting_machine : dealt_state_kept, network_battle_fixture {
    explicit starting_machine(int32_t local) : network_battle_fixture(3, local) {
        side_mask = 0xAA;
        ready_mask = 0b111;
        local_player_index = local;
        setup_screen_active = 0;
        start_state_seen = 0;
        sides_seen = 0;
        forget_barrier_answers();
    }
    /// What run_multiplayer_setup does when the set-up screen ends.
    static void start() {
        players_at_start = player_count;
        start_side_mask = side_mask;
        multiplayer_battle_running = 1;
        for (player_record& p : player_table) p.flags = 0;
    }
    ~starting_machine() {
        multiplayer_battle_running = 0;
        setup_screen_active = 0;
    }
};

bool is_barrier(const sent_message& m, int32_t step) {
    return m.bytes.size() == 2 && m.bytes[0] == GM_BARRIER && m.bytes[1] == step;
}

/// The host's state of the first step, as the host sends it once its battle has started
/// (or, with `started` 0, as its set-up screen sends it).
std::vector<uint8_t> host_start_state(int32_t players, uint8_t sides, uint8_t started = 1) {
    setup_state_msg m;
    m.from_host = true;
    m.ready = static_cast<uint8_t>((1u << players) - 1u);
    m.side = sides;
    m.scenario_number = 3;
    for (int32_t* t : {m.start, m.end}) {
        t[0] = 600;
        t[1] = t[2] = 1;
        t[3] = 1863;
    }
    m.player_count = static_cast<uint8_t>(players);
    for (int32_t i = 0; i < players; ++i) m.player_ids[i] = ID0 + static_cast<uint32_t>(i);
    m.started = started;
    return encode_game_message(m);
}

/// Player 1, alone on side 1, leaves while the scenario is copied. The host hears it at
/// once; player 2 hears it only after the sides step. Both must leave side 1 to the computer
/// and give no side to the player who left.
TEST(SetupAgreement, ASideWhoseOnlyPlayerLeftDuringTheCopyIsTheComputersOnEveryMachine) {
    setup_manual_clock clock;
    std::vector<uint8_t> sides_bytes;
    {
        starting_machine host(0);
        host.start();
        ASSERT_EQ(remove_game_player(ID0 + 1, ID0, ID0), 1);
        fake_session::on_send = [&](const sent_message& m) {
            if (m.bytes.size() >= 1 && m.bytes[0] == GM_SIDES) sides_bytes = m.bytes;
            if (is_barrier(m, SIDES_STEP) && m.to == 0)
                fake_session::inbox.push_back({ID0 + 2, {GM_BARRIER, static_cast<uint8_t>(SIDES_STEP)}});
        };
        ASSERT_TRUE(run_sides_step());
        EXPECT_NE(network_mode & 2, 0) << "the host leaves side 1 to the computer";
        EXPECT_EQ(side_first_player[1], 0) << "side 1's units are the host's";
        EXPECT_EQ(side_first_player[0], 0);
        EXPECT_EQ(player_table[2].side, 0);
    }
    ASSERT_EQ(sides_bytes, (std::vector<uint8_t>{GM_SIDES, 0b010, 0b010, 3}));
    {
        starting_machine client(2);
        client.start();
        fake_session::inbox.push_back({ID0, sides_bytes});
        fake_session::inbox.push_back({ID0, {GM_BARRIER, static_cast<uint8_t>(SIDES_STEP)}});
        ASSERT_TRUE(run_sides_step());
        EXPECT_NE(network_mode & 2, 0) << "player 2 leaves side 1 to the computer as well";
        EXPECT_EQ(side_first_player[1], 0);
        EXPECT_TRUE(player_table[1].flags & PLAYER_DROPPED) << "the host's word: he is gone";
        EXPECT_EQ(player_table[2].side, 0);
        const auto sent = client.take_sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_TRUE(is_barrier(sent.back(), SIDES_STEP));
        EXPECT_EQ(sent.back().to, ID0);
    }
}

/// Player 1 leaves just as the battle starts: player 2 hears it before its set-up screen
/// closes (and takes him out of its table), the host only after its own start (and keeps him
/// as dropped). The host's first step names its players: player 2 must play side 0 on both.
TEST(SetupAgreement, ALeaveHeardBeforeTheStartOnAClientAndAfterItOnTheHostGivesTheSameSides) {
    setup_manual_clock clock;
    starting_machine client(2);
    ASSERT_EQ(remove_game_player(ID0 + 1, ID0, ID0 + 2), 1);
    ASSERT_EQ(player_count, 2);
    ASSERT_EQ(local_player_index, 1);
    client.start();
    // The host started with three players and 0xAA (three bits: 0b010); he learns of the
    // leave during the copy and says so at the sides step.
    fake_session::inbox.push_back({ID0, host_start_state(3, 0b010)});
    fake_session::inbox.push_back({ID0, {GM_BARRIER, 1}});
    expect_step(1);
    ASSERT_TRUE(client_wait([] { return start_state_seen != 0; }));
    ASSERT_EQ(sync_step(1), 1);
    EXPECT_EQ(player_count, 3);
    EXPECT_EQ(players_at_start, 3);
    EXPECT_EQ(local_player_index, 2) << "the host's order";
    EXPECT_TRUE(player_table[1].flags & PLAYER_DROPPED);
    fake_session::inbox.push_back({ID0, {GM_SIDES, 0b010, 0b010, 3}});
    fake_session::inbox.push_back({ID0, {GM_BARRIER, static_cast<uint8_t>(SIDES_STEP)}});
    ASSERT_TRUE(run_sides_step());
    EXPECT_EQ(player_table[2].side, 0);
    EXPECT_EQ(player_table[0].side, 0);
    EXPECT_EQ((start_side_mask >> local_player_index) & 1, 0) << "player 2 plays side 0, as on the host";
}

/// A state of the host sent before its start and arriving late deals nothing: the players
/// and sides of the battle come from the host's started state alone.
TEST(SetupAgreement, AHostStateFromBeforeItsStartDealsNoSides) {
    starting_machine client(2);
    client.start();
    std::vector<uint8_t> early = host_start_state(3, 0b110);
    early[14] = 0;
    client.deliver(0, early);
    EXPECT_EQ(start_state_seen, 0);
    EXPECT_EQ(start_side_mask, 0xAA);
    client.deliver(0, host_start_state(3, 0b010));
    EXPECT_EQ(start_state_seen, 1);
    EXPECT_EQ(start_side_mask, 0b010);
}

/// A client joins the host's saved network game straight after a battle of its own: what
/// that battle left in its tables must not stay beside the units the host deals, and the
/// saved losses go on from the host's file.
TEST(SetupAgreement, AClientOfASavedNetworkGameHoldsOnlyTheUnitsAndLossesTheHostDeals) {
    starting_machine client(1);
    unit_record& leftover = unit_table[1][7];
    leftover.kind = UNIT_INFANTRY;
    leftover.men = 300;
    leftover.owner_player = 1;
    battle_tally[1][1][1] = 999;
    client.start();
    std::vector<uint8_t> state = host_start_state(2, 0b10);
    state[11] = static_cast<uint8_t>(-2);
    client.deliver(0, state);
    EXPECT_FALSE(unit_table[1][7].is_used()) << "the last battle's regiment is gone";
    // A dealt unit stays when the host's state comes again, late.
    unit_record_msg dealt;
    dealt.side = 0;
    dealt.slot = 3;
    dealt.clock = 1000;
    dealt.unit.kind = UNIT_INFANTRY;
    dealt.unit.men = 200;
    dealt.unit.x = dealt.unit.y = 5000;
    dealt.unit.command_index = -1;
    client.deliver(0, encode_game_message(dealt));
    ASSERT_TRUE(unit_table[0][3].is_used());
    client.deliver(0, state);
    EXPECT_TRUE(unit_table[0][3].is_used());
    status_msg saved;
    saved.clock = 18000;
    saved.deadline = 19000;
    saved.tally[1][1][1] = 42;
    saved.flags = STATUS_SET_CLOCK;
    client.deliver(0, encode_game_message(saved));
    EXPECT_EQ(game_clock, 18000);
    EXPECT_EQ(battle_tally[1][1][1], 42);
    std::memset(battle_tally, 0, sizeof battle_tally);
}

/// The host takes a client's ready flag, side and difficulty while its set-up screen is
/// open; a click that reaches it after the screen closed moves nothing.
TEST(SetupAgreement, TheHostTakesAClientsChoiceOnlyWhileItsSetUpScreenIsOpen) {
    starting_machine host(0);
    setup_state_msg click;
    click.from_host = false;
    click.ready = 1;
    click.side = 0;
    click.difficulty[1] = 3;
    const std::vector<uint8_t> bytes = encode_game_message(click);
    ASSERT_EQ(bytes.size(), 11u);
    // Player 1 has been a member for a while: the word he joined with came first.
    setup_state_msg joined;
    joined.from_host = false;
    joined.side = 1;
    joined.difficulty[1] = 2;
    struct row {
        int32_t screen_open;
        uint8_t sides, ready, difficulty;
    } rows[] = {{0, 0xAA, 0b101, 2}, {1, 0xA8, 0b111, 3}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.screen_open);
        side_mask = 0xAA;
        ready_mask = 0b101;
        player_difficulty[1] = 2;
        setup_screen_active = r.screen_open;
        forget_side_wishes();
        if (r.screen_open) host.deliver(1, encode_game_message(joined));
        host.deliver(1, bytes);
        EXPECT_EQ(side_mask, r.sides);
        EXPECT_EQ(ready_mask, r.ready);
        EXPECT_EQ(player_difficulty[1], r.difficulty);
    }
}

/// A client that answered scenario block 7 (step 4 + 7) hears that question again late,
/// while it waits on the sides step: the sides step must not pass on it. Only the host's
/// question of the sides step closes it.
TEST(SetupAgreement, ALateRepeatOfABlocksQuestionDoesNotPassTheSidesStep) {
    setup_manual_clock clock;
    starting_machine client(1);
    client.start();
    fake_session::inbox.push_back({ID0, {GM_BARRIER, 11}});
    barrier_mask = 0;
    ASSERT_EQ(sync_step(4 + 7), 1);
    client.take_sent();
    fake_session::inbox.push_back({ID0, {GM_SIDES, 0b010, 0, 3}});
    fake_session::inbox.push_back({ID0, {GM_BARRIER, 11}});
    EXPECT_FALSE(run_sides_step()) << "the wait ends without the host's question";
    for (const sent_message& m : client.take_sent()) EXPECT_FALSE(is_barrier(m, SIDES_STEP));
    fake_session::inbox.push_back({ID0, {GM_BARRIER, static_cast<uint8_t>(SIDES_STEP)}});
    sides_seen = 1;
    EXPECT_EQ(sync_step(SIDES_STEP), 1);
}

/// Player 3 joined on the host's set-up screen; player 1's machine hears his join only
/// after it took the host's first step, which names him. He plays on the host, so he must
/// play here too: not dropped, addressed by this machine's updates until he answers, and
/// his late join changes nothing.
TEST(SetupAgreement, APlayerTheHostStartedWithIsInTheBattleWhereHisJoinIsHeardLate) {
    setup_manual_clock clock;
    starting_machine client(1);
    client.start();
    client.deliver(0, host_start_state(4, 0b1010));
    ASSERT_EQ(start_state_seen, 1);
    ASSERT_EQ(players_at_start, 4);
    ASSERT_EQ(player_index_of(ID0 + 3), 3);
    EXPECT_FALSE(player_table[3].flags & PLAYER_DROPPED);
    unit_record& u = unit_table[1][0];
    u.kind = UNIT_INFANTRY;
    u.men = 300;
    u.x = u.y = 5000;
    u.command_index = -1;
    u.owner_player = 1;
    send_unit_update(1, 0, 0, 0);
    client.take_sent();
    plat::advance_clock(250);
    resend_unacked_updates();
    bool resent_to_late_joiner = false;
    for (const sent_message& m : client.take_sent())
        resent_to_late_joiner = resent_to_late_joiner || (m.bytes[0] == GM_UNIT_UPDATE && m.to == ID0 + 3);
    EXPECT_TRUE(resent_to_late_joiner) << "the unanswered update goes again to player 3";
    EXPECT_EQ(take_joined_player(ID0 + 3, "Late", ID0, ID0 + 1), -1);
    EXPECT_EQ(player_count, 4);
    EXPECT_FALSE(player_table[3].flags & PLAYER_DROPPED);
    EXPECT_STREQ(player_table[3].name, "Late") << "the report names him";
}

/// A join the host hears once its battle has started joins nothing: the player is told
/// (GM_KICK to him alone) and stays out of the host's table and of its first step; before
/// the start the same join is taken in.
TEST(SetupAgreement, AJoinTheHostHearsAfterItsStartIsRefusedAndTold) {
    struct row {
        int32_t started;
        int32_t taken;
        int32_t players;
    } rows[] = {{0, 3, 4}, {1, -2, 3}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.started);
        starting_machine host(0);
        if (r.started) host.start();
        EXPECT_EQ(take_joined_player(ID0 + 3, "Late", ID0, ID0), r.taken);
        EXPECT_EQ(player_count, r.players);
        const auto sent = host.take_sent();
        if (r.started) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].bytes, std::vector<uint8_t>{GM_KICK});
            EXPECT_EQ(sent[0].to, ID0 + 3);
            EXPECT_NE(sent[0].flags & vorlak::SEND_GUARANTEED, 0u);
            EXPECT_EQ(make_setup_state().player_count, 3) << "the first step names the three who started";
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}



/// A client that played a battle of its own before joins: the report's situation text must be
/// the host's briefing, both lines whole, not what its own last battle left.
TEST(SetupAgreement, AClientsSituationIsTheHostsBriefingWhole) {
    starting_machine host(0);
    const char* line0 = "Both armies march on the open ground north of the town, and the rain has stopped.";
    const char* line1 = "Whoever holds Fenwick Rise by evening holds the roads to Marrowdale.";
    std::snprintf(scenario_briefing[0], sizeof scenario_briefing[0], "%s", line0);
    std::snprintf(scenario_briefing[1], sizeof scenario_briefing[1], "%s", line1);
    scenario_number = 1;
    scenario_start_minute = scenario_end_minute = 600;
    scenario_start_day = scenario_end_day = scenario_start_month = scenario_end_month = 1;
    scenario_start_year = scenario_end_year = 1863;
    const std::vector<uint8_t> sent = encode_game_message(make_setup_state());

    starting_machine client(1);
    std::snprintf(scenario_briefing[0], sizeof scenario_briefing[0], "%s", "The last battle's first line");
    std::snprintf(scenario_briefing[1], sizeof scenario_briefing[1], "%s", "and its second");
    client.deliver(0, sent);
    EXPECT_STREQ(scenario_briefing[0], line0);
    EXPECT_STREQ(scenario_briefing[1], line1);
}

/// A client's set-up state as it sends it: ready flag, wished side, its own difficulty.
std::vector<uint8_t> client_state(uint8_t ready, uint8_t side) {
    setup_state_msg m;
    m.from_host = false;
    m.ready = ready;
    m.side = side;
    for (uint8_t& d : m.difficulty) d = 2;
    return encode_game_message(m);
}

/// A joiner says his set-up state before he can hear the host's deal (his word is what makes
/// him a member), so it carries no side he chose: the host's deal of 0xAA must stand for
/// him, or every joiner lands on the Union side. His later clicks move his side as he wants.
TEST(SetupAgreement, AJoinersFirstStateKeepsTheSideTheHostDealtHim) {
    network_battle_fixture host(3, 0);
    local_player_index = 0;
    side_mask = 0xAA;
    setup_screen_active = 1;
    forget_side_wishes();
    // Both joiners speak up with the side they start from before any deal: 0.
    host.deliver(1, client_state(0, 0));
    host.deliver(2, client_state(0, 1));
    EXPECT_EQ((side_mask >> 1) & 1, 1) << "player 1 keeps side 1 of the deal";
    EXPECT_EQ((side_mask >> 2) & 1, 0) << "player 2 keeps side 0 of the deal";
    // Having heard the deal, player 1 marks himself ready: his side is the dealt one.
    host.deliver(1, client_state(1, 1));
    EXPECT_EQ(ready_mask & 0b010, 0b010);
    EXPECT_EQ((side_mask >> 1) & 1, 1);
    // Then he clicks his side over, and back: each click counts.
    host.deliver(1, client_state(1, 0));
    EXPECT_EQ((side_mask >> 1) & 1, 0) << "a later state is his own choice";
    host.deliver(1, client_state(1, 1));
    EXPECT_EQ((side_mask >> 1) & 1, 1);
    // The host's own bit is never a client's to change.
    EXPECT_EQ(side_mask & 1, 0);
    // The screen opened anew (a new set-up): a joiner's first word is again no choice.
    forget_side_wishes();
    host.deliver(2, client_state(0, 1));
    EXPECT_EQ((side_mask >> 2) & 1, 0);
    setup_screen_active = 0;
}

/// A joiner's first state from the host can name him before the host dealt him his side (a
/// clear bit: the Union). Until he clicks his side himself, his words must carry the host's
/// latest deal, or his click on ready moves him back to the Union and both players fight for
/// it. Once he has clicked, a host state sent before his click reached it moves nothing.
TEST(SetupAgreement, AJoinerWhoNeverClickedHisSideSaysTheHostsLatestDeal) {
    network_battle_fixture client(2, 1);
    local_player_index = 1;
    setup_screen_active = 1;
    // What the client's set-up does as it opens: the first host state, then its own word.
    client.deliver(0, host_start_state(2, 0b00, 0));
    wished_side = (side_mask >> 1) & 1;
    side_chosen = 0;
    client.deliver(0, host_start_state(2, 0b10, 0));
    own_ready = 1;
    EXPECT_EQ((make_setup_state().side), 1) << "his ready word keeps the side the host dealt him";
    // His click over to the Union; the host's next state still shows the deal from before it.
    wished_side = 0;
    side_chosen = 1;
    client.deliver(0, host_start_state(2, 0b10, 0));
    EXPECT_EQ((make_setup_state().side), 0) << "a state sent before his click reached the host moves him nowhere";
    setup_screen_active = 0;
}

/// Each joiner comes into the masks on the Union side; the host deals him a side as he joins
/// so that the players alternate (host, other side, host's side, ...), and a side the players
/// already there chose stands. Before, all three players of a session fought for the Union.
TEST(SetupAgreement, JoinersAreDealtSidesInTurn) {
    struct row {
        const char* what;
        uint8_t deal;           // the host's deal as the screen opens
        uint8_t host_choice;    // the host's own side bit once the screen is open
        int32_t joiners;
        uint8_t sides;          // the side mask after they joined, one pass per joiner
    };
    const row cases[] = {
        {"host on the Union, one joiner", 0xAA, 0, 1, 0b10},
        {"host on the Union, two joiners", 0xAA, 0, 2, 0b010},
        {"host on the Union, three joiners", 0xAA, 0, 3, 0b1010},
        {"host on the Confederacy, two joiners", 0x55, 1, 2, 0b101},
        {"the host clicked over to the Confederacy before anyone came", 0xAA, 1, 1, 0b01},
    };
    for (const row& c : cases) {
        network_battle_fixture host(1, 0);
        side_mask = c.deal;
        note_players_present();
        side_mask = static_cast<uint8_t>((side_mask & ~1u) | c.host_choice);
        for (int32_t j = 1; j <= c.joiners; ++j) {
            add_game_player(0x10000 + static_cast<uint32_t>(j), fake_session::host, fake_session::own);
            side_mask = deal_sides_to_joiners(side_mask);
        }
        const uint8_t all = static_cast<uint8_t>((1u << (c.joiners + 1)) - 1u);
        EXPECT_EQ(side_mask & all, c.sides) << c.what;
    }
    // Two coming at once (one pass): one for each side.
    network_battle_fixture host(1, 0);
    side_mask = 0xAA;
    note_players_present();
    add_game_player(0x10001, fake_session::host, fake_session::own);
    add_game_player(0x10002, fake_session::host, fake_session::own);
    side_mask = deal_sides_to_joiners(side_mask);
    EXPECT_EQ(side_mask & 0b111, 0b010);
    // A joiner who changes his side keeps it through the next pass; a player who leaves
    // changes nobody else's.
    side_mask = static_cast<uint8_t>(side_mask & ~0b010u);
    side_mask = deal_sides_to_joiners(side_mask);
    EXPECT_EQ(side_mask & 0b111, 0b000);
    remove_game_player(0x10001, fake_session::host, fake_session::own);
    side_mask = deal_sides_to_joiners(side_mask);
    EXPECT_EQ(side_mask & 0b11, 0b00);
}

}  // namespace
