/** @file data_map_test.cpp Checks the generated battlefield: heights, terrain cells and places agree and are well formed. */
#include <gtest/gtest.h>

#include <queue>
#include <set>

#include "data_files.h"

using namespace data_check;

namespace {

// Bits of a cell's feature byte, tested with a mask because several may be set at once.
constexpr uint8_t WATER = 0x80, PIKE = 0x40, RAILBED = 0x20, TOWN_BLOCK = 0x01;
// Values of a cell's type byte, compared whole. CREEK and TOWN_BLOCK share the value 0x01 but
// belong to different bytes, so the two sets must not be mixed.
constexpr uint8_t CREEK = 0x01, HOUSES = 0x02, FIELD = 0x04, ORCHARD = 0x08, WOODS = 0x10;

// Neighbour coordinates must pass this before they reach h() or the terrain accessors, which index
// without a range check.
bool on_map(int x, int y) { return x >= 0 && x < COLUMNS && y >= 0 && y < ROWS; }

class data_map : public ::testing::Test {
protected:
    // The files are read afresh for each test. A fatal failure here keeps the test body from
    // running, so the tests may index heights and terrain freely. Places are not checked: a
    // missing names.txt leaves the map empty.
    void SetUp() override {
        heights = load_heights();
        auto t = load_terrain();
        ASSERT_FALSE(heights.empty()) << "newelevs.txt missing from " << MARRO_GAME_DIR;
        ASSERT_TRUE(t.has_value()) << "gmapc.pcx missing or not 26264 bytes";
        terrain = *t;
        places = load_places();
    }
    int h(int x, int y) const { return heights[static_cast<size_t>(x)][static_cast<size_t>(y)]; }
    std::vector<std::vector<int>> heights;
    terrain_cells terrain;
    std::map<int, place_mark> places;
};

} // namespace

// Looks at the raw rows because load_heights() pads short input with -1 and cuts long input
// without a word. Digits stand for 0 to 9 and letters for 10 to 35.
TEST(data_map_files, height_file_has_98_full_rows_of_height_characters) {
    auto text = slurp(game_file("newelevs.txt"));
    ASSERT_TRUE(text.has_value());
    auto rows = without_comments(game_lines(*text));
    ASSERT_EQ(rows.size(), static_cast<size_t>(ROWS));
    for (size_t y = 0; y < rows.size(); ++y) {
        ASSERT_EQ(rows[y].size(), static_cast<size_t>(COLUMNS)) << "row " << y;
        for (char c : rows[y]) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << "row " << y << " char " << c;
    }
}

TEST(data_map_files, terrain_file_is_exactly_one_cell_per_map_square) {
    // The size is taken from the raw bytes, as load_terrain() answers any wrong size with the same
    // nullopt.
    auto bytes = slurp(game_file("gmapc.pcx"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 26264u);
}

TEST_F(data_map, road_and_water_links_are_symmetric_and_stay_on_the_map) {
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y)
            for (int n = 0; n < 8; ++n) {
                const int nx = x + DX[static_cast<size_t>(n)], ny = y + DY[static_cast<size_t>(n)];
                // Octants run clockwise from north, so the opposite one is four further on,
                // wrapped to 0..7. A link east from (10,10) is bit 2 and needs bit 6 set at
                // (11,10).
                const uint8_t bit = static_cast<uint8_t>(1 << n), back = static_cast<uint8_t>(1 << ((n + 4) & 7));
                if (terrain.road(x, y) & bit) {
                    // Fatal, because the next line reads the neighbour and an off-map cell has no
                    // valid index.
                    ASSERT_TRUE(on_map(nx, ny)) << "road leaves the map at " << x << "," << y;
                    EXPECT_TRUE(terrain.road(nx, ny) & back) << "road " << x << "," << y << " octant " << n;
                }
                if (terrain.detail(x, y) & bit) {
                    ASSERT_TRUE(on_map(nx, ny)) << "water leaves the map at " << x << "," << y;
                    EXPECT_TRUE(terrain.detail(nx, ny) & back) << "water " << x << "," << y << " octant " << n;
                }
            }
}

// Walks the road links outwards from place 0, the plain 'A' mark, and compares the cells reached
// with all cells that have a road. A stretch cut off from the town makes the first number smaller.
// The walk has no edge check of its own and counts on links staying on the map, as the link test
// asserts.
TEST_F(data_map, every_road_joins_one_network_through_the_town) {
    std::set<std::pair<int, int>> seen;
    std::queue<std::pair<int, int>> todo;
    int road_cells = 0;
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y)
            if (terrain.road(x, y)) ++road_cells;
    auto town = places.find(0);
    ASSERT_NE(town, places.end());
    ASSERT_NE(terrain.road(town->second.x, town->second.y), 0) << "the town square has no road";
    todo.push({town->second.x, town->second.y});
    seen.insert(todo.front());
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        for (int n = 0; n < 8; ++n) {
            if (!(terrain.road(x, y) & (1 << n))) continue;
            std::pair<int, int> next{x + DX[static_cast<size_t>(n)], y + DY[static_cast<size_t>(n)]};
            // insert() reports true only on the first visit, so a cell is queued once and the walk
            // ends even where roads form a loop.
            if (seen.insert(next).second) todo.push(next);
        }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), road_cells);
    EXPECT_GT(road_cells, 300);
}

