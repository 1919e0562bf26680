/** @file random_battle_test.cpp Random battles on our own battlefield and armies: repeatable, kinds kept,
 * bounded, rebuilt from their codes. */
#include "game/model/random_battle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_code.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/order_of_battle.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "vorlak/core/random.h"

namespace {

/// Everything a generation leaves for the battle, as bytes and values to compare.
struct battle_snapshot {
    // The whole list is held as raw bytes, so a difference in an entry marked empty also makes two
    // snapshots unequal.
    std::vector<uint8_t> lines;
    std::vector<int> places;  // value, owner, initial owner of every place
    int start_minute, end_minute, start_day, kind;
    uint32_t axis;
    std::string title, code;

    // The defaulted comparison covers every member, so a field added here takes part in all the
    // tests below once snapshot() fills it.
    bool operator==(const battle_snapshot&) const = default;
};

// Copies the globals by value. Take the snapshot before the next generation, which overwrites
// those same globals.
battle_snapshot snapshot() {
    battle_snapshot s;
    const auto* bytes = reinterpret_cast<const uint8_t*>(scenario_unit_list);
    s.lines.assign(bytes, bytes + sizeof scenario_unit_list);
    for (const place_record& p : place_table) {
        s.places.push_back(p.value);
        s.places.push_back(p.owner);
        s.places.push_back(p.initial_owner);
    }
    s.start_minute = scenario_start_minute;
    s.end_minute = scenario_end_minute;
    s.start_day = scenario_start_day;
    s.kind = random_battle_kind;
    s.axis = battle_axis;
    // Turning the title into a string stops at its terminator, so leftover characters behind it do
    // not count, unlike the raw bytes of the unit list.
    s.title = scenario_title;
    s.code = variant_name;
    return s;
}

class RandomBattleTest : public ::testing::Test {
protected:
    // The order matters: the globals are saved before anything writes to them, then the directory
    // changes, then the flags are reset and the files are read. Even a skipped test has its
    // globals put back, because googletest still runs TearDown.
    void SetUp() override {
        // A generation fills the tables the next battle reads; each test gets them back as it found them.
        keep(scenario_unit_list);
        keep(pending_arrivals);
        keep(place_table);
        keep(used_objectives);
        keep(used_forces);
        keep(network_mode);
        keep(battle_mode_flags);
        keep(interface_prefs);
        keep(scenario_start_minute);
        keep(scenario_start_day);
        keep(scenario_end_minute);
        keep(scenario_variant);
        keep(scenario_title);
        keep(variant_name);
        keep(random_battle_type);
        keep(random_battle_kind);
        keep(battle_axis);
        keep(last_random_battle);
        const std::filesystem::path game = MARRO_GAME_DIR;
        if (!std::filesystem::exists(game / "obu.txt") || !std::filesystem::exists(game / "names.txt") ||
            !std::filesystem::exists(game / "newelevs.txt")) {
            // Skipping returns from SetUp at once. moved_ is still false then, so TearDown leaves
            // the current directory alone.
            GTEST_SKIP() << "no game data in " << game;
        }
        // The old directory must be read before the change. The army files are opened by bare
        // name, so both the loads below and the generations in the tests depend on the current
        // directory.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(game);
        moved_ = true;
        network_mode = 0;
        battle_mode_flags = 0;
        interface_prefs = 0;
        // Entries hold place indices, and -1 is the index of no place, so every place starts as
        // not yet fought over.
        for (int32_t& u : used_objectives) u = -1;
        for (auto& side : used_forces)
            for (int32_t& f : side) f = -1;
        ASSERT_EQ(read_map_data(), vorlak::OK);
        // The index into armies_ is the side number used in the unit list: 0 for the Union file, 1
        // for the Confederate one. record_of relies on this.
        ASSERT_EQ(load_oob(UNION_OOB_FILE, armies_[0]), vorlak::OK);
        ASSERT_EQ(load_oob(CONFEDERATE_OOB_FILE, armies_[1]), vorlak::OK);
    }
    // Undoes the saves in reverse order, so if a global were kept twice the oldest bytes would be
    // written last and win.
    void TearDown() override {
        if (moved_) std::filesystem::current_path(previous_);
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)();
    }

