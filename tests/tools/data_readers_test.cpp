/** @file data_readers_test.cpp The game's own map readers accept the shipped map files and see what the plain readers see. */
#include <gtest/gtest.h>

#include <cstring>

#include "data_files.h"
#include "game/model/battle_tables.h"
#include "game/model/map_files.h"
#include "game/model/terrain.h"

using namespace data_check;

// Runs the game's parsers and the plain readers over the same files and compares the tables cell
// by cell. A refusal by a parser is fatal, as the tables would then mean nothing.
TEST(data_readers, the_game_loads_the_shipped_map_as_generated) {
    auto heights_text = slurp(game_file("newelevs.txt"));
    auto terrain_bytes = slurp(game_file("gmapc.pcx"));
    auto names_text = slurp(game_file("names.txt"));
    ASSERT_TRUE(heights_text && terrain_bytes && names_text);

    ASSERT_EQ(parse_heights("newelevs.txt", *heights_text), vorlak::OK);
    ASSERT_EQ(parse_terrain_planes("gmapc.pcx", *terrain_bytes), vorlak::OK);
    // Marks every slot as unset, so that a slot the parser leaves alone can be told from a filled
    // one below.
    for (auto& p : place_table) p.x = -1;
    ASSERT_EQ(parse_place_names("names.txt", *names_text), vorlak::OK);

    const auto heights = load_heights();
    const auto terrain = load_terrain();
    ASSERT_TRUE(terrain.has_value());
    for (int x = 0; x < COLUMNS; ++x)
        for (int y = 0; y < ROWS; ++y) {
            // The height grid holds 99 entries a column, the other two 98: cell (2,5) is at 203
            // here but at 201 in them.
            ASSERT_EQ(height_grid[x * 99 + y], heights[static_cast<size_t>(x)][static_cast<size_t>(y)]) << x << "," << y;
            ASSERT_EQ(terrain_type_grid[x * ROWS + y], terrain->type(x, y)) << x << "," << y;
            ASSERT_EQ(road_grid[x * ROWS + y], terrain->road(x, y)) << x << "," << y;
        }
    const auto places = load_places();
    // Going through all slots, not just the places found, also catches a place that only the game
    // sees.
    for (int i = 0; i < PLACE_SLOTS; ++i) {
        auto it = places.find(i);
        if (it == places.end()) {
            EXPECT_EQ(place_table[i].x, -1) << i;
            continue;
        }
        // The game keeps the middle of the cell at 512 units a cell: column 10 becomes 5120 + 256
        // = 5376.
        EXPECT_EQ(place_table[i].x, it->second.x * 512 + 256) << it->second.name;
        EXPECT_EQ(place_table[i].y, it->second.y * 512 + 256) << it->second.name;
        EXPECT_STREQ(place_table[i].name, it->second.name.c_str());
    }
}
