/** @file deploy_test.cpp Deploying order-of-battle entries: strengths, lone lines, commands, wings, names. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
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
#include "game/model/order_of_battle.h"
#include "game/model/scenario.h"
#include "game/model/scenario_text.h"
#include "game/model/players.h"
#include "vorlak/core/random.h"

namespace {

// Line numbers (from 0) are the strength indexes.
const char* const OOB =
    "000,C,100,Army Chief,V\n"        // 0
    "100,C,300,Corps Chief,V\n"       // 1
    "120,C,200,Division Chief,R\n"    // 2
    "121,C,20,Col. Able,R\n"          // 3
    "121,I,500,1st Able,V\n"          // 4
    "121,I,400,2nd Able,G\n"          // 5
    "121,c,300,3rd Able Horse,E\n"    // 6
    "122,C,20,Col. Baker,R\n"         // 7
    "122,I,450,1st Baker,R\n"         // 8
    "122,I,450,2nd Baker,R\n"         // 9
    "12A,A,659,Long Guns,R\n"         // 10
    "12B,a,100,Short Guns,r\n"        // 11
    "130,K,100,Reserve Chief,E\n";    // 12

std::string big_brigade() {
    std::string text = "131,C,20,Col. Many,R\n";  // line 13 of the file: its 14th
    for (int32_t i = 0; i < 13; ++i) text += "131,I,100,Regiment " + std::to_string(i) + ",R\n";
    return text;
}

// Index of the one scenario list entry that SetUp fills in. Each deployment passes it, so the
// destination is read from it and the head's slot is written back to it.
constexpr int32_t ENTRY = 5;
// Kept different from the 10000, 12000 where units are put down, so that a test can tell a
// destination from a position.
constexpr int32_t DEST_X = 20000;
constexpr int32_t DEST_Y = 30000;

// The model keeps its state in globals, so the fixture puts the ones these tests depend on into a
// known state before each test. It also writes the order of battle to a real file, because
// deploy_oob_entry takes a path.
class DeployTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the file name, so tests run at the same time in
        // separate processes do not overwrite each other's order of battle.
        path_ = (std::filesystem::temp_directory_path() /
                 ("marro_oob_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt"))
                    .string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before any deployment reads it. Binary mode keeps each line end a single byte
        // on every platform.
        std::ofstream(path_, std::ios::binary) << OOB;
        reset_battle_tables();
        for (scenario_unit_entry& e : scenario_unit_list) {
            // The memset has to come first: it would wipe the 255 and -1 marks set on the next
            // lines.
            std::memset(&e, 0, sizeof e);
            e.side = e.initial_side = 255;
            e.id = -1;
            e.slot = -1;
        }
        // Only this entry gets side 0 and a destination; the others keep the values just written
        // by the loop.
        scenario_unit_entry& e = scenario_unit_list[ENTRY];
        e.side = 0;
        e.dest_x = DEST_X;
        e.dest_y = DEST_Y;
        e.order = 255;
        custom_unit_name_count = 0;
        scenario_flags = 0;
        elapsed_minutes = 0;
        network_mode = 0;
        player_side = 0;
        side_first_player[0] = side_first_player[1] = -1;
        // A fixed seed makes tests that do not seed for themselves repeat exactly.
        vorlak::random_seed(99);
        // RefusedDeployments reads the last data error, so one left by an earlier test must not be
        // there.
        clear_data_error();
    }
    // The globals are shared with every other suite in the same test program, so the flags, clock,
    // network mode and custom names changed here are put back.
    void TearDown() override {
        std::filesystem::remove(path_);
        reset_battle_tables();
        scenario_flags = 0;
        elapsed_minutes = 0;
        network_mode = 0;
        custom_unit_name_count = 0;
    }
    // The parameters most tests vary come first, and side and facing last, so the order differs
    // from that of deploy_oob_entry: there the side leads and the facing stands before the
    // strength. The result is the slot of the deployed head, or -1 when nothing was deployed.
    int32_t deploy(int32_t id, int32_t formation = 1, int32_t strength = 100, uint32_t flags = 0, int32_t side = 0,
                   int32_t facing = 0) {
        return deploy_oob_entry(path_.c_str(), side, id, 1, 10000, 12000, formation, facing, strength, flags, ENTRY);
    }
    // Counts the used records; a free slot is one whose kind is UNIT_NONE.
    static int32_t units_on(int32_t side) {
        int32_t n = 0;
        for (const unit_record& u : unit_table[side]) n += u.kind != UNIT_NONE;
        return n;
    }
    static int32_t figures_present(const unit_record& u) {
        int32_t n = 0;
        for (const uint8_t s : u.figure_state) n += (s & FIGURE_PRESENT) != 0;
        return n;
    }
    std::string path_;
};

// At 100 percent there is no loss for the random part to work on, so nineteen different seeds must
// all give the 659 men of the file. Strength index 10 is the line's position in OOB, counted from
// 0.
TEST_F(DeployTest, FullStrengthSingleUnitKeepsEveryMan) {
    for (uint32_t seed = 1; seed < 20; ++seed) {
        reset_battle_tables();
        vorlak::random_seed(seed);
        const int32_t slot = deploy(0x12A);
        // A refused deployment returns -1, and indexing the table with that would read outside it,
        // so the test stops here first.
        ASSERT_GE(slot, 0);
        EXPECT_EQ(unit_table[0][slot].men, 659);
        EXPECT_EQ(initial_strength[0][10], 659);
        EXPECT_EQ(unit_table[0][slot].strength_index, 10);
    }
}

// Half of 659 is 329.5, rounded up to 330; a tenth of 659 is 65. Every result must lie between 265
// and 395.
TEST_F(DeployTest, HalfStrengthSingleUnitJittersWithinATenth) {
    std::set<int32_t> men;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        reset_battle_tables();
        vorlak::random_seed(seed);
        const int32_t slot = deploy(0x12A, 1, 50);
        ASSERT_GE(slot, 0);
        const int32_t m = unit_table[0][slot].men;
        EXPECT_GE(m, 330 - 65);
        EXPECT_LE(m, 330 + 65);
        men.insert(m);
    }
    // The smallest and the largest result lie on different sides of 330, so the jitter must go
    // both ways and not only cost men.
    EXPECT_LT(*men.begin(), 330);
    EXPECT_GT(*men.rbegin(), 330);
    // A tutorial deploys its single units without the random part.
    scenario_flags = 1;
    reset_battle_tables();
    const int32_t slot = deploy(0x12A, 1, 50);
    EXPECT_EQ(unit_table[0][slot].men, 330);
}

// At 80 percent the 500 men of the first regiment lose 100. Half of that, 50, always goes, which
// gives the upper bound 450; the random part takes up to 99 more, which gives the lower bound 351.
TEST_F(DeployTest, RegimentsLoseHalfTheirLossPlusARandomPart) {
    std::set<int32_t> men;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        reset_battle_tables();
        vorlak::random_seed(seed);
        ASSERT_GE(deploy(0x121, 1, 80), 0);
        const unit_record* first = nullptr;
        // Strength index 4 is the line of the 1st Able. The kind is tested as well so that a free
        // record is never taken for it.
        for (const unit_record& u : unit_table[0])
            if (u.kind == UNIT_INFANTRY && u.strength_index == 4) first = &u;
        ASSERT_NE(first, nullptr);
        EXPECT_GE(first->men, 351);
        EXPECT_LE(first->men, 450);
        // The initial strength stays at the figure in the file; only the men present are reduced.
        EXPECT_EQ(initial_strength[0][4], 500);
        men.insert(first->men);
    }
    EXPECT_GT(men.size(), 5u);
}

TEST_F(DeployTest, StrengthPercentTablesScaleEachLine) {
    // Set after SetUp has reset the tables. The percentage belongs to one line of one side and
    // works together with the strength of the deployment: 500 men x 50 percent at strength 100 is
    // exactly 250, with no random part.
    strength_percent[0][4] = 50;
    ASSERT_GE(deploy(0x121), 0);
    for (const unit_record& u : unit_table[0])
        if (u.strength_index == 4 && u.kind == UNIT_INFANTRY) {

            EXPECT_EQ(u.men, 250);
        }
}

TEST_F(DeployTest, BrigadeClaimsACommandAndCountsItsRegiments) {
    const int32_t head = deploy(0x121, 1, 100, LINE_ENTRENCHED | LINE_RESERVE);
    ASSERT_GE(head, 0);
    const unit_record& c = unit_table[0][head];
    // The commander's own line and his three regiments each take a slot.
    EXPECT_EQ(units_on(0), 4);
    EXPECT_EQ(c.kind, UNIT_COMMANDER);
    EXPECT_STREQ(c.name, "Col. Able");
    EXPECT_EQ(c.command_index, 0);
    EXPECT_EQ(command_table[0][0].head_slot, head);
    EXPECT_EQ(command_table[0][0].origin, 1);
    // The commander's regiment counters share storage with his figure words. Each index is a step
    // of four bytes, so 2, 5 and 8 are the offsets 156, 168 and 180. All three stand at 3 here
    // because every regiment is present and dug in.
    EXPECT_EQ(c.brigade_count(2), 3);  // offset 156
    EXPECT_EQ(c.brigade_count(8), 3);  // offset 180
    EXPECT_EQ(c.brigade_count(5), 3);  // offset 168: dug in
    // The scenario entry remembers the head, which is how a unit on the map is found again from
    // its line in the scenario.
    EXPECT_EQ(scenario_unit_list[ENTRY].slot, head);
    const struct {
        int32_t line;
        uint8_t kind;
        const char* name;
        uint8_t quality;
    } regiments[] = {{4, UNIT_INFANTRY, "1st Able", 4}, {5, UNIT_INFANTRY, "2nd Able", 2},
                     {6, UNIT_CAVALRY, "3rd Able Horse", 5}};
    for (const auto& r : regiments) {
        const unit_record* u = nullptr;
        // Regiments are looked up by strength index, since their slots are not returned; the head
        // itself is left out.
        for (const unit_record& v : unit_table[0])
            if (v.kind != UNIT_NONE && v.strength_index == r.line && &v != &c) u = &v;
        ASSERT_NE(u, nullptr) << r.name;
        EXPECT_EQ(u->id, 0x121) << r.name;
        EXPECT_EQ(u->kind, r.kind) << r.name;
        EXPECT_STREQ(u->name, r.name);
        EXPECT_EQ(u->quality, r.quality) << r.name;
        EXPECT_EQ(u->entrenchment, 100) << r.name;
        EXPECT_EQ(u->flags & 0x1000u, 0x1000u) << r.name;
        EXPECT_EQ(u->flags & LINE_RESERVE, LINE_RESERVE) << r.name;
        // One figure stands for 40 men, rounded to the nearest: 500 men give 520 / 40 = 13
        // figures, 400 give 10 and 300 give 8.
        EXPECT_EQ(figures_present(*u), (u->men + 20) / 40) << r.name;
        EXPECT_EQ(u->formation, 1) << r.name;
    }
    // The tables are not reset before this, so the second brigade finds command 0 taken and claims
    // the next one.
    const int32_t second = deploy(0x122);
    EXPECT_EQ(unit_table[0][second].command_index, 1);
    EXPECT_EQ(command_table[0][1].head_slot, second);
}

TEST_F(DeployTest, RegimentFormationFollowsTheBrigade) {
    // A brigade deployed in maneuver column with somewhere to go is ordered on in battle
    // line (the letter M would make it a road column).
    const struct {
        // The formation asked for, followed by what the commander and his infantry must end up
        // with. The two can differ: 5 gives the commander 6 but his regiments 0, and 6 leaves him
        // at 6 with the regiments in 1.
        int32_t brigade;
        uint8_t commander;
        uint8_t regiment;
    } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 2}, {4, 4, 0}, {5, 6, 0}, {6, 6, 1}};
    for (const auto& c : cases) {
        reset_battle_tables();
        const int32_t head = deploy(0x122, c.brigade);
        ASSERT_GE(head, 0);
        EXPECT_EQ(unit_table[0][head].formation, c.commander) << c.brigade;
        for (const unit_record& u : unit_table[0])
            if (u.kind == UNIT_INFANTRY) {

                EXPECT_EQ(u.formation, c.regiment) << c.brigade;
            }
    }
}

TEST_F(DeployTest, MoreBrigadesThanCommandsShareTheLast) {
    // A head slot in every record marks them all as taken. With no free command to claim, the
    // brigade must fall back on the last one instead of running past the table.
    for (command_record& r : command_table[0]) r.head_slot = 150;
    const int32_t head = deploy(0x122);
    EXPECT_EQ(unit_table[0][head].command_index, COMMANDS_PER_SIDE - 1);
}

// The top hex digit of such an id picks a line by its order among those with the same lower three
// digits: A is the first, B the second, E the fifth. Id 121 has four lines, the commander and
// three regiments, so E finds nothing.
TEST_F(DeployTest, LoneLinesById) {
    // 0xB121: the second line with id 121, alone.
    const int32_t slot = deploy(0xB121);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(units_on(0), 1);
    EXPECT_EQ(unit_table[0][slot].kind, UNIT_INFANTRY);
    EXPECT_STREQ(unit_table[0][slot].name, "1st Able");
    EXPECT_EQ(unit_table[0][slot].strength_index, 4);
    // The unit keeps the plain id, without the digit that picked the line.
    EXPECT_EQ(unit_table[0][slot].id, 0x121);
    // 0xA121: the commander himself, without his regiments.
    reset_battle_tables();
    const int32_t head = deploy(0xA121);
    EXPECT_EQ(units_on(0), 1);
    EXPECT_EQ(unit_table[0][head].kind, UNIT_COMMANDER);
    // Deployed alone, he has no regiments to count.
    EXPECT_EQ(unit_table[0][head].brigade_count(2), 0);
    // 0xE121 asks for a fifth line that does not exist.
    reset_battle_tables();
    EXPECT_EQ(deploy(0xE121), -1);
    EXPECT_EQ(units_on(0), 0);
}

TEST_F(DeployTest, RefusedWingsTurnTheRegiments) {
    // Facing 4 becomes the heading 0x40000000, a quarter of the full circle of 2^32, which is
    // east.
    const int32_t head = deploy(0x121, 6, 100, LINE_REFUSE_WINGS, 0, 4);
    ASSERT_GE(head, 0);
    const unit_record& c = unit_table[0][head];
    EXPECT_EQ(c.flags & LINE_REFUSE_WINGS, LINE_REFUSE_WINGS);
    EXPECT_EQ(c.heading, 0x40000000u);
    int32_t turned = 0;
    int32_t wings = 0;
    for (const unit_record& u : unit_table[0]) {
        if (u.kind == UNIT_NONE || &u == &c) continue;
        // Unsigned subtraction wraps, so a turn to the left shows up as 0 - 0x15555555. That
        // constant is a twelfth of the circle, 30 degrees.
        const uint32_t diff = u.heading - c.heading;
        EXPECT_TRUE(diff == 0x15555555u || diff == 0u - 0x15555555u) << std::hex << u.heading;
        // Facing east, the right wing stands south of its commander and turns clockwise.
        if (u.y != c.y) {
            // y grows toward the south, so a regiment with the larger y stands on the right of a
            // commander who faces east, and only those turn clockwise.
            EXPECT_EQ(diff == 0x15555555u, u.y > c.y) << "regiment at " << u.x << "," << u.y;
            // One bit for each wing: 3 at the end means that regiments were seen on both, so the
            // check above was tried in both directions.
            wings |= u.y > c.y ? 1 : 2;
        }
        // Figures hold only the top byte of a heading. It has to follow the turn: 0x55555555 gives
        // 0x55 and 0x2AAAAAAB gives 0x2A.
        EXPECT_EQ(u.figure_facing[0], u.heading >> 24);
        ++turned;
    }
    EXPECT_EQ(turned, 3);
    EXPECT_EQ(wings, 3) << "regiments on both wings";
    // Without the orders the regiments face as their commander.
    reset_battle_tables();
    deploy(0x121, 6, 100, 0, 0, 4);
    for (const unit_record& u : unit_table[0])
        if (u.kind != UNIT_NONE) {

            EXPECT_EQ(u.heading, 0x40000000u);
        }
}

// A custom name needs both an entry for the id in the table and the flag on the line; the second
// deployment has the entry but not the flag and keeps the name from the file. Only the name is
// replaced, the quality still being the file's R, 3. A line of kind K gets a dot before its name.
TEST_F(DeployTest, CustomNameAndKNames) {
    custom_unit_names[0].id = 0x121;
    std::strcpy(custom_unit_names[0].name, "Iron Men");
    custom_unit_name_count = 1;
    const int32_t head = deploy(0x121, 1, 100, LINE_CUSTOM_NAME);
    EXPECT_STREQ(unit_table[0][head].name, "Iron Men");
    EXPECT_EQ(unit_table[0][head].quality, 3);
    reset_battle_tables();
    const int32_t plain = deploy(0x121);
    EXPECT_STREQ(unit_table[0][plain].name, "Col. Able");  // without the line flag
    reset_battle_tables();
    const int32_t k = deploy(0x130);
    EXPECT_STREQ(unit_table[0][k].name, ".Reserve Chief");
    EXPECT_EQ(unit_table[0][k].quality, 5);
}

TEST_F(DeployTest, BatteryDestinations) {
    // Unlimbered: it stays where it is put.
    int32_t slot = deploy(0x12A, 1);
    EXPECT_EQ(unit_table[0][slot].dest_x, -1);
    // Limbered: it marches to the line's destination.
    reset_battle_tables();
    slot = deploy(0x12A, 0);
    EXPECT_EQ(unit_table[0][slot].dest_x, DEST_X);
    EXPECT_EQ(unit_table[0][slot].dest_y, DEST_Y);
    EXPECT_EQ(unit_table[0][slot].limber_count(), LIMBERED);
    // After the first minute it goes where the last commander over it goes.
    reset_battle_tables();
    // Army 000 and division 120 both stand over battery 12A. Their destinations differ, so the
    // result shows which of them was followed: the division, deployed last.
    const int32_t army = deploy(0x000);
    const int32_t division = deploy(0x120);
    unit_table[0][army].dest_x = 1111;
    unit_table[0][army].dest_y = 2222;
    unit_table[0][division].dest_x = 3333;
    unit_table[0][division].dest_y = 4444;
    // The commanders are deployed before the clock moves on; from minute 1 the battery takes its
    // destination from them and no longer from the scenario entry.
    elapsed_minutes = 1;
    slot = deploy(0x12A, 0);
    EXPECT_EQ(unit_table[0][slot].dest_x, 3333);
    EXPECT_EQ(unit_table[0][slot].dest_y, 4444);
    // A commander without a destination gives his position.
    unit_table[0][division].dest_x = -1;
    unit_table[0][division].x = 5555;
    unit_table[0][division].y = 6666;
    slot = deploy(0x12A, 0);
    EXPECT_EQ(unit_table[0][slot].dest_x, 5555);
    EXPECT_EQ(unit_table[0][slot].dest_y, 6666);
}

TEST_F(DeployTest, MarchFormationLettersOnASingleLine) {
    int32_t slot = deploy(0x12A, 5);  // M: as a regiment of a marching brigade, in column
    EXPECT_EQ(unit_table[0][slot].formation, 0);
    EXPECT_EQ(unit_table[0][slot].limber_count(), LIMBERED);
    reset_battle_tables();
    // The same translation as for regiments in a brigade: 5 becomes 0 and 6 becomes 1.
    slot = deploy(0x12A, 6);  // b: in line
    EXPECT_EQ(unit_table[0][slot].formation, 1);
}

TEST_F(DeployTest, SkirmishersOfTheLocalSideAreDetached) {
    int32_t slot = deploy(0x12B, 2, 100, 0, 0);
    EXPECT_NE(unit_table[0][slot].flags & 0x10u, 0u);
    slot = deploy(0x12B, 2, 100, 0, 1);
    EXPECT_EQ(unit_table[1][slot].flags & 0x10u, 0u);
    // In a network battle the flag no longer depends on which side is the local one, so the same
    // deployment for side 1 now gets it.
    network_mode = 1;
    slot = deploy(0x12B, 2, 100, 0, 1);
    EXPECT_NE(unit_table[1][slot].flags & 0x10u, 0u);
}

TEST_F(DeployTest, LowerCaseQualityMarksTheHead) {
    const int32_t slot = deploy(0x12B);
    EXPECT_EQ(unit_table[0][slot].quality, 3);
    EXPECT_NE(unit_table[0][slot].flags & 0x20000000u, 0u);
}

TEST_F(DeployTest, StrengthsNeverPassTheFigureWords) {
    // Both factors are far above normal: 659 x 127 percent x 255 percent would be over 2100 men.
    // The result has to stop at 659, the most that still rounds to 16 figures: (659 + 20) / 40 =
    // 16, while 660 men would give 17.
    strength_percent[0][10] = 127;
    for (uint32_t seed = 1; seed < 20; ++seed) {
        vorlak::random_seed(seed);
        const int32_t slot = deploy(0x12A, 1, 255);
        ASSERT_GE(slot, 0);
        EXPECT_LE(unit_table[0][slot].men, 659);
        EXPECT_LE(figures_present(unit_table[0][slot]), 15);  // a battery's last word is its limber
    }
    strength_percent[0][4] = 127;
    reset_battle_tables();
    // Set again after the reset, so that it holds whatever the reset does to the percentages.
    strength_percent[0][4] = 127;
    ASSERT_GE(deploy(0x121, 1, 255), 0);
    for (const unit_record& u : unit_table[0]) {
        EXPECT_LE(u.men, 659);
        EXPECT_LE(figures_present(u), 16);
        // A commander has at most two figures, because his later figure words hold the regiment
        // counters.
        if (u.kind == UNIT_COMMANDER) {

            EXPECT_LE(figures_present(u), 2);
        }
    }
}

TEST_F(DeployTest, CommandersMarchingToTheLineDestination) {
    // Maneuver column with a destination in the scenario entry: he starts out marching, and his
    // order point is the same place as his destination.
    const int32_t head = deploy(0x122, 4);
    const unit_record& c = unit_table[0][head];
    EXPECT_EQ(c.dest_x, DEST_X);
    EXPECT_EQ(c.dest_y, DEST_Y);
    EXPECT_NE(c.flags & 0x4u, 0u);
    EXPECT_EQ(c.order_x, DEST_X);
    EXPECT_EQ(c.order_y, DEST_Y);
    // Standing in line without a destination he has no order point yet: the first order he
    // gives takes his position then.
    reset_battle_tables();
    const int32_t still = deploy(0x122, 1);
    EXPECT_EQ(unit_table[0][still].dest_x, -1);
    EXPECT_EQ(unit_table[0][still].order_x, -1);
    EXPECT_EQ(unit_table[0][still].order_y, unit_table[0][still].dest_y);
}

TEST_F(DeployTest, RefusedDeployments) {
    // A brigade of thirteen regiments: the file is refused as it is read, at the 13th.
    std::ofstream(path_, std::ios::binary) << OOB << big_brigade();
    EXPECT_EQ(deploy(0x131), -1);
    EXPECT_EQ(deploy(0x121), -1) << "no line of a refused file deploys";
    EXPECT_EQ(units_on(0), 0);
    EXPECT_EQ(last_data_error().rfind(path_ + ":27:", 0), 0u) << last_data_error();
    // Records handed over directly are held to the same bound at deployment.
    std::vector<oob_record> records;
    ASSERT_EQ(parse_oob("small.txt", OOB, records), vorlak::OK);
    oob_record head = records[0];
    head.id = 0x131;
    head.file_line = 14;
    records.push_back(head);
    for (int32_t i = 0; i < 13; ++i) {
        oob_record r = records[4];
        r.id = 0x131;
        records.push_back(r);
    }
    EXPECT_EQ(deploy_oob_records(records, "small.txt", 0, 0x131, 1, 10000, 12000, 1, 0, 100, 0, ENTRY), -1);
    EXPECT_EQ(last_data_error().rfind("small.txt:14:", 0), 0u) << last_data_error();
    // The good file is put back, so each refusal below comes from its own argument: an unknown id,
    // a negative id, a missing file or a side past the second.
    std::ofstream(path_, std::ios::binary) << OOB;
    EXPECT_EQ(deploy(0x999), -1);
    EXPECT_EQ(deploy(-1), -1);
    EXPECT_EQ(deploy_oob_entry("/nonexistent/obu.txt", 0, 0x121, 1, 0, 0, 1, 0, 100, 0, ENTRY), -1);
    EXPECT_EQ(deploy(0x121, 1, 100, 0, 2), -1);
    EXPECT_EQ(units_on(0), 0);
    // A full side creates nothing.
    for (unit_record& u : unit_table[1]) u.kind = UNIT_INFANTRY;
    EXPECT_EQ(deploy(0x12A, 1, 100, 0, 1), -1);
}

TEST_F(DeployTest, ACommanderListedInsideABrigadeKeepsHisCounterWords) {
    // A second commander line with the brigade's id is deployed as one of its units; his
    // figure words past the second hold command counters, never figure positions.
    std::vector<oob_record> records;
    parse_oob("dup.txt", "141,C,20,Col. First,R\n141,C,20,Col. Second,R\n141,I,400,Foot,R\n", records);
    ASSERT_EQ(records.size(), 3u);
    const int32_t head = deploy_oob_records(records, "dup.txt", 0, 0x141, 1, 10000, 12000, 1, 0, 100, 0, ENTRY);
    ASSERT_GE(head, 0);
    int32_t commanders = 0;
    for (const unit_record& u : unit_table[0]) {
        if (u.kind != UNIT_COMMANDER) continue;
        ++commanders;
        // Starts at 2 because the first two words may hold a commander's real figures.
        for (int j = 2; j < FIGURE_SLOTS; ++j) {
            // Only the head's regiment counters (156, 168, 180) may be non-zero.
            if (&u == &unit_table[0][head] && (j == 2 || j == 5 || j == 8)) continue;
            EXPECT_EQ(u.figure_y[j], 0) << u.name << " word " << j;
        }
    }
    EXPECT_EQ(commanders, 2);
    // The second commander counts as a unit of the brigade along with the foot regiment, which
    // makes two.
    EXPECT_EQ(unit_table[0][head].brigade_count(2), 2);
}

TEST(NearestPlace, LowestIndexAmongTheNearest) {
    // An x of -1 marks an unused place. With all of them unused the search has nothing to return
    // but -1.
    for (place_record& p : place_table) p.x = -1;
    EXPECT_EQ(nearest_place(0, 0), -1);
    // Places 30 and 5 lie on the same spot, so the distance cannot decide between them and the
    // lower index must win, although 30 was filled first.
    place_table[30].x = 1000;
    place_table[30].y = 1000;
    place_table[5].x = 1000;
    place_table[5].y = 1000;
    place_table[100].x = 5000;
    place_table[100].y = 5000;
    EXPECT_EQ(nearest_place(900, 900), 5);
    EXPECT_EQ(nearest_place(6000, 6000), 100);
    // The last argument limits how many groups of places are searched. One group reaches place 5
    // but not place 100, which is nearer; no groups find nothing.
    EXPECT_EQ(nearest_place_among(6000, 6000, 1), 5);
    EXPECT_EQ(nearest_place_among(6000, 6000, 0), -1);
    // A difference such as 1000 - INT32_MIN does not fit in 32 bits. The search must still find a
    // place and not be misled by a wrapped distance.
    EXPECT_EQ(nearest_place(INT32_MIN, INT32_MAX), 5);
    // Any group count stays inside the table, without the product wrapping.
    EXPECT_EQ(nearest_place_among(6000, 6000, INT32_MAX), 100);
    EXPECT_EQ(nearest_place_among(6000, 6000, INT32_MIN), -1);
    // This test has no fixture to clean up after it, so it empties the shared table itself.
    for (place_record& p : place_table) p.x = -1;
}

}  // namespace
