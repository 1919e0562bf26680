/** @file data_scenario_test.cpp Checks the scenario files: header, unit lines against the orders of battle, objectives on the map. */
#include <gtest/gtest.h>

#include <set>

#include "data_files.h"

using namespace data_check;

namespace {

// Turns "hour:minute" into minutes since midnight, or -1 when the text is not two non-empty parts.
// A minute part below 4 counts quarter hours: "6:2" and "6:30" both give 390, and "6:03" gives
// 405.
int minutes(const std::string& t) {
    auto hm = split(t, ':');
    if (hm.size() != 2 || hm[0].empty() || hm[1].empty()) return -1;
    const int h = std::stoi(hm[0]), m = std::stoi(hm[1]);
    return h * 60 + (m < 4 ? m * 15 : m);
}

double cell_of(const std::string& v) { return std::stod(v); }

// One unit line as read() parses it. The side is 'u' or 'c', or '?' for a line with too few
// fields, whose other values then mean nothing.
struct unit_line {
    char side;
    bool alternative;
    int id;
    double x, y;
    char formation;
    int facing, strength;
    // One hex digit per variant, the last digit for variant 0, or "-1" for all variants.
    std::string mask;
    int arrival;
    char order;
    int reserve;
};

// A file that cannot be read leaves these defaults in place, so the tests fail on empty lists or a
// start of -1.
struct scenario {
    std::vector<std::string> titles;
    std::string picker;
    std::vector<std::string> briefing;
    int start = -1, end = -1;
    std::string variants;
    std::vector<std::string> variant_names;
    std::vector<unit_line> units;
    std::vector<std::pair<char, int>> objectives; ///< owner, place index
    bool random_army = false;
};

// Reads strictly in file order: titles, picker line, briefing, start line, end line, variant
// names, then the body, where line kinds may come in any order.
scenario read(const std::string& file) {
    scenario s;
    auto text = slurp(game_file(file));
    if (!text) return s;
    auto lines = game_lines(*text);
    size_t i = 0;
    // Passes over '*' lines. At the end of the file it gives an empty string, which also ends the
    // title and briefing loops.
    auto next = [&]() -> std::string {
        while (i < lines.size() && lines[i][0] == '*') ++i;
        return i < lines.size() ? lines[i++] : std::string();
    };
    std::string l = next();
    while (!l.empty() && l[0] != '-') {
        s.titles.push_back(l);
        l = next();
    }
    // The first line with a leading '-' ended the titles and is the picker line, so it is kept
    // here before the briefing loop overwrites it.
    s.picker = l;
    // Leaves l on the first line without a '-', which is the start line split next.
    for (l = next(); !l.empty() && l[0] == '-'; l = next()) s.briefing.push_back(l.substr(1));
    auto st = split(l, ',');
    s.start = minutes(st[0]);
    auto en = split(next(), ',');
    s.end = minutes(en[0]);
    s.variants = en.size() > 4 ? en[4] : "";
    // Three names per variant, so two variants take six lines. They bypass next(), so a '*' line
    // here would be taken as a name.
    for (size_t k = 0; k < 3 * s.variants.size() && i < lines.size(); ++k) s.variant_names.push_back(lines[i++]);
    for (; i < lines.size(); ++i) {
        const std::string& b = lines[i];
        if (b[0] == '?' || b[0] == '=' || b[0] == '!' || b[0] == ':') s.random_army = true;
        if (b[0] == '+' && b.size() > 4) {
            // A place is a letter plus an optional digit that counts blocks of 26: 'C' alone is 2,
            // "C1" is 2 + 26 = 28.
            int index = b[2] - 'A' + (b[3] >= '0' && b[3] <= '9' ? 26 * (b[3] - '0') : 0);
            s.objectives.push_back({b[1], index});
        }
        if (b[0] != 'u' && b[0] != 'U' && b[0] != 'c' && b[0] != 'C') continue;
        auto f = split(b, ',');
        if (f.size() < 13) {
            // A short line is kept as a '?' record, so that the unit test can report it and the
            // field reads below stay in range.
            s.units.push_back({'?', false, -1, 0, 0, 0, 0, 0, "", -1, 0, 0});
            continue;
        }
        unit_line u;
        u.side = static_cast<char>(std::tolower(b[0]));
        u.alternative = b[0] == 'U' || b[0] == 'C';
        // The side letter is cut off first, since 'c' would itself be read as a hex digit. "u1A0"
        // gives 0x1A0.
        u.id = std::stoi(f[0].substr(1), nullptr, 16);
        u.x = cell_of(f[1]);
        u.y = cell_of(f[2]);
        u.formation = f[3][0];
        u.facing = std::stoi(f[4]);
        u.strength = std::stoi(f[5]);
        u.mask = f[6];
        u.arrival = minutes(f[7]);
        u.order = f[9][0];
        u.reserve = std::stoi(f[10]);
        s.units.push_back(u);
    }
    return s;
}

/// Whether a line is used in variant v (its digit has any level bit).
bool in_variant(const unit_line& u, size_t v) {
    if (u.mask == "-1") return true;
    // A mask with fewer digits than variants leaves the unit out of the higher ones. This also
    // keeps the subtraction below from wrapping.
    if (v >= u.mask.size()) return false;
    // Digits count from the right: "20" is out of variant 0 and in variant 1.
    return std::stoi(u.mask.substr(u.mask.size() - 1 - v, 1), nullptr, 16) != 0;
}

struct force {
    int units = 0;
    int brigades = 0;
};

/// Units on each side in variant v; of a pair of alternative lines only the first counts.
std::map<char, force> forces(const scenario& s, size_t v, const std::vector<oob_line>& obu, const std::vector<oob_line>& obc) {
    std::map<char, force> f;
    bool pair_open = false;
    for (const unit_line& u : s.units) {
        // Capital lines pair up by position alone: of three in a row the first and third count.
        // Any other line closes an open pair.
        const bool counted = !(u.alternative && pair_open);
        pair_open = u.alternative && !pair_open;
        // The pair state is updated before this skip, so a first line outside the variant still
        // shuts out its partner.
        if (!counted || !in_variant(u, v)) continue;
        const int n = units_for_id(u.side == 'u' ? obu : obc, u.id);
        f[u.side].units += n;
        // A line adds one brigade when its id stands for several units and its last hex digit is
        // not 0. With five units each, 0x1A3 adds a brigade and 0x1A0 adds only units.
        f[u.side].brigades += n > 1 && (u.id & 0xF) != 0;
    }
    return f;
}

class scenario_file : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(scenario_file, header_is_complete_in_three_languages) {
    const scenario s = read(GetParam());
    // Fatal, because an unreadable file also ends here, with no titles.
    ASSERT_EQ(s.titles.size(), 3u) << GetParam();
    for (const auto& t : s.titles) EXPECT_LE(t.size(), 63u) << t;
    ASSERT_GE(s.picker.size(), 4u);
    EXPECT_TRUE(isdigit(static_cast<unsigned char>(s.picker[1])) && isdigit(static_cast<unsigned char>(s.picker[2])));
    // The two digits weigh eight and one: "27" is 23, the last of the 24 icons, and "30" is
    // already too high.
    EXPECT_LT((s.picker[1] - '0') * 8 + (s.picker[2] - '0'), 24) << "no such icon";
    const auto places = load_places();
    // Same letter and digit form as the objectives in read(): "-05B2" is icon 5 at place 1 + 52 =
    // 53.
    const int icon_place = s.picker[3] - 'A' + (s.picker.size() > 4 && isdigit(static_cast<unsigned char>(s.picker[4])) ? 26 * (s.picker[4] - '0') : 0);
    EXPECT_TRUE(places.count(icon_place)) << "picker place " << icon_place;
    EXPECT_EQ(s.briefing.size(), 6u);
    // Also catches the -1 of a malformed time.
    ASSERT_GT(s.start, 0);
    EXPECT_GT(s.end, s.start);
    ASSERT_FALSE(s.variants.empty());
    EXPECT_LE(s.variants.size(), 8u);
    for (char c : s.variants) EXPECT_TRUE(isxdigit(static_cast<unsigned char>(c)));
    EXPECT_EQ(s.variant_names.size(), 3 * s.variants.size());
    for (const auto& n : s.variant_names) EXPECT_NE(n[0], '*') << "variant names are read as they stand";
}

TEST_P(scenario_file, texts_are_windows_1252) {
    auto text = slurp(game_file(GetParam()));
    ASSERT_TRUE(text.has_value());
    bool accented = false;
    for (size_t i = 0; i < text->size(); ++i) {
        const auto c = static_cast<unsigned char>((*text)[i]);
        // Bytes 0x80 to 0x9F are refused although Windows-1252 has characters there, and so are
        // tabs.
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F) || c >= 0xA0) << "byte " << int(c) << " at " << i;
        if (c >= 0xC0) accented = true;
        // A UTF-8 encoded letter would show as two characters in the game.
        if (c == 0xC3 && i + 1 < text->size()) {
            // The range check above cannot see this case: a UTF-8 "é" is C3 A9, and both bytes are
            // valid Windows-1252 letters or signs.
            const auto d = static_cast<unsigned char>((*text)[i + 1]);
            EXPECT_FALSE(d >= 0x80 && d <= 0xBF) << "UTF-8 sequence at " << i;
        }
    }
    EXPECT_TRUE(accented) << "French and German texts without a single accent";
}