    /// Remembers a global's bytes now and writes them back at the end of the test.
    template <typename T>
    void keep(T& global) {
        // Copying bytes out and back is only valid for trivially copyable types; a global holding
        // a std::string, for example, is refused when compiling.
        static_assert(std::is_trivially_copyable_v<T>);
        std::vector<uint8_t> was(sizeof global);
        std::memcpy(was.data(), &global, sizeof global);
        // The global is captured by reference and its bytes by value, so the closure owns its copy
        // but needs the global to outlive the test.
        kept_.push_back([&global, was] { std::memcpy(&global, was.data(), sizeof global); });
    }

    // Leaves everything open except type and seed: -1 for the kinds, both forces, the place and
    // the directions, size 2 for both sides, and armies filled from entry 0. Tests that narrow one
    // of these call generate_random_battle themselves.
    static vorlak::result make(int type, int seed) {
        return generate_random_battle(type, seed, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0);
    }

    /// The record a line's id names: the first with the id, or for bits 12 and up the
    /// ((id >> 12) - 10)th with its low 12 bits. Null when the order of battle has none.
    const oob_record* record_of(int side, int32_t id) const {
        const int32_t low = id & 0xFFF;
        // For id 0x111 the upper part is 0, so the first match is wanted. For 0xB111 it is 11 - 10
        // = 1, so one match is passed over and the second returned. Upper parts 1 to 9 give a
        // negative count that never reaches zero, hence null.
        int32_t wanted = id >> 12 ? (id >> 12) - 10 : 0;
        for (const oob_record& r : armies_[side]) {
            if ((r.id & 0xFFF) != low) continue;
            // The count is tested before it is lowered, and only on records whose low 12 bits
            // match, so other records do not use it up.
            if (wanted-- == 0) return &r;
        }
        return nullptr;
    }

    /// Checks what every generated battle must satisfy; the number of brigades on the
    /// field at the start per side is returned through `at_start`.
    void check_battle(int type, int seed, int at_start[2]) const {
        // Cleared before any check, because an ASSERT below leaves this function early and the
        // caller reads both numbers afterwards.
        at_start[0] = at_start[1] = 0;
        int objectives = 0;
        for (const place_record& p : place_table) {
            // A place is an objective only while its value is positive. The box for objectives is
            // narrower than the one for units further down: x starts at 3328 here but at 768
            // there.
            if (p.value <= 0) continue;
            ++objectives;
            EXPECT_GE(p.x, 3328) << "seed " << seed;
            EXPECT_GE(p.y, 4352) << "seed " << seed;
            EXPECT_LE(p.x, 31488) << "seed " << seed;
            EXPECT_LE(p.y, 46336) << "seed " << seed;
        }
        EXPECT_GE(objectives, 1);
        EXPECT_LE(objectives, 3);
        EXPECT_GE(random_battle_kind, 0);
        EXPECT_LE(random_battle_kind, 4);
        EXPECT_GT(scenario_end_minute, scenario_start_minute);
        for (const scenario_unit_entry& e : scenario_unit_list) {
            // Side 255 marks an empty entry. It is passed over rather than taken as the end, so
            // lines after a gap are checked too.
            if (e.side == 255) continue;
            // Has to be fatal: the side indexes armies_, which has two elements. The null check
            // below is fatal for the same kind of reason, as the record is dereferenced after it.
            ASSERT_LE(e.side, 1);
            const oob_record* r = record_of(e.side, e.id);
            ASSERT_NE(r, nullptr) << "type " << type << " seed " << seed << " id " << std::hex << e.id;
            EXPECT_GE(e.x, 768);
            EXPECT_LE(e.x, 33536);
            EXPECT_GE(e.y, 768);
            EXPECT_LE(e.y, 49408);
            EXPECT_GE(e.arrival_minute, scenario_start_minute);
            EXPECT_LE(e.arrival_minute, scenario_end_minute);
            // Only records of kind 0 whose id has a nonzero last hex digit count: 0x111 does,
            // 0x110 does not. A unit arriving even one minute after the start is a reinforcement
            // and is left out.
            if (r->kind == 0 && (e.id & 0xF) != 0 && e.arrival_minute == scenario_start_minute)
                ++at_start[e.side];
        }
    }

