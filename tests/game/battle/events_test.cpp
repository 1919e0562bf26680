/** @file events_test.cpp The once-a-minute battle events: minute counters and warnings, arrivals at their minutes, reserve lines, early victory and the end. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "battle_fixture.h"
#include "game/battle/arrivals.h"

namespace {

/// Runs in a directory: an empty one (no order of battle can be read, every deployment
/// fails) or the game directory with its real orders of battle.
class EventsTest : public battle_fixture {
protected:
    // The base fixture goes first, then the working directory is noted before it is left. mkdtemp
    // writes the final name over the X's in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    void SetUp() override {
        battle_fixture::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        char pattern[] = "/tmp/marro_events_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        empty_dir_ = pattern;
        ASSERT_EQ(chdir(empty_dir_.c_str()), 0);
        // A battle that reaches its deadline with -1 here shows its report but leaves
        // battle_end_code at 0; a test that wants the code set gives a number of its own.
        scenario_number = -1;
    }
    // The way back comes before rmdir, so the process is not left standing in a removed directory.
    // rmdir removes only an empty directory.
    void TearDown() override {
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        rmdir(empty_dir_.c_str());
        battle_fixture::TearDown();
    }
    // Call it before the first update that should deploy something, since the orders of battle are
    // looked up from the working directory. A failed ASSERT here returns from this helper only;
    // the test itself runs on.
    void use_game_directory() { ASSERT_EQ(chdir(MARRO_GAME_DIR), 0); }

    // Fills entry i as a line still to come and returns it by reference, so a test can add flags
    // or a reserve and watch the entry change. The arrival is a minute of the day, 600 being ten
    // o'clock. A mask of -1 has every bit set and so shuts out no variant.
    scenario_unit_entry& line(int i, int side, int arrival, int32_t variant_mask = -1, int order = 1,
                              int32_t id = 0x121) {
        scenario_unit_entry& e = scenario_unit_list[i];
        // Both start equal but part later: the update writes 255 into side once the line is dealt
        // with, while initial_side still tells whose line it was.
        e.side = e.initial_side = static_cast<uint8_t>(side);
        e.id = id;
        e.x = 20000;
        e.y = 20000 + 3000 * side;
        e.arrival_minute = arrival;
        e.variant_mask = variant_mask;
        e.order = static_cast<uint8_t>(order);
        e.formation = 1;
        e.strength = 100;
        e.slot = -1;
        return e;
    }
    // Sets the clock straight to the minute and updates once; minutes jumped over are not run.
    // Tests that depend on what happens in between step through them one by one.
    void at_minute(int32_t minute) {
        game_clock = minute * TICKS_PER_MINUTE;
        update_battle_events();
    }
    std::string empty_dir_, old_cwd_;
};

TEST_F(EventsTest, MinuteCountersFollowTheClock) {
    struct row {
        int32_t minute, elapsed, to_end;
    };
    // Elapsed minutes count from 600 and stay within 0 to 150; minutes to the end are 780 less the
    // minute, held between -30 and 151. So 700 gives 100 and 80, 779 gives 150 and 1, and 900
    // would be -120 but stops at -30.
    const row rows[] = {{590, 0, 151}, {600, 0, 151}, {629, 29, 151}, {700, 100, 80},
                        {779, 150, 1}, {800, 150, -20}, {900, 150, -30}};
    battle_deadline = 2000 * TICKS_PER_MINUTE;
    for (const row& r : rows) {
        // Five ticks past the minute show that parts of a minute are dropped: at 600 the elapsed
        // count is still 0, while minutes_left is 1399 and not 1400.
        game_clock = r.minute * TICKS_PER_MINUTE + 5;
        update_battle_events();
        EXPECT_EQ(elapsed_minutes, r.elapsed) << r.minute;
        EXPECT_EQ(minutes_to_end, r.to_end) << r.minute;
        EXPECT_EQ(minutes_left, (battle_deadline - game_clock) / TICKS_PER_MINUTE) << r.minute;
        EXPECT_EQ(quarter_hour, (game_clock + 160) / 480 % 96) << r.minute;
        EXPECT_EQ(battle_day.hour, r.minute / 60 % 24) << r.minute;
    }
}

TEST_F(EventsTest, CountdownCallsAtThirtyFifteenTenAndFiveMinutesLeft) {
    battle_deadline = 780 * TICKS_PER_MINUTE;
    std::vector<std::pair<int, int>> heard;  // (minutes left, sound)
    for (int32_t minute = 740; minute < 780; ++minute) {
        // Cleared before each update, so whatever is heard belongs to this minute. With the
        // deadline at 780 the calls fall at 750, 765, 770 and 775.
        rec.log.sounds.clear();
        at_minute(minute);
        for (int id : sound_ids()) heard.push_back({minutes_left, id});
    }
    const std::vector<std::pair<int, int>> expected = {
        {30, SOUND_HALF_HOUR}, {15, SOUND_15MINUTES}, {10, SOUND_10MINUTES}, {5, SOUND_5MINUTES}};
    EXPECT_EQ(heard, expected);
    for (const recorded_sound& s : rec.log.sounds) EXPECT_EQ(s.volume, 100);
}

TEST_F(EventsTest, LowestDifficultyFollowsForTenMinutesThenOnlyFalls) {
    battle_deadline = 2000 * TICKS_PER_MINUTE;
    struct row {
        int32_t minute, difficulty, lowest;
    };
    // The rows build on each other. Up to 609 the value may rise again, from 1 to 2; from 610 on a
    // higher difficulty is ignored, so 610 keeps the 2 from 609 and 630 keeps the 1 from 620.
    const row rows[] = {{600, 3, 3}, {605, 1, 1}, {609, 2, 2}, {610, 3, 2}, {620, 1, 1}, {630, 3, 1}, {640, 0, 0}};
    for (const row& r : rows) {
        difficulty = r.difficulty;
        at_minute(r.minute);
        EXPECT_EQ(lowest_difficulty, r.lowest) << r.minute;
    }
}

TEST_F(EventsTest, OnlyDueLinesOfTheDrawnVariantAreTakenUp) {
    game_clock = 620 * TICKS_PER_MINUTE;
    line(0, 0, 610);                       // due: tried, fails for lack of a file, done
    line(1, 1, 650);                       // later
    line(2, 0, 600, 0x00000001);           // variant 0 group allows level 0 only
    line(3, 1, 600, 0x00000002);           // level 1 allowed
    line(4, 1, 700, -1, 6);                // reserve, not in the first minute
    scenario_unit_list[5].side = 7;        // a side that does not exist
    update_battle_events();
    EXPECT_EQ(scenario_unit_list[0].side, 255);
    EXPECT_EQ(scenario_unit_list[1].side, 1);
    EXPECT_EQ(scenario_unit_list[2].side, 0);
    EXPECT_EQ(scenario_unit_list[3].side, 255);
    EXPECT_EQ(scenario_unit_list[4].side, 1);
    EXPECT_EQ(scenario_unit_list[5].side, 255);
    // True for entry 5 alone: the lines that were tried and failed have 255 in side but keep their
    // initial side.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(scenario_unit_list[i].initial_side == 255, i == 5) << i;
}

// Both lines are due at 700, yet order 6 is tried at 600 while order 2 waits. A reserve line that
// cannot be deployed is finished at once; one that can keeps its side until its own minute.
TEST_F(EventsTest, ReserveLinesComeInWithTheOpening) {
    game_clock = 600 * TICKS_PER_MINUTE;
    line(0, 0, 700, -1, 6);
    line(1, 0, 700, -1, 2);
    update_battle_events();
    EXPECT_EQ(scenario_unit_list[0].side, 255) << "tried in the first minute (and failed here)";
    EXPECT_EQ(scenario_unit_list[1].side, 0);
}

TEST_F(EventsTest, LinesArriveAtTheirMinutesAndAreAnnouncedToTheirSide) {
    use_game_directory();
    line(0, 0, 600, -1, 1, 0x211);             // there at the opening
    line(1, 0, 615, -1, 1, 0x212);             // a Union brigade a quarter hour later
    line(2, 1, 620, -1, 1, 0x211);             // a Confederate brigade
    // One brigade to come for each side. The opening line belongs to side 0 too but must not be
    // counted, or that side's single count would be used up before 615.
    pending_arrivals[0][0] = 1;
    pending_arrivals[1][0] = 1;
    std::vector<int32_t> arrived_at(3, -1);
    for (int32_t minute = 600; minute <= 625; ++minute) {
        at_minute(minute);
        for (int i = 0; i < 3; ++i)
            if (arrived_at[i] < 0 && scenario_unit_list[i].side == 255) arrived_at[i] = minute;
    }
    EXPECT_EQ(arrived_at, (std::vector<int32_t>{600, 615, 620}));
    for (int i = 0; i < 3; ++i) {
        const scenario_unit_entry& e = scenario_unit_list[i];
        // Stops the test while slot is still -1, which would index in front of the unit table
        // below.
        ASSERT_GE(e.slot, 0) << i;
        // By now side is 255 for all three lines, far outside the table, so the side has to come
        // from initial_side.
        const int side = e.initial_side;
        const unit_record& head = unit_table[side][e.slot];
        EXPECT_EQ(head.kind, UNIT_COMMANDER) << i;
        EXPECT_EQ(head.scenario_index(), i);
        EXPECT_EQ(head.scenario_order(), 1);
    }
    // The opening line is dug in; the late one is not.
    const int first_regiment = scenario_unit_list[0].slot + 1;
    EXPECT_TRUE(unit_table[0][first_regiment].flags & 0x1000);
    EXPECT_FALSE(unit_table[0][scenario_unit_list[1].slot + 1].flags & 0x1000);
    // Counters of brigades still to come go down for the late arrivals only.
    EXPECT_EQ(pending_arrivals[0][0], 0);
    EXPECT_EQ(pending_arrivals[1][0], 0);
    // Only the player's late arrival is announced; the first line became the selection and
    // the view's centre.
    int reinforcements = 0;
    // The log is not cleared between minutes here, so this counts the whole run: the arrival at
    // 615 is heard, those at 600 and 620 are not.
    for (int id : sound_ids()) reinforcements += id == SOUND_REINFORCEMENTS;
    EXPECT_EQ(reinforcements, 1);
    ASSERT_EQ(rec.log.courier_entries.size(), 1u);
    EXPECT_EQ(rec.log.courier_entries[0].a, 0);
    EXPECT_EQ(rec.log.courier_entries[0].b, scenario_unit_list[1].slot);
    EXPECT_NE(rec.log.courier_entries[0].text.find("Yardley"), std::string::npos)
        << rec.log.courier_entries[0].text;
    EXPECT_EQ(selected_unit, scenario_unit_list[0].slot);
    EXPECT_EQ(view_request.x, unit_table[0][scenario_unit_list[0].slot].x);
    EXPECT_EQ(view_direction, 0);
}

TEST_F(EventsTest, AReserveLineDeploysAtTheOpeningAndBecomesAvailableAtItsMinute) {
    use_game_directory();
    // The line is met twice: at 600 it is deployed with 0x20000 set on commander and regiment, and
    // at 630 that flag is cleared and the courier entry written. Its side must stay 0 in between
    // for the second visit to happen.
    scenario_unit_entry& e = line(0, 0, 630, -1, 6, 0x211);
    e.flags = 0x40000000;  // held in reserve
    e.reserve = 250;
    at_minute(600);
    ASSERT_GE(e.slot, 0);
    EXPECT_EQ(e.side, 0) << "it comes back at its own minute";
    const int head = e.slot;
    EXPECT_TRUE(unit_table[0][head].flags & 0x20000) << "not yet releasable";
    EXPECT_TRUE(unit_table[0][head + 1].flags & 0x20000);
    EXPECT_NE(selected_unit, head) << "a unit held in reserve is not selected";
    for (int32_t minute = 601; minute < 630; ++minute) at_minute(minute);
    EXPECT_TRUE(unit_table[0][head].flags & 0x20000);
    EXPECT_TRUE(rec.log.courier_entries.empty());
    at_minute(630);
    EXPECT_EQ(e.side, 255);
    EXPECT_FALSE(unit_table[0][head].flags & 0x20000);
    EXPECT_FALSE(unit_table[0][head + 1].flags & 0x20000);
    EXPECT_TRUE(unit_table[0][head].flags & 0x40000000) << "still held until released";
    ASSERT_EQ(rec.log.courier_entries.size(), 1u);
    EXPECT_NE(rec.log.courier_entries[0].text.find("(250)"), std::string::npos)
        << rec.log.courier_entries[0].text;
    // Only one brigade: it was not deployed twice.
    int commanders = 0;
    // A second deployment at 630 would leave another commander in the table.
    for (const unit_record& u : unit_table[0]) commanders += u.kind == UNIT_COMMANDER;
    EXPECT_EQ(commanders, 1);
}

TEST_F(EventsTest, TheEndComesAtTheDeadlineAndTheReportDecides) {
    // Static, because a lambda without captures can reach them only so. They outlive the test,
    // hence the reset when it is run again in the same process.
    static int reports = 0;
    static int answer = 0;
    reports = 0;
    battle_hooks.show_battle_report = [](int32_t mode) -> int32_t {
        if (mode == 1) ++reports;
        return answer;
    };
    scenario_number = 3;
    answer = 1;  // the player goes on
    at_minute(779);
    EXPECT_EQ(reports, 0);
    at_minute(780);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(battle_end_code, 0);
    EXPECT_EQ(battle_end_handled, 0);
    // While the answer was 1, battle_end_handled stayed 0 and the next minute asked again. An
    // answer of 0 sets it, and from then on it holds the report back, even with battle_end_code
    // cleared.
    answer = 0;  // this time the battle is over
    at_minute(781);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(battle_end_code, 1);
    EXPECT_EQ(battle_end_handled, 1);
    battle_end_code = 0;
    at_minute(782);
    EXPECT_EQ(reports, 2) << "shown once until the next reserve countdown";
    // A battle without a scenario number is left by the player, not ended here.
    battle_end_handled = 0;
    scenario_number = -1;
    at_minute(783);
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(battle_end_code, 0);
    EXPECT_EQ(battle_end_handled, 1);
}

TEST_F(EventsTest, AnExtendedDeadlinePutsTheEndOff) {
    static int reports = 0;
    reports = 0;
    battle_hooks.show_battle_report = [](int32_t mode) -> int32_t {
        if (mode == 1) ++reports;
        return 0;
    };
    // Ten minutes later than the 780 from which minutes_to_end is counted: the end goes by
    // battle_deadline, so minutes 780 to 789 pass without a report.
    battle_deadline = 790 * TICKS_PER_MINUTE;
    for (int32_t minute = 780; minute < 790; ++minute) at_minute(minute);
    EXPECT_EQ(reports, 0);
    at_minute(790);
    EXPECT_EQ(reports, 1);
}

TEST_F(EventsTest, EarlyVictoryAtTheEasiestLevel) {
    difficulty = 0;
    battle_deadline = 780 * TICKS_PER_MINUTE;
    static int32_t state = -1;
    battle_hooks.show_battle_report = [](int32_t mode) -> int32_t {
        // Mode -1 asks for the present standing, which the hook hands back through victory_state
        // and not through its return value.
        if (mode == -1) victory_state = state;
        return 1;
    };
    struct row {
        const char* what;
        int32_t minute;
        int32_t difficulty;
        int32_t flags;
        int32_t state;
        bool ends;
    };
    // Each later row differs from the first in a single condition, so each shows that this
    // condition alone prevents the early end.
    const row rows[] = {
        {"decisive for the player after half time", 700, 0, 0, 2, true},
        {"before half time", 680, 0, 0, 2, false},
        {"a lead that is not decisive", 700, 0, 0, 0, false},
        {"decisive for the other side", 700, 0, 0, 3, false},
        {"not at a harder level", 700, 1, 0, 2, false},
        {"not in a tutorial", 700, 0, 1, 2, false},
    };
    for (const row& r : rows) {
        battle_end_code = 0;
        // Set anew for every row, so the 0 found after a victory is the update's own doing.
        paused = 1;
        difficulty = r.difficulty;
        scenario_flags = r.flags;
        state = r.state;
        at_minute(r.minute);
        EXPECT_EQ(battle_end_code != 0, r.ends) << r.what;
        if (r.ends) {
            // The clock is moved forward from 700 to the deadline; the deadline is not pulled back
            // to the clock.
            EXPECT_EQ(game_clock, 780 * TICKS_PER_MINUTE) << r.what;
            EXPECT_EQ(battle_deadline, 780 * TICKS_PER_MINUTE) << r.what;
            EXPECT_EQ(paused, 0) << r.what;
        }
    }
}

}  // namespace
