/** @file schedule_test.cpp The battle loop's schedule: one step per side and tick, jobs on their periods, the day change, pause and the end. */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle_fixture.h"
#include "game/battle/battle_menus.h"

namespace {

std::vector<std::pair<int, int32_t>> g_steps;  // (side, clock) of each decision
std::vector<std::pair<int32_t, int32_t>> g_jobs;  // (job, clock): 1 history, 4/5 saves
int g_reports = 0;

class Schedule : public battle_fixture {
protected:
    void SetUp() override {
        battle_fixture::SetUp();
        g_steps.clear();
        g_jobs.clear();
        g_reports = 0;
        // One unit per side in slot 0: it decides whenever the clock is a multiple of 8.
        add_unit(0, UNIT_INFANTRY, 10000, 10000, 300, 0x111, 1);
        add_unit(1, UNIT_INFANTRY, 10000, 30000, 300, 0x211, 1);
        unit_decide_step = [](int32_t side, int32_t) { g_steps.push_back({side, game_clock}); };
        battle_hooks.record_history = [] { g_jobs.push_back({1, game_clock}); };
        battle_hooks.save_game = [](int32_t type) { g_jobs.push_back({type, game_clock}); };
        battle_hooks.show_battle_report = [](int32_t mode) -> int32_t {
            if (mode == 1) ++g_reports;
            return evaluate_battle_report(mode);
        };
        human_side_mask = 0;
        game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    }
    int count_jobs(int32_t job) const {
        int n = 0;
        for (const auto& j : g_jobs) n += j.first == job;
        return n;
    }
};

TEST_F(Schedule, BeginningSetsTheDeadlineCountersAndSelection) {
    game_clock = 610 * TICKS_PER_MINUTE;
    battle_deadline = 0;
    difficulty = 0;
    game_speed = 0;
    begin_battle_schedule();
    EXPECT_EQ(battle_deadline, 780 * TICKS_PER_MINUTE);
    EXPECT_EQ(battle_start_tick, 610 * TICKS_PER_MINUTE);
    EXPECT_TRUE(battle_mode_flags & BATTLE_RUNNING);
    EXPECT_EQ(elapsed_minutes, 10);
    EXPECT_EQ(minutes_to_end, 30);
    EXPECT_EQ(minutes_left, 30);
    EXPECT_EQ(selected_unit, 0) << "an empty selection takes slot 0";
    EXPECT_EQ(game_speed, 2) << "the easiest level starts at the middle speed";
    EXPECT_EQ(paused, 0);
    network_mode = 1;
    begin_battle_schedule();
    EXPECT_EQ(paused, 1) << "a network battle starts paused";
}

TEST_F(Schedule, EachSideStepsOncePerTick) {
    begin_battle_schedule();
    const int32_t start = game_clock;
    for (int k = 0; k < 64; ++k) ASSERT_EQ(run_battle_tick(), 0);
    EXPECT_EQ(game_clock, start + 64);
    // The units in slot 0 decide on every eighth step: 8 times each, side 0 first.
    ASSERT_EQ(g_steps.size(), 16u);
    for (size_t i = 0; i < g_steps.size(); i += 2) {
        EXPECT_EQ(g_steps[i].first, 0);
        EXPECT_EQ(g_steps[i + 1].first, 1);
        EXPECT_EQ(g_steps[i].second, g_steps[i + 1].second);
        EXPECT_EQ(g_steps[i].second % 8, 0);
    }
}

TEST_F(Schedule, JobsRunOnTheirPeriods) {
    begin_battle_schedule();
    const int32_t start = game_clock;  // 19200: a multiple of 480
    for (int k = 0; k < 960; ++k) run_battle_tick();
    EXPECT_EQ(count_jobs(1), 960 / 16);
    EXPECT_EQ(count_jobs(4), 2) << "an autosave with every reserve countdown";
    EXPECT_EQ(count_jobs(5), 0) << "no network saves in single play";
    for (const auto& j : g_jobs) {
        if (j.first == 1) {
            EXPECT_EQ((j.second - start) % 16, 0);
        }
        if (j.first == 4) {
            EXPECT_EQ(j.second % 480, 0);
        }
    }
    // The minute counters follow the events, once a game minute.
    EXPECT_EQ(elapsed_minutes, 30);
    network_mode = 1;
    paused = 0;
    g_jobs.clear();
    for (int k = 0; k < 320; ++k) run_battle_tick();
    EXPECT_EQ(count_jobs(5), 2) << "a network battle saves every 160 ticks";
}

TEST_F(Schedule, ThePauseStopsTheClockAndTheSteps) {
    begin_battle_schedule();
    paused = 1;
    const int32_t start = game_clock;
    for (int k = 0; k < 40; ++k) EXPECT_EQ(run_battle_tick(), 0);
    EXPECT_EQ(game_clock, start);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_TRUE(g_jobs.empty());
}

TEST_F(Schedule, TheDayTurnsAtMidnight) {
    scenario_start_minute = 23 * 60 + 59;
    scenario_end_minute = 24 * 60 + 60;
    game_clock = scenario_start_minute * TICKS_PER_MINUTE;
    battle_day = {3, 9, 1858, 23};
    begin_battle_schedule();
    for (int k = 0; k < 31; ++k) run_battle_tick();
    EXPECT_EQ(battle_day.day, 3);
    run_battle_tick();
    EXPECT_EQ(game_clock, 24 * 60 * TICKS_PER_MINUTE);
    EXPECT_EQ(battle_day.day, 4);
    EXPECT_EQ(battle_day.hour, 0);
}

TEST_F(Schedule, TheBattleEndsAtTheDeadline) {
    scenario_number = 2;
    begin_battle_schedule();
    const int32_t ticks = (scenario_end_minute - scenario_start_minute) * TICKS_PER_MINUTE;
    int32_t ended_after = -1;
    for (int k = 1; k <= ticks + 10 && ended_after < 0; ++k)
        if (run_battle_tick()) ended_after = k;
    EXPECT_EQ(ended_after, ticks);
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(battle_end_code, 1);
    EXPECT_FALSE(battle_mode_flags & BATTLE_RUNNING);
    ASSERT_FALSE(g_jobs.empty());
    EXPECT_EQ(g_jobs.back(), (std::pair<int32_t, int32_t>{5, battle_deadline})) << "the quit save comes last";
}

/// Two battles in a row in one program: the first, played to an end that falls between two
/// quarter hours (as a deadline a capture put off does), has had its end reported. The second,
/// given up at once or just before its first quarter hour is out (the reserves' countdown
/// then), still ends with its own report.
TEST_F(Schedule, ABattleEndedEarlyAfterAnotherStillShowsItsReport) {
    battle_hooks.show_battle_report = [](int32_t mode) -> int32_t {
        if (mode == 1) ++g_reports;
        return 0;  // the report closes the battle
    };
    scenario_end_minute = 785;
    for (const int32_t minutes_in : {1, 14}) {
        SCOPED_TRACE("given up " + std::to_string(minutes_in) + " minutes in");
        game_clock = scenario_start_minute * TICKS_PER_MINUTE;
        battle_end_code = 0;
        begin_battle_schedule();
        g_reports = 0;
        int32_t ticks = 0;
        while (!run_battle_tick()) ASSERT_LT(++ticks, 200 * TICKS_PER_MINUTE) << "the first battle never ended";
        ASSERT_EQ(g_reports, 1) << "the first battle's end is reported";
        // The next battle starts as the front end starts one: its clock and end code fresh.
        game_clock = scenario_start_minute * TICKS_PER_MINUTE;
        battle_end_code = 0;
        begin_battle_schedule();
        for (int32_t k = 0; k < minutes_in * TICKS_PER_MINUTE; ++k) ASSERT_EQ(run_battle_tick(), 0);
        give_up_battle();
        EXPECT_EQ(run_battle_tick(), 1) << "the battle given up ends at the next tick";
        EXPECT_EQ(g_reports, 2) << "the battle given up ends without its report";
    }
}

TEST_F(Schedule, AnEndCodeSetDuringATickEndsItAfterItsJobs) {
    begin_battle_schedule();
    run_battle_tick();
    battle_end_code = 1;
    EXPECT_EQ(run_battle_tick(), 1);
    EXPECT_FALSE(battle_mode_flags & BATTLE_RUNNING);
}

TEST_F(Schedule, ALoadedBattleKeepsItsDeadlineAndCountdowns) {
    battle_deadline = 800 * TICKS_PER_MINUTE;  // moved past the scenario's end by a capture
    minutes_to_end = 12;
    minutes_left = 7;
    resuming_saved_battle = 1;
    begin_battle_schedule();
    EXPECT_EQ(battle_deadline, 800 * TICKS_PER_MINUTE);
    EXPECT_EQ(minutes_to_end, 12);
    EXPECT_EQ(minutes_left, 7);
    EXPECT_EQ(resuming_saved_battle, 0) << "only the start right after the load keeps them";
    begin_battle_schedule();
    EXPECT_EQ(battle_deadline, 780 * TICKS_PER_MINUTE);
    EXPECT_EQ(minutes_left, 30);
}

/// A network battle whose host went inside its end: a client had passed the end minute's tick
/// (only the host tests the time there) and is then made the host. He ends at once, at the end
/// minute, as every machine told of that end shows and saves it; one made the host before the
/// end ends at it as a host does, and one past the end minute but short of a deadline a
/// capture put off waits for that deadline.
TEST_F(Schedule, APlayerMadeTheHostPastTheEndMinuteEndsAtItAtOnce) {
    static int ends_agreed = 0;
    battle_hooks.sync_battle_end = [] { ++ends_agreed; };
    battle_hooks.show_battle_report = [](int32_t mode) -> int32_t {
        if (mode == 1) ++g_reports;
        return 0;  // the report closes the battle
    };
    struct row {
        const char* what;
        int32_t made_host_at;  ///< ticks past the end minute's tick (negative: before it)
        int32_t deadline;      ///< ticks past the end minute's tick
        int32_t ends_after;    ///< ticks run after being made the host until the end; -1 none within 64
        int32_t end_clock;     ///< ticks past the end minute's tick on the report and in the save
    };
    const row rows[] = {
        {"two ticks past the end minute", 2, 0, 1, 0},
        {"the last tick of the end minute", 31, 0, 1, 0},
        {"made the host before the end", -5, 0, 5, 0},
        // As the host he would not have ended at the end minute's tick either: at the next one.
        {"short of a deadline off the minute", 20, 16, 12, 0},
        {"before a deadline put off by a capture", 3, 14 * TICKS_PER_MINUTE, -1, 0},
    };
    const int32_t end_tick = scenario_end_minute * TICKS_PER_MINUTE;
    for (const row& r : rows) {
        begin_battle_schedule();
        network_mode = 1;
        session_host = 0;
        paused = 0;
        battle_end_code = battle_end_handled = battle_ended = 0;
        battle_deadline = end_tick + r.deadline;
        game_clock = end_tick - 40;
        ends_agreed = g_reports = 0;
        // A client runs through the end minute: the time is not his to test.
        while (game_clock < end_tick + r.made_host_at) ASSERT_EQ(run_battle_tick(), 0) << r.what;
        EXPECT_EQ(g_reports, 0) << r.what;
        session_host = 1;
        g_jobs.clear();
        int32_t ran = 0;
        for (ran = 1; ran <= 64; ++ran)
            if (run_battle_tick()) break;
        if (r.ends_after < 0) {
            EXPECT_EQ(ran, 65) << r.what << ": ended before the deadline";
            EXPECT_EQ(g_reports, 0) << r.what;
            continue;
        }
        EXPECT_EQ(ran, r.ends_after) << r.what;
        EXPECT_EQ(game_clock, end_tick + r.end_clock) << r.what << ": the report's clock";
        EXPECT_EQ(g_reports, 1) << r.what;
        EXPECT_EQ(ends_agreed, 1) << r.what << ": the end is agreed with the others";
        ASSERT_FALSE(g_jobs.empty()) << r.what;
        EXPECT_EQ(g_jobs.back(), (std::pair<int32_t, int32_t>{5, end_tick + r.end_clock})) << r.what << ": the saved clock";
    }
}

/// A host whose end came after the end minute (a deadline put off by a capture) shows and
/// saves the end minute, as every machine told of its end does.
TEST_F(Schedule, ANetworkHostEndingPastTheEndMinuteShowsTheEndMinute) {
    battle_hooks.show_battle_report = [](int32_t) -> int32_t { return 0; };
    begin_battle_schedule();
    network_mode = 1;
    session_host = 1;
    paused = 0;
    battle_deadline = (scenario_end_minute + 3) * TICKS_PER_MINUTE;
    game_clock = scenario_end_minute * TICKS_PER_MINUTE - 8;
    int32_t ran = 0;
    for (ran = 1; ran <= 5 * TICKS_PER_MINUTE; ++ran)
        if (run_battle_tick()) break;
    EXPECT_EQ(ran, 3 * TICKS_PER_MINUTE + 8) << "the end waits for the deadline";
    EXPECT_EQ(game_clock, scenario_end_minute * TICKS_PER_MINUTE);
    ASSERT_FALSE(g_jobs.empty());
    EXPECT_EQ(g_jobs.back(), (std::pair<int32_t, int32_t>{5, scenario_end_minute * TICKS_PER_MINUTE}));
}

}  // namespace