    /// What the kind promises about the objectives and the armies.
    void check_kind(int type, int seed) const {
        // This refers to the report of the latest generation, so the check has to run before
        // another battle is made.
        const random_battle_report& r = last_random_battle;
        int neutral = 0;
        for (int32_t o : r.objectives) {
            const place_record& p = place_table[o];
            // At the start no place has changed hands yet, so both owners must agree.
            EXPECT_EQ(p.initial_owner, p.owner);
            neutral += p.owner == NO_OWNER ? 1 : 0;
        }
        // This holds in one direction only: objectives closer together than 3840 force this kind,
        // but the kind may also come with a wider spread.
        if (r.spread < 3840) {
            EXPECT_EQ(random_battle_kind, RANDOM_KIND_MEETING2) << "seed " << seed;
            EXPECT_GE(neutral, 2) << "seed " << seed;
        }
        if (random_battle_kind == RANDOM_KIND_MEETING2) {
            EXPECT_EQ(r.balance, 8);
        }
        // The range of 6 to 8 is tied to both the type and a balance of 8; other combinations are
        // not checked here.
        if (type == 3 && r.balance == 8) {
            EXPECT_GE(r.army_size, 6) << "seed " << seed;
            EXPECT_LE(r.army_size, 8) << "seed " << seed;
        }
        // The defender holds its key ground; in a meeting nobody holds the far ends.
        if (random_battle_kind == RANDOM_KIND_U_DEFEND || random_battle_kind == RANDOM_KIND_C_DEFEND) {
            bool holds = false;
            // The kind doubles as a side number: kind 0 has side 0 defending and kind 1 has side
            // 1, so it can be compared with the owner directly. One held objective is enough.
            for (int32_t o : r.objectives) holds = holds || place_table[o].owner == random_battle_kind;
            EXPECT_TRUE(holds) << "seed " << seed;
        }
        // Side 1 takes the brigades its army size allows (released ones do not count).
        int side1 = 0;
        for (const scenario_unit_entry& e : scenario_unit_list) {
            if (e.side != 1 || (e.flags & 0x20000)) continue;
            // A line without a record is passed over here without a failure, since check_battle
            // already fails on it.
            const oob_record* rec = record_of(1, e.id);
            if (rec && rec->kind == 0 && (e.id & 0xF) != 0) ++side1;
        }
        // An upper limit only: a side that found fewer brigades than its size allows still passes.
        EXPECT_LE(side1, r.army_size) << "seed " << seed;
    }

    // Meaningful only while moved_ is true.
    std::filesystem::path previous_;
    // One restoring closure for each saved global, in the order of the keep() calls.
    std::vector<std::function<void()>> kept_;
    bool moved_ = false;
    // The test's own copy of both orders of battle, by side, used to look up the ids in the
    // generated list.
    std::vector<oob_record> armies_[2];
};

