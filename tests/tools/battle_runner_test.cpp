/** @file battle_runner_test.cpp The headless battle runner: state hash, invariant checks, loading and repeatable runs on the game's data. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/battle/battle_schedule.h"
#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/campaign_state.h"
#include "game/multiplayer/game_messages_lobby.h"
#include "game/multiplayer/setup_state.h"
#include "game/model/units.h"
#include "game/model/scenario_text.h"
#include "plat/clock.h"
#include "game/battle/battle_runner.h"
#include "vorlak/core/random.h"

namespace {

/// Runs each test inside the game directory, where the data files are.
class BattleRunner : public ::testing::Test {
protected:
    // The tests open data files by bare names such as "marro01.scn", so the process has to stand
    // in the game directory. The old directory is kept first, because TearDown needs it to go
    // back.
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(MARRO_GAME_DIR), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(old_cwd_.c_str()), 0); }

    // Builds the options most tests share, with the invariant checks switched on. Tests that pass
    // 0 ticks only load the battle and never run it; -1 sets no limit, so the run goes on until
    // the battle ends.
    static runner_options scenario(const char* file, uint32_t seed, int32_t ticks) {
        runner_options o;
        o.scenario = file;
        o.seed = seed;
        o.max_ticks = ticks;
        o.check_invariants = true;
        return o;
    }
    std::string old_cwd_;
};

// Changes one field of the loaded battle at a time, expects the hash to move, then undoes the
// change and expects the old hash back. The second check also proves that the next entry starts
// from the unchanged state.
TEST_F(BattleRunner, HashSeesEveryPartOfTheState) {
    ASSERT_EQ(load_headless_battle(scenario("marro01.scn", 5, 0)), vorlak::OK);
    const uint64_t base = battle_state_hash();
    EXPECT_EQ(battle_state_hash(), base) << "the same state hashes alike";
    // The unit entries work on a slot that holds a unit, so the first used slot of side 0 is
    // looked up; slot stays -1 if there is none, and the assertion then stops the test before it
    // can serve as an index.
    int slot = -1;
    for (int s = 0; s < UNITS_PER_SIDE && slot < 0; ++s)
        if (unit_table[0][s].is_used()) slot = s;
    ASSERT_GE(slot, 0);

    // One reversible change. The lambdas capture nothing, so they convert to plain function
    // pointers, and the slot has to come in as an argument.
    struct change {
        const char* what;
        void (*apply)(int slot);
        void (*undo)(int slot);
    };
    // Several entries touch high indices, such as command 39 of side 1, where 40 is already out of
    // range, so a hash that stops short of a table's end is noticed. The owner is flipped with an
    // exclusive or, which is its own inverse: apply and undo are the same step and work for any
    // owner value.
    const change changes[] = {
        {"a unit's figure", [](int s) { ++unit_table[0][s].figure_x[3]; }, [](int s) { --unit_table[0][s].figure_x[3]; }},
        {"a unit's last byte", [](int s) { ++unit_table[0][s].prev_figure_state[15]; },
         [](int s) { --unit_table[0][s].prev_figure_state[15]; }},
        {"a command", [](int) { ++command_table[1][39].strength; }, [](int) { --command_table[1][39].strength; }},
        {"a place owner", [](int) { place_table[181].owner ^= 1; }, [](int) { place_table[181].owner ^= 1; }},
        {"a scenario line", [](int) { ++scenario_unit_list[199].reserve; }, [](int) { --scenario_unit_list[199].reserve; }},
        {"the tally", [](int) { ++battle_tally[1][3][4]; }, [](int) { --battle_tally[1][3][4]; }},
        {"the clock", [](int) { ++game_clock; }, [](int) { --game_clock; }},
        {"the deadline", [](int) { ++battle_deadline; }, [](int) { --battle_deadline; }},
        {"arrivals to come", [](int) { ++pending_arrivals[1][1]; }, [](int) { --pending_arrivals[1][1]; }},
    };
    for (const change& c : changes) {
        c.apply(slot);
        EXPECT_NE(battle_state_hash(), base) << c.what;
        c.undo(slot);
        EXPECT_EQ(battle_state_hash(), base) << c.what;
    }
    // The generator has no field to step back, so its state is read before a number is drawn and
    // given back as the seed. The last check needs that to restore the state exactly.
    const uint32_t state = vorlak::random_state();
    vorlak::random_range(0, 10);
    EXPECT_NE(battle_state_hash(), base) << "the generator's state";
    vorlak::random_seed(state);
    EXPECT_EQ(battle_state_hash(), base);
}

// Plants one fault at a time in freshly reset tables that hold a commander and an infantry unit,
// and expects the check to report that fault in words.
TEST_F(BattleRunner, InvariantChecksCatchBrokenTables) {
    // A fault gets both unit slots and uses the one it needs. message_part is only a piece of the
    // expected report, so the rest of the wording can change without breaking the test.
    struct fault {
        const char* what;
        void (*plant)(int infantry, int commander);
        const char* message_part;
    };
    // The two target faults differ in kind: 200 is no valid slot number at all, while 150 is in
    // range but holds no unit, as only two units are created. The values for command (40),
    // formation (9) and head (300) lie outside their ranges too.
    const fault faults[] = {
        {"unknown kind", [](int i, int) { unit_table[0][i].kind = 7; }, "kind 7"},
        {"negative men", [](int i, int) { unit_table[0][i].men = -1; }, "men -1"},
        {"target out of range", [](int i, int) { unit_table[0][i].target = 200; }, "target out of range"},
        {"target an empty slot", [](int i, int) { unit_table[0][i].target = 150; }, "targets empty slot"},
        {"commander with three figures",
         [](int, int c) {
             // The loop marks three figures as new, more than the check accepts for a commander,
             // though other kinds of unit may have more.
             for (int k = 0; k < 3; ++k) unit_table[0][c].figure_state[k] = FIGURE_STATE_NEW;
         },
         "figures"},
        {"commander's command out of range", [](int, int c) { unit_table[0][c].command_index = 40; }, "command 40"},
        {"far off the field", [](int i, int) { unit_table[0][i].x = 400000; }, "off the field"},
        {"formation out of range", [](int i, int) { unit_table[0][i].formation = 9; }, "formation 9"},
        {"place owner", [](int, int) { place_table[3].owner = 2; }, "owner 2"},
        {"negative tally", [](int, int) { battle_tally[1][1][2] = -5; }, "negative tally"},
        {"command head out of range", [](int, int) { command_table[0][5].head_slot = 300; }, "head 300"},
        {"scenario line side", [](int, int) { scenario_unit_list[4].side = 9; }, "side 9"},
    };
    for (const fault& f : faults) {
        reset_battle_tables();
        // Lines and places get values the check accepts, side 255 and NO_OWNER, so that the tables
        // start without a complaint and the planted fault alone can cause one.
        for (auto& e : scenario_unit_list) e.side = 255;
        for (auto& p : place_table) p.owner = NO_OWNER;
        // create_unit returns the slot in side 0's row of unit_table; plant uses both slots as
        // indices.
        const int c = create_unit(0, UNIT_COMMANDER, 10000, 10000, 30, 0x111, 0, 1);
        const int i = create_unit(0, UNIT_INFANTRY, 10000, 11000, 400, 0x111, 0, 1);
        // The tables must pass before the fault goes in. Otherwise a complaint about the setup
        // could be taken for the report of the fault, or hide it.
        ASSERT_EQ(check_battle_invariants(), "") << f.what;
        f.plant(i, c);
        const std::string broken = check_battle_invariants();
        EXPECT_NE(broken.find(f.message_part), std::string::npos) << f.what << ": " << broken;
    }
    // The tables belong to the whole process, so they are reset here rather than left as the last
    // pass of the loop made them.
    reset_battle_tables();
    for (auto& p : place_table) p.owner = NO_OWNER;
}

TEST_F(BattleRunner, HashLinesRoundTrip) {
    // The three entries cover the edges of the format: a hash with a leading zero digit, a hash of
    // zero, and a negative clock with all 64 bits of the hash set.
    const std::vector<runner_hash> hashes = {{19232, 0x0123456789abcdefull}, {19264, 0}, {-1, ~0ull}};
    const std::string text = format_hash_lines(hashes);
    // 23 characters are one whole line: five for the clock 19232, a space, sixteen hex digits and
    // the newline. The leading 0 of the hash must be printed, as the width is fixed.
    EXPECT_EQ(text.substr(0, 23), "19232 0123456789abcdef\n");
    std::vector<runner_hash> back;
    ASSERT_TRUE(parse_hash_lines(text, back));
    ASSERT_EQ(back.size(), hashes.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].clock, hashes[i].clock);
        EXPECT_EQ(back[i].hash, hashes[i].hash);
    }
    // A line with anything after the hash is refused, and so is one that does not start with a
    // clock.
    EXPECT_FALSE(parse_hash_lines("19232 12ab junk\n", back));
    EXPECT_FALSE(parse_hash_lines("no hashes here\n", back));
    // An empty text is a valid list without hashes, unlike a malformed one. The vector was filled
    // earlier, so it must come out empty rather than keep old entries.
    EXPECT_TRUE(parse_hash_lines("", back));
    EXPECT_TRUE(back.empty());
}

// A game folder whose army of side 0 is damaged: a random battle code and a scenario over it
// say why in words, and a scenario line whose id is damaged is named before the battle.
TEST_F(BattleRunner, DamagedArmiesAreRefusedInWords) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "marro-runner-damaged";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Only the two files that the test rewrites are left out of the linking. Writing through a
    // link would change the game's own file, so these are created as real files in the folder.
    for (const auto& e : std::filesystem::directory_iterator(MARRO_GAME_DIR))
        if (e.path().filename() != "obu.txt" && e.path().filename() != "marro03.scn")
            std::filesystem::create_symlink(e.path(), folder / e.path().filename());
    std::ifstream in(std::string(MARRO_GAME_DIR) + "/obu.txt", std::ios::binary);
    std::string army{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ifstream in3(std::string(MARRO_GAME_DIR) + "/marro03.scn", std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(in3), std::istreambuf_iterator<char>()};
    const size_t middle = army.find('\n', army.size() / 2) + 1;
    const int32_t line = static_cast<int32_t>(std::count(army.begin(), army.begin() + static_cast<std::ptrdiff_t>(middle), '\n')) + 1;
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // flushed and closed before the battle is loaded from it.
    std::ofstream(folder / "obu.txt", std::ios::binary) << army.substr(0, middle) + "\x1a" + army.substr(middle);
    std::ofstream(folder / "marro03.scn", std::ios::binary) << original;
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const std::string why = "obu.txt:" + std::to_string(line) + ": an end-of-text mark (byte 0x1A) in the middle of the file";
    runner_options o;
    o.code = "A1234";
    EXPECT_EQ(load_headless_battle(o), vorlak::INVALID_TEXT);
    // rfind with position 0 can match only at the very start, so this is a prefix test: the
    // refusal must begin with the file, line and reason, and may go on after them.
    EXPECT_EQ(headless_load_refusal().rfind(why, 0), 0u) << headless_load_refusal();
    o = scenario("marro03.scn", 1, 0);
    EXPECT_EQ(load_headless_battle(o), vorlak::INVALID_TEXT);
    EXPECT_EQ(headless_load_refusal().rfind(why, 0), 0u) << headless_load_refusal();

    // The army whole again, and a brigade's line with a damaged id: no number of its form, so
    // the battle is refused at that line rather than fought with another unit or without it.
    std::ofstream(folder / "obu.txt", std::ios::binary) << army;
    // The match starts at the newline before the line, so at + 1 is the "u" and at + 3 the middle
    // digit of 111. Replacing that digit gives the id 1Z1, which is no hex number.
    const size_t at = original.find("\nu111,");
    ASSERT_NE(at, std::string::npos);
    std::string damaged = original;
    damaged[at + 3] = 'Z';
    std::ofstream(folder / "marro03.scn", std::ios::binary) << damaged;
    const int32_t damaged_line = static_cast<int32_t>(std::count(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 2;
    EXPECT_EQ(load_headless_battle(o), vorlak::INVALID_TEXT);
    EXPECT_EQ(headless_load_refusal().rfind("marro03.scn:" + std::to_string(damaged_line) + ": the unit line's id \"1Z1\"", 0), 0u)
        << headless_load_refusal();
    // An id of its form that the army lacks: the battle is fought without that line, and what
    // was left out is named.
    damaged[at + 3] = 'E';
    std::ofstream(folder / "marro03.scn", std::ios::binary) << damaged;
    EXPECT_EQ(load_headless_battle(o), vorlak::OK) << headless_load_refusal();
    // The whole list is compared, so the test also fails if a second line was left out or the same
    // note was made twice.
    EXPECT_EQ(left_out_notes(), std::vector<std::string>{"marro03.scn:" + std::to_string(damaged_line) +
                                                         ": no unit of obu.txt has the id 1E1: the line and the units it "
                                                         "would bring are left out"});
    std::filesystem::remove_all(folder);
}

// One options object goes through every case, and the field of the previous case is cleared or
// replaced each time so that the next source of a battle is the one tried.
TEST_F(BattleRunner, BadBattlesAreRefusedWithTheirReason) {
    runner_options o;
    o.scenario = "marro77.scn";
    EXPECT_EQ(load_headless_battle(o), vorlak::FILE_NOT_FOUND);
    EXPECT_EQ(headless_load_refusal(), "marro77.scn: cannot be opened");
    o.scenario.clear();
    o.code = "X12";
    EXPECT_EQ(load_headless_battle(o), vorlak::INVALID_TEXT);
    EXPECT_NE(headless_load_refusal().find("X12"), std::string::npos) << headless_load_refusal();
    // With neither a scenario, a code nor a save there is nothing to fight. Any status but OK will
    // do here.
    o.code = "";
    EXPECT_NE(load_headless_battle(o), vorlak::OK);
    o.code = "A808";
    ASSERT_EQ(load_headless_battle(o), vorlak::OK);
    // A battle that loads must also wipe the refusal kept from the failed attempts before it.
    EXPECT_EQ(headless_load_refusal(), "");

    // A saved game that cannot be taken: the file and what in it was refused.
    const std::string folder = std::string(::testing::TempDir()) + "marro-runner-saves";
    std::filesystem::create_directories(folder);
    o.code.clear();
    o.load_file = folder + "/none.sav";
    EXPECT_EQ(load_headless_battle(o), vorlak::FILE_NOT_FOUND);
    EXPECT_EQ(headless_load_refusal().rfind("File Error: " + o.load_file, 0), 0u) << headless_load_refusal();
    // The file ends after these nine characters, so there is no battle behind them. The refusal
    // has to name the file and speak of its layout.
    std::ofstream(folder + "/short.sav", std::ios::binary) << "Beta 0.02";
    o.load_file = folder + "/short.sav";
    EXPECT_EQ(load_headless_battle(o), vorlak::INVALID_TEXT);
    EXPECT_NE(headless_load_refusal().find(o.load_file), std::string::npos) << headless_load_refusal();
    EXPECT_NE(headless_load_refusal().find("layout"), std::string::npos) << headless_load_refusal();

    // A save the run cannot write says where and why, apart from the tables' checks.
    o.load_file.clear();
    // The save point, tick 2, lies inside the four-tick run, so the run does reach it. Loading
    // still succeeds, as the save file is not written until then.
    o.scenario = "marro01.scn";
    o.max_ticks = 4;
    o.save_at = 2;
    o.save_file = folder;  // a folder: no file can be written there
    ASSERT_EQ(load_headless_battle(o), vorlak::OK);
    runner_result r;
    run_headless_battle(o, r);
    // The failed save must stay out of invariant_failure, or a full disk would look like a broken
    // battle. The words after the path are the system's own text for the error.
    EXPECT_EQ(r.invariant_failure, "");
    EXPECT_EQ(r.save_failure, folder + ": Is a directory");
    std::filesystem::remove_all(folder);
}

// Runs one scenario twice with seed 9 and once with seed 10. Each run loads the battle anew,
// because a run moves the global tables on and the next would otherwise start where the last one
// stopped.
TEST_F(BattleRunner, TheSameScenarioAndSeedRunIdentically) {
    runner_result first, second, other;
    ASSERT_EQ(load_headless_battle(scenario("marro02.scn", 9, 640)), vorlak::OK);
    run_headless_battle(scenario("marro02.scn", 9, 640), first);
    ASSERT_EQ(load_headless_battle(scenario("marro02.scn", 9, 640)), vorlak::OK);
    run_headless_battle(scenario("marro02.scn", 9, 640), second);
    ASSERT_EQ(load_headless_battle(scenario("marro02.scn", 10, 640)), vorlak::OK);
    run_headless_battle(scenario("marro02.scn", 10, 640), other);
    EXPECT_EQ(first.invariant_failure, "");
    // 640 ticks with a hash every 32 give 640 / 32 = 20 hashes, each taken when the clock is a
    // multiple of 32.
    ASSERT_EQ(first.hashes.size(), 20u) << "one hash every 32 ticks";
    ASSERT_EQ(second.hashes.size(), first.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); ++i) {
        EXPECT_EQ(first.hashes[i].clock % 32, 0);
        EXPECT_EQ(first.hashes[i].hash, second.hashes[i].hash) << "at clock " << first.hashes[i].clock;
    }
    EXPECT_NE(first.hashes.back().hash, other.hashes.back().hash) << "another seed, another battle";
}

// marro04 draws its armies at random: with the platform clock moved between the runs, one seed
// still gives one battle, and another seed another.
TEST_F(BattleRunner, ARandomArmyScenarioRepeatsFromItsSeed) {
    // The first two cases share a seed and differ in the clock, so equal hashes show that the
    // clock has no part in the battle. The third has the first one's clock and another seed.
    struct run_case {
        uint32_t seed;
        uint32_t clock_ms;
    } runs[] = {{21, 1000}, {21, 987654}, {22, 1000}};
    std::vector<runner_result> results;
    for (const run_case& c : runs) {
        // The clock is set before the battle is loaded, so that the loading sees the changed time
        // as well as the run.
        plat::use_manual_clock(true, c.clock_ms);
        runner_result r;
        ASSERT_EQ(load_headless_battle(scenario("marro04.scn", c.seed, 256)), vorlak::OK);
        run_headless_battle(scenario("marro04.scn", c.seed, 256), r);
        results.push_back(r);
    }
    // The manual clock is a setting of the process and would otherwise stay on for the tests that
    // follow.
    plat::use_manual_clock(false);
    ASSERT_EQ(results[0].hashes.size(), 8u);
    ASSERT_EQ(results[1].hashes.size(), results[0].hashes.size());
    for (size_t i = 0; i < results[0].hashes.size(); ++i)
        EXPECT_EQ(results[0].hashes[i].hash, results[1].hashes[i].hash) << "at clock " << results[0].hashes[i].clock;
    // The first hash, not the last, is compared: the armies themselves differ, so the battles must
    // be apart from the start. 256 / 32 gives the eight hashes expected above.
    EXPECT_NE(results[0].hashes.front().hash, results[2].hashes.front().hash) << "another seed, other armies";
}

// Runs the same battle twice, first with a limit that ends the run while the battle is still
// going, then without one until the battle itself is over.
TEST_F(BattleRunner, ARunStopsAtItsTickLimitOrAtTheEnd) {
    runner_result r;
    ASSERT_EQ(load_headless_battle(scenario("marro04.scn", 3, 100)), vorlak::OK);
    run_headless_battle(scenario("marro04.scn", 3, 100), r);
    EXPECT_EQ(r.ticks, 100);
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(battle_mode_flags & BATTLE_RUNNING);
    ASSERT_EQ(load_headless_battle(scenario("marro04.scn", 3, -1)), vorlak::OK);
    // The time left has to be taken between loading and running, since the run moves game_clock
    // on. It is a lower bound: the battle may end at the deadline or later, but not earlier.
    const int32_t length = battle_deadline - game_clock;
    run_headless_battle(scenario("marro04.scn", 3, -1), r);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.invariant_failure, "");
    EXPECT_GE(r.ticks, length) << "not before the deadline";
    EXPECT_EQ(battle_end_code, 1);
    EXPECT_FALSE(battle_mode_flags & BATTLE_RUNNING);
}

// Whatever a finished battle leaves in the process, the battle started or loaded after it
// plays as in a fresh one: marro04's end counts a score margin (which the computer's postures
// weigh) and notes its forces for a campaign (which its random armies avoid); both used to
// carry over into the next battle.
TEST_F(BattleRunner, ABattleAfterAFinishedOnePlaysAsInAFreshProcess) {
    char folder_template[] = "/tmp/marro_runner_XXXXXX";
    // mkdtemp writes the folder's real name over the X characters, which is why the template is a
    // writable array and not a string constant.
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    const std::string save = std::string(folder_template) + "/mid.sav";
    // A hash for each tick lets a difference be pinned to the very tick where it first appears.
    // The invariant checks are off, as only the hashes matter here.
    const auto every_tick = [](runner_options o) {
        o.hash_period = 1;
        o.check_invariants = false;
        return o;
    };
    const runner_options opening = every_tick(scenario("marro03.scn", 1, 64));
    runner_options saving = opening;
    // The save is written at tick 16, and the run then goes on to its 64th tick. Its hashes are
    // later compared with a run that saves nothing, so saving must not disturb the battle.
    saving.save_at = 16;
    saving.save_file = save;
    // The battle comes from the save, so the scenario name stays empty.
    runner_options loaded = every_tick(scenario("", 1, 64));
    loaded.load_file = save;
    const runner_options whole = every_tick(scenario("marro04.scn", 1, -1));
    // Uses EXPECT for the load because the ASSERT macros return without a value, which a function
    // that returns a result cannot do.
    const auto run = [](const runner_options& o) {
        runner_result r;
        EXPECT_EQ(load_headless_battle(o), vorlak::OK);
        run_headless_battle(o, r);
        return r;
    };
    // Stops at the first hash that differs, so the clock it prints is the tick where the battles
    // part. The assertion leaves only this lambda, and the other comparisons still run.
    const auto same = [](const runner_result& fresh, const runner_result& after, const char* what) {
        ASSERT_EQ(after.hashes.size(), fresh.hashes.size()) << what;
        for (size_t i = 0; i < fresh.hashes.size(); ++i)
            ASSERT_EQ(after.hashes[i].hash, fresh.hashes[i].hash) << what << " at clock " << fresh.hashes[i].clock;
    };

    // The order matters. The two reference runs must come before the first battle that is fought
    // to its end, and the saving run must come before the loading one, which needs its file.
    const runner_result opening_fresh = run(saving);
    ASSERT_EQ(opening_fresh.hashes.size(), 64u);
    const runner_result loaded_fresh = run(loaded);
    ASSERT_EQ(loaded_fresh.hashes.size(), 64u);
    const runner_result first_whole = run(whole);
    ASSERT_TRUE(first_whole.ended);
    same(opening_fresh, run(opening), "marro03 after a finished battle");
    same(loaded_fresh, run(loaded), "a saved battle loaded after a finished battle");
    const runner_result second_whole = run(whole);
    EXPECT_TRUE(second_whole.ended);
    same(first_whole, second_whole, "marro04 after itself");
    // rmdir removes only an empty folder, so the save has to go first.
    std::remove(save.c_str());
    rmdir(folder_template);
}

// A network battle the lobby chose at random is the lobby's seed on every machine, whatever
// battle this machine fought before it in the sitting.
TEST_F(BattleRunner, ALobbysRandomBattleIsTheSameAfterAnEarlierBattle) {
    lobby_setup choice;
    choice.scenario = 0;
    choice.random_kind = 1;
    choice.random_seed = 12345;
    // Without this, forces noted by a test that ran earlier could already shape the reference
    // battle.
    clear_campaign_lists();
    ASSERT_EQ(load_lobby_choice(choice), 1);
    const uint64_t fresh = battle_state_hash();
    // What an earlier battle's end notes: its forces (here this battle's own lines) and its
    // objective places.
    int32_t noted[2] = {0, 0};
    // Notes up to 32 units for each side, keeping the low 12 bits of the id, so 0x1111 is noted as
    // 0x111. Lines whose side is not 0 or 1 are passed over.
    for (const scenario_unit_entry& e : scenario_unit_list)
        if (e.initial_side < 2 && noted[e.initial_side] < 32)
            used_forces[e.initial_side][noted[e.initial_side]++] = e.id & 0xFFF;
    // If a side had nothing noted, the second load would have nothing to ignore and the test would
    // prove nothing.
    ASSERT_GT(noted[0], 0);
    ASSERT_GT(noted[1], 0);
    for (int32_t i = 0; i < 8; ++i) used_objectives[i] = i;
    ASSERT_EQ(load_lobby_choice(choice), 1);
    // The lists are now filled with the very units of this battle. Had the draw avoided them,
    // other armies would come out and the hash would change.
    EXPECT_EQ(battle_state_hash(), fresh);
    // Clears one flag bit and keeps the others, since the flags outlive the test.
    battle_mode_flags &= ~8;
}

}  // namespace
