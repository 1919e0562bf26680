/** @file threat_grid_test.cpp The marks an enemy line and a friend leave on the threat grid around a deciding unit, as a picture. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decision_fixture.h"
#include "game/model/threat_grid.h"

namespace {

/// The grid within the marks' reach, one row per line from north to south, two hex digits a
/// cell, ".." for nothing and "@@" for the unit's own empty cell.
std::string grid_picture() {
    std::string out;
    for (int32_t dj = -THREAT_GRID_REACH; dj <= THREAT_GRID_REACH; ++dj) {
        for (int32_t di = -THREAT_GRID_REACH; di <= THREAT_GRID_REACH; ++di) {
            const uint8_t m = threat_cell(di, dj);
            char cell[4];
            if (m == 0) {
                std::snprintf(cell, sizeof cell, "%s", (di == 0 && dj == 0) ? "@@" : "..");
            } else {
                std::snprintf(cell, sizeof cell, "%02X", m);
            }
            out += cell;
            out += di == THREAT_GRID_REACH ? "\n" : " ";
        }
    }
    return out;
}

class ThreatGrid : public decision_fixture {};

TEST_F(ThreatGrid, AnEnemyLineAndAFriendMarkTheirCells) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    // An enemy regiment in line three cells north, facing south toward the unit.
    put(1, UNIT_INFANTRY, CX, CY - 3 * 512, 400, 0x211, 8, 1);
    // A friendly regiment in line two cells east, facing north.
    put(0, UNIT_INFANTRY, CX + 2 * 512, CY, 400, 0x112, 0, 1);
    decision_survey s = survey_of(0, me);
    survey_unit(s);

    // Enemy: its cell and the cells beyond it (as seen from the unit) are enemy ground (01),
    // its front three cells (02) and its flanks two and three octants round (04); the five
    // cells between it and the unit are in its fire (08). Friend: its cell and the one behind
    // it (10), the cells two octants round on either side (40).
    const std::string expected =
        ".. .. .. .. .. .. .. .. .. .. .. .. ..\n"
        ".. .. .. .. .. .. 01 .. .. .. .. .. ..\n"
        ".. .. .. .. .. 05 01 04 .. .. .. .. ..\n"
        ".. .. .. .. .. 0C 01 0C .. .. .. .. ..\n"
        ".. .. .. .. .. 0A 0A 0A .. .. .. .. ..\n"
        ".. .. .. .. .. .. .. .. .. .. .. .. ..\n"
        ".. .. .. .. .. .. @@ 40 10 40 .. .. ..\n"
        ".. .. .. .. .. .. .. .. 10 .. .. .. ..\n"
        ".. .. .. .. .. .. .. .. .. .. .. .. ..\n"
        ".. .. .. .. .. .. .. .. .. .. .. .. ..\n"
        ".. .. .. .. .. .. .. .. .. .. .. .. ..\n"
        ".. .. .. .. .. .. .. .. .. .. .. .. ..\n"
        ".. .. .. .. .. .. .. .. .. .. .. .. ..\n";
    EXPECT_EQ(grid_picture(), expected);
}

TEST_F(ThreatGrid, MarksStopSixCellsFromTheUnit) {
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    // Six cells north: its own cell is marked, the cells beyond it are not.
    put(1, UNIT_INFANTRY, CX, CY - 6 * 512, 400, 0x211, 8, 0);
    // Seven cells south: nothing at all.
    put(1, UNIT_INFANTRY, CX, CY + 7 * 512, 400, 0x211, 0, 1);
    decision_survey s = survey_of(0, me);
    survey_unit(s);
    EXPECT_EQ(threat_cell(0, -6), GRID_ENEMY);
    EXPECT_EQ(threat_cell(0, -7), 0);
    EXPECT_EQ(threat_cell(0, 6), 0);
    EXPECT_EQ(threat_cell(0, 7), 0);
    EXPECT_EQ(threat_cell(0, 5), 0);  // the fire zone of an enemy beyond reach is not drawn either
}

TEST_F(ThreatGrid, AFallingBackOrHiddenEnemyMarksLess) {
    human_side_mask = 1;
    const int me = put(0, UNIT_INFANTRY, CX, CY, 400, 0x111, 0, 1);
    const int e = put(1, UNIT_INFANTRY, CX, CY - 3 * 512, 400, 0x211, 8, 1);
    unit(1, e).flags |= 0x8000;  // falling back: no marks
    decision_survey s = survey_of(0, me);
    survey_unit(s);
    EXPECT_EQ(threat_cell(0, -3), 0);
    unit(1, e).flags &= ~0x8000u;
    unit(1, e).flags &= ~0x80u;  // the player cannot see it: his units ignore it
    s = survey_of(0, me);
    survey_unit(s);
    EXPECT_EQ(threat_cell(0, -3), 0);
}

}  // namespace