// The second generation starts from the tables the first one filled, so the equality also shows
// that leftovers of an earlier battle do not leak into the next.
TEST_F(RandomBattleTest, TheSameTypeAndSeedGiveTheSameBattle) {
    for (int type = 0; type < 4; ++type) {
        for (int seed : {0, 12345, 999999}) {
            ASSERT_EQ(make(type, seed), vorlak::OK);
            const battle_snapshot first = snapshot();
            // Unrelated luck in between must not matter.
            vorlak::random_seed(777);
            ASSERT_EQ(make(type, seed), vorlak::OK);
            EXPECT_TRUE(snapshot() == first) << "type " << type << " seed " << seed;
            EXPECT_EQ(battle_seed, seed);
            EXPECT_EQ(random_battle_type, type);
            // SetUp cleared these flags, so the bit can only come from a generation.
            EXPECT_NE(battle_mode_flags & 8, 0);
        }
    }
}

TEST_F(RandomBattleTest, DifferentSeedsGiveDifferentBattles) {
    ASSERT_EQ(make(1, 100), vorlak::OK);
    const battle_snapshot a = snapshot();
    ASSERT_EQ(make(1, 101), vorlak::OK);
    EXPECT_FALSE(snapshot() == a);
}

// With RANDOM_NEW_SEED the test does not know the seed in advance, so the code text is its only
// way back to the battle.
TEST_F(RandomBattleTest, ABattleCodeRebuildsItsBattleExactly) {
    for (int type = 0; type < 4; ++type) {
        ASSERT_EQ(make(type, RANDOM_NEW_SEED), vorlak::OK);
        const battle_snapshot made = snapshot();
        // Starting at -1, which is no valid type, means a parse that reports success without
        // writing the type is caught below.
        int32_t code_type = -1;
        int32_t code_seed = -1;
        // The text must be parsed before the next make(), which writes variant_name again.
        ASSERT_EQ(parse_battle_code(variant_name, code_type, code_seed), vorlak::OK) << variant_name;
        EXPECT_EQ(code_type, type);
        ASSERT_EQ(make(code_type, code_seed), vorlak::OK);
        EXPECT_TRUE(snapshot() == made) << variant_name;
    }
}

TEST_F(RandomBattleTest, ARequestedKindIsNeverReplacedAndItsCodeRebuildsIt) {
    struct request {
        int32_t seed;
        int kinds;  // accepted kinds as a mask
    };
    // Kinds are bits, so a meeting accepts kinds 2 and 3, mask 4 + 8 = 12. If kind 3 comes out, 1
    // << 3 = 8 and 8 & 12 is nonzero; kind 4 would give 16 & 12 = 0 and fail.
    for (const request r :
         {request{RANDOM_REQUEST_MEETING, (1 << 2) | (1 << 3)}, request{RANDOM_REQUEST_U_DEFEND, 1 << 0},
          request{RANDOM_REQUEST_C_DEFEND, 1 << 1}}) {
        for (int type = 0; type < 4; ++type) {
            ASSERT_EQ(make(type, r.seed), vorlak::OK) << "type " << type << " request " << r.seed;
            EXPECT_NE((1 << random_battle_kind) & r.kinds, 0) << "type " << type << " request " << r.seed;
            const battle_snapshot made = snapshot();
            int32_t t = 0;
            int32_t s = 0;
            ASSERT_EQ(parse_battle_code(variant_name, t, s), vorlak::OK) << variant_name;
            // The rebuild passes only what the code holds, not the request, so the code must lead
            // to the same kind by itself.
            ASSERT_EQ(make(t, s), vorlak::OK);
            EXPECT_TRUE(snapshot() == made) << variant_name;
        }
    }
}