TEST_F(data_map, cells_hold_one_kind_of_ground_with_matching_features) {
    // The bare 0x20 is an allowed type too, though none of the counts below puts a bound on it.
    const std::set<int> kinds{0, CREEK, HOUSES, FIELD, ORCHARD, WOODS, 0x20};
    std::map<int, int> count;
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y) {
            const uint8_t t = terrain.type(x, y), f = terrain.feature(x, y);
            ASSERT_TRUE(kinds.count(t)) << "type " << int(t) << " at " << x << "," << y;
            ++count[t];
            // Water, and only water, carries the water bit and the stream links.
            EXPECT_EQ(t == CREEK, (f & WATER) != 0) << x << "," << y;
            // Comparing two yes-or-no answers checks both directions: a water cell without any
            // link fails just as a dry cell with one does.
            EXPECT_EQ(terrain.detail(x, y) != 0, (f & WATER) != 0) << x << "," << y;
            // A cell marked as both rail and pike draws no road at all.
            EXPECT_NE(f & (PIKE | RAILBED), PIKE | RAILBED) << x << "," << y;
            if (f & TOWN_BLOCK) { EXPECT_EQ(t, HOUSES) << x << "," << y; }
            // A road over water is a bridge: the water bit without the rail bit.
            if (terrain.road(x, y) && (f & WATER)) { EXPECT_FALSE(f & RAILBED) << x << "," << y; }
        }
    // The map has 6566 cells, so woods must cover more than 328 and fewer than 2626 of them, and
    // fields more than 656.
    const int all = COLUMNS * ROWS;
    EXPECT_GT(count[WOODS], all / 20);
    EXPECT_LT(count[WOODS], all * 2 / 5);
    EXPECT_GT(count[FIELD], all / 10);
    EXPECT_GT(count[ORCHARD], 20);
    EXPECT_GT(count[CREEK], ROWS);
    EXPECT_GT(count[HOUSES], 40);
}

TEST_F(data_map, water_runs_in_the_valley_floor) {
    int water = 0;
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y) {
            if (!(terrain.feature(x, y) & WATER)) continue;
            // Counted so that a map without any water cannot pass by having nothing to compare.
            ++water;
            for (int n = 0; n < 8; ++n) {
                const int nx = x + DX[static_cast<size_t>(n)], ny = y + DY[static_cast<size_t>(n)];
                // Only dry neighbours are compared, and a bank level with the water is accepted.
                // Heights along the stream itself are not compared.
                if (on_map(nx, ny) && !(terrain.feature(nx, ny) & WATER)) {
                    EXPECT_LE(h(x, y), h(nx, ny)) << "stream bed above its bank at " << x << "," << y;
                }
            }
        }
    EXPECT_GT(water, 0);
}

TEST_F(data_map, the_ground_has_ridges_valleys_and_a_high_hill) {
    int lowest = 99, highest = -1;
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y) {
            lowest = std::min(lowest, h(x, y));
            highest = std::max(highest, h(x, y));
        }
    EXPECT_LE(lowest, 3);
    EXPECT_GE(highest, 20);
    // 35 is what the last height character, 'z', stands for.
    EXPECT_LE(highest, 35);
}

TEST_F(data_map, places_are_named_marked_and_spread_over_the_field) {
    int count = 0;
    std::set<std::pair<int, int>> cells;
    for (const auto& [index, p] : places) {
        // Marks and names come from separate halves of names.txt. These two checks find an index
        // present in only one of them, and the second also keeps -1 out of the quarter count
        // below.
        ASSERT_TRUE(p.named) << "place " << index << " is marked but has no name";
        ASSERT_GE(p.x, 0) << "place " << index << " (" << p.name << ") is named but not marked";
        EXPECT_FALSE(p.name.empty());
        EXPECT_LE(p.name.size(), 23u) << p.name;
        EXPECT_TRUE(cells.insert({p.x, p.y}).second) << "two places in one cell: " << p.name;
        ++count;
    }
    EXPECT_GE(count, 100);
    EXPECT_LE(count, 180);
    // Indexes 0 to 25 are the letters without a digit, or with the digit 0.
    for (int i = 0; i < 26; ++i) EXPECT_TRUE(places.count(i)) << "principal place " << char('A' + i) << " missing";
    // The view draws the buildings of these places itself.
    for (int i : {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 67}) EXPECT_TRUE(places.count(i)) << i;
    // Spread: every quarter of the map holds named places.
    int quarter[4] = {0, 0, 0, 0};
    // The east half adds 1 and the south half adds 2: a place at (40,60) counts in quarter 3,
    // since the halves begin at x 33 and y 49.
    for (const auto& [index, p] : places) ++quarter[(p.x >= COLUMNS / 2) + 2 * (p.y >= ROWS / 2)];
    for (int q : quarter) EXPECT_GE(q, 15);
}

