/** @file position_search_test.cpp Hill climbs and descents, the kept searches, the best cell of the threat grid, and setting a unit down. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "decision_fixture.h"
#include "game/model/campaign_state.h"
#include "game/model/high_ground_memo.h"
#include "game/model/position_search.h"
#include "game/model/terrain.h"
#include "game/model/threat_grid.h"

namespace {

constexpr int32_t PEAK_CX = 30;
constexpr int32_t PEAK_CY = 50;

class PositionSearch : public decision_fixture {
protected:
    /// A cone-shaped hill: height 30 at the peak cell, falling 5 a cell.
    static void raise_hill() {
        for (int dx = -6; dx <= 6; ++dx) {
            for (int dy = -6; dy <= 6; ++dy) {
                const int ring = std::max(std::abs(dx), std::abs(dy));
                height_grid[(PEAK_CX + dx) * 99 + PEAK_CY + dy] = static_cast<uint8_t>(30 - 5 * ring);
            }
        }
    }

    /// A bowl: height 0 at the given cell, rising 5 a cell around it up to 30.
    static void dig_hollow(int32_t cx, int32_t cy) {
        for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x) {
            for (int32_t y = 0; y < HEIGHT_ROWS; ++y) {
                const int ring = std::max(std::abs(x - cx), std::abs(y - cy));
                height_grid[x * 99 + y] = static_cast<uint8_t>(std::min(30, 5 * ring));
            }
        }
    }
};

TEST_F(PositionSearch, FromTheHilltopTheClimbStaysPut) {
    raise_hill();
    int32_t x = 0;
    int32_t y = 0;
    const int32_t score = find_high_ground(CX, CY, 480, x, y, 2);
    EXPECT_EQ(x, CX);
    EXPECT_EQ(y, CY);
    EXPECT_EQ(score, ground_elevation(CX, CY));
}

TEST_F(PositionSearch, TheClimbReachesTheTopWithinItsRadius) {
    raise_hill();
    const int32_t sx = CX + 900;
    const int32_t sy = CY + 300;
    int32_t x = 0;
    int32_t y = 0;
    const int32_t score = find_high_ground(sx, sy, 1280, x, y, 2);
    EXPECT_LE(approx_distance(x - CX, y - CY), 80);
    EXPECT_EQ(score, ground_elevation(x, y));
    EXPECT_GT(score, ground_elevation(sx, sy));
    // With a small radius it stops short, but never beyond the radius.
    find_high_ground(sx, sy, 320, x, y, 2);
    EXPECT_LE(approx_distance(x - sx, y - sy), 320);
    EXPECT_GT(ground_elevation(x, y), ground_elevation(sx, sy));
}

TEST_F(PositionSearch, CoverCountsFiftyAPointOfWeight) {
    // Open ground rising to the east, a wood on lower ground in the next cell to the west.
    for (int dx = 0; dx <= 3; ++dx) {
        for (int dy = -3; dy <= 3; ++dy) height_grid[(PEAK_CX + dx) * 99 + PEAK_CY + dy] = static_cast<uint8_t>(3 * (dx + 1));
    }
    set_cell(CX - 512, CY, 0x20, 0, 0);
    const int32_t sx = CX - 200;
    int32_t x = 0;
    int32_t y = 0;
    const int32_t score = find_high_ground(sx, CY, 640, x, y, 2);
    EXPECT_NE(terrain_type_at(x, y) & 0x38, 0);
    EXPECT_EQ(score, ground_elevation(x, y) + 100);
    EXPECT_LT(ground_elevation(x, y), ground_elevation(sx + 600, CY));  // the wood is the lower ground
    // Without the taste for cover the climb goes up the open slope instead.
    find_high_ground(sx, CY, 640, x, y, 0);
    EXPECT_EQ(terrain_type_at(x, y) & 0x38, 0);
    EXPECT_GT(x, CX);
    // A negative weight shuns the wood: the descent stays out of it.
    find_low_ground(sx, CY, 640, x, y, 2);
    EXPECT_EQ(terrain_type_at(x, y) & 0x38, 0);
}

TEST_F(PositionSearch, TheDescentReachesLowGroundUpToTwiceItsRadius) {
    // A hollow three cells east: 1536 away, beyond a radius of 960 but within twice it.
    dig_hollow(PEAK_CX + 3, PEAK_CY);
    int32_t x = 0;
    int32_t y = 0;
    find_low_ground(CX, CY, 960, x, y, 2);
    const int32_t d = approx_distance(x - CX, y - CY);
    EXPECT_GT(d, 960);
    EXPECT_LE(d, 1920);
    EXPECT_LE(approx_distance(x - (CX + 3 * 512), y - CY), 200);
    // The climb with the same radius never leaves it.
    dig_hollow(PEAK_CX, PEAK_CY);
    find_high_ground(CX, CY, 960, x, y, 2);
    EXPECT_LE(approx_distance(x - CX, y - CY), 960);
}

TEST_F(PositionSearch, SearchesStayOnTheBattlefield) {
    // Ground rising toward the west edge: beyond it the sampled height is the edge's own,
    // as high as anything, but a search never steps off the map.
    for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x) {
        for (int32_t y = 0; y < HEIGHT_ROWS; ++y) height_grid[x * 99 + y] = static_cast<uint8_t>(std::max(0, 35 - 3 * x));
    }
    int32_t x = 0;
    int32_t y = 0;
    find_high_ground(300, CY, 1280, x, y, 2);
    EXPECT_GE(x, 0);
    EXPECT_GT(ground_elevation(x, y), ground_elevation(300, CY));
    // The same toward the north edge.
    for (int32_t cx = 0; cx < HEIGHT_COLUMNS; ++cx) {
        for (int32_t cy = 0; cy < HEIGHT_ROWS; ++cy) height_grid[cx * 99 + cy] = static_cast<uint8_t>(std::max(0, 35 - 3 * cy));
    }
    find_high_ground(CX, 300, 1280, x, y, 2);
    EXPECT_GE(y, 0);
}

class RatePositions : public decision_fixture {
protected:
    uint8_t grid[THREAT_GRID_SIZE * THREAT_GRID_SIZE] = {};
    int me = -1;

    void SetUp() override {
        decision_fixture::SetUp();
        std::memset(grid, 0, sizeof grid);
        me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    }

    void mark(int32_t di, int32_t dj, uint8_t bits) { grid[(8 + di) * THREAT_GRID_SIZE + 8 + dj] = bits; }
};

TEST_F(RatePositions, WithoutAFireZoneNothingChanges) {
    mark(0, -3, GRID_ENEMY_FLANK);
    mark(1, 0, GRID_FRIEND_FLANK);
    const unit_record before = unit(0, me);
    rate_positions(0, me, grid, 0, 800, ANGLE_NORTH);
    EXPECT_EQ(std::memcmp(&before, &unit(0, me), sizeof before), 0);
}

TEST_F(RatePositions, TheBestCellOfTheFireZoneWinsAndTakenCellsAreSkipped) {
    mark(0, -3, GRID_ENEMY_FIRE | GRID_ENEMY_FLANK);     // 300 at 3 cells: 187
    mark(0, 3, GRID_ENEMY_FIRE);                         // 200 at 3 cells: 125
    mark(0, -1, GRID_ENEMY_FIRE | GRID_FRIEND_TARGET);   // 100 at 1 cell: 83
    mark(-1, -1, GRID_ENEMY_FIRE | GRID_ENEMY_FLANK | GRID_FRIEND);  // taken
    mark(1, -1, GRID_ENEMY_FIRE | GRID_ENEMY | GRID_ENEMY_FLANK);    // taken
    rate_positions(0, me, grid, 0, 2000, ANGLE_NORTH);
    EXPECT_EQ(unit(0, me).dest_x, CX);
    EXPECT_EQ(unit(0, me).dest_y, CY - 3 * 512);
    EXPECT_NE(unit(0, me).flags & 0x4, 0u);
    EXPECT_EQ(unit(0, me).formation, 1);  // three cells is near enough to keep the line
}

TEST_F(RatePositions, TheUnitsOwnCellSendsItTowardTheEnemy) {
    mark(0, 0, GRID_ENEMY_FIRE);
    rate_positions(0, me, grid, 0, 2000, ANGLE_EAST);
    EXPECT_NEAR(unit(0, me).dest_x, CX + 640, 1);
    EXPECT_NEAR(unit(0, me).dest_y, CY, 1);
}

TEST_F(RatePositions, AFarCellIsReachedInColumnUnlessStressedNearTheEnemy) {
    struct case_t {
        const char* name;
        uint8_t stress;
        int32_t enemy_distance;
        uint8_t formation;
        bool has_destination;
    };
    const case_t cases[] = {
        {"fresh", 0, 800, 0, true},
        {"stressed, enemy far", 80, 2000, 1, true},
        {"stressed, enemy near", 80, 800, 1, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        unit(0, me).quality = 3;
        unit(0, me).stress = c.stress;
        mark(5, 0, GRID_ENEMY_FIRE);
        rate_positions(0, me, grid, 0, c.enemy_distance, ANGLE_NORTH);
        EXPECT_EQ(unit(0, me).formation, c.formation);
        EXPECT_EQ(unit(0, me).dest_x != -1, c.has_destination);
    }
}

TEST_F(RatePositions, AnEnemyFlankBesideTheUnitStartsItAtTheDouble) {
    struct case_t {
        const char* name;
        uint8_t bits;
        int32_t level;
        uint8_t stress;
        int32_t force;
        bool double_quick;
    };
    const case_t cases[] = {
        {"open flank beside it", GRID_ENEMY_FIRE | GRID_ENEMY_FLANK, 2, 0, 0, true},
        {"easiest level", GRID_ENEMY_FIRE | GRID_ENEMY_FLANK, 0, 0, 0, false},
        {"too stressed", GRID_ENEMY_FIRE | GRID_ENEMY_FLANK, 2, 30, 0, false},
        {"front, not flank", GRID_ENEMY_FIRE | GRID_ENEMY_FRONT | GRID_ENEMY_FLANK, 2, 0, 0, false},
        {"forced", GRID_ENEMY_FIRE, 2, 0, 1, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        difficulty = c.level;
        unit(0, me).stress = c.stress;
        unit(0, me).flags |= 0x200000;
        mark(1, 0, c.bits);
        rate_positions(0, me, grid, c.force, 800, ANGLE_NORTH);
        ASSERT_NE(unit(0, me).dest_x, -1);
        EXPECT_EQ((unit(0, me).flags & 0x200000) != 0, c.double_quick);
    }
}

TEST_F(PositionSearch, PlaceUnitSetsTheUnitAndItsFiguresDown) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 0);
    unit(0, me).dest_x = 1234;
    const unit_record before = unit(0, me);
    place_unit(0, me, CX + 2000, CY - 1000, ANGLE_EAST, 1);
    const unit_record& u = unit(0, me);
    EXPECT_EQ(u.x, CX + 2000);
    EXPECT_EQ(u.y, CY - 1000);
    EXPECT_EQ(u.heading, ANGLE_EAST);
    EXPECT_EQ(u.formation, 1);
    EXPECT_EQ(u.dest_x, 1234);
    EXPECT_EQ(u.figure_x[0], CX + 2000);
    for (int i = 1; i < 10; ++i) {
        // A line facing east stretches north and south of the leader.
        EXPECT_LE(std::abs(u.figure_x[i] - (CX + 2000)), 200) << "figure " << i;
    }
    EXPECT_EQ(std::memcmp(u.prev_figure_x, before.prev_figure_x, sizeof u.prev_figure_x), 0);
}

TEST_F(PositionSearch, PlaceUnitLeavesACommandersCountersAlone) {
    // So many men would mean 15 figures; a commander shows two, the rest is his command's data.
    const int g = put(0, UNIT_COMMANDER, CX, CY, 600, 0x111, 0, 1);
    for (int i = 2; i <= 11; ++i) unit(0, g).brigade_count(i) = 100 + i;
    place_unit(0, g, CX + 500, CY, ANGLE_SOUTH, 1);
    for (int i = 2; i <= 11; ++i) EXPECT_EQ(unit(0, g).brigade_count(i), 100 + i);
    EXPECT_EQ(unit(0, g).x, CX + 500);
}

// ---- Searches kept while the ground stays the same ----------------------------------------

void rolling_ground() {
    for (int32_t x = 0; x < HEIGHT_COLUMNS; ++x) {
        for (int32_t y = 0; y < HEIGHT_ROWS; ++y) {
            height_grid[x * HEIGHT_ROWS + y] = static_cast<uint8_t>((x * 7 + y * 3) % 11 + ((x / 9 + y / 13) % 2) * 8);
        }
    }
    std::fill(std::begin(terrain_type_grid), std::end(terrain_type_grid), uint8_t{0});
    interface_prefs = PREF_NO_MICRO_RELIEF;
}

// More searches than the memo has room for, so that searches also push each other out.
TEST(HighGroundMemo, AnswersAsAFreshSearchWhateverTheGroundDoes) {
    struct change {
        const char* what;
        void (*apply)();
    };
    const change changes[] = {
        {"rolling ground", rolling_ground},
        {"the same ground again", [] {}},
        {"a hill", [] { height_grid[30 * HEIGHT_ROWS + 40] = 200; }},
        {"woods", [] { std::fill(terrain_type_grid + 20 * TERRAIN_ROWS, terrain_type_grid + 24 * TERRAIN_ROWS, TERRAIN_COVER_MASK); }},
        {"micro relief on", [] { interface_prefs = 0; }},
        {"flat ground", [] { std::fill(std::begin(height_grid), std::end(height_grid), uint8_t{10}); }},
    };
    for (const change& c : changes) {
        c.apply();
        check_high_ground_memo();
        for (int32_t pass = 0; pass < 2; ++pass) {
            for (int32_t x = 700; x < TERRAIN_COLUMNS * 512; x += 1200) {
                for (int32_t y = 900; y < TERRAIN_ROWS * 512; y += 1900) {
                    for (const int32_t r : {480, 640}) {
                        int32_t want_x = 0, want_y = 0, got_x = 0, got_y = 0;
                        const int32_t want = find_high_ground(x, y, r, want_x, want_y, 2);
                        const int32_t got = remembered_high_ground(x, y, r, got_x, got_y, 2);
                        ASSERT_EQ(got, want) << c.what << " at " << x << "," << y << " r " << r;
                        ASSERT_EQ(got_x, want_x) << c.what << " at " << x << "," << y << " r " << r;
                        ASSERT_EQ(got_y, want_y) << c.what << " at " << x << "," << y << " r " << r;
                    }
                }
            }
        }
    }
}

// The same point searched with another reach or weight is another search.
TEST(HighGroundMemo, ReachAndWeightAreTheirOwnSearches) {
    rolling_ground();
    check_high_ground_memo();
    constexpr int32_t X = 16000, Y = 24000;
    for (const int32_t w : {2, -2, 3}) {
        for (const int32_t r : {320, 640, 1920}) {
            int32_t want_x = 0, want_y = 0, got_x = 0, got_y = 0;
            find_high_ground(X, Y, r, want_x, want_y, w);
            remembered_high_ground(X, Y, r, got_x, got_y, w);
            EXPECT_EQ(got_x, want_x) << "r " << r << " w " << w;
            EXPECT_EQ(got_y, want_y) << "r " << r << " w " << w;
        }
    }
}

}  // namespace