TEST_F(RandomBattleTest, FiveHundredSeedsOfEveryTypeEndWithinBoundedAttempts) {
    for (int type = 0; type < 4; ++type) {
        int64_t attempts = 0;
        int worst = 0;
        int worst_seed = 0;
        const auto began = std::chrono::steady_clock::now();
        double slowest_ms = 0;
        for (int seed = 0; seed < 500; ++seed) {
            // Spreads the seeds over the range instead of taking neighbours: 0, 1999, 3998 and so
            // on. The largest product is 499 * 1999 = 997501, far from overflowing an int.
            const int32_t s = seed * 1999 % RANDOM_SEED_LIMIT;
            const auto one = std::chrono::steady_clock::now();
            ASSERT_EQ(make(type, s), vorlak::OK) << "type " << type << " seed " << s;
            slowest_ms = std::max(
                slowest_ms,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - one).count());
            // A battle that succeeds stays within the limit. A run that gives up reports one more
            // than the limit, as a later test shows.
            ASSERT_LE(last_random_battle.attempts, RANDOM_MAX_ATTEMPTS);
            attempts += last_random_battle.attempts;
            // The strict comparison keeps the first seed that reached the worst count.
            if (last_random_battle.attempts > worst) {
                worst = last_random_battle.attempts;
                worst_seed = s;
            }
            // Left without values because check_battle clears both before its first check.
            int at_start[2];
            check_battle(type, s, at_start);
            // The least number of brigades on the field grows with the type: type 0 needs at least
            // 1 a side, type 3 at least 4.
            EXPECT_GT(at_start[0], type) << "type " << type << " seed " << s;
            EXPECT_GT(at_start[1], type) << "type " << type << " seed " << s;
            check_kind(type, s);
            // An ASSERT inside a helper leaves only the helper, so the loop has to look for the
            // failure itself; otherwise one fault would be reported for hundreds of seeds.
            if (HasFatalFailure()) return;
        }
        // This total includes the checks after each battle, while the slowest time covers the
        // generation alone, so the two figures are not measured alike.
        const double total_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        std::printf(
            "random battles of type %d: mean %.1f attempts, worst %d (seed %d), %.1f ms a battle, slowest "
            "%.1f ms\n",
            type, attempts / 500.0, worst, worst_seed, total_ms / 500, slowest_ms);
        // The type is part of the key because recording a property under the same key again
        // replaces the earlier value.
        RecordProperty("type_" + std::to_string(type) + "_mean_attempts", std::to_string(attempts / 500.0));
        RecordProperty("type_" + std::to_string(type) + "_worst_attempts", worst);
    }
}

// Distinct codes give distinct battles: neighbouring codes, codes 3 x 65536 apart (which seed
// the generator's 16 used bits alike and agree in every remainder the armies use) and codes
// spread over the range, among them codes whose first tries fail (whose later tries must not
// run into the tries of other codes).
TEST_F(RandomBattleTest, DistinctCodesGiveDistinctBattles) {
    // The three families do not overlap: 1000 to 1099, 197608 to 197707, and 500000 to 994901 in
    // steps of 4999. That is why exactly 300 codes are expected in the set.
    std::set<int32_t> codes;
    for (int32_t i = 0; i < 100; ++i) {
        codes.insert(1000 + i);
        codes.insert(1000 + i + 3 * 65536);
        codes.insert(500000 + i * 4999);
    }
    ASSERT_EQ(codes.size(), 300u);
    // The limit of 298 lets at most two of the 300 codes repeat the battle of another code before
    // the test fails.
    struct type_case {
        int type;
        size_t at_least;
    } cases[] = {{0, 298}, {1, 298}, {2, 298}, {3, 298}};
    for (const type_case& c : cases) {
        std::set<std::string> battles;
        for (int32_t code : codes) {
            ASSERT_EQ(make(c.type, code), vorlak::OK) << "type " << c.type << " code " << code;
            battle_snapshot b = snapshot();
            b.code.clear();  // the code text differs by construction; the battle must too
            // The list's bytes may contain zeros, which std::string keeps when built from a range.
            // The block has the same length for every battle, so the numbers appended after it
            // always begin at the same position.
            std::string key(b.lines.begin(), b.lines.end());
            // The separator keeps different number sequences apart: without it, 1 then 23 would
            // read the same as 12 then 3.
            for (int v : b.places) key += std::to_string(v) + ",";
            key += std::to_string(b.start_minute) + "," + std::to_string(b.end_minute) + "," +
                   std::to_string(b.start_day) + "," + std::to_string(b.kind) + "," + std::to_string(b.axis) + b.title;
            battles.insert(key);
        }
        EXPECT_GE(battles.size(), c.at_least) << "type " << c.type;
    }
}