TEST_P(scenario_file, unit_lines_name_real_troops_on_the_map_in_time) {
    const scenario s = read(GetParam());
    const auto obu = load_oob("obu.txt"), obc = load_oob("obc.txt");
    auto terrain = load_terrain();
    ASSERT_TRUE(terrain.has_value());
    EXPECT_LE(s.units.size(), 200u);
    for (const unit_line& u : s.units) {
        ASSERT_NE(u.side, '?') << "short unit line in " << GetParam();
        EXPECT_GT(units_for_id(u.side == 'u' ? obu : obc, u.id), 0) << u.side << std::hex << u.id;
        EXPECT_TRUE(u.x >= 0 && u.x < COLUMNS && u.y >= 0 && u.y < ROWS) << std::hex << u.id;
        // Positions may have fractions, and the cast picks the cell: x 12.7 looks at column 12.
        EXPECT_FALSE(terrain->feature(static_cast<int>(u.x), static_cast<int>(u.y)) & 0x80) << "deployed in the stream: " << std::hex << u.id;
        // An empty field was read as a zero character, which is not in the list and so fails too.
        EXPECT_NE(std::string("MmRbdlcrsx").find(u.formation), std::string::npos);
        EXPECT_NE(std::string("AasDdHhFfx").find(u.order), std::string::npos);
        EXPECT_TRUE(u.facing >= 0 && u.facing < 16);
        EXPECT_TRUE(u.strength > 0 && u.strength <= 100);
        // Arrival 0 is accepted whatever the start time. Other arrivals must lie from the start up
        // to, but not including, the end.
        EXPECT_TRUE(u.arrival == 0 || (u.arrival >= s.start && u.arrival < s.end)) << std::hex << u.id;
        // A commander with lines under his own id is named by the n-th record form, so that
        // he arrives alone.
        const auto& oob = u.side == 'u' ? obu : obc;
        if (u.id < 0x1000 && (u.id & 0xF) == 0) { EXPECT_EQ(units_for_id(oob, u.id), 1) << std::hex << u.id; }
    }
}

