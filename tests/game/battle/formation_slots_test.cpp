/** @file formation_slots_test.cpp Slot positions of the brigade formations and the matching of regiments to slots against a brute-force oracle. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/model/order_slots.h"

namespace {

struct slot_case {
    const char* what;
    int order, slot, count, men1, men2;
    uint32_t flags;
    int32_t lateral, depth;  // expected offsets for a leader facing north
};

// Hand-worked places: lateral = table x 240 (then the count and size rules), depth =
// table x 120 + 80; slot -1 is the leader's own place 320 ahead.
const slot_case SLOT_CASES[] = {
    {"leader's own place", 6, -1, 2, 999, 999, 0, 0, 320},
    {"leader's own place ignores refused wings", 6, -1, 2, 999, 999, 0xC000, 0, 320},
    {"battle line left", 6, 0, 2, 999, 999, 0, -240, 80},
    {"battle line right", 6, 1, 2, 999, 999, 0, 240, 80},
    {"battle line odd count shifts right", 6, 0, 3, 999, 999, 0, 0, 80},
    {"battle line far slot", 6, 11, 12, 999, 999, 0, 2640, 80},
    {"small regiments close up", 6, 1, 2, 100, 100, 0, 120, 80},
    {"size rule: 6 + 5 figures", 6, 3, 4, 220, 190, 0, 660, 80},
    {"size rule never below one figure each", 6, 1, 2, 0, 0, 0, 40, 80},
    {"road column deep", 4, 3, 4, 999, 999, 0, 0, -1120},
    {"road column first slot", 4, 0, 4, 999, 999, 0, 0, -40},
    {"manoeuvre column alternates", 5, 3, 4, 999, 999, 0, -480, 80},
    {"skirmish odd count", 2, 1, 3, 999, 999, 0, 960, 80},
    {"skirmish even count", 2, 2, 4, 999, 999, 0, -1440, 80},
    {"rally rows", 3, 6, 7, 999, 999, 0, -480, -160},
    {"double line, count 2 rear rank shifts right", 1, 2, 2, 999, 999, 0, 0, -160},
    {"double line, count 3 front rank stays", 1, 0, 3, 999, 999, 0, -240, 80},
    {"double line, count 3 rear rank shifts right", 1, 2, 3, 999, 999, 0, 0, -160},
    {"double line, count 4 stays", 1, 0, 4, 999, 999, 0, -240, 80},
    {"double line, count 5 rear rank stays", 1, 3, 5, 999, 999, 0, 240, -160},
    {"double line, count 5 front rank shifts right", 1, 4, 5, 999, 999, 0, -480, 80},
    {"column order: slot 8", 0, 8, 9, 999, 999, 0, 0, -1000},
    {"unknown order counts as 0", 9, 0, 2, 999, 999, 0, 0, -160},
    {"slot beyond the table takes the last", 6, 15, 12, 999, 999, 0, 2640, 80},
};

TEST(FormationSlotPosition, HandWorkedPlacesFacingNorth) {
    for (const slot_case& c : SLOT_CASES) {
        int32_t x = 0, y = 0;
        formation_slot_position(0, 10000, 10000, c.flags, c.order, 0, c.slot, x, y, c.count, 0, 0, c.men1,
                                c.men2);
        EXPECT_NEAR(x, 10000 + c.lateral, 1) << c.what;
        EXPECT_NEAR(y, 10000 - c.depth, 1) << c.what;
    }
}

TEST(FormationSlotPosition, TurnsWithTheLeader) {
    // Facing east (a quarter turn), depth points east and the right hand points south.
    int32_t x = 0, y = 0;
    formation_slot_position(0, 10000, 10000, 0, 6, 0x40000000u, 1, x, y, 2, 0, 0, 999, 999);
    EXPECT_NEAR(x, 10000 + 80, 1);
    EXPECT_NEAR(y, 10000 + 240, 1);
    formation_slot_position(0, 10000, 10000, 0, 4, 0x80000000u, 3, x, y, 4, 0, 0, 999, 999);
    EXPECT_NEAR(x, 10000, 1);
    EXPECT_NEAR(y, 10000 - 1120, 1) << "facing south, the column trails to the north";
}

TEST(FormationSlotPosition, RefusedWingsTurnATwelfth) {
    int32_t x = 0, y = 0, rx = 0, ry = 0;
    // Right wing (positive lateral) with 0x4000: turned clockwise, so it falls back.
    formation_slot_position(0, 10000, 10000, 0, 6, 0, 5, x, y, 6, 0, 0, 999, 999);
    formation_slot_position(0, 10000, 10000, 0x4000, 6, 0, 5, rx, ry, 6, 0, 0, 999, 999);
    EXPECT_LT(rx, x);
    EXPECT_GT(ry, y);
    // A twelfth of a turn of (lateral 1200, depth 80): 1200 sin 30 - 80 cos 30 + 80 behind.
    EXPECT_NEAR(ry - y, 611, 3);
    // The left wing is not touched by the right wing's bit.
    formation_slot_position(0, 10000, 10000, 0, 6, 0, 4, x, y, 6, 0, 0, 999, 999);
    formation_slot_position(0, 10000, 10000, 0x4000, 6, 0, 4, rx, ry, 6, 0, 0, 999, 999);
    EXPECT_EQ(rx, x);
    EXPECT_EQ(ry, y);
    formation_slot_position(0, 10000, 10000, 0x8000, 6, 0, 4, rx, ry, 6, 0, 0, 999, 999);
    EXPECT_GT(rx, x);
    EXPECT_GT(ry, y);
}

// ---- Matching regiments to slots --------------------------------------------------------

using matrix = int32_t[FORMATION_SLOTS][FORMATION_SLOTS];

/// The oracle: every permutation of the last m slots over the last m units, scored on its
/// own terms; among the best (score, then sum) the one whose digits, read as a number with
/// the first permuted unit's slot lowest, is smallest.
std::vector<int> oracle(const matrix& d, int n) {
    std::vector<int> slots(n);
    for (int i = 0; i < n; ++i) slots[i] = i;
    const int m = std::min(n, PERMUTED_SLOTS);
    const int first = n - m;
    std::vector<int> perm(m);
    for (int i = 0; i < m; ++i) perm[i] = i;
    bool have = false;
    int64_t best_score = 0, best_sum = 0, best_number = 0;
    std::vector<int> best;
    do {
        int64_t longest = 0, sum = 0, close = 0, number = 0, weight = 1;
        for (int i = 0; i < m; ++i) {
            const int64_t way = d[first + i][first + perm[i]];
            longest = std::max(longest, way);
            sum += way;
            close += way < 20;
            number += perm[i] * weight;
            weight *= m;
        }
        const int64_t score = longest - 640 * close;
        const bool better = !have || score < best_score || (score == best_score && sum < best_sum) ||
                            (score == best_score && sum == best_sum && number < best_number);
        if (better) {
            have = true;
            best_score = score;
            best_sum = sum;
            best_number = number;
            best = perm;
        }
    } while (std::next_permutation(perm.begin(), perm.end()));
    for (int i = 0; i < m; ++i) slots[first + i] = first + best[i];
    return slots;
}

TEST(FormationSlotSearch, MatchesTheBruteForceOracle) {
    std::mt19937 rng(20260514);
    // Small value ranges make many ties and many ways below 20; wide ranges make the
    // longest way decide.
    const int32_t spans[] = {3, 25, 60, 2000};
    int compared = 0;
    for (int32_t span : spans) {
        for (int n = 1; n <= 8; ++n) {
            for (int round = 0; round < 60; ++round) {
                matrix d = {};
                for (int i = 0; i < n; ++i)
                    for (int k = 0; k < n; ++k) d[i][k] = static_cast<int32_t>(rng() % span);
                int slots[FORMATION_SLOTS];
                assign_formation_slots(d, n, slots);
                const std::vector<int> expected = oracle(d, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(slots[i], expected[i]) << "span " << span << " n " << n << " round " << round
                                                     << " unit " << i;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 4 * 8 * 60);
}

TEST(FormationSlotSearch, ScriptedCases) {
    struct search_case {
        const char* what;
        int n;
        int32_t d[5][5];
        int expected[5];
    };
    const search_case cases[] = {
        {"one unit takes slot 0", 1, {{900}}, {0}},
        {"two units crossed over", 2, {{500, 100}, {100, 500}}, {1, 0}},
        {"two close ways beat one; equal scores and sums go to the first counted",
         3,
         {{0, 0, 1000}, {0, 999, 0}, {600, 600, 600}},
         // (0,2,1), (1,0,2) and (1,2,0) all score 600 - 2 x 640 with the sum 600; counted
         // as numbers with the first unit's slot lowest they are 15, 19 and 7.
         {1, 2, 0}},
        {"a unit already in a slot keeps it when nothing is longer",
         3,
         {{10, 400, 400}, {400, 400, 300}, {400, 300, 400}},
         {0, 2, 1}},
        {"a full tie goes to the first permutation counted (number 1: crossed)", 2, {{50, 50}, {50, 50}}, {1, 0}},
    };
    for (const search_case& c : cases) {
        matrix d = {};
        for (int i = 0; i < c.n; ++i)
            for (int k = 0; k < c.n; ++k) d[i][k] = c.d[i][k];
        int slots[FORMATION_SLOTS];
        assign_formation_slots(d, c.n, slots);
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(slots[i], c.expected[i]) << c.what << " unit " << i;
    }
}

TEST(FormationSlotSearch, SevenUnitsKeepTheFirstTwoSlots) {
    // The first two units would be better off swapped, but only the last five are matched.
    matrix d = {};
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 7; ++k) d[i][k] = 1000;
    d[0][1] = d[1][0] = 0;
    d[2][6] = d[6][2] = 0;
    int slots[FORMATION_SLOTS];
    assign_formation_slots(d, 7, slots);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[1], 1);
    EXPECT_EQ(slots[2], 6);
    EXPECT_EQ(slots[6], 2);
}

}  // namespace