TEST_F(RandomBattleTest, AGivenPlaceIsAlwaysAnObjective) {
    const int32_t place = 3;  // Harrick's Hill
    // An x of -1 marks a table row that holds no place, so this guards the test's own choice of
    // index.
    ASSERT_NE(place_table[place].x, -1);
    for (int32_t seed : {1, 2, 3, 4, 5}) {
        ASSERT_EQ(generate_random_battle(1, seed, -1, -1, 2, -1, 2, place, -1, 0, 0, 0, 0), vorlak::OK);
        EXPECT_GE(place_table[place].value, 2) << seed;
    }
}

TEST_F(RandomBattleTest, AScenarioArmyFillsFromItsFirstEntryAndKeepsTheStart) {
    // Values set by hand before the call, so that an army generation that touched the start or the
    // title would show in the checks below.
    scenario_start_minute = 9 * 60;
    scenario_start_day = 2;
    std::strcpy(scenario_title, "Kept title");
    scenario_unit_list[0].side = 0;
    scenario_unit_list[0].id = 0x111;
    random_army_request request{};
    request.type = 1;
    request.kind_mask = -1;
    request.place = -1;
    request.direction_mask = -1;
    request.force[0] = request.force[1] = -1;
    request.size[0] = request.size[1] = 2;
    // Filling begins at entry 1, which leaves entry 0, written above, to the scenario.
    request.first_entry = 1;
    ASSERT_EQ(generate_random_army(request), 0);
    EXPECT_EQ(scenario_unit_list[0].id, 0x111);  // the scenario's own line stands
    EXPECT_NE(scenario_unit_list[1].side, 255);
    EXPECT_STREQ(scenario_title, "Kept title");
    EXPECT_EQ(scenario_start_minute, 9 * 60);
    EXPECT_EQ(scenario_start_day, 2);

    // Each refusal spoils one field and puts it back before the next, so every nonzero result has
    // a single cause.
    request.type = 4;
    EXPECT_NE(generate_random_army(request), 0);
    request.type = 1;
    request.size[0] = -1;
    EXPECT_NE(generate_random_army(request), 0);
    request.size[0] = 2;
    request.force[1] = 0x10000;
    EXPECT_NE(generate_random_army(request), 0);
}

TEST_F(RandomBattleTest, ArgumentsOutOfRangeAreRefused) {
    struct row {
        int type, seed, force0, size0, place, kinds, directions, first;
    };
    // Each row departs from the accepted set 0, 5, -1, 2, -1, -1, -1, 0 in exactly one column, so
    // a row that is not refused points at the check for that column. A mask of 0 for kinds or
    // directions accepts nothing and is refused too.
    const row rows[] = {
        {-1, 5, -1, 2, -1, -1, -1, 0},    {4, 5, -1, 2, -1, -1, -1, 0},
        {0, -5, -1, 2, -1, -1, -1, 0},    {0, RANDOM_SEED_LIMIT, -1, 2, -1, -1, -1, 0},
        {0, 5, 0x1000, 2, -1, -1, -1, 0}, {0, 5, -1, 11, -1, -1, -1, 0},
        {0, 5, -1, 2, 182, -1, -1, 0},    {0, 5, -1, 2, -1, 0, -1, 0},
        {0, 5, -1, 2, -1, -1, 0, 0},      {0, 5, -1, 2, -1, -1, -1, 200},
    };
    for (const row& r : rows) {
        // The columns are not in the order of the call: the kinds come third here, ahead of force
        // and size.
        EXPECT_EQ(generate_random_battle(r.type, r.seed, r.kinds, r.force0, r.size0, -1, 2, r.place,
                                         r.directions, 0, 0, 0, r.first),
                  vorlak::INVALID_PARAM)
            << r.type << " " << r.seed << " " << r.force0 << " " << r.size0 << " " << r.place;
    }
}

