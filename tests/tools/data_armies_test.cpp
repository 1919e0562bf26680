/** @file data_armies_test.cpp Checks the orders of battle and the scenario files against each other and the map. */
#include <gtest/gtest.h>

#include <set>

#include "data_files.h"

using namespace data_check;

namespace {

bool is_commander(const oob_line& r) { return r.type == 'C' || r.type == 'K'; }
bool ends_in_zero(int id) { return (id & 0xF) == 0; }

/// Figures shown for a strength; a commander may show at most two, a battery fifteen.
int figures(int men) { return (men + 20) / 40; }

int count_id(const std::vector<oob_line>& oob, int id) {
    int n = 0;
    for (const auto& r : oob) n += r.id == id;
    return n;
}

struct oob_case {
    const char* file;
    std::vector<int> balancing_ids; ///< single-regiment lines the random battles add as help
};

class order_of_battle : public ::testing::TestWithParam<oob_case> {};

} // namespace

TEST_P(order_of_battle, records_are_well_formed) {
    const auto oob = load_oob(GetParam().file);
    ASSERT_FALSE(oob.empty()) << GetParam().file;
    EXPECT_LE(oob.size(), 511u);
    for (size_t i = 0; i < oob.size(); ++i) {
        const oob_line& r = oob[i];
        ASSERT_GE(r.id, 0) << "line " << i << " does not parse";
        EXPECT_LE(r.id, 0xFFF);
        EXPECT_NE(std::string("CKIiAac").find(r.type), std::string::npos) << r.name;
        EXPECT_NE(std::string("EGRVegrv").find(r.quality), std::string::npos) << r.name;
        EXPECT_GE(r.men, 20) << r.name;
        EXPECT_LE(r.men, 659) << r.name;
        EXPECT_FALSE(r.name.empty());
        // Unit names hold 16 characters; a 'K' commander gains a leading dot.
        EXPECT_LE(r.name.size() + (r.type == 'K'), 16u) << r.name;
        if (is_commander(r)) { EXPECT_LE(figures(r.men + (ends_in_zero(r.id) ? 40 : 0)), 2) << r.name; }
        if (r.type == 'A' || r.type == 'a') { EXPECT_LE(figures(r.men), 15) << r.name; }
    }
}

TEST_P(order_of_battle, brigades_have_three_to_five_regiments_of_their_kind) {
    const auto oob = load_oob(GetParam().file);
    std::set<int> seen;
    int brigades = 0, cavalry = 0, batteries = 0, short_guns = 0;
    for (size_t i = 0; i < oob.size();) {
        const oob_line& head = oob[i];
        size_t k = i + 1;
        while (k < oob.size() && oob[k].id == head.id) ++k;
        // Each id is one block of lines, so that a scenario line finds all of it.
        EXPECT_TRUE(seen.insert(head.id).second) << std::hex << head.id << " appears twice";
        if (is_commander(head) && !ends_in_zero(head.id)) {
            ++brigades;
            EXPECT_GE(k - i - 1, 3u) << head.name;
            EXPECT_LE(k - i - 1, 5u) << head.name;
            for (size_t j = i + 1; j < k; ++j) {
                if (head.type == 'K') { EXPECT_EQ(oob[j].type, 'c') << oob[j].name; }
                else { EXPECT_TRUE(oob[j].type == 'I' || oob[j].type == 'i') << oob[j].name; }
            }
            cavalry += head.type == 'K';
        } else if (is_commander(head)) {
            EXPECT_EQ(k, i + 1) << "corps or division commander " << head.name << " has lines under his own id";
        } else if (head.type == 'A' || head.type == 'a') {
            EXPECT_EQ(k, i + 1) << head.name;
            ++batteries;
            short_guns += head.quality >= 'a';
        }
        i = k;
    }
    EXPECT_GE(brigades, 20);
    EXPECT_GE(cavalry, 3);
    EXPECT_GE(batteries, 10);
    EXPECT_GT(short_guns, 0);
    EXPECT_LT(short_guns, batteries);
}

TEST_P(order_of_battle, commands_and_balancing_lines_exist) {
    const auto oob = load_oob(GetParam().file);
    ASSERT_FALSE(oob.empty());
    int corps = 0, divisions = 0;
    for (const auto& r : oob) {
        corps += is_commander(r) && (r.id & 0xFF) == 0 && r.id != 0;
        divisions += is_commander(r) && ends_in_zero(r.id) && (r.id & 0xF0) != 0;
    }
    EXPECT_GE(corps, 3);
    EXPECT_GE(divisions, 8);
    // The random battles add helpers by the k-th line of C11..C13 and by single ids.
    for (int id : {0xC11, 0xC12, 0xC13}) EXPECT_GE(count_id(oob, id), 5) << std::hex << id;
    for (int id : GetParam().balancing_ids) {
        EXPECT_EQ(count_id(oob, id), 1) << std::hex << id;
    }
    for (int id : {0xC11, 0xC12, 0xC13})
        for (const auto& r : oob)
            if (r.id == id) { EXPECT_FALSE(is_commander(r)) << "balancing line is a commander: " << r.name; }
}

INSTANTIATE_TEST_SUITE_P(files, order_of_battle,
                         ::testing::Values(oob_case{"obu.txt", {0xE11, 0xE12, 0xE13, 0xE14, 0xE15, 0xE21, 0xE22, 0xE23, 0xE24, 0xE25}},
                                           oob_case{"obc.txt", {0xF01, 0xF02, 0xF03, 0xF04, 0xF05}}));