TEST_P(scenario_file, objectives_stand_on_named_high_ground) {
    const scenario s = read(GetParam());
    const auto places = load_places();
    const auto heights = load_heights();
    ASSERT_FALSE(heights.empty());
    // Only a scenario with a random army may go without objectives.
    EXPECT_TRUE(!s.objectives.empty() || s.random_army);
    for (auto [owner, index] : s.objectives) {
        // Fatal, since places.at() below throws for an unknown index.
        ASSERT_TRUE(places.count(index)) << "objective place " << index;
        const auto& p = places.at(index);
        EXPECT_GE(heights[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)], 5) << p.name;
    }
}

// Each file listed here runs through all four TEST_P checks above.
INSTANTIATE_TEST_SUITE_P(files, scenario_file,
                         ::testing::Values("marro00.scn", "marro01.scn", "marro02.scn", "marro03.scn", "marro04.scn",
                                           "tutor00.scn"));

TEST(scenario_sizes, each_scenario_has_the_forces_its_story_needs) {
    const auto obu = load_oob("obu.txt"), obc = load_oob("obc.txt");
    struct want {
        const char* file;
        int min_units, max_units, brigades;
    };
    // brigades -1: not fixed.
    for (const want& w : {want{"marro00.scn", 8, 20, 2}, want{"marro01.scn", 25, 80, -1},
                          want{"marro02.scn", 40, 120, -1}, want{"marro03.scn", 150, 200, -1}}) {
        const scenario s = read(w.file);
        // Without units, or with the file unreadable, the variant loop might have nothing to check
        // and pass.
        ASSERT_FALSE(s.units.empty()) << w.file;
        for (size_t v = 0; v < s.variants.size(); ++v) {
            // A side with no units is missing from the map; f[side] then creates it with zeros,
            // and the minimum fails.
            auto f = forces(s, v, obu, obc);
            for (char side : {'u', 'c'}) {
                EXPECT_GE(f[side].units, w.min_units) << w.file << " side " << side << " variant " << v;
                EXPECT_LE(f[side].units, w.max_units) << w.file << " side " << side << " variant " << v;
                EXPECT_LE(f[side].brigades, 40) << "more brigades than command records";
                if (w.brigades >= 0) { EXPECT_EQ(f[side].brigades, w.brigades) << w.file << " side " << side; }
            }
        }
    }
}

TEST(scenario_kinds, meeting_ridge_and_reserves_are_what_they_say) {
    const scenario meeting = read("marro01.scn");
    ASSERT_FALSE(meeting.objectives.empty());
    // An owner other than 'u' or 'c' means that neither side holds the place at the start.
    for (auto [owner, index] : meeting.objectives) EXPECT_TRUE(owner != 'u' && owner != 'c') << "held objective " << index;
    int late = 0;
    for (const auto& u : meeting.units) late += u.arrival > meeting.start;
    // Strictly more than half the lines: of 31, at least 16 must arrive after the start.
    EXPECT_GT(late, static_cast<int>(meeting.units.size()) / 2) << "a meeting engagement marches in";

    const scenario ridge = read("marro02.scn");
    int held = 0, dug_in = 0, reserves = 0;
    for (auto [owner, index] : ridge.objectives) held += owner == 'u';
    // Counts lines, not units, and takes both lines of an alternative pair.
    for (const auto& u : ridge.units) {
        dug_in += u.side == 'u' && u.arrival == 0;
        reserves += u.reserve > 1;
    }
    EXPECT_GE(held, 3);
    EXPECT_GE(dug_in, 5);
    EXPECT_GE(reserves, 1);
    EXPECT_TRUE(read("marro04.scn").random_army);
}