TEST_F(RandomBattleTest, AKindThatCanNeverComeOutIsRefused) {
    // Side 0 must defend, yet only kind C-defend is accepted.
    EXPECT_EQ(generate_random_battle(0, RANDOM_REQUEST_U_DEFEND, 1 << 1, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0),
              vorlak::INVALID_PARAM);
    // Mask 0x13 accepts kinds 0, 1 and 4, while a meeting comes out as 2 or 3, mask 0xC. 0x13 &
    // 0xC is 0, so the request is refused before any attempt could succeed.
    EXPECT_EQ(generate_random_battle(0, RANDOM_REQUEST_MEETING, 0x13, -1, 2, -1, 2, -1, -1, 0, 0, 0, 0),
              vorlak::INVALID_PARAM);
}

TEST_F(RandomBattleTest, ObjectivesThatCanNeverBeDrawnGiveUpAfterTheBoundedAttempts) {
    // Every place but two was fought over already: no three objectives can be found.
    int free_places = 0;
    int used = 0;
    // The first two real places stay free, up to eight more are listed as already used, and the
    // rest are struck from the table. More than two places thus remain on the map, so the
    // generator has to try and fail rather than stop at the simpler check in the next test.
    for (int32_t i = 0; i < PLACE_COUNT; ++i) {
        if (place_table[i].x == -1) continue;
        if (free_places < 2) {
            ++free_places;
        } else if (used < 8) {
            used_objectives[used++] = i;
        } else {
            place_table[i].x = -1;
        }
    }
    EXPECT_EQ(make(0, 5), vorlak::OUT_OF_RESOURCES);
    // The counter stands one past the limit once every attempt has failed.
    EXPECT_EQ(last_random_battle.attempts, RANDOM_MAX_ATTEMPTS + 1);
    // A failed generation leaves no half-built army behind: all the entries are empty.
    for (const scenario_unit_entry& e : scenario_unit_list) EXPECT_EQ(e.side, 255);
}

TEST_F(RandomBattleTest, FewerThanThreePlacesToFightForIsAFailureNotAHang) {
    int kept = 0;
    for (place_record& p : place_table) {
        // The same box that check_battle demands of objectives. Two places inside it survive, one
        // short of the three a battle needs.
        if (p.x != -1 && p.x >= 3328 && p.y >= 4352 && p.x <= 31488 && p.y <= 46336 && kept < 2) {
            ++kept;
            continue;
        }
        p.x = -1;
    }
    // Cleared first so that the text compared below can only come from this call.
    clear_data_error();
    EXPECT_EQ(make(0, 5), vorlak::OUT_OF_RESOURCES);
    EXPECT_EQ(last_data_error(), "no random battle could be made: fewer than three places to fight for");
}

TEST_F(RandomBattleTest, ArmiesThatCannotFitTheListAreAFailureNotAHang) {
    // The lines before the armies' first entry are a scenario's own and stay as they are: start with none.
    clear_scenario_unit_list();
    // Filling from the last two entries leaves room for two lines, too few for the armies of type
    // 3, so every attempt fails.
    const vorlak::result r =
        generate_random_battle(3, 5, -1, -1, 2, -1, 2, -1, -1, 0, 0, 0, SCENARIO_ENTRY_COUNT - 2);
    EXPECT_EQ(r, vorlak::OUT_OF_RESOURCES);
    for (const scenario_unit_entry& e : scenario_unit_list) EXPECT_EQ(e.side, 255);
    // The reason reaches whoever asked for the battle, in words.
    EXPECT_EQ(last_data_error().rfind("no random battle could be made: no battle within the attempts (", 0), 0u)
        << last_data_error();
    // The message must name both army files, so that the reader knows where to look.
    EXPECT_NE(last_data_error().find("obu.txt and obc.txt"), std::string::npos) << last_data_error();
}