TEST_F(data_map, places_a_random_battle_may_draw_stand_on_high_enough_ground) {
    // Values below 3 are dropped from objectives; heights of 5 and up keep them.
    for (const auto& [index, p] : places) {
        // 104 is 26 * 4, so the places checked are the plain letters and those with a digit from 0
        // to 3.
        if (index >= 104) continue;
        EXPECT_GE(h(p.x, p.y), 5) << p.name;
        EXPECT_FALSE(terrain.feature(p.x, p.y) & WATER) << p.name;
    }
}

TEST_F(data_map, picture_rows_start_with_a_mark_the_reader_keeps) {
    auto text = slurp(game_file("names.txt"));
    ASSERT_TRUE(text.has_value());
    // Leading blanks would shift the columns of a row, a leading '*' would hide it.
    std::vector<std::string> raw;
    // Lines are split by hand because game_lines() strips leading blanks, the very thing this test
    // looks for.
    std::string cur;
    for (char c : *text) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            raw.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    int picture = 0;
    for (const auto& l : raw) {
        if (l.empty() || l[0] == '*') continue;
        // The line after the picture still raises the count before the loop ends. The final count
        // is therefore 99 only if 98 rows are followed by at least one more line, where the names
        // begin.
        if (picture++ >= ROWS) break;
        EXPECT_EQ(l.size(), static_cast<size_t>(COLUMNS)) << l;
        EXPECT_NE(l[0], ' ');
        EXPECT_NE(l[0], '\t');
    }
    EXPECT_EQ(picture, ROWS + 1);
}

TEST_F(data_map, every_place_stands_on_the_feature_its_name_names) {
    // A place's name is written at its point on every map: the point must lie on what the
    // name says, a bridge where a road crosses water, a crossroads where roads meet.
    auto ends_with = [](const std::string& s, const char* tail) {
        const std::string t = tail;
        // The length test comes first, since the subtraction would wrap round for a name shorter
        // than the ending.
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };
    // On the top of its ground: no cell next to it more than one step higher (a ridge's
    // crest may run on beside the place).
    auto on_top = [&](int x, int y) {
        // The cell itself is among the nine, harmlessly. A place at height 12 accepts a neighbour
        // at 13 but not one at 14.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (on_map(x + dx, y + dy) && h(x + dx, y + dy) > h(x, y) + 1) return false;
        return true;
    };
    // Each set bit is one direction a road leaves by: 0x15 has bits 0, 2 and 4 set and counts as
    // 3.
    auto road_links = [&](int x, int y) { return __builtin_popcount(terrain.road(x, y)); };
    const std::set<int> landmarks{52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 67};  // the view draws these
    int checked = 0;
    for (const auto& [index, p] : places) {
        SCOPED_TRACE(p.name + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        const std::string& n = p.name;
        const uint8_t f = terrain.feature(p.x, p.y), t = terrain.type(p.x, p.y);
        const bool water = (f & WATER) != 0;
        ++checked;
        // The first matching branch decides, so the order matters. Names ending in a word such as
        // "Mill" are judged by it even for a landmark, and a name that matches nothing is held to
        // be a height.
        if (ends_with(n, "Bridge")) {
            EXPECT_TRUE(water && terrain.road(p.x, p.y)) << "a bridge off the crossing of road and water";
        } else if (ends_with(n, "Ford") || ends_with(n, "Mill") || n == "Shallows") {
            EXPECT_TRUE(water) << "not on the water";
        } else if (ends_with(n, "Crossroads") || ends_with(n, "Cross") || ends_with(n, "Corner")) {
            EXPECT_GE(road_links(p.x, p.y), 3) << "not where roads meet";
        } else if (ends_with(n, "Woods") || ends_with(n, "Wood")) {
            EXPECT_EQ(t, WOODS) << "not in the woods";
        } else if (n == "Railway Cut" || ends_with(n, "Depot")) {
            EXPECT_TRUE(f & RAILBED) << "not on the railway";
        } else if (n.rfind("Marrowdale", 0) == 0 || ends_with(n, " Row")) {
            // The space in " Row" makes it a word of its own, so a longer word with that ending
            // does not count.
            EXPECT_EQ(t, HOUSES) << "not among the town's houses";
        } else if (landmarks.count(index)) {
            // Tested before the farm endings, so a landmark called a farm need not stand on a
            // HOUSES cell; it only has to keep off road and water.
            EXPECT_FALSE(water || terrain.road(p.x, p.y)) << "a building on the road or the water";
        } else if (ends_with(n, "Farm") || ends_with(n, "Barn") || ends_with(n, "Place") || ends_with(n, "Homestead")) {
            EXPECT_EQ(t, HOUSES) << "no farm buildings at the farm";
        } else {
            // The heights: hills, ridges, knobs, knolls, rises, the gap and Little Cobble.
            EXPECT_FALSE(water);
            EXPECT_TRUE(on_top(p.x, p.y)) << "not on the top of its ground";
        }
    }
    EXPECT_EQ(checked, static_cast<int>(places.size()));
}
