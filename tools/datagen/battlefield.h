/** @file battlefield.h The generated battlefield shared by every datagen product: heights, terrain cells and places. */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

constexpr int MAP_COLUMNS = 67;  ///< cells west to east
constexpr int MAP_ROWS = 98;     ///< cells north to south
constexpr int MAX_HEIGHT = 35;   ///< highest height step a height file can hold ('z')
constexpr int PLACE_SLOTS = 182; ///< A..Z, A1..Z1 ... A6..Z6

/// Terrain type byte: one kind of ground per cell.
constexpr uint8_t TYPE_OPEN = 0x00;
constexpr uint8_t TYPE_CREEK = 0x01;
constexpr uint8_t TYPE_HOUSES = 0x02;
constexpr uint8_t TYPE_FIELD = 0x04;
constexpr uint8_t TYPE_ORCHARD = 0x08;
constexpr uint8_t TYPE_WOODS = 0x10;
constexpr uint8_t TYPE_ROCKS = 0x20;

/// Terrain feature byte: refinements of the type and the look of roads and water.
constexpr uint8_t FEATURE_TOWN_BLOCK = 0x01;  ///< with houses: built-up block, hides what stands in it
constexpr uint8_t FEATURE_OLD_TREES = 0x02;   ///< with woods: tall old growth
constexpr uint8_t FEATURE_SPARSE = 0x04;      ///< with a field: pasture; with woods: a lone tree (tree rows)
constexpr uint8_t FEATURE_LEDGES = 0x08;      ///< with rocks: stone ledges, the best cover
constexpr uint8_t FEATURE_HAYSTACKS = 0x10;   ///< with a field: stacks of hay
constexpr uint8_t FEATURE_RAILBED = 0x20;     ///< the road bits of this cell are the railway bed
constexpr uint8_t FEATURE_PIKE = 0x40;        ///< the road bits of this cell are the metalled pike
constexpr uint8_t FEATURE_WATER = 0x80;       ///< the detail bits of this cell are running water

/// Compass steps of the eight octants, 0 north, clockwise; y grows south.
constexpr std::array<int, 8> COMPASS_DX{0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<int, 8> COMPASS_DY{-1, -1, 0, 1, 1, 1, 0, -1};

struct cell {
    uint8_t type = TYPE_OPEN;
    uint8_t feature = 0;
    uint8_t road = 0;    ///< bit n: a road leaves toward octant n
    uint8_t detail = 0;  ///< bit n: the creek runs on toward octant n
};

/// What stands at a place; the terrain is laid out to match.
enum class place_kind { town, height, woods, crossing, bridge, farm, landmark, other };

struct place {
    place_kind kind = place_kind::other;
    int index = -1;   ///< 0..181: letter + 26 * digit
    int x = 0;        ///< cell column
    int y = 0;        ///< cell row
    std::string name; ///< at most 23 characters
};

struct battlefield {
    std::array<std::array<int, MAP_ROWS>, MAP_COLUMNS> height{};
    std::array<std::array<cell, MAP_ROWS>, MAP_COLUMNS> cells{};
    std::vector<place> places;

    static bool on_map(int x, int y) { return x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS; }
    cell& at(int x, int y) { return cells[static_cast<size_t>(x)][static_cast<size_t>(y)]; }
    const cell& at(int x, int y) const { return cells[static_cast<size_t>(x)][static_cast<size_t>(y)]; }
    int h(int x, int y) const { return height[static_cast<size_t>(x)][static_cast<size_t>(y)]; }
};

/// Octant of a step between two neighbouring cells, -1 when they are not neighbours.
int octant_of_step(int dx, int dy);

} // namespace datagen