// A battle code builds its armies from the whole of both files: an army cut at a line end, or
// with a unit line turned into a comment, is told with its file, not made into another battle.
TEST_F(RandomBattleTest, ACutArmyFileIsToldNotMadeIntoAnotherBattle) {
    // Binary mode keeps any carriage return as part of its line. Each line gets its newline back,
    // even a last one that had none in the file.
    auto lines_of = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
        return lines;
    };
    // Both files are read while the current directory is still the game's; the loop below moves
    // away from it.
    const std::vector<std::string> union_lines = lines_of(UNION_OOB_FILE);
    const std::vector<std::string> confederate_lines = lines_of(CONFEDERATE_OOB_FILE);
    // Makes sure that keeping 200 lines really cuts the file.
    ASSERT_GT(union_lines.size(), 200u);
    auto join = [](const std::vector<std::string>& lines, size_t count, size_t commented) {
        std::string text;
        // A leading star turns the line into a comment. The position counts from 0, so 40 marks
        // the 41st line; SIZE_MAX as the position matches no line, and as the count it keeps them
        // all.
        for (size_t i = 0; i < count && i < lines.size(); ++i) text += (i == commented ? "*" : "") + lines[i];
        return text;
    };
    const size_t none = SIZE_MAX;
    const struct {
        const char* what;
        std::string union_text, confederate_text;
        const char* error;  ///< how the refusal begins ("" for a battle)
    } cases[] = {
        {"both whole", join(union_lines, SIZE_MAX, none), join(confederate_lines, SIZE_MAX, none), ""},
        {"the Union's cut after 200 lines", join(union_lines, 200, none), join(confederate_lines, SIZE_MAX, none),
         "obu.txt:200: the file says it holds "},
        {"the Confederates' last line lost", join(union_lines, SIZE_MAX, none),
         join(confederate_lines, confederate_lines.size() - 1, none), "obc.txt:"},
        {"a Union regiment made a comment", join(union_lines, SIZE_MAX, 40), join(confederate_lines, SIZE_MAX, none),
         "obu.txt:"},
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "marro_model_cut_oob";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Steps out of the folder of the previous case first, since some systems refuse to delete
        // the current directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the generation reads it.
        std::ofstream(folder / UNION_OOB_FILE, std::ios::binary) << c.union_text;
        std::ofstream(folder / CONFEDERATE_OOB_FILE, std::ios::binary) << c.confederate_text;
        std::filesystem::current_path(folder);
        clear_data_error();
        // The first case leaves a whole battle in the list. Without this, the check for empty
        // entries could be looking at its lines.
        clear_scenario_unit_list();
        const vorlak::result r = make(1, 5);
        if (*c.error == 0) {
            EXPECT_EQ(r, vorlak::OK) << last_data_error();
            continue;
        }
        EXPECT_EQ(r, vorlak::INVALID_TEXT);
        // rfind with position 0 can only match at the very start, so this asks whether the message
        // begins with the expected text.
        EXPECT_EQ(last_data_error().rfind(c.error, 0), 0u) << last_data_error();
        EXPECT_NE(last_data_error().find("unit lines but"), std::string::npos) << last_data_error();
        for (const scenario_unit_entry& e : scenario_unit_list) EXPECT_EQ(e.side, 255);
    }
    // Leaves the folder before deleting it, as at the top of the loop.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder);
}

// The armies loaded in SetUp do not help here: a generation opens the files anew from the current
// directory, which is empty. TearDown moves back out of it.
TEST_F(RandomBattleTest, MissingOrdersOfBattleAreReported) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "marro_model_e_no_oob";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    EXPECT_EQ(make(0, 5), vorlak::FILE_NOT_FOUND);
}

}  // namespace
