/** @file scenario_test.cpp The scenario reader: header, variants, unit lines, objectives, settings and refusals. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/model/battle_globals.h"
#include "game/model/clock_text.h"
#include "game/model/message_log.h"
#include "game/model/model_hooks.h"
#include "game/model/orders.h"
#include "game/model/reserves.h"
#include "game/model/sound_names.h"
#include "game/model/text_lookup.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/model/scenario_text.h"
#include "game/model/players.h"
#include "game/model/campaign_state.h"
#include "game/model/courier_log.h"
#include "scenario_globals.h"
#include "vorlak/core/language.h"
#include "vorlak/core/random.h"

namespace {


// Feeds small scenario texts to the reader and looks at the globals it fills. Most tests put body
// lines behind PLAIN_HEADER and parse them from memory through body(), which needs no army files;
// the last but one writes real files to a temporary folder, because load_scenario also checks the
// lines against the armies. ScenarioTest resets the shared globals before each test. Where the
// reader draws at random, a test runs over many seeds and gathers the outcomes, so that it sees
// each allowed result and no other.
const char* const HEADER =
    "Crossing at the Mill\n"
    "Le passage du moulin\n"
    "Der Mühlenübergang\n"
    "-05C2,M\n"
    "-Hold the mill.\n"
    "-Reinforcements come at noon.\n"
    "-Tenez le moulin.\n"
    "-Les renforts arrivent à midi.\n"
    "-Haltet die Mühle.\n"
    "-Verstärkung kommt mittags.\n"
    "9:1,2,5,1850\n"
    "17:00,2,5,1850,7F\n"
    "Morning\n"
    "Evening\n"
    "Matin\n"
    "Soir\n"
    "Morgen\n"
    "Abend\n";

// A header with one variant playable at every level, for body tests.
const char* const PLAIN_HEADER =
    "Test\n"
    "-00A\n"
    "9:00,1,7,1850\n"
    "18:00,1,7,1850,F\n"
    "only\nseule\neinzige\n";

// Fixture that adds to reset_scenario_globals the settings which a 'T' line or an objective line
// may change, each with a start value that a test can tell from a changed one.
class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_scenario_globals(1234);
        paused = 0;
        view_direction = -1;
        zoom_level = 3;
        campaign_next_scenario[0] = campaign_next_scenario[1] = campaign_next_scenario[2] = -1;
        // The reset leaves the coordinates at 0. With -1 a test can see that a line has left a
        // place where it was.
        for (place_record& p : place_table) p.x = -1;
    }
    void TearDown() override {
        vorlak::set_language(0);
        scenario_random_army = nullptr;
        paused = 0;
    }
    static vorlak::result body(const std::string& lines, const char* name = "marro07.scn") {
        return parse_scenario(name, std::string(PLAIN_HEADER) + lines, false);
    }
    // Counts entries up to the first with side 255, which ends the list. The bound is tested
    // first, so a full list is not read past its end.
    static int32_t taken() {
        int32_t n = 0;
        while (n < SCENARIO_ENTRY_COUNT && scenario_unit_list[n].side != 255) ++n;
        return n;
    }
};

struct language_case {
    int32_t language;
    const char* title;
    const char* brief0;
    const char* brief1;
    const char* variant1;
};

// HEADER carries titles, briefings and variant names in the order English, French, German. With
// two variants the names come in pairs, so "Soir" is the second name of the second pair.
TEST_F(ScenarioTest, HeaderInEachLanguage) {
    const language_case cases[] = {
        {0, "Crossing at the Mill", "Hold the mill.", "Reinforcements come at noon.", "Evening"},
        {1, "Le passage du moulin", "Tenez le moulin.", "Les renforts arrivent à midi.", "Soir"},
        {2, "Der Mühlenübergang", "Haltet die Mühle.", "Verstärkung kommt mittags.", "Abend"},
    };
    for (const language_case& c : cases) {
        vorlak::set_language(c.language);
        // Variant 1 may be played at level 0: draw until it is the one drawn.
        scenario_variant = -1;
        // The variant is drawn anew at each parse, so the loop tries seeds until variant 1 comes
        // up. The ASSERT after it fails if none of the 49 seeds draws it.
        for (uint32_t seed = 1; seed < 50 && scenario_variant != 1; ++seed) {
            vorlak::random_seed(seed);
            ASSERT_EQ(parse_scenario("marro07.scn", HEADER, false), vorlak::OK);
        }
        ASSERT_EQ(scenario_variant, 1);
        EXPECT_STREQ(scenario_title, c.title);
        EXPECT_STREQ(scenario_briefing[0], c.brief0);
        EXPECT_STREQ(scenario_briefing[1], c.brief1);
        EXPECT_STREQ(variant_name, c.variant1);
        EXPECT_EQ(scenario_icon, 5);
        // The letter counts from 0 and the digit adds 26 each: C2 is 2 * 26 + 2 = 54.
        EXPECT_EQ(scenario_icon_place, 54);  // C2
        EXPECT_EQ(scenario_tag, 1);
        EXPECT_EQ(scenario_start_minute, 555);  // 9:1 is a quarter past nine
        EXPECT_EQ(scenario_start_day, 2);
        EXPECT_EQ(scenario_start_month, 5);
        EXPECT_EQ(scenario_start_year, 1850);
        EXPECT_EQ(scenario_end_minute, 17 * 60);
        EXPECT_EQ(battle_day.hour, 9);
        EXPECT_EQ(battle_day.day, 2);
        EXPECT_EQ(scenario_variant_count, 2);
        // The digits count from the right: F belongs to variant 0 and 7 to variant 1, while the
        // names in the file run from variant 0 upwards.
        EXPECT_EQ(scenario_variant_mask, 0x7F);
        EXPECT_EQ(scenario_number, 7);
    }
}

// The value decides, not the way it is written: "13:03" is three quarters past one, 13 * 60 + 45 =
// 825, while "13:05" is five minutes past, 785. One, two or three minutes past the hour cannot be
// written.
TEST_F(ScenarioTest, MinuteFieldsBelowFourCountQuarterHours) {
    const struct {
        const char* time;
        int32_t minute;
    } cases[] = {{"9:1", 555}, {"9:30", 570}, {"13:2", 810}, {"13:03", 825}, {"13:05", 785}, {"13:0", 780}};
    for (const auto& c : cases) {
        const std::string text = std::string("T\n-00A\n") + c.time + ",1,1,1850\n20:00,1,1,1850,F\n";
        ASSERT_EQ(parse_scenario("marro01.scn", text, true), vorlak::OK) << c.time;
        EXPECT_EQ(scenario_start_minute, c.minute) << c.time;
    }
}

// Reading the header alone sets the title but must leave the unit list and scenario_number as they
// were. The entry planted here would be replaced by u123 if the body were read.
TEST_F(ScenarioTest, HeaderOnlyStopsBeforeTheBody) {
    scenario_unit_list[0].side = 1;
    scenario_unit_list[0].id = 0x321;
    ASSERT_EQ(parse_scenario("marro03.scn", std::string(HEADER) + "u123,1,1,l,0,100,x,9:00,0,x,0,0,0\n", true),
              vorlak::OK);
    EXPECT_STREQ(scenario_title, "Crossing at the Mill");
    EXPECT_EQ(scenario_unit_list[0].id, 0x321);  // untouched
    EXPECT_EQ(scenario_number, -1);
}

TEST_F(ScenarioTest, VariantsAreDrawnAmongThoseOfTheLevel) {
    // 7F: variant 0 at every level, variant 1 at levels 0..2.
    std::set<int32_t> drawn;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        vorlak::random_seed(seed);
        ASSERT_EQ(parse_scenario("marro07.scn", HEADER, false), vorlak::OK);
        drawn.insert(scenario_variant);
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{0, 1}));
    // Level 3 asks for bit 3 of a variant's digit. F has it and 7 (binary 0111) does not, so
    // variant 0 is the only one left to draw.
    difficulty = 3;
    interface_prefs = PREF_HARDER_VARIANTS;  // the level stays 3
    for (uint32_t seed = 1; seed < 60; ++seed) {
        vorlak::random_seed(seed);
        ASSERT_EQ(parse_scenario("marro07.scn", HEADER, false), vorlak::OK);
        EXPECT_EQ(variant_level, 3);
        EXPECT_EQ(scenario_variant, 0);
    }
    interface_prefs = 0;  // difficulty 3 plays at level 2
    ASSERT_EQ(parse_scenario("marro07.scn", HEADER, false), vorlak::OK);
    EXPECT_EQ(variant_level, 2);
}

// Follows one unit line through all its fields: side letter and hexadecimal id, x, y, formation,
// facing, strength, variant mask, arrival, spread, order, reserve, destination x and y, and a
// name.
TEST_F(ScenarioTest, AUnitLineField) {
    ASSERT_EQ(body("u123,10.50,20,l,4,80,x,9:00,0,A,0,12,30.25,Iron Brigade\n"), vorlak::OK);
    ASSERT_EQ(taken(), 1);
    const scenario_unit_entry& e = scenario_unit_list[0];
    EXPECT_EQ(e.side, 0);
    EXPECT_EQ(e.initial_side, 0);
    EXPECT_EQ(e.id, 0x123);
    // The digits after the point are hundredths of a cell from its centre: 10.50 is 10 * 512 + 256
    // + 256 = 5632, the edge towards cell 11.
    EXPECT_EQ(e.x, cells(10, 50));
    EXPECT_EQ(e.y, cells(20));
    EXPECT_EQ(e.formation, 1);
    EXPECT_EQ(e.facing, 4);
    EXPECT_EQ(e.strength, 80);
    // The mask is read in base 16, where 'x' is a digit worth 15.
    EXPECT_EQ(e.variant_mask, 0xF);
    EXPECT_EQ(e.arrival_minute, 540);  // at the start: no jitter
    EXPECT_EQ(e.order, 1);
    EXPECT_EQ(e.reserve, 0);
    EXPECT_EQ(e.slot, -1);
    EXPECT_EQ(e.dest_x, cells(12));
    EXPECT_EQ(e.dest_y, cells(30, 25));
    EXPECT_EQ(e.flags, LINE_CUSTOM_NAME);
    EXPECT_STREQ(find_custom_unit_name(0x123), "Iron Brigade");
    // The entry after the last line is marked empty, so that a walk over the list ends there.
    EXPECT_EQ(scenario_unit_list[1].side, 255);
    EXPECT_EQ(scenario_unit_list[1].id, -1);
}

// Formation and order go by their first letter after any blank, so " Mxx" reads as M. An unknown
// formation falls back to code 1 and an unknown order to 255.
TEST_F(ScenarioTest, FormationAndOrderLetters) {
    const struct {
        char formation;
        uint8_t code;
        bool marching;
    } formations[] = {{'M', 5, true}, {'m', 5, true}, {'R', 4, true}, {'b', 6, true}, {'d', 1, true},
                      {'l', 1, false}, {'c', 0, false}, {'r', 0, false}, {'s', 2, false}, {'x', 3, false},
                      {'Q', 1, false}};
    const struct {
        char letter;
        uint8_t order;
        uint32_t flags;
    } orders[] = {{'A', 1, 0}, {'a', 2, 0}, {'s', 3, 0}, {'D', 4, LINE_REFUSE_WINGS}, {'d', 4, 0},
                  {'H', 5, LINE_REFUSE_WINGS}, {'h', 5, 0}, {'F', 6, LINE_REFUSE_WINGS}, {'f', 6, 0},
                  {'x', 255, 0}, {'q', 255, 0}};
    std::string lines;
    // These lines arrive at 12:00, three hours after the start, so that the marching letters count
    // as arrivals to come. The order lines below arrive at the start and must add nothing.
    for (const auto& f : formations) lines += std::string("c211,5,5, ") + f.formation + "xx,0,100,x,12:00,0,x,0,0,0\n";
    for (const auto& o : orders) lines += std::string("u111,5,5,l,0,100,x,9:00,0, ") + o.letter + ",0,0,0\n";
    ASSERT_EQ(body(lines), vorlak::OK);
    int32_t i = 0;
    int32_t marching = 0;
    for (const auto& f : formations) {
        EXPECT_EQ(scenario_unit_list[i].formation, f.code) << f.formation;
        // M and m share formation code 5, and only the flag keeps them apart. In the same way d
        // and l share code 1, but d marches in and l does not.
        EXPECT_EQ((scenario_unit_list[i].flags & LINE_MARCHING_ORDER) != 0, f.formation == 'M') << f.formation;
        marching += f.marching;
        ++i;
    }
    // Late marching lines of brigades count as arrivals still to come.
    EXPECT_EQ(pending_arrivals[1][0], marching);
    EXPECT_EQ(pending_arrivals[0][0], 0);
    for (const auto& o : orders) {
        EXPECT_EQ(scenario_unit_list[i].order, o.order) << o.letter;
        EXPECT_EQ(scenario_unit_list[i].flags, o.flags) << o.letter;
        ++i;
    }
}

// The reserve field has two meanings: 1 sets LINE_RELEASED, while 3 sets LINE_RESERVE and is kept
// as the reserve number. Facing wraps round sixteen directions, so -1 becomes 15.
TEST_F(ScenarioTest, ReservesDestinationsAndFacing) {
    ASSERT_EQ(body("u100,3,4,l,17,100,x,9:00,0,x,1,0,0\n"
                   "u200,3,4,l,-1,100,x,9:00,0,x,3,7,0\n"
                   "u300,3,4,l,0,255,x,9:00,0,x,0,7,8\n"),
              vorlak::OK);
    EXPECT_EQ(scenario_unit_list[0].flags, LINE_RELEASED);
    EXPECT_EQ(scenario_unit_list[0].facing, 1);  // seventeen sixteenths is one
    EXPECT_EQ(scenario_unit_list[1].flags, LINE_RESERVE);
    EXPECT_EQ(scenario_unit_list[1].reserve, 3);
    EXPECT_EQ(scenario_unit_list[1].initial_reserve, 3);
    EXPECT_EQ(scenario_unit_list[1].facing, 15);
    // A destination y below 257 means none: the deployment point is taken.
    EXPECT_EQ(scenario_unit_list[1].dest_x, cells(3));
    EXPECT_EQ(scenario_unit_list[1].dest_y, cells(4));
    EXPECT_EQ(scenario_unit_list[2].dest_x, cells(7));
    EXPECT_EQ(scenario_unit_list[2].dest_y, cells(8));
    EXPECT_EQ(scenario_unit_list[2].strength, 255);
}

// A capital side letter marks lines that exclude each other. The draw decides on U101, and U102
// gets the opposite result, while u103 is taken whatever the draw.
TEST_F(ScenarioTest, OfTwoCapitalLinesExactlyOneIsTaken) {
    std::set<int32_t> chosen;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        vorlak::random_seed(seed);
        ASSERT_EQ(body("U101,1,1,l,0,100,x,9:00,0,x,0,0,0\n"
                       "+uA 1\n"  // other lines do not break a pair
                       "U102,1,1,l,0,100,x,9:00,0,x,0,0,0\n"
                       "u103,1,1,l,0,100,x,9:00,0,x,0,0,0\n"),
                  vorlak::OK);
        ASSERT_EQ(taken(), 2) << seed;
        EXPECT_EQ(scenario_unit_list[1].id, 0x103);
        chosen.insert(scenario_unit_list[0].id);
    }
    EXPECT_EQ(chosen, (std::set<int32_t>{0x101, 0x102}));
}

// Either way one line is left: 0x101 when the capital line is taken, 0x102 when it is dropped.
TEST_F(ScenarioTest, ALowerCaseLineAfterATakenCapitalIsDropped) {
    // A taken capital line drops the next unit line whatever it is; a dropped one makes
    // the next capital line its partner, and the lower-case line then stands.
    std::set<int32_t> outcomes;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        vorlak::random_seed(seed);
        ASSERT_EQ(body("C101,1,1,l,0,100,x,9:00,0,x,0,0,0\n"
                       "c102,1,1,l,0,100,x,9:00,0,x,0,0,0\n"),
                  vorlak::OK);
        ASSERT_EQ(taken(), 1) << seed;
        outcomes.insert(scenario_unit_list[0].id);
    }
    EXPECT_EQ(outcomes, (std::set<int32_t>{0x101, 0x102}));
}

// C101 and C102 settle their pair, so C103 is drawn afresh. If it is taken, it drops c104 as the
// next unit line; if not, c104 stands. The list therefore holds two entries for every seed.
TEST_F(ScenarioTest, AThirdCapitalLineMayBeDroppedWithoutAPartner) {
    std::set<int32_t> second;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        vorlak::random_seed(seed);
        ASSERT_EQ(body("C101,1,1,l,0,100,x,9:00,0,x,0,0,0\n"
                       "C102,1,1,l,0,100,x,9:00,0,x,0,0,0\n"
                       "C103,1,1,l,0,100,x,9:00,0,x,0,0,0\n"
                       "c104,1,1,l,0,100,x,9:00,0,x,0,0,0\n"),
                  vorlak::OK);
        // Exactly one of the pair; then the third line, or the lower-case line when the
        // third was dropped alone.
        ASSERT_EQ(taken(), 2) << seed;
        EXPECT_TRUE(scenario_unit_list[0].id == 0x101 || scenario_unit_list[0].id == 0x102);
        second.insert(scenario_unit_list[1].id);
    }
    EXPECT_EQ(second, (std::set<int32_t>{0x103, 0x104}));
}

TEST_F(ScenarioTest, ArrivalSpreads) {
    for (uint32_t seed = 1; seed < 40; ++seed) {
        vorlak::random_seed(seed);
        ASSERT_EQ(body("u101,1,1,l,0,100,x,11:00,0,x,0,0,0\n"
                       "u102,1,1,l,0,100,x,13:00,99,x,0,0,0\n"
                       "u103,1,1,l,0,100,x,8:00,0,x,0,0,0\n"
                       "u104,1,1,l,0,100,x,9:00,2,x,0,0,0\n"),
                  vorlak::OK);
        // 11:00 is minute 660. The line has spread 0, so what moves it is the jitter that late
        // lines get in any case.
        const int32_t late = scenario_unit_list[0].arrival_minute;
        EXPECT_GE(late, 660 - 5);  // a late line always gets -5..+9 minutes
        EXPECT_LE(late, 660 + 9);
        // Spread 99 ignores the line's own 13:00 and copies the arrival of the line before, jitter
        // included, so the two come in together.
        EXPECT_EQ(scenario_unit_list[1].arrival_minute, late);  // 99: with the line before
        EXPECT_EQ(scenario_unit_list[2].arrival_minute, 480);   // early lines keep their time
        // This line is due at the start itself, minute 540, and still moves because its spread is
        // not 0. It may come no earlier than 545 and no later than 585.
        const int32_t spread = scenario_unit_list[3].arrival_minute;
        EXPECT_GE(spread, 540 + 5);  // never before five minutes past the start
        EXPECT_LE(spread, 540 + 30 + 15);
    }
}

// 23:00 lies after the end of the battle at 18:00, so the arrival is held at 1080 - 15 = 1065. The
// jitter of -5 to +9 cannot show, as 1380 stays beyond the limit with it.
TEST_F(ScenarioTest, ArrivalsStayInsideTheBattle) {
    ASSERT_EQ(body("u101,1,1,l,0,100,x,23:00,0,x,0,0,0\n"), vorlak::OK);
    EXPECT_EQ(scenario_unit_list[0].arrival_minute, 18 * 60 - 15);
}

TEST_F(ScenarioTest, ExtremeSpreadsStayInsideTheBattle) {
    // Any 32-bit spread may stand in a file; the jitter must neither wrap nor leave the battle.
    const char* const spreads[] = {"2147483647", "2147483633", "-2147483648", "-2147483600", "1000000"};
    for (const char* spread : spreads) {
        for (uint32_t seed = 1; seed < 6; ++seed) {
            vorlak::random_seed(seed);
            ASSERT_EQ(body(std::string("u101,1,1,l,0,100,x,11:00,") + spread + ",x,0,0,0\n"), vorlak::OK) << spread;
            const int32_t t = scenario_unit_list[0].arrival_minute;
            EXPECT_GE(t, 9 * 60 + 5) << spread;
            EXPECT_LE(t, 18 * 60 - 15) << spread;
        }
    }
}

// After '+' come the owner (u for side 0, c for side 1, x for nobody), the place, the value, and,
// where given, a mask of variants and levels, coordinates and a name.
TEST_F(ScenarioTest, ObjectiveLines) {
    ASSERT_EQ(body("+cB1 3\n"
                   "+uA 5,3,30.50,40.00,Old Mill\n"
                   "+xD 2\n"
                   "+uE 4,2\n"  // variant 0's digit lacks bit 0: not at level 0
                   "+cF 1,F,0,0\n"),
              vorlak::OK);
    EXPECT_EQ(place_table[27].value, 3);
    EXPECT_EQ(place_table[27].owner, 1);
    EXPECT_EQ(place_table[27].initial_owner, 1);
    EXPECT_EQ(place_table[0].value, 5);
    EXPECT_EQ(place_table[0].owner, 0);
    EXPECT_EQ(place_table[0].x, cells(30, 50));
    EXPECT_EQ(place_table[0].y, cells(40));
    EXPECT_STREQ(place_table[0].name, "Old Mill");
    EXPECT_EQ(place_table[3].value, 2);
    EXPECT_EQ(place_table[3].owner, NO_OWNER);
    EXPECT_EQ(place_table[4].value, 0);
    // The mask F lets the value in, but 0,0 is the centre of cell 0 and counts as no coordinates,
    // so x keeps the -1 from SetUp.
    EXPECT_EQ(place_table[5].value, 1);
    EXPECT_EQ(place_table[5].x, -1);  // coordinates of cell 0 are none
}

// The bodies run one after another without a reset, so each starts from what the one before has
// set. The view from the first is what the second must leave in place.
TEST_F(ScenarioTest, SettingsLine) {
    ASSERT_EQ(body("T2,30,45pn\n"), vorlak::OK);
    EXPECT_EQ(difficulty, 2);
    EXPECT_EQ(view_request.x, cells(30));
    EXPECT_EQ(view_request.y, cells(45));
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(view_direction, 0);

    // The x of 0 makes the reader pass over the whole view request, the valid 45 included. The
    // letters after it are still read.
    ASSERT_EQ(body("T1,0,45cwfxxzVX\n"), vorlak::OK);
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(view_request.x, cells(30));  // a zero coordinate leaves the view alone
    EXPECT_EQ(player_side, 1);
    EXPECT_EQ(view_direction, 6);
    EXPECT_EQ(game_speed, 2);
    EXPECT_EQ(zoom_level, 4);
    EXPECT_EQ(scenario_flags, 6);

    // A digit past the hardest level means the hardest level; the next file still loads.
    ASSERT_EQ(body("T9\n"), vorlak::OK);
    EXPECT_EQ(difficulty, 3);
    // PLAIN_HEADER allows levels 0 to 3 only. Had the 9 been stored as it stands, this load could
    // have found no variant for its level.
    EXPECT_EQ(body("u101,1,1,l,0,100,x,9:00,0,x,0,0,0\n"), vorlak::OK);
}

// A line starting with '@' is passed over, and the unit line after it is read as usual.
TEST_F(ScenarioTest, MessageLinesChangeNothing) {
    ASSERT_EQ(body("@10:00,1,2\nu101,1,1,l,0,100,x,9:00,0,x,0,0,0\n"), vorlak::OK);
    EXPECT_EQ(taken(), 1);
    for (const place_record& p : place_table) ASSERT_EQ(p.value, 0);
}

// In a network game that it does not host, a machine must keep the units already in the list, or
// its army could differ from the host's by another draw. With session_host 1 the same line
// replaces the entry.
TEST_F(ScenarioTest, NetworkClientsTakeNoUnitLines) {
    network_mode = 1;
    session_host = 0;
    scenario_unit_list[0].side = 1;
    scenario_unit_list[0].id = 0x777;
    scenario_variant = 0;
    ASSERT_EQ(body("u101,1,1,l,0,100,x,9:00,0,x,0,0,0\n+uB 4\n"), vorlak::OK);
    EXPECT_EQ(scenario_unit_list[0].id, 0x777);  // the host's lines stand
    EXPECT_EQ(place_table[1].value, 4);           // objectives are read everywhere
    session_host = 1;
    ASSERT_EQ(body("u101,1,1,l,0,100,x,9:00,0,x,0,0,0\n"), vorlak::OK);
    EXPECT_EQ(scenario_unit_list[0].id, 0x101);
}

// All 34 lines are taken, but the name table holds 32. Entries 32 and 33 therefore lack
// LINE_CUSTOM_NAME, so that nothing looks for a name that was not stored. Names are cut after 16
// characters.
TEST_F(ScenarioTest, CustomNamesBeyondThirtyTwoAreDropped) {
    std::string lines;
    for (int32_t i = 0; i < 34; ++i)
        lines += "u" + std::to_string(100 + i) + ",1,1,l,0,100,x,9:00,0,x,0,0,0,A name much longer than sixteen\n";
    ASSERT_EQ(body(lines), vorlak::OK);
    EXPECT_EQ(custom_unit_name_count, MAX_CUSTOM_UNIT_NAMES);
    EXPECT_STREQ(custom_unit_names[0].name, "A name much long");
    EXPECT_EQ(scenario_unit_list[31].flags, LINE_CUSTOM_NAME);
    EXPECT_EQ(scenario_unit_list[32].flags, 0u);
}

int32_t recorded_first_entry = -1;
random_army_request recorded_request{};
// Stands in for the army generator: it keeps the request for the test to look at and adds no
// units, so the list shows only what the reader itself took.
int32_t make_army(const random_army_request& r) {
    recorded_request = r;
    recorded_first_entry = r.first_entry;
    return 0;
}

// The first four numbers give an army type for each level, and the type then picks from the later
// groups of four. Type 2 takes the third of 8,9,10,11, a balance of 10, and the sizes 3 and 7;
// type 1 takes 9, 2 and 6.
TEST_F(ScenarioTest, RandomArmyLineHandsItsLevelToTheGenerator) {
    scenario_random_army = make_army;
    difficulty = 0;  // the level drawn is 0 or 1
    ASSERT_EQ(body("u101,1,1,l,0,100,x,9:00,0,x,0,0,0\n"
                   "?1,2,3,3,-1,C2,-1,8,9,10,11,120,1,2,3,4,230,5,6,7,8\n"
                   "u102,1,1,l,0,100,x,9:00,0,x,0,0,0\n"),
              vorlak::OK);
    // One unit line comes before the '?' line, so entry 1 is the first one free for the army.
    EXPECT_EQ(recorded_first_entry, 1);
    EXPECT_TRUE(recorded_request.type == 1 || recorded_request.type == 2);
    EXPECT_EQ(recorded_request.place, 54);
    EXPECT_EQ(recorded_request.kind_mask, -1);
    EXPECT_EQ(recorded_request.balance, 8 + recorded_request.type);
    EXPECT_EQ(recorded_request.force[0], 0x120);
    EXPECT_EQ(recorded_request.size[0], 1 + recorded_request.type);
    EXPECT_EQ(recorded_request.force[1], 0x230);
    EXPECT_EQ(recorded_request.size[1], 5 + recorded_request.type);
    EXPECT_EQ(scenario_variant, 0);
    EXPECT_EQ(taken(), 1);  // no unit line after the army
}

// With no generator set, the '?' line is read but does not close the list, so the unit line after
// it is taken, unlike in the test above.
TEST_F(ScenarioTest, WithoutAGeneratorTheScenarioLinesStand) {
    ASSERT_EQ(body("?1,1,1,1,-1,,-1,8,8,8,8,-1,0,0,0,0,-1,0,0,0,0\n"
                   "u102,1,1,l,0,100,x,9:00,0,x,0,0,0\n"),
              vorlak::OK);
    EXPECT_EQ(taken(), 1);
}

// A text that must be refused and the line, counted from 1, that the error must name.
struct refusal {
    const char* what;
    std::string content;
    int32_t line;
};

TEST_F(ScenarioTest, RefusedFilesNameTheFileAndLine) {
    std::string many;
    for (int32_t i = 0; i < 201; ++i) many += "u101,1,1,l,0,100,x,9:00,0,x,0,0,0\n";
    const refusal cases[] = {
        {"icon outside the sheet", "T\n-39A\n9:00,1,1,1850\n18:00,1,1,1850,F\n", 2},
        {"icon place Z7", "T\n-01Z7\n9:00,1,1,1850\n18:00,1,1,1850,F\n", 2},
        {"icon place in lower case", "T\n-01q\n9:00,1,1,1850\n18:00,1,1,1850,F\n", 2},
        {"nine variant digits", "T\n-00A\n9:00,1,1,1850\n18:00,1,1,1850,FFFFFFFFF\n", 4},
        {"ends in the header", "T\n-00A\n9:00,1,1,1850\n", 3},
        {"start time overflows", "T\n-00A\n99999999999:00,1,1,1850\n18:00,1,1,1850,F\n", 3},
        // Fits 32 bits as minutes, but not as clock ticks of the battle.
        {"start time beyond the clock", "T\n-00A\n999999:00,1,1,1850\n18:00,1,1,1850,F\n", 3},
        {"end time beyond the clock", "T\n-00A\n9:00,1,1,1850\n-999999:00,1,1,1850,F\n", 4},
        {"arrival beyond the clock", std::string(PLAIN_HEADER) + "u101,1,1,l,0,100,x,999999:00,0,x,0,0,0\n", 8},
        {"no variant at the level", "T\n-00A\n9:00,1,1,1850\n18:00,1,1,1850,E\n", 4},
        {"objective place Z7", std::string(PLAIN_HEADER) + "+cZ7 3\n", 8},
        {"objective place lower case", std::string(PLAIN_HEADER) + "+cb 3\n", 8},
        {"objective value overflows", std::string(PLAIN_HEADER) + "+cB 99999999999\n", 8},
        {"unit coordinate overflows", std::string(PLAIN_HEADER) + "u101,9999999999,1,l,0,100,x,9:00,0,x,0,0,0\n", 8},
        {"unit id overflows", std::string(PLAIN_HEADER) + "u1234567890,1,1,l,0,100,x,9:00,0,x,0,0,0\n", 8},
        {"random army type 7", std::string(PLAIN_HEADER) + "?7,7,7,7,-1,,-1,8,8,8,8,-1,0,0,0,0,-1,0,0,0,0\n", 8},
        {"random army place Q9", std::string(PLAIN_HEADER) + "?1,1,1,1,-1,Q9,-1,8,8,8,8,-1,0,0,0,0,-1,0,0,0,0\n", 8},
        {"201 unit lines", std::string(PLAIN_HEADER) + many, 208},
    };
    for (const refusal& c : cases) {
        clear_data_error();
        EXPECT_EQ(parse_scenario("marro05.scn", c.content, false), vorlak::INVALID_TEXT) << c.what;
        // With a start position of 0, rfind finds the text only at the very beginning, so this
        // asks whether the error opens with this file and line.
        EXPECT_EQ(last_data_error().rfind("marro05.scn:" + std::to_string(c.line) + ":", 0), 0u)
            << c.what << ": " << last_data_error();
        EXPECT_EQ(read_scenario("no-such-dir/marro05.scn", 0), 0);
    }
    // A refused body leaves no half army waiting.
    ASSERT_EQ(parse_scenario("marro05.scn", std::string(PLAIN_HEADER) + many, false), vorlak::INVALID_TEXT);
    // The 200 lines read before the refusal must be gone too, or a later deployment would bring up
    // part of an army from a file that was turned down.
    EXPECT_EQ(taken(), 0);
}

// The variants field holds one digit per variant, four level bits each. A 'G' would be worth
// 16 and carry into the next variant's digit; a letter the number syntax passes over would
// leave the field as none, and the variant names would be read as body lines. Either is refused
// at the end line, at every level and for the header alone as for the whole file.
TEST_F(ScenarioTest, VariantsThatAreNoDigitsAreRefusedAtTheEndLine) {
    // "1G" shows the carry: 1 * 16 + 16 = 0x20, which would turn variant 1's digit from 1 into 2.
    // "-1" would set every bit of the mask, and "1.F" would end at the point and lose its second
    // digit.
    const char* const fields[] = {"1G", "G", "zz", "F-", "-1", "1.F", "FX"};
    for (const char* variants : fields) {
        for (int32_t level = 0; level <= 3; ++level) {
            for (const bool header_only : {false, true}) {
                SCOPED_TRACE(std::string(variants) + " at level " + std::to_string(level) +
                             (header_only ? ", header" : ", whole"));
                difficulty = level;
                interface_prefs = PREF_HARDER_VARIANTS;  // the level is the difficulty
                // Counted, so that a field read as none would be told only as a count that
                // does not match, far below the end line.
                const std::string file = std::string("*#lines 1\nT\n-00A\n9:00,1,1,1850\n18:00,1,1,1850,") + variants +
                                         "\none\ntwo\nun\ndeux\neins\nzwei\nT,10,10\n";
                clear_data_error();
                EXPECT_EQ(parse_scenario("marro05.scn", file, header_only), vorlak::INVALID_TEXT);
                // The message names every digit that is taken, lower case as well.
                EXPECT_EQ(last_data_error(), std::string("marro05.scn:5: the end line's variants \"") + variants +
                                                 "\" are not hexadecimal digits, one per variant (0-9, A-F or a-f, x)");
            }
        }
    }
    // Digits with blanks between them, lower case and 'x' are variants as written.
    const struct {
        const char* variants;
        int32_t count;
        int32_t mask;
    } read[] = {{"1f", 2, 0x1F}, {" F 7 ", 2, 0xF7}, {"x", 1, 0xF}, {"", 1, 0xF}};
    for (const auto& r : read) {
        SCOPED_TRACE(r.variants);
        const std::string file = std::string("T\n-00A\n9:00,1,1,1850\n18:00,1,1,1850,") + r.variants + "\n";
        ASSERT_EQ(parse_scenario("marro05.scn", file, true), vorlak::OK) << last_data_error();
        EXPECT_EQ(scenario_variant_count, r.count);
        EXPECT_EQ(scenario_variant_mask, r.mask);
    }
}

// The two readers report the same failure in their own ways: load_scenario by its result,
// read_scenario by 0. The icon place must then be -1, which is no place.
TEST_F(ScenarioTest, MissingFileIsNotFound) {
    EXPECT_EQ(load_scenario("/nonexistent/marro42.scn", true), vorlak::FILE_NOT_FOUND);
    EXPECT_EQ(read_scenario("/nonexistent/marro42.scn", 1), 0);
    EXPECT_EQ(scenario_icon_place, -1);
}

// Unlike parse_scenario on a text, load_scenario refuses a file when an army cannot be read or a
// side would have nobody to bring. One line with an unknown id is let through as long as another
// line of its side can deploy.
TEST_F(ScenarioTest, ArmiesThatCannotComeRefuseTheScenarioNamingFileAndLine) {
    // A scenario whose lines wait for the armies in the folder: side 0's brigade 0x123 (and a
    // line whose id its army may lack), side 1's brigade 0x100.
    char templ[] = "/tmp/marro-oob-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string dir = templ;
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the armies are read from the current folder
    // The stream is a temporary, so the file is closed at the end of the statement and complete
    // before the load. Binary mode keeps the line ends as written.
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    };
    const std::string union_line = "u123,10.50,20,l,4,80,x,9:00,0,A,0,12,30.25,Iron Brigade\n";
    const std::string extra_line = "u124,11,20,l,4,80,x,9:00,0,A,0,12,30.25\n";
    const std::string confederate_line = "c100,20,30,l,4,80,x,9:00,0,A,0,0,0\n";
    // The brigade's own line and thirteen regiments make fourteen lines, and the error names the
    // last, the regiment that is one too many. The case table keeps only a pointer into this
    // string, so it must stay unchanged until the loop is done.
    std::string big = "123,C,100,Iron Brigade,R\n";
    for (int i = 0; i < 13; ++i) big += "123,I,300,Regiment,R\n";
    struct army_case {
        const char* what;
        std::string lines;
        const char* union_army;  // nullptr: no file
        vorlak::result expected;
        int32_t lines_taken;
        const char* error_start;  // the refusal names this file and line
    };
    const army_case cases[] = {
        {"readable armies", union_line + confederate_line, "123,C,100,Iron Brigade,R\n", vorlak::OK, 2, ""},
        {"a line whose id the army lacks only fails to deploy", union_line + extra_line + confederate_line,
         "123,C,100,Iron Brigade,R\n", vorlak::OK, 3, ""},
        {"a damaged army line", union_line + confederate_line, "123,C,100,Iron Brigade,R\n124,Q,xx\n",
         vorlak::INVALID_TEXT, 0, "obu.txt:2:"},
        {"an army line without an id", union_line + confederate_line, "123,C,100,Iron Brigade,R\n,I,300,Foot,R\n",
         vorlak::INVALID_TEXT, 0, "obu.txt:2:"},
        {"a brigade of thirteen regiments", union_line + confederate_line, big.c_str(), vorlak::INVALID_TEXT, 0,
         "obu.txt:14:"},
        {"no line of the only id of a side", union_line + confederate_line, "124,C,100,Other Brigade,R\n",
         vorlak::INVALID_TEXT, 0, "marro07.scn:9:"},
        {"a side without unit lines", union_line, "123,C,100,Iron Brigade,R\n", vorlak::INVALID_TEXT, 0,
         "marro07.scn:8:"},
        {"a unit line off the map", union_line + "c100,200,30,l,4,80,x,9:00,0,A,0,0,0\n",
         "123,C,100,Iron Brigade,R\n", vorlak::INVALID_TEXT, 0, "marro07.scn:9:"},
        {"a destination off the map", union_line + "c100,20,30,l,4,80,x,9:00,0,A,0,200,20\n",
         "123,C,100,Iron Brigade,R\n", vorlak::INVALID_TEXT, 0, "marro07.scn:9:"},
        {"no army file", union_line + confederate_line, nullptr, vorlak::FILE_NOT_FOUND, 0, "obu.txt:0:"},
    };
    write("obc.txt", "100,C,100,Good,R\n");
    for (const army_case& c : cases) {
        write("marro07.scn", std::string(PLAIN_HEADER) + c.lines);
        // The army of the case before must go first, or the case without an army file would find
        // it.
        std::filesystem::remove(dir + "/obu.txt");
        if (c.union_army) write("obu.txt", c.union_army);
        clear_data_error();
        EXPECT_EQ(load_scenario("marro07.scn", false), c.expected) << c.what;
        EXPECT_EQ(taken(), c.lines_taken) << c.what << ": no line waits for an army that cannot come";
        EXPECT_EQ(last_data_error().rfind(c.error_start, 0), 0u) << c.what << ": " << last_data_error();
    }
    // The process leaves the folder before it is deleted, so that later tests do not run in a
    // directory that no longer exists. The loop uses EXPECT throughout, so a failed case still
    // gets here.
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);
}

TEST_F(ScenarioTest, FirstLineStartingWithABlankIsSkipped) {
    ASSERT_EQ(parse_scenario("marro02.scn", " not a title\nReal title\n-00A\n9:00,1,1,1850\n18:00,1,1,1850,F\n", true),
              vorlak::OK);
    EXPECT_STREQ(scenario_title, "Real title");
}

}  // namespace
