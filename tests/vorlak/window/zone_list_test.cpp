/** @file zone_list_test.cpp Hit zones: topmost wins, exclusive far edges, fixed capacity, order kept on removal. */
#include <gtest/gtest.h>

#include <vector>

#include "vorlak/window/zone_list.h"

using vorlak::rect;
using vorlak::zone_list;

namespace {

std::vector<int32_t> ids_of(const zone_list& list) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list.count(); ++i) ids.push_back(list.at(i)->id);
    return ids;
}

TEST(ZoneList, LaterZoneLiesOnTopAndEdgesFollowHalfOpenRule) {
    zone_list list;
    list.init(4);
    ASSERT_EQ(list.add(10, 100, 0, 0, 50, 50), 0);    // (0,0)-(50,50)
    ASSERT_EQ(list.add(20, 200, 30, 30, 40, 40), 1);  // (30,30)-(70,70), over the first
    struct probe {
        int32_t x, y, index, id, data;
    };
    const probe probes[] = {
        {0, 0, 0, 10, 100},    // left/top edges are inside
        {49, 49, 1, 20, 200},  // in both: the later one
        {30, 30, 1, 20, 200},  // the later zone's own top-left corner
        {29, 29, 0, 10, 100},  // only the first
        {50, 10, -1, 0, 0},    // right edge of the first is outside
        {10, 50, -1, 0, 0},    // bottom edge of the first is outside
        {69, 69, 1, 20, 200},
        {70, 69, -1, 0, 0},    // right edge of the second
        {69, 70, -1, 0, 0},    // bottom edge of the second
        {-1, 0, -1, 0, 0},
    };
    for (const probe& p : probes) {
        int32_t id = -77, data = -77;
        EXPECT_EQ(list.hit_test(p.x, p.y, &id, &data), p.index) << p.x << "," << p.y;
        if (p.index >= 0) {
            EXPECT_EQ(id, p.id);
            EXPECT_EQ(data, p.data);
        } else {
            EXPECT_EQ(id, -77) << "a miss leaves the out-parameters alone";
            EXPECT_EQ(data, -77);
        }
    }
    int32_t id = 0;
    EXPECT_EQ(list.hit(40, 40, &id), 1);
    EXPECT_EQ(id, 20);
    EXPECT_EQ(list.hit_test(40, 40, nullptr, nullptr), 1) << "no out-parameters still gives the index";
}

TEST(ZoneList, CapacityIsFixedAndUninitialisedListRefusesAdds) {
    zone_list never;
    EXPECT_EQ(never.add(1, 0, 0, 0, 10, 10), -1);
    EXPECT_EQ(never.hit_test(1, 1, nullptr, nullptr), -1);

    zone_list list;
    list.init(2);
    EXPECT_EQ(list.add(1, 0, 0, 0, 1, 1), 0);
    const rect r{5, 6, 9, 10};
    EXPECT_EQ(list.add_rect(2, &r), 1);
    EXPECT_EQ(list.add(3, 0, 0, 0, 1, 1), -1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1)->data, 0);
    EXPECT_EQ(list.at(1)->right, 9);
    EXPECT_EQ(list.at(1)->bottom, 10);
    EXPECT_EQ(list.add_rect(4, nullptr), -1);

    list.init(0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.add(1, 0, 0, 0, 1, 1), -1) << "init discards the old zones and room";
    list.init(3);
    EXPECT_EQ(list.hit_test(6, 7, nullptr, nullptr), -1) << "re-init forgets earlier zones";
    EXPECT_EQ(list.add(1, 0, 0, 0, 1, 1), 0);
}

TEST(ZoneList, RemovalsKeepTheOrderOfTheRest) {
    zone_list list;
    list.init(8);
    // (id, data): the pair (7, 1) three times among others.
    const int32_t pairs[][2] = {{7, 1}, {1, 1}, {7, 1}, {7, 2}, {2, 5}, {7, 1}, {3, 5}};
    for (int32_t i = 0; i < 7; ++i) ASSERT_EQ(list.add(pairs[i][0], pairs[i][1], i * 10, 0, 10, 10), i);

    list.remove(7, 1);
    EXPECT_EQ(ids_of(list), (std::vector<int32_t>{1, 7, 2, 3}));
    EXPECT_EQ(list.at(1)->data, 2) << "(7, 2) differs in data and stays";
    // The zones moved down; their rectangles came with them.
    EXPECT_EQ(list.at(2)->left, 40);

    list.remove_data(5);
    EXPECT_EQ(ids_of(list), (std::vector<int32_t>{1, 7}));

    list.remove_at(-1);
    list.remove_at(2);
    EXPECT_EQ(list.count(), 2) << "indices outside the list change nothing";
    list.remove_at(0);
    EXPECT_EQ(ids_of(list), (std::vector<int32_t>{7}));
    EXPECT_EQ(list.add(9, 0, 0, 0, 1, 1), 1) << "removal frees room for new zones";
}

TEST(ZoneList, PointHelpersUseHalfOpenEdges) {
    const rect r{10, 20, 30, 40};
    EXPECT_TRUE(vorlak::point_in_rect(10, 20, &r));
    EXPECT_TRUE(vorlak::point_in_rect(29, 39, &r));
    EXPECT_FALSE(vorlak::point_in_rect(30, 39, &r));
    EXPECT_FALSE(vorlak::point_in_rect(29, 40, &r));
    EXPECT_FALSE(vorlak::point_in_rect(10, 20, nullptr));
    EXPECT_TRUE(vorlak::point_in_xywh(5, 5, 5, 5, 1, 1));
    EXPECT_FALSE(vorlak::point_in_xywh(6, 5, 5, 5, 1, 1));
    EXPECT_FALSE(vorlak::point_in_xywh(5, 5, 5, 5, 0, 10));
    // Far-off sizes must not wrap around.
    EXPECT_TRUE(vorlak::point_in_xywh(INT32_MAX - 1, 0, 0, 0, INT32_MAX, 1));
    EXPECT_FALSE(vorlak::point_in_xywh(INT32_MIN, 0, INT32_MAX, 0, 10, 1));
}

}  // namespace
