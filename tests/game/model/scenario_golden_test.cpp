/** @file scenario_golden_test.cpp Our own battlefield and scenarios, loaded and deployed from the game directory. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/deploy.h"
#include "game/model/map_files.h"
#include "game/model/order_of_battle.h"
#include "game/model/scenario.h"
#include "game/model/scenario_reader.h"
#include "game/model/scenario_text.h"
#include "game/model/terrain.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "game/model/random_battle.h"
#include "scenario_globals.h"
#include "vorlak/core/language.h"
#include "vorlak/core/random.h"

namespace {


// Loads the shipped data files from the game directory itself, and skips where they are absent.
// SetUp moves the process into that directory, since the loaders are given bare file names, and
// resets the globals and battle tables that the loaders fill; TearDown moves back. The tests call
// read_map_data first and then look for their results in those shared globals. One pins a scenario
// field by field, one cuts each counted file short by a line, and one deploys the scenarios' units
// at four levels.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path game = MARRO_GAME_DIR;
        // Two files stand for the whole set. The skip returns from SetUp before anything has
        // changed; GoogleTest then passes over the test body but still runs TearDown.
        if (!std::filesystem::exists(game / "marro00.scn") || !std::filesystem::exists(game / "newelevs.txt"))
            GTEST_SKIP() << "no game data in " << game;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(game);
        moved_ = true;
        // The seed decides the random draws of the load: the arrival at minute 606 in the golden
        // table holds for 2024 and for the present order of draws in the reader.
        reset_scenario_globals(2024);
        elapsed_minutes = 0;
        reset_battle_tables();
    }
    void TearDown() override {
        // After a skip previous_ was never filled, so moved_ keeps TearDown from changing to an
        // empty path.
        if (moved_) std::filesystem::current_path(previous_);
        reset_battle_tables();
    }
    std::filesystem::path previous_;
    bool moved_ = false;
};

// What one entry of scenario_unit_list must hold after the load. Positions are map units, arrival
// is a minute of the day (570 is 9:30), and order 255 means that the line gives none.
struct golden_line {
    uint8_t side;
    int32_t id;
    int32_t x, y;
    uint8_t formation, facing, strength;
    int32_t arrival;
    uint8_t order;
    int32_t dest_x, dest_y;
};

TEST_F(GameDataTest, GoldenLoadOfTheSkirmishAtSorrelHill) {
    ASSERT_EQ(read_map_data(), vorlak::OK) << last_data_error();
    // This reader answers 1 for success and 0 for failure, unlike the calls that return a
    // vorlak::result.
    ASSERT_EQ(read_scenario_by_number(0, 0), 1) << last_data_error();

    EXPECT_STREQ(scenario_title, "Skirmish at Sorrel Hill");
    EXPECT_STREQ(scenario_briefing[0], "Two Union brigades hold Sorrel Hill west of the Marrow Run.");
    EXPECT_STREQ(variant_name, "First shots");
    EXPECT_EQ(scenario_icon, 0);
    EXPECT_EQ(scenario_icon_place, 15);  // P
    EXPECT_EQ(scenario_tag, 0);
    EXPECT_EQ(scenario_start_minute, 9 * 60 + 30);
    EXPECT_EQ(scenario_start_day, 1);
    EXPECT_EQ(scenario_start_month, 9);
    EXPECT_EQ(scenario_start_year, 1858);
    EXPECT_EQ(scenario_end_minute, 11 * 60 + 30);
    EXPECT_EQ(battle_day.hour, 9);
    EXPECT_EQ(scenario_number, 0);
    EXPECT_EQ(scenario_variant_count, 1);
    EXPECT_EQ(scenario_variant, 0);
    EXPECT_EQ(variant_level, 0);
    EXPECT_EQ(view_request.x, cells(20));
    EXPECT_EQ(view_request.y, cells(47));
    // Only the late marching brigade of side 0 counts here; the other five lines are on the field
    // at the start minute.
    EXPECT_EQ(pending_arrivals[0][0], 1);
    EXPECT_EQ(pending_arrivals[1][0], 0);

    // The rows stand in the order of the lines in the file, since entries are compared by index. A
    // line without a destination of its own repeats its position there, as every row but 0x132
    // does.
    const golden_line lines[] = {
        {0, 0x131, cells(21), cells(49), 1, 12, 100, 570, 255, cells(21), cells(49)},
        // Both batteries open limbered (c): no gun reaches the other side before an order.
        {0, 0x13A, cells(22), cells(51), 0, 12, 100, 570, 255, cells(22), cells(51)},
        // The late brigade marches in (R) with a jittered arrival drawn from seed 2024.
        {0, 0x132, cells(32), cells(46), 4, 12, 100, 606, 255, cells(20), cells(45)},
        {1, 0x111, cells(15), cells(48), 1, 4, 100, 570, 1, cells(15), cells(48)},
        {1, 0x112, cells(15), cells(42), 1, 4, 100, 570, 1, cells(15), cells(42)},
        {1, 0x11A, cells(14), cells(45), 0, 4, 100, 570, 255, cells(14), cells(45)},
    };
    int32_t i = 0;
    for (const golden_line& g : lines) {
        const scenario_unit_entry& e = scenario_unit_list[i];
        EXPECT_EQ(e.side, g.side) << i;
        EXPECT_EQ(e.initial_side, g.side) << i;
        EXPECT_EQ(e.id, g.id) << i;
        EXPECT_EQ(e.flags, 0u) << i;
        EXPECT_EQ(e.x, g.x) << i;
        EXPECT_EQ(e.y, g.y) << i;
        // All 32 bits are set, so no variant and no level leaves the line out.
        EXPECT_EQ(e.variant_mask, -1) << i;
        EXPECT_EQ(e.reserve, 0) << i;
        EXPECT_EQ(e.arrival_minute, g.arrival) << i;
        EXPECT_EQ(e.formation, g.formation) << i;
        EXPECT_EQ(e.facing, g.facing) << i;
        EXPECT_EQ(e.strength, g.strength) << i;
        EXPECT_EQ(e.arrival_spread, 0) << i;
        EXPECT_EQ(e.order, g.order) << i;
        EXPECT_EQ(e.slot, -1) << i;
        EXPECT_EQ(e.dest_x, g.dest_x) << i;
        EXPECT_EQ(e.dest_y, g.dest_y) << i;
        ++i;
    }
    // The loop leaves i at 6, the entry after the last line, where side 255 must end the list. A
    // seventh unit in the file would show here and nowhere in the loop.
    EXPECT_EQ(scenario_unit_list[i].side, 255);

    // The index counts letters A to Z, then the same letters with a digit: 95 is 3 * 26 + 17,
    // place R3. Coordinates are written out in map units, so 10496 is 20 * 512 + 256, the centre
    // of cell 20.
    const struct {
        int32_t index;
        const char* name;
        int32_t x, y;
        int8_t value;
        uint8_t owner;
    } objectives[] = {{5, "Thistle Ridge", 6912, 22784, 3, 1},
                      {15, "Sorrel Hill", 10496, 25856, 5, 0},
                      {95, "Fairlie Farm", 10496, 22272, 3, 0}};
    int32_t valued = 0;
    // Counting over the whole table catches a fourth place with a value, which the three rows by
    // themselves would miss.
    for (const place_record& p : place_table) valued += p.value != 0;
    EXPECT_EQ(valued, 3);
    for (const auto& o : objectives) {
        const place_record& p = place_table[o.index];
        EXPECT_STREQ(p.name, o.name);
        EXPECT_EQ(p.x, o.x) << o.name;
        EXPECT_EQ(p.y, o.y) << o.name;
        EXPECT_EQ(p.value, o.value) << o.name;
        EXPECT_EQ(p.owner, o.owner) << o.name;
        EXPECT_EQ(p.initial_owner, o.owner) << o.name;
    }
}

// Every scenario, army and the place file we ship says how many lines it holds, and the count
// agrees with the file: whole it is read, short of its last line it is refused.
TEST_F(GameDataTest, EveryCountedDataFileCarriesACountThatHolds) {
    ASSERT_EQ(read_map_data(), vorlak::OK) << last_data_error();
    std::vector<std::string> files = {"obu.txt", "obc.txt", "names.txt"};
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().extension() == ".scn") files.push_back(e.path().filename().string());
    ASSERT_GE(files.size(), 3u + 12u);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        std::string content;
        ASSERT_EQ(load_text_data_file(name.c_str(), content), vorlak::OK) << last_data_error();
        int32_t count = -1;
        ASSERT_EQ(read_line_count(name, content, count), vorlak::OK) << last_data_error();
        EXPECT_GT(count, 0) << "the file carries no line count";
        // The last line that is read as content, dropped.
        size_t end = content.size();
        // Walks back from the end a line at a time, over blank lines and lines starting with '*',
        // which the count leaves out, until it has passed one that is counted.
        for (;;) {
            ASSERT_GT(end, 0u);
            // The search starts at end - 2 to step over the line's own newline at end - 1 and find
            // the one before it.
            const size_t start = content.rfind('\n', end - 2) == std::string::npos ? 0 : content.rfind('\n', end - 2) + 1;
            const size_t first = content.find_first_not_of(" \t\r", start);
            const bool counted = first < end && content[first] != '*' && content[first] != '\n';
            end = start;
            if (counted) break;
        }
        // Everything from the last counted line on is gone, but the count near the top still names
        // the old number, so the reader must find one line too few.
        const std::string cut = content.substr(0, end);
        // Picks the parser by file name: the place names, the two armies whose names begin with
        // "ob", and scenarios for the rest.
        auto read = [&](const std::string& text) {
            if (name == "names.txt") return parse_place_names(name, text);
            if (name.rfind("ob", 0) == 0) {
                std::vector<oob_record> records;
                return parse_oob(name, text, records);
            }
            return parse_scenario(name, text, false);
        };
        clear_data_error();
        EXPECT_EQ(read(content), vorlak::OK) << last_data_error();
        EXPECT_EQ(read(cut), vorlak::INVALID_TEXT);
        EXPECT_NE(last_data_error().find(" lines but " + std::to_string(count - 1) + " were found"), std::string::npos)
            << last_data_error();
    }
}

TEST_F(GameDataTest, EveryScenarioLoadsAndItsLinesDeployAtEveryLevel) {
    ASSERT_EQ(read_map_data(), vorlak::OK) << last_data_error();
    // A scenario whose army is drawn brings no unit without its generator: the game's is used.
    scenario_random_army = generate_random_army;
    // A failed ASSERT returns from the test at once. The destructor still takes the generator out
    // then, which TearDown does not do.
    struct restore_generator {
        ~restore_generator() { scenario_random_army = nullptr; }
    } restore;
    int32_t files = 0;
    // The value -1 stands for the tutorial file, which is loaded with scenario_flags 1. Numbers
    // without a file are passed over, so gaps in the numbering are allowed.
    for (int32_t n = -1; n < 100; ++n) {
        char name[32];
        if (n < 0) std::snprintf(name, sizeof name, "tutor00.scn");
        else std::snprintf(name, sizeof name, "marro%02d.scn", n);
        if (!std::filesystem::exists(name)) continue;
        ++files;
        for (int32_t level = 0; level < 4; ++level) {
            // Units deployed at the level before would still fill the tables, and deploying the
            // same army again could then fail for want of room or because it is already there.
            reset_battle_tables();
            difficulty = level;
            scenario_flags = n < 0 ? 1 : 0;
            // Each level has a fixed seed, 77 to 80, so a failure that depends on the draws comes
            // back on the next run.
            vorlak::random_seed(static_cast<uint32_t>(77 + level));
            ASSERT_EQ(load_scenario(name, true), vorlak::OK) << name << ": " << last_data_error();
            EXPECT_GT(std::strlen(scenario_title), 0u) << name;
            ASSERT_EQ(load_scenario(name, false), vorlak::OK) << name << ": " << last_data_error();
            for (int32_t i = 0; i < SCENARIO_ENTRY_COUNT; ++i) {
                const scenario_unit_entry& e = scenario_unit_list[i];
                // Entries of other variants stay in the list with their mask, so they are passed
                // over here. The scan does not stop at side 255 but covers the whole table.
                if (e.side == 255 || !variant_allowed(e.variant_mask, scenario_variant)) continue;
                EXPECT_GE(e.arrival_minute, 0) << name;
                EXPECT_LT(e.arrival_minute, scenario_end_minute) << name << " line " << i;
                // A unit breaks in battle; it is never set up broken ('x'), or it rallies at
                // its first minute and the courier tells of it.
                EXPECT_NE(e.formation, 3) << name << " line " << i << " id " << std::hex << e.id << " opens broken";
                // The last argument ties the unit to its entry in scenario_unit_list. A negative
                // slot means that the line could not be deployed, for instance because the army
                // has no such id.
                const int32_t slot = deploy_oob_entry(e.side == 0 ? UNION_OOB_FILE : CONFEDERATE_OOB_FILE, e.side,
                                                      e.id, 1, e.x, e.y, e.formation, e.facing, e.strength, e.flags, i);
                EXPECT_GE(slot, 0) << name << " level " << level << " line " << i << " id " << std::hex << e.id
                                   << ": " << last_data_error();
            }
        }
    }
    EXPECT_GE(files, 5);
    difficulty = 0;
    scenario_flags = 0;
}

}  // namespace
